// The membership register and the despatch sheet imports on the year database.
#include "exports/imports/DespatchSheetImport.h"
#include "exports/imports/MembershipSheetImport.h"
#include "platform/db/Connection.h"
#include "tests/exports/imports/ImportsFixture.h"
#include "tests/exports/imports/MembershipSheet.h"

#include <gtest/gtest.h>

namespace {

using Kind = ImportOutcome::Kind;
// An empty cell, used to hold a place in a row.
const QVariant Empty;

// The split needs neither a sheet nor a database, hence a plain TEST. In these cases the receipt
// part is a blank and the first two characters of the trimmed number, a hyphen included: A-12
// gives " A-". The key is what follows the hyphen, cut to four characters, so AB-12345 and AB-1234
// share the key 1234. Without a hyphen the key keeps its outer blanks.
TEST(MembershipNumber, ReceiptPartAndKey)
{
    struct Case {
        const char *number, *receipt, *key;
    } cases[] = {
        {"AB-1234", " AB", "1234"},
        {"AB-12345", " AB", "1234"},
        {" 1234 ", " 12", " 1234 "},
        {"A-12", " A-", "12"},
        {"ABCD-99", " AB", "99"},
    };
    for (const Case &c : cases) {
        const MembershipSheetImport::MembershipNo no = MembershipSheetImport::membershipNo(QString::fromLatin1(c.number));
        EXPECT_EQ(no.receipt, QString::fromLatin1(c.receipt)) << c.number;
        EXPECT_EQ(no.key, QString::fromLatin1(c.key)) << c.number;
    }
}

// Sorting by MembershipNo puts the key " 1234 " before "1234", as a blank sorts before a digit.
// The two are different members, and the expected rows below rely on that order.
const char *const MemberColumns =
    "SELECT MembershipNo, ReceiptNo, MembershipDate, MembershipAuto, Name, R_Add1, AreaAuto, CityAuto, BLOODAUTO, "
    "CompanyName, O_ADD1, O_ADD3, O_AreaAuto, categoryauto, Education, BankName FROM membershipentry ORDER BY MembershipNo";

// The key decides between adding and updating. AB-1234 and a bare 1234 give different keys and so
// two members, while CD-12345 in a later sheet meets the first of them.
TEST_F(ImportsTest, MembersAddedAndUpdatedByTheirKey)
{
    // The lookup rows come first because the import turns names into their ids. A name it does not
    // find, such as the type Zed, is stored as 0 and does not make the row bad.
    yearConn().execute(QStringLiteral("INSERT INTO MemberShip (Autotrno, Code, Name) VALUES (1, 'L', 'Life')"));
    // An area named "0": where an empty area cell is looked up.
    yearConn().execute(QStringLiteral("INSERT INTO Area (Autotrno, Name) VALUES (1, 'Adajan'), (2, '0')"));
    yearConn().execute(QStringLiteral("INSERT INTO bloodgroup (Autotrno, GroupName) VALUES (1, 'O+')"));
    yearConn().execute(QStringLiteral("INSERT INTO tradecategory (Autotrno, Name) VALUES (1, 'Textiles')"));
    MembershipSheetImport first;
    const ImportOutcome outcome = run(first, {
        memberHeadings(),
        member({{"Membership No", " AB-1234 "}, {"Membership Date", "05/06/2024"}, {"Membership Type", "Life"},
                {"First Name", "Ravi"}, {"Area Name", "Adajan"}, {"Blood Group", "O+"}, {"Trade Category", "Textiles"}},
               {{Education, "BCom"}, {OfficeAdd1, "Ring Road"}}),
        member({{"Membership No", "1234"}, {"Membership Type", "Zed"}, {"First Name", "O'Neil"}}),
    });
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    EXPECT_EQ(steps, 2);
    // The date 05/06/2024 is read day first and becomes 2024-06-05. An area left empty gives id 2,
    // the area named "0", for AreaAuto and O_AreaAuto alike, while the empty city gives 0.
    EXPECT_EQ(rows(QString::fromLatin1(MemberColumns)),
              (QStringList{QStringLiteral(" 1234 | 12|-|0|O'Neil|-|2|0|0|-|-||2|0||-"),
                           QStringLiteral("1234| AB|2024-06-05|1|Ravi|-|1|0|1|-|Ring Road||2|1|BCom|-")}));

    // A later sheet's row of the same key updates that member.
    MembershipSheetImport second;
    // CD-12345 is cut to the key 1234 and so meets the member added as AB-1234, whose receipt part
    // changes from AB to CD.
    ASSERT_EQ(int(run(second, {memberHeadings(),
                               member({{"Membership No", "CD-12345"}, {"First Name", "Ravi Shah"}, {"Bank Name", "SBI"}},
                                      {{Company, "Shah Mills"}, {OfficeArea, "Adajan"}})})
                      .kind),
              int(Kind::Written));
    // The update replaces the member's fields, not just those filled in: the date, type, blood
    // group, trade category, education and office address of the first sheet are gone. R_Add1 is
    // now empty text, where adding the member had left it null. The other member is unchanged.
    EXPECT_EQ(rows(QString::fromLatin1(MemberColumns)),
              (QStringList{QStringLiteral(" 1234 | 12|-|0|O'Neil|-|2|0|0|-|-||2|0||-"),
                           QStringLiteral("1234| CD|-|0|Ravi Shah||2|0|0|Shah Mills|-||1|0||SBI")}));
}

// The first row's member is not in the year when the import starts, so the second row must find
// what the same sheet has just added. One member is left, with the second row's receipt part and
// name.
TEST_F(ImportsTest, TwoRowsOfOneKeyInOneSheet)
{
    MembershipSheetImport import;
    ASSERT_EQ(int(run(import, {memberHeadings(), member({{"Membership No", "AB-1234"}, {"First Name", "First"}}),
                               member({{"Membership No", "XY-1234"}, {"First Name", "Second"}})})
                      .kind),
              int(Kind::Written));
    EXPECT_EQ(rows(QStringLiteral("SELECT MembershipNo, ReceiptNo, Name FROM membershipentry")),
              QStringList{QStringLiteral("1234| XY|Second")});
}

TEST_F(ImportsTest, AMembershipSheetWithoutItsHeadingsIsRefused)
{
    std::vector<QVariant> headings = memberHeadings();
    // The heading is shortened, not removed, so the test also shows that Type is not accepted for
    // Membership Type.
    headings[size_t(placeOf(2))] = QStringLiteral("Type");
    MembershipSheetImport import;
    const ImportOutcome outcome = run(import, {headings, member({{"Membership No", "AB-1234"}})});
    EXPECT_EQ(int(outcome.kind), int(Kind::SheetRefused));
    EXPECT_EQ(outcome.message, QStringLiteral("The membership sheet has no column headed \"Membership Type\"."));
    EXPECT_TRUE(rows(QStringLiteral("SELECT MembershipNo FROM membershipentry")).isEmpty());
}

// The despatch sheet: the description in column 3, the delivery order number in
// column 12, the rest by heading; the first column, which the import does not
// read, left empty.
std::vector<QVariant> despatch(const QVariant &doNo, const QVariant &description, const QVariant &shipment,
                               const QVariant &serviceEntry, const QVariant &shipTo)
{
    // The x cells fill columns that play no part and push doNo into column 12. The same function
    // builds the headings row, which keeps headings and values in line.
    return {Empty, "x", description, "x", shipment, serviceEntry, shipTo, "x", "x", "x", "x", doNo};
}

// The import completes despatch rows that exist and adds none. Items are found by description or
// added, but just for orders that have a despatch row.
TEST_F(ImportsTest, DespatchRowsCompletedAndTheirItemsFoundOrAdded)
{
    // DO2 stands twice and the last row has an empty order number: the two cases where a careless
    // match would complete too many rows.
    yearConn().execute(QStringLiteral(
        "INSERT INTO DespatchEntry (Autotrno, DoNo) VALUES (1, 'DO1'), (2, 'DO2'), (3, 'DO2'), (4, 'DO5'), (5, '')"));
    yearConn().execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc) VALUES (1, 'W', 'Washer')"));
    DespatchSheetImport import;
    const ImportOutcome outcome = run(import, {
        despatch("DO No", "Material", "SHIPMENT", "SERVICE ENTRY", "SHIP TO PARTY"),
        despatch("DO1", "Bolt", "SH1", "SE1", "Mehta"),
        despatch("DO2", "Bolt", "SH2", "SE2", "O'Brien"),
        despatch("DO9", "Nut", "SH3", "SE3", "Nobody"),
        despatch(" DO5 ", " Washer ", "SH4", "SE4", "Shah"),
        {},  // a row with nothing in it: passed over
        despatch(Empty, "Gear", "SH6", "SE6", "No order"),  // completes no despatch row, even one without a number
        despatch("DO1", "Pin", 5005, "SE5", "Mehta Two"),
    });
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    // Of the seven rows below the headings the blank one takes no step. DO9 and the row without an
    // order number do take one, although they change nothing.
    EXPECT_EQ(steps, 6);
    // DO1 comes twice in the sheet and its later row wins, with 5005 stored as text and Pin as its
    // item. Of the two DO2 rows the first is completed and row 3 stays null. The blanks around DO5
    // and Washer are dropped, so Washer is found as item 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT Autotrno, DoNo, ShipmentNo, ChallanNo, ShipToParty, ItemAuto FROM DespatchEntry "
                                  "ORDER BY Autotrno")),
              (QStringList{QStringLiteral("1|DO1|5005|SE5|Mehta Two|3"), QStringLiteral("2|DO2|SH2|SE2|O'Brien|2"),
                           QStringLiteral("3|DO2|-|-|-|-"), QStringLiteral("4|DO5|SH4|SE4|Shah|1"),
                           QStringLiteral("5||-|-|-|-")}));
    // The unknown order's item is not added; a new description is added once.
    EXPECT_EQ(rows(QStringLiteral("SELECT Autotrno, ItemCode, ItemDesc FROM ItemMaster ORDER BY Autotrno")),
              (QStringList{QStringLiteral("1|W|Washer"), QStringLiteral("2|-|Bolt"), QStringLiteral("3|-|Pin")}));
}

// An empty description is a fault only where it is needed. DO9 has no despatch row, so its empty
// cell passes, while the blank one of DO1 in sheet row 3 counts as empty and holds back the sheet.
TEST_F(ImportsTest, ADespatchRowWithoutItsItemsDescriptionIsBad)
{
    yearConn().execute(QStringLiteral("INSERT INTO DespatchEntry (Autotrno, DoNo) VALUES (1, 'DO1')"));
    DespatchSheetImport import;
    const ImportOutcome outcome = run(import, {
        despatch("DO No", "Material", "SHIPMENT", "SERVICE ENTRY", "SHIP TO PARTY"),
        despatch("DO9", Empty, "SH1", "SE1", "Nobody"),  // no despatch row: nothing to name
        despatch("DO1", " ", "SH2", "SE2", "Mehta"),
    });
    EXPECT_EQ(int(outcome.kind), int(Kind::BadRows));
    ASSERT_EQ(outcome.badRows.size(), 1u);
    EXPECT_EQ(outcome.badRows[0].sheetRow, 3);
    EXPECT_EQ(outcome.badRows[0].reasons, QStringList{QStringLiteral("the item description of delivery order DO1 is empty")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ShipmentNo FROM DespatchEntry")), QStringList{QStringLiteral("-")});
    EXPECT_TRUE(rows(QStringLiteral("SELECT Autotrno FROM ItemMaster")).isEmpty());
}

// SERVICE and SHIP TO are near the expected headings but are not accepted, and both missing
// columns are named in one message. This sheet has its twelve columns, so the message ends there.
TEST_F(ImportsTest, ADespatchSheetWithoutItsHeadingsIsRefused)
{
    DespatchSheetImport import;
    const ImportOutcome outcome =
        run(import, {despatch("DO No", "Material", "SHIPMENT", "SERVICE", "SHIP TO"), despatch("DO1", "Bolt", "1", "2", "3")});
    EXPECT_EQ(int(outcome.kind), int(Kind::SheetRefused));
    EXPECT_EQ(outcome.message, QStringLiteral("The despatch sheet has no column headed \"SERVICE ENTRY\", \"SHIP TO PARTY\"."));
    EXPECT_EQ(checked, 0);

    // Refused on its headings, its rows are still measured for the columns it lacks.
    DespatchSheetImport narrow;
    // The headings fill 2 columns but the last row reaches 3, and the message must give the widest
    // row. Measuring does not count as checking, so no step is reported.
    const ImportOutcome measured = run(narrow, {{"DO No", "Material"}, {"DO1", "Bolt"}, {"DO2", "Nut", "Washer"}});
    EXPECT_EQ(int(measured.kind), int(Kind::SheetRefused));
    EXPECT_EQ(measured.message, QStringLiteral("The despatch sheet has no column headed \"SHIPMENT\", \"SERVICE ENTRY\", "
                                              "\"SHIP TO PARTY\".\nThe despatch sheet needs the delivery order number in "
                                              "column 12; it has 3 columns."));
    EXPECT_EQ(checked, 0);
}

}  // namespace
