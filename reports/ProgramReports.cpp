#include "ProgramReports.h"

#include "platform/report/ReportRegistry.h"

namespace ProgramReports {

ReportRegistry &registry()
{
    ReportRegistry &r = ReportRegistry::instance();
    // The program's layouts unless a folder was chosen (tests bring their own).
    if (r.layoutFolder().isEmpty())
        r.setLayoutFolder(QString::fromLatin1(LayoutFolder));
    return r;
}

}  // namespace ProgramReports
