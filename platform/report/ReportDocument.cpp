/*
 * Lists the strings a page prints, leaving out lines and boxes and filling in the numbers of page
 * number items.
 */
#include "ReportDocument.h"

#include <QStringList>

QStringList ReportDocument::pageTexts(int page) const
{
    QStringList texts;
    if (page < 0 || page >= pageCount())
        return texts;
    for (const PageItem &item : pages[size_t(page)].items) {
        if (item.kind == PageItem::Kind::Text)
            texts << item.text;
        else if (item.kind == PageItem::Kind::PageNumber)
            texts << pageNumberText(item.text, page);
    }
    return texts;
}

QString ReportDocument::pageNumberText(const QString &pattern, int page) const
{
    QString t = pattern.isEmpty() ? QStringLiteral("Page {page} of {pages}") : pattern;
    // Pages are counted from 0 but printed from 1: page 0 of three gives "Page 1 of 3".
    t.replace(QLatin1String("{page}"), QString::number(page + 1));
    t.replace(QLatin1String("{pages}"), QString::number(pageCount()));
    return t;
}
