#pragma once

class ReportRegistry;

// The program's report designers: their layouts are built into the program, and
// their tables read through the connections of the window that asks for the
// report (ReportOpener), set as each report key is bound.
namespace ProgramReports {

ReportRegistry &registry();
// Where the layouts built into the program are found.
inline constexpr const char *LayoutFolder = ":/reports/layouts";

}  // namespace ProgramReports
