#include "CompanySelectionAtStart.h"

#include "common/Globals.h"
#include "platform/db/DbError.h"
#include "startup/WindowOpeners.h"

void openCompanySelectionAtStart(Connection &master)
{
    CallMode = 13;
    // The chooser, or the company master when there is no company yet.
    try {
        const bool noCompany =
            master.isOpen() && master.scalar(QStringLiteral("select count(*) from mycomp")).toString() == QLatin1String("0");
        if (const WindowOpeners::Opener first =
                WindowOpeners::opener(noCompany ? QStringLiteral("CompanyMast") : QStringLiteral("CompanyChooser")))
            first();
    } catch (const DbError &) {
        // A step of the start that fails is passed over; the main window stays.
    }
}
