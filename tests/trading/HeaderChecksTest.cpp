#include "trading/HeaderChecks.h"
#include "trading/SalesKinds.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

// Enter or Alt in the invoice's bill number box: blanks do not count, 10 pass.
TEST(HeaderChecks, TheBillNumberOnEnter)
{
    const TradingHeaderKeys &keys = SalesKinds::invoiceGst().headerKeys;
    struct Case {
        const char *number;
        const char *refusal;
    } cases[] = {
        {"", "Please fill Invoice No"},
        {"    ", "Please fill Invoice No"},
        {"A123456789", ""},
        {"  A123456789  ", ""},
        {"A1234567890", "Invalid Bill No (Length must be less than 10)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HeaderChecks::enterNumberRefusal(keys, QString::fromLatin1(c.number)), QString::fromLatin1(c.refusal))
            << c.number;
}

// Leaving the bill number box: empty stops every test, too long lets the duplicate test run.
TEST(HeaderChecks, TheBillNumberOnLeaving)
{
    const NumberLeaveCheck &check = SalesKinds::invoiceGstRev().headerKeys.leaveChecks.front();
    EXPECT_EQ(check.box, 0);
    EXPECT_EQ(check.table, QStringLiteral("Inv_Mast"));
    const auto empty = HeaderChecks::leaveNumberRefusal(check, QStringLiteral("  "));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message, QStringLiteral("Please fill PO No"));
    EXPECT_EQ(empty->style, 0);
    EXPECT_TRUE(empty->stopsTests);
    const auto longer = HeaderChecks::leaveNumberRefusal(check, QStringLiteral("A1234567890"));
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->message, QStringLiteral("Invalid Bill No (Length must be less than 10)"));
    EXPECT_FALSE(longer->stopsTests);
    EXPECT_FALSE(HeaderChecks::leaveNumberRefusal(check, QStringLiteral(" A123456789 ")));
}

// A percentage into its amount, "0.00", halves away from zero; 0 keeps what was typed.
TEST(HeaderChecks, OtherTaxAmountFromItsPercentage)
{
    struct Case {
        const char *gross;
        const char *percent;
        const char *amount;  // empty: none
    } cases[] = {
        {"1000.00", "5", "50.00"},   {"1000.00", "0", ""},       {"1000.00", "", ""},
        {"1000.00", "abc", ""},      {"333.33", "1.5", "5.00"},  {"100.10", "2.5", "2.50"},
        {"10.10", "2.5", "0.25"},    {"1,000.00", "12", "120.00"}, {"1000.00", "-5", "-50.00"},
        // 13.7349997, rounded once, as the save's re-tax rounds it.
        {"841.09", "1.633", "13.73"},
    };
    for (const Case &c : cases) {
        const auto amount = HeaderChecks::otherTaxAmount(QString::fromLatin1(c.gross), QString::fromLatin1(c.percent));
        EXPECT_EQ(amount.value_or(QString()), QString::fromLatin1(c.amount)) << c.gross << " x " << c.percent;
    }
}

// The lookups' queries and titles as the windows hand them to the lookup.
TEST(HeaderChecks, TheLookupQueries)
{
    const TradingHeaderKeys &keys = SalesKinds::invoiceGstRevCess().headerKeys;
    EXPECT_EQ(HeaderChecks::ledgerLookupQuery(keys, false, QStringLiteral("velmaster")),
              QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,"
                             "c.CT_NAME as `Account Type` From master inner join velmaster.category  c on "
                             "master.CT_CODE = c.AutoTrNo"));
    EXPECT_EQ(HeaderChecks::ledgerLookupQuery(keys, true, QStringLiteral("velmaster")),
              QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',F_City,"
                             "c.CT_NAME as `Account Type`,Cl_Bal as `Closing Balance` From master inner join "
                             "velmaster.category  c on master.CT_CODE = c.AutoTrNo"));
    EXPECT_EQ(keys.otherTaxQuery, QStringLiteral("SELECT Autotrno, TaxName as 'Tax Name' From INVTAX"));
    EXPECT_EQ(keys.accountTitle, QStringLiteral("    L E D G E R   M A S T E R   H E L P     "));
    EXPECT_EQ(keys.partyTitle, QStringLiteral("<------ Party Help ------->"));
    EXPECT_EQ(keys.otherTaxTitle, QStringLiteral("    Tax Master Help     "));
}

// Only the window with rates before tax lets the account box go straight to its lookup.
TEST(HeaderChecks, WhichWindowsOfferANewAccount)
{
    EXPECT_FALSE(SalesKinds::invoiceGst().headerKeys.accountOffersQuick);
    EXPECT_TRUE(SalesKinds::invoiceGstRev().headerKeys.accountOffersQuick);
    EXPECT_TRUE(SalesKinds::invoiceGstRevCess().headerKeys.accountOffersQuick);
    EXPECT_FALSE(SalesKinds::invoiceGstRev().headerKeys.quickFrame.mobileAfterButtons);
    EXPECT_TRUE(SalesKinds::invoiceGstRevCess().headerKeys.quickFrame.mobileAfterButtons);
}

// The quick ledger's statement: the city twice, 'Company', the group unquoted, the
// state as it stands; an apostrophe stays one character of the text.
TEST(HeaderChecks, TheQuickLedgerStatement)
{
    HeaderChecks::QuickLedger l;
    l.code = QStringLiteral("NEW1");
    l.name = QStringLiteral("D'Souza & Sons");
    l.type = QStringLiteral("R");
    l.groupId = 27;
    l.city = QStringLiteral("Pune");
    l.gstNo = QStringLiteral("27AAAAA0000A1Z5");
    l.state = QStringLiteral("Maharashtra");
    l.mobile = QStringLiteral("9800000000");
    EXPECT_EQ(HeaderChecks::quickLedgerInsert(l),
              QStringLiteral("INSERT INTO MASTER (AC_CODE,AC_NAME,FLGTYPE,CT_CODE,Firm_Status,f_City,F_Add1,GSTNo,F_State,"
                             "Mobile) VALUES('NEW1','D\\'Souza & Sons','R',27,'Company','Pune','Pune','27AAAAA0000A1Z5',"
                             "'Maharashtra','9800000000')"));
    l.mobile.reset();
    l.city.clear();
    EXPECT_EQ(HeaderChecks::quickLedgerInsert(l),
              QStringLiteral("INSERT INTO MASTER (AC_CODE,AC_NAME,FLGTYPE,CT_CODE,Firm_Status,f_City,F_Add1,GSTNo,F_State) "
                             "VALUES('NEW1','D\\'Souza & Sons','R',27,'Company','','','27AAAAA0000A1Z5','Maharashtra')"));
}
