/*
 * Hands out report designers by name, reading the layout file on the first request and returning
 * the same object from a map afterwards. The folder has to be set before that first request; a
 * later change leaves designers already made untouched.
 */
#include "ReportRegistry.h"

#include "platform/report/ReportError.h"

#include <QFile>

ReportRegistry::ReportRegistry(const QString &layoutFolder, ReportConnections connections)
    : folder_(layoutFolder), connections_(std::move(connections))
{
}

ReportRegistry &ReportRegistry::instance()
{
    static ReportRegistry registry;
    return registry;
}

QString ReportRegistry::layoutPath(const QString &name) const
{
    return folder_ + u'/' + name + QStringLiteral(".json");
}

bool ReportRegistry::hasLayout(const QString &name) const
{
    // A slash is refused so that a name stays a file directly in the folder.
    return !name.isEmpty() && !name.contains(u'/') && QFile::exists(layoutPath(name));
}

ReportDesigner &ReportRegistry::designer(const QString &name)
{
    const auto it = designers_.find(name);
    if (it != designers_.end())
        return *it->second;
    if (!hasLayout(name))
        throw ReportError(QStringLiteral("There is no report designer named %1").arg(name));
    // The connections are looked up at each reading, so a designer made for one
    // window reads on the connections of the window that shows it later.
    ReportConnections connections = [this](const QString &connection) {
        return connections_ ? connections_(connection) : nullptr;
    };
    auto designer = std::make_unique<ReportDesigner>(ReportLayout::fromFile(layoutPath(name)), connections);
    // Where the file system ignores case, "voucher" would open Voucher.json. Throwing before the
    // designer is stored keeps it out of the map.
    if (designer->name() != name)
        throw ReportError(QStringLiteral("The layout file of the report designer %1 names it %2").arg(name, designer->name()));
    return *designers_.emplace(name, std::move(designer)).first->second;
}
