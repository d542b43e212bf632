#include "CompanySelectionAtStart.h"

#include "common/Globals.h"

void openCompanySelectionAtStart()
{
    CallMode = 13;
    // The company and year selection, shown modally, is wired here when it is
    // built; when its list holds no company the company master follows.
}
