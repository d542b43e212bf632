#include "ProgramReports.h"

#include "common/Globals.h"
#include "platform/report/ReportRegistry.h"

namespace ProgramReports {

ReportRegistry &registry()
{
    ReportRegistry &r = ReportRegistry::instance();
    // The program's layouts unless a folder was chosen (tests bring their own).
    if (r.layoutFolder().isEmpty())
        r.setLayoutFolder(QString::fromLatin1(LayoutFolder));
    static const bool configured = [&r] {
        r.setConnections([](const QString &name) -> Connection * {
            if (name == QLatin1String("Conn"))
                return &Conn;
            if (name == QLatin1String("MainConn"))
                return &MainConn;
            return nullptr;
        });
        return true;
    }();
    (void)configured;
    return r;
}

}  // namespace ProgramReports
