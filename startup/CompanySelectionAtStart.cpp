#include "CompanySelectionAtStart.h"

#include "common/Globals.h"
#include "platform/db/DbError.h"
#include "startup/WindowOpeners.h"

void openCompanySelectionAtStart()
{
    CallMode = 13;
    // The company and year selection, shown modally, is wired here when it is
    // built.
    try {
        if (Conn.isOpen() && Conn.scalar(QStringLiteral("select count(*) from mycomp")).toString() == QLatin1String("0"))
            if (const WindowOpeners::Opener companyMaster = WindowOpeners::opener(QStringLiteral("CompanyMast")))
                companyMaster();
    } catch (const DbError &) {
        // A step of the start that fails is passed over; the main window stays.
    }
}
