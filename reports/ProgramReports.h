#pragma once

class ReportRegistry;

// The program's report designers: their layouts are built into the program, and
// their tables read through the workstation's connections, "Conn" (the master
// database) and "MainConn" (the open company year).
namespace ProgramReports {

ReportRegistry &registry();
// Where the layouts built into the program are found.
inline constexpr const char *LayoutFolder = ":/reports/layouts";

}  // namespace ProgramReports
