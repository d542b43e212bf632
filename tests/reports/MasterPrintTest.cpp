// The masters' prints: the document types' list.

#include "common/Globals.h"
#include "platform/report/ReportRegistry.h"
#include "reports/MasterPrintBindings.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

namespace {

class MasterPrints : public WorkstationTest {};

TEST_F(MasterPrints, TheDocumentTypesAreListedWithTheirLedgers)
{
    // The registry is emptied before the bind, so no designer left in it by earlier code can stand
    // in for the one composed here.
    ProgramReports::registry().clear();
    // Only ledger 7 exists in Master. Document ZZ below points to 99, so its name on the page
    // shows that a type without a ledger row is still listed.
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME) values (7, 'SBI', 'STATE BANK OF INDIA')"));
    MainConn.execute(QStringLiteral("insert into DocuMast (CODE, Name, Ac_Code, AutoTrNo) values "
                                    "('SB', 'Shah''s Bank Book', 'SBI', 7), ('ZZ', 'Lost Ledger Book', 'GONE', 99)"));
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("Document"), ProgramReports::registry(), OpenerValues(Conn, MainConn));
    ASSERT_NE(d, nullptr);
    const ReportDocument doc = d->compose();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.pageTexts(0);
    // The doubled quote in the SQL is one apostrophe in the stored name, and so on the page.
    for (const char *t : {"DOCUMENT MASTER", "SB", "Shah's Bank Book", "SBI", "STATE BANK OF INDIA", "ZZ", "Lost Ledger Book"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t << "\n" << texts.join(u'|').toStdString();
}

}  // namespace
