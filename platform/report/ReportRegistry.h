#pragma once

#include "platform/report/ReportDesigner.h"

#include <QString>
#include <map>
#include <memory>

// The report designers of the run, one object per designer name, each made from
// its layout file (<folder>/<Name>.json) the first time a window asks for it and
// kept until the run ends, so what one window sets on a designer the next finds.
// Names are exact: "Voucher" and "voucher" are not one designer.
class ReportRegistry {
public:
    ReportRegistry() = default;
    ReportRegistry(const QString &layoutFolder, ReportConnections connections);
    ReportRegistry(const ReportRegistry &) = delete;
    ReportRegistry &operator=(const ReportRegistry &) = delete;

    // The program's registry.
    static ReportRegistry &instance();

    void setLayoutFolder(const QString &folder) { folder_ = folder; }
    const QString &layoutFolder() const { return folder_; }
    void setConnections(ReportConnections connections) { connections_ = std::move(connections); }

    bool hasLayout(const QString &name) const;
    bool isCreated(const QString &name) const { return designers_.count(name) > 0; }
    // The designer of the name, made at its first use; ReportError when there is
    // no layout of that name.
    ReportDesigner &designer(const QString &name);
    // Forgets every designer (a test's fresh start).
    void clear() { designers_.clear(); }

private:
    QString layoutPath(const QString &name) const;

    QString folder_;
    ReportConnections connections_;
    std::map<QString, std::unique_ptr<ReportDesigner>> designers_;
};
