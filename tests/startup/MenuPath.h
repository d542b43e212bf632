#pragma once

#include "startup/MenuEntries.h"

#include <QString>
#include <QStringList>

// The captions from the menu bar down to the entry, as the operator reads them
// ("Master Entry", "Trading Master", "Item Master"): what
// WidgetDriver::openMenuByKeys walks.
inline QStringList menuPath(const MenuEntry &entry)
{
    const auto plain = [](const char *caption) { return QString::fromUtf8(caption).remove(u'&').trimmed(); };
    QStringList path{plain(entry.caption)};
    for (const MenuEntry *m = entry.parent ? MenuEntries::find(QString::fromLatin1(entry.parent)) : nullptr; m;
         m = m->parent ? MenuEntries::find(QString::fromLatin1(m->parent)) : nullptr)
        path.prepend(plain(m->caption));
    return path;
}
