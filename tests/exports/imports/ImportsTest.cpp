// The ledger master import and the item master upload, run on the year database
// as the import window runs them: every row checked, then the sheet in one unit.
#include "common/NamedRows.h"
#include "exports/imports/ItemMasterUpload.h"
#include "exports/imports/LedgerMasterImport.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/exports/imports/ImportsFixture.h"

#include <gtest/gtest.h>

namespace {

using Kind = ImportOutcome::Kind;
// A null QVariant stands for a cell with nothing in it. Placed inside a row it keeps the cells
// after it in their columns.
const QVariant Empty;

// The order counts, not just the words: the import takes its nine fields by position and checks
// the heading of each position, as the refusal test further down shows.
const QVariant LedgerHeadings[] = {"Code", "Name", "Add1", "Add2", "City", "EMail", "Mobile", "Phone", "GSTNo"};
std::vector<QVariant> ledgerHeadings() { return std::vector<QVariant>(std::begin(LedgerHeadings), std::end(LedgerHeadings)); }

// The text ends in a blank so that a test can append its own ORDER BY. OP_DATE is cast to text so
// that the zero date of a new ledger can be compared as 0000-00-00 00:00:00. The fields after
// GSTNo have no column in the sheet: a new ledger gets fixed values there, an existing one keeps
// its own.
const char *const LedgerColumns =
    "SELECT AC_CODE, AC_NAME, F_ADD1, F_ADD2, F_CITY, EMAIL, MOBILE, PHONE1, GSTNo, CT_CODE, FLGTYPE, "
    "CAST(OP_DATE AS CHAR), Firm_Status, Hide_Change, OP_BAL, CL_BAL FROM Master ";

// One sheet takes both ways through the import: SBI is in the year and is updated, C001 and OB are
// new and are inserted. The quote in O'Brien and the backslash in C:\path must come back as they
// went in, so a change in how values reach the SQL shows here.
TEST_F(ImportsTest, LedgersNewAndExisting)
{
    // A bank ledger already in the year: its group, type, dates and balances stay.
    yearConn().execute(QStringLiteral(
        "INSERT INTO Master (AC_CODE, AC_NAME, CT_CODE, FLGTYPE, OP_DATE, Firm_Status, Hide_Change, OP_BAL, CL_BAL, MOBILE) "
        "VALUES ('SBI', 'Old name', 6, 'B', '2024-04-01', 'Bank', 0, 1500.00, 2500.50, '111')"));
    // The SBI row stops after its city, which must count as empty cells for the rest. C001 comes
    // twice, and its second row has no address, so the first row's address, mobile and GST number
    // must be gone at the end.
    LedgerMasterImport import;
    const ImportOutcome outcome = run(import, {
        ledgerHeadings(),
        {"C001", " Mehta Stores ", "12 Main Road", "Near Temple", "Surat", "m@x.in", 9876543210.0, "0261-22", "24ABCDE1234F1Z5"},
        {"SBI", "State Bank", Empty, Empty, "Mumbai"},  // cells past the row's end
        {Empty, "no code: passed over without a step"},
        {"OB", "O'Brien & Co", "C:\\path"},
        {"C001", "Mehta Stores Second"},                // the second row of a code wins
    });
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    // Written counts rows, not ledgers: SBI, C001, OB and C001 again make 4, while three ledgers
    // stand in the table afterwards.
    EXPECT_EQ(outcome.written, 4);
    // Reading announces the 5 rows below the headings, with the row that has no code among them.
    // That row takes no step, so the writing steps below come to 4.
    EXPECT_EQ(maximum, 5);
    EXPECT_EQ(steps, 4);
    // AutoTrNo gives the order of insertion. C001 stands before OB although its winning row is the
    // last of the sheet, because that row updates the ledger its first row added. SBI's mobile 111
    // has become 0 through its empty cell, while its group, type, date and balances are those
    // inserted above.
    EXPECT_EQ(rows(QString::fromLatin1(LedgerColumns) + QStringLiteral("ORDER BY AutoTrNo")),
              (QStringList{
                  QStringLiteral("SBI|State Bank|||Mumbai||0|0||6|B|2024-04-01 00:00:00|Bank|0|1500.00|2500.50"),
                  QStringLiteral("C001|Mehta Stores Second|||||0|0||4|R|0000-00-00 00:00:00|Company|2|0.00|0.00"),
                  QStringLiteral("OB|O'Brien & Co|C:\\path||||0|0||4|R|0000-00-00 00:00:00|Company|2|0.00|0.00"),
              }));
}

// With one row per code nothing is overwritten later, so the stored text of each sheet column can
// be checked here.
TEST_F(ImportsTest, LedgerFieldsOfANewCode)
{
    // The name loses its outer blanks, but the address keeps its leading one. The mobile arrives
    // as a double, as a number cell does, and must be stored as the plain digits 9876543210, with
    // neither a decimal part nor an exponent.
    LedgerMasterImport import;
    const ImportOutcome outcome = run(import, {
        ledgerHeadings(),
        {"C001", " Mehta Stores ", " 12 Main Road", "Near Temple", "Surat", "m@x.in", 9876543210.0, "0261-22", "24ABCDE1234F1Z5"},
    });
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    EXPECT_EQ(rows(QString::fromLatin1(LedgerColumns)),
              QStringList{QStringLiteral("C001|Mehta Stores| 12 Main Road|Near Temple|Surat|m@x.in|9876543210|0261-22|"
                                         "24ABCDE1234F1Z5|4|R|0000-00-00 00:00:00|Company|2|0.00|0.00")});
}

// The bad rows are gathered over the whole sheet, not just up to the first, and one of them is
// enough to hold back the good ones. KEEP is a good row that would change a stored ledger, so its
// old name at the end proves that no write came before the checks were done.
TEST_F(ImportsTest, ABadRowAmongGoodOnesWritesNothing)
{
    yearConn().execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME) VALUES ('KEEP', 'Kept as it was')"));
    // Sheet rows count the headings as row 1, so KEEP is row 2 and the row with an empty code is
    // row 3. An empty code passes a row over, but a code of blanks is an error. Row 5 has a name
    // of 120 letters, row 6 a GST number of 17 characters where the good ones have 15.
    LedgerMasterImport import;
    const ImportOutcome outcome = run(import, {
        ledgerHeadings(),
        {"KEEP", "Changed"},
        {Empty, "passed over"},
        {"   ", "only blanks"},
        {"C2", QString(120, u'x')},
        {"C3", "Good", Empty, Empty, Empty, Empty, Empty, Empty, "24ABCDE1234F1Z5XX"},
    });
    EXPECT_EQ(int(outcome.kind), int(Kind::BadRows));
    // ASSERT rather than EXPECT: the lines below index the three entries, and a shorter list would
    // be read past its end.
    ASSERT_EQ(outcome.badRows.size(), 3u);
    EXPECT_EQ(outcome.badRows[0].sheetRow, 4);
    EXPECT_EQ(outcome.badRows[1].sheetRow, 5);
    EXPECT_EQ(outcome.badRows[2].sheetRow, 6);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Row 4: the ledger code is only blanks.")))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Row 5: "))) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("Row 6: "))) << outcome.message.toStdString();
    // No step of writing was counted, so the sheet was turned down between the two stages and not
    // rolled back after a start.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT AC_CODE, AC_NAME FROM Master")), QStringList{QStringLiteral("KEEP|Kept as it was")});
}

// The failure comes at the second ledger, when the first is already inserted. The empty table at
// the end therefore shows a rollback, not just a write that did not happen.
TEST_F(ImportsTest, AFailedWriteLeavesTheYearAsItWas)
{
    LedgerMasterImport import;
    int statements = 0;
    // The hook sees each statement before it runs. The text is tested before the count goes up, so
    // other statements of the import do not move the count: A is insert 1 and passes, B is insert
    // 2 and throws. B stands in sheet row 3, the row the message must name.
    yearConn().setBeforeStatementHook([&](const QString &sql) {
        if (sql.startsWith(QLatin1String("INSERT INTO Master")) && ++statements == 2)
            throw DbError(DbError::CommandError, QStringLiteral("the server went away"));
    });
    const ImportOutcome outcome = run(import, {ledgerHeadings(), {"A", "First"}, {"B", "Second"}});
    // The hook holds a reference to the local count, so it is taken off before that count goes out
    // of scope.
    yearConn().setBeforeStatementHook({});
    EXPECT_EQ(int(outcome.kind), int(Kind::Failed));
    // The row the server refused is named.
    EXPECT_EQ(outcome.message, QStringLiteral("The sheet could not be written, and nothing of it was kept (row 3 of the "
                                              "sheet was being written):\nthe server went away"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master")).isEmpty());
}

// Empty mobile and phone cells store '0'; an empty GST number stores the empty
// text, as the ledger window keeps it, also over a ledger that had one.
TEST_F(ImportsTest, EmptyContactsStoreZeroAndAnEmptyGstNumberStaysEmpty)
{
    yearConn().execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME, GSTNo, MOBILE) VALUES ('OLD', 'Old', "
                                      "'24ABCDE1234F1Z5', '98')"));
    LedgerMasterImport import;
    ASSERT_EQ(int(run(import, {ledgerHeadings(), {"OLD", "Old"}, {"NEW", "New"}}).kind), int(Kind::Written));
    // GSTNo IS NULL is read beside the number itself to pin down that the empty text is stored and
    // not null. For OLD the sheet's empty cells replace both the mobile 98 and the GST number it
    // had.
    EXPECT_EQ(rows(QStringLiteral("SELECT AC_CODE, MOBILE, PHONE1, GSTNo, GSTNo IS NULL FROM Master ORDER BY AutoTrNo")),
              (QStringList{QStringLiteral("OLD|0|0||0"), QStringLiteral("NEW|0|0||0")}));
}

// A sheet of another layout is refused whole before anything is written: an item
// list, a sheet of code and name alone. Headings in other words of the same
// columns are taken.
TEST_F(ImportsTest, ASheetOfAnotherLayoutIsRefusedBeforeAnyLedgerIsWritten)
{
    // The third case has eight right headings and fails on the ninth alone, so the check has to
    // run to the last column. The last case differs in wording and in the case of its letters and
    // has a tenth column, Notes, which does not disturb it.
    struct Case {
        std::vector<QVariant> headings;
        const char *says;  // none: taken
    } cases[] = {
        {{"Code", "Description", "Rate", "Unused", "HSN", "GST"},
         "Column 2 should be the Name, but is headed \"Description\"."},
        {{"Code", "Name"}, "Column 3 should be the Address 1, but has no heading."},
        {{"Code", "Name", "Add1", "Add2", "City", "EMail", "Mobile", "Phone"},
         "Column 9 should be the GST No, but has no heading."},
        {{"Party Code", "Party Name", "Address Line 1", "Address Line 2", "CITY", "Email ID", "Mobile No", "Telephone",
          "GSTIN", "Notes"},
         nullptr},
    };
    for (const Case &c : cases) {
        // The cases share one database. Emptying the table first makes the count of 2 in the taken
        // case, and the empty table in the refused ones, the work of that case alone.
        yearConn().execute(QStringLiteral("DELETE FROM Master"));
        LedgerMasterImport import;
        // The same two item rows go under each set of headings. As ledger rows they pass: 10 and
        // Soap become code and name, 9999 the city. The headings are thus what keeps an item list
        // out of the ledgers, not the values below them.
        const ImportOutcome outcome =
            run(import, {c.headings, {"10", "Soap", 10, Empty, "9999", 3}, {"11", "Oil", 12, Empty, "1507", 5}});
        if (!c.says) {
            EXPECT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
            EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM Master")), QStringList{QStringLiteral("2")});
            continue;
        }
        EXPECT_EQ(int(outcome.kind), int(Kind::SheetRefused)) << c.says;
        // The opening part, which lists the nine columns, is the same in each refusal. The
        // sentence on the column at fault follows it and is compared separately below.
        EXPECT_TRUE(outcome.message.startsWith(
            QStringLiteral("Please Arrange Data Field\nA ledger sheet heads its nine columns in row 1, in this order: "
                           "Code, Name, Address 1, Address 2, City, E-Mail, Mobile, Phone, GST No. ")))
            << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(c.says))) << outcome.message.toStdString();
        // Refused on its headings: no row of it was checked against the year.
        EXPECT_EQ(checked, 0) << c.says;
        EXPECT_EQ(steps, 0);
        EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master")).isEmpty()) << c.says;
    }
}

// A sheet longer than the limit is refused before a row is read, the limit named;
// one of the limit's rows is taken. The limit itself is 100,000 rows.
TEST_F(ImportsTest, ASheetOverTheRowLimitIsRefusedUnread)
{
    // Three rows lie below the headings, one of them without a code. It will be passed over, yet
    // it counts toward the limit, which goes by the length of the sheet and not by the rows that
    // would be written.
    std::vector<std::vector<QVariant>> sheet{ledgerHeadings(), {"A", "First"}, {Empty, "passed over, still a row"},
                                             {"C", "Third"}};
    LedgerMasterImport over;
    ImportOutcome outcome = run(over, sheet, 2);
    EXPECT_EQ(int(outcome.kind), int(Kind::SheetRefused));
    EXPECT_EQ(outcome.message, QStringLiteral("Nothing was imported: the sheet has more than 2 rows below its headings, "
                                              "the most one import takes. Split it into sheets of at most 2 rows and "
                                              "import them one after another."));
    // counted() starts the maximum at -1, and it changes when a stage is announced. Still -1 here,
    // it shows that the refusal came before reading began.
    EXPECT_EQ(maximum, -1);
    EXPECT_EQ(checked, 0);
    EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master")).isEmpty());

    // A limit of 3 is met exactly by the same sheet and must be accepted. Together with the
    // refusal at 2 this fixes the comparison as more than, not as many as.
    LedgerMasterImport within;
    outcome = run(within, sheet, 3);
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    // 3 rows are announced but two ledgers stored, as the row without a code is part of the first
    // number and not of the second.
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT AC_CODE FROM Master ORDER BY AutoTrNo")),
              (QStringList{QStringLiteral("A"), QStringLiteral("C")}));

}

// The limit as it stands: a sheet one row past 100,000 is refused at once, unread.
TEST_F(ImportsTest, ASheetOneRowPastTheLimitIsRefused)
{
    // No limit is handed to run(), so its default, ImportRowLimit, applies. The room reserved is
    // for the headings and ImportRowLimit + 1 rows, which is 100,002 entries at a limit of
    // 100,000. The rows hold just a code, since their content must not matter.
    std::vector<std::vector<QVariant>> sheet{ledgerHeadings()};
    sheet.reserve(ImportRowLimit + 2);
    for (int r = 1; r <= ImportRowLimit + 1; ++r)
        sheet.push_back({r});
    LedgerMasterImport import;
    const ImportOutcome outcome = run(import, sheet);
    EXPECT_EQ(int(outcome.kind), int(Kind::SheetRefused));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("more than 100,000 rows below its headings")))
        << outcome.message.toStdString();
    EXPECT_EQ(checked, 0);
    EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master")).isEmpty());
}

// Cancel keeps nothing, whether it comes while the rows are read or written.
TEST_F(ImportsTest, CancelKeepsNothing)
{
    // A is in the year already and is the first row of the sheet, so cancelling has to undo an
    // update as well as leave out new ledgers.
    yearConn().execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME) VALUES ('A', 'Kept as it was')"));
    const std::vector<std::vector<QVariant>> sheet{ledgerHeadings(), {"A", "Changed"}, {"B", "New"}, {"C", "New"}};
    for (ImportProgress::Stage stage : {ImportProgress::Stage::Reading, ImportProgress::Stage::Writing}) {
        // The reader is opened here instead of through run(), because run() passes a progress that
        // does not cancel: its step 0 is never reached, as counting starts at 1.
        const std::unique_ptr<SheetReader> reader = open(sheet);
        LedgerMasterImport import;
        const ImportOutcome outcome = runSheetImport(yearConn(), *reader, import, counted(stage, 2));
        EXPECT_EQ(int(outcome.kind), int(Kind::Cancelled));
        EXPECT_EQ(outcome.message, QStringLiteral("The import was cancelled: nothing of the sheet was kept."));
        // Cancelled while reading, the import stops at the second check and writes nothing.
        // Cancelled while writing, the 3 checks are complete and the second written row is the one
        // that stops it, so what was written by then must be rolled back.
        EXPECT_EQ(checked, stage == ImportProgress::Stage::Reading ? 2 : 3);
        EXPECT_EQ(steps, stage == ImportProgress::Stage::Reading ? 0 : 2);
        EXPECT_EQ(rows(QStringLiteral("SELECT AC_CODE, AC_NAME FROM Master")), QStringList{QStringLiteral("A|Kept as it was")});
    }
}

// These outcomes are kept apart from a refused layout. A sheet with the single heading Code also
// lacks the Name, but it counts as nothing to read, so the test for two columns must come before
// the one for headings.
TEST_F(ImportsTest, NothingToReadInOneColumnOrHeadingsAlone)
{
    LedgerMasterImport import;
    EXPECT_EQ(int(run(import, {{"Code"}, {"C001"}, {"C002"}}).kind), int(Kind::NothingToRead));
    EXPECT_EQ(int(run(import, {ledgerHeadings()}).kind), int(Kind::NothingToRead));
    EXPECT_TRUE(rows(QStringLiteral("SELECT AC_CODE FROM Master")).isEmpty());
}

class ItemUploadTest : public ImportsTest {
protected:
    // The base SetUp goes first, before the year connection is used to insert the rates.
    void SetUp() override
    {
        ImportsTest::SetUp();
        // A year whose GST rates stand under the ids 2 to 6, and two rates the
        // upload must not take: a VAT form of 5 % and a second 18 % rate.
        yearConn().execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Name, Tot_Per, ExciseFlg) VALUES "
            "(1, 'V5', 'VAT 5', 5, 1), (2, 'G0', 'GST 0', 0, 0), (3, 'G5', 'GST 5', 5, 0), (4, 'G12', 'GST 12', 12, 0), "
            "(5, 'G18', 'GST 18', 18, 0), (6, 'G28', 'GST 28', 28, 0), (9, 'G18B', 'GST 18 B', 18, 0)"));
    }
    // The fourth heading is free text on purpose: the upload accepts the column whatever it is
    // called, and the values put there in the tests turn up in no checked field.
    static std::vector<QVariant> headings() { return {"Code", "Name", "Rate", "Anything", "HSN", "GST"}; }
};

// Unlike the ledger import, the upload adds new codes and leaves existing ones untouched. OLD must
// keep its name, rate and unit although the sheet brings others.
TEST_F(ItemUploadTest, RatesCodesAndTheFixedValues)
{
    yearConn().execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'NOS', 'Numbers')"));
    yearConn().execute(QStringLiteral("INSERT INTO ItemMaster (ItemCode, ItemDesc, OpRate, UnitAuto) VALUES ('OLD', 'Kept', 7, 3)"));
    // 42 is the user the new items are booked to, and it must turn up in both AddUser and
    // EditUser.
    ItemMasterUpload upload(42);
    // Numbers come as number cells and as text, such as 12.25 and 18, and both must be read. Codes
    // and names carry outer blanks that have to go before a code is looked up: " OLD" must find
    // OLD, and the last row's I5 must find the item added from " I5 ".
    const ImportOutcome outcome = run(upload, {
        headings(),
        {"I0", "Zero", 10.5, "ignored", "1001", 0},
        {" I5 ", " Five ", "12.25", 3.5, " 1002 ", 5},
        {"I12", "Twelve", Empty, Empty, Empty, 12},
        {"I18", "Eighteen", 1, "x", "1004", "18"},
        {"I28", "TwentyEight", 2, Empty, Empty, 28},
        {"I3", "Three", 3, Empty, Empty, 3},
        {"IQ", "Quarter", 4, Empty, Empty, 0.25},
        {"IE", "No rate"},
        {" OLD", "Changed", 99, Empty, "9", 18},
        {"I5", "Again"},
    });
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    // The rates 0, 5, 12, 18 and 28 give the ids 2 to 6: 5 % takes id 3 and not the VAT form 1, 18
    // % takes id 5 and not 9. The rates 3 and 0.25 and an empty cell leave GSTAuto null without
    // making the row bad. An empty opening rate is null too, but an empty HSN is stored as empty
    // text.
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemCode, ItemDesc, OpRate, HSNNo, GSTAuto, UnitAuto, AddUser, EditUser, "
                                  "AddDateTime IS NOT NULL, EditDateTime = AddDateTime FROM ItemMaster ORDER BY Autotrno")),
              (QStringList{
                  QStringLiteral("OLD|Kept|7.000|-|-|3|-|-|0|-"),
                  QStringLiteral("I0|Zero|10.500|1001|2|1|42|42|1|1"),
                  QStringLiteral("I5|Five|12.250|1002|3|1|42|42|1|1"),
                  QStringLiteral("I12|Twelve|-||4|1|42|42|1|1"),
                  QStringLiteral("I18|Eighteen|1.000|1004|5|1|42|42|1|1"),
                  QStringLiteral("I28|TwentyEight|2.000||6|1|42|42|1|1"),
                  QStringLiteral("I3|Three|3.000||-|1|42|42|1|1"),
                  QStringLiteral("IQ|Quarter|4.000||-|1|42|42|1|1"),
                  QStringLiteral("IE|No rate|-||-|1|42|42|1|1"),
              }));
    // The 2 are OLD and the second I5. The latter was not in the year before the import but was
    // added by an earlier row of the same sheet, and it counts as already there.
    EXPECT_EQ(upload.closingNote(),
              QStringLiteral("2 item code(s) of the sheet were already in the item master and were left as they are."));
}

// A year without unit 1: the new items take no unit, never the id of a unit not
// stored.
TEST_F(ItemUploadTest, AYearWithoutUnitOneGivesNewItemsNoUnit)
{
    ItemMasterUpload upload(42);
    const ImportOutcome outcome = run(upload, {headings(), {"N1", "New", 1, Empty, Empty, Empty}});
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    // The field is 0 rather than null. With unit 1 in the year, as in the test before, the same
    // upload stores 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemCode, UnitAuto FROM ItemMaster")), QStringList{QStringLiteral("N1|0")});
}

// A GST rate another workstation deleted after the sheet was checked against it:
// the sheet is refused in words naming the rate, nothing of it kept; the rates
// it names are held from the start of its writes to their end.
TEST_F(ItemUploadTest, ARateDeletedSinceTheCheckRefusesTheSheet)
{
    // Overriding startWriting puts the delete exactly between the check of the rows, which still
    // found the rate, and the first write.
    struct DeletedMeanwhile : ItemMasterUpload {
        using ItemMasterUpload::ItemMasterUpload;
        // A connection of its own plays the other workstation, so the delete is not part of the
        // import's unit and is not undone with it.
        Connection other;
        void startWriting(DocumentSave &save) override
        {
            // The delete must come before the base call, from which the named rates are held. Id 5
            // is the 18 % rate that row B names.
            other.execute(QStringLiteral("DELETE FROM FormMast WHERE AutoTrNo = 5"));
            ItemMasterUpload::startWriting(save);
        }
    } upload(1);
    upload.other.open(dbs().yearConnectionString());
    // Row A names the 12 % rate, which is still there, and yet it must not be kept either: one
    // lost rate refuses the sheet.
    const ImportOutcome outcome = run(upload, {headings(), {"A", "A", 1, Empty, Empty, 12}, {"B", "B", 1, Empty, Empty, 18}});
    EXPECT_EQ(int(outcome.kind), int(Kind::Failed));
    EXPECT_TRUE(outcome.message.endsWith(NamedRows::notStoredWords(QStringLiteral("GST Rate")))) << outcome.message.toStdString();
    EXPECT_TRUE(rows(QStringLiteral("SELECT ItemCode FROM ItemMaster")).isEmpty());
}

// The rate is found by its total in this year's table, so an upload must not assume the ids of the
// SetUp.
TEST_F(ItemUploadTest, TheSlabIsTheYearsRateOfThatTotalWhateverItsId)
{
    // Deleting 4, 5 and 9 leaves the year without 12 % and without either of the 18 % rates. 12 %
    // then comes back under id 40.
    yearConn().execute(QStringLiteral("DELETE FROM FormMast WHERE AutoTrNo IN (4, 5, 9)"));
    yearConn().execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, Tot_Per) VALUES (40, 'G12', 'GST 12', 12)"));
    ItemMasterUpload upload(1);
    // A in row 2 is good. Row 3 asks for 18 %, which the year lacks, while rows 4 and 5 have words
    // where numbers belong. A missing 18 % makes a row bad, whereas the 3 % of the earlier test
    // was stored as no rate.
    ImportOutcome outcome = run(upload, {headings(), {"A", "A", 1, Empty, Empty, 12}, {"B", "B", 1, Empty, Empty, 18},
                                         {"C", "C", "one", Empty, Empty, 5}, {"D", "D", 1, Empty, Empty, "five"}});
    EXPECT_EQ(int(outcome.kind), int(Kind::BadRows));
    ASSERT_EQ(outcome.badRows.size(), 3u);
    EXPECT_EQ(outcome.badRows[0].sheetRow, 3);
    // Comparing the whole list also shows that the row has this one reason and no second.
    EXPECT_EQ(outcome.badRows[0].reasons, QStringList{QStringLiteral("the year has no GST rate of 18 %")});
    EXPECT_EQ(outcome.badRows[1].sheetRow, 4);
    EXPECT_EQ(outcome.badRows[1].reasons, QStringList{QStringLiteral("Opening Rate \"one\" is no number")});
    EXPECT_EQ(outcome.badRows[2].reasons, QStringList{QStringLiteral("GST Rate \"five\" is no number")});
    EXPECT_TRUE(rows(QStringLiteral("SELECT ItemCode FROM ItemMaster")).isEmpty());

    ItemMasterUpload again(1);
    // The good row alone now goes through and gets the id 40, the one its 12 % has in this year.
    outcome = run(again, {headings(), {"A", "A", 1, Empty, Empty, 12}});
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemCode, GSTAuto FROM ItemMaster")), QStringList{QStringLiteral("A|40")});
}

// Names are compared without regard to case or outer blanks, against the items of the year and
// against the new codes earlier in the sheet.
TEST_F(ItemUploadTest, ANewCodeMayNotTakeAnotherItemsName)
{
    yearConn().execute(QStringLiteral("INSERT INTO ItemMaster (ItemCode, ItemDesc, UnitAuto) VALUES ('OLD', 'Soap', 1)"));
    ItemMasterUpload upload(1);
    ImportOutcome outcome = run(upload, {
        headings(),
        {"OLD", "soap"},   // its own code: left as it is
        {"N1", " SOAP "},  // the name of an item in the year, in other letters
        {"N2", "Oil"},
        {"N2", "Oil"},     // one new code twice: added once
        {"N3", "oil"},     // the name of another new code of the sheet
    });
    EXPECT_EQ(int(outcome.kind), int(Kind::BadRows));
    ASSERT_EQ(outcome.badRows.size(), 2u);
    EXPECT_EQ(outcome.badRows[0].sheetRow, 3);
    // The reason quotes the name as the sheet writes it, trimmed but in its own letters: SOAP, not
    // the stored Soap.
    EXPECT_EQ(outcome.badRows[0].reasons, QStringList{QStringLiteral("the item name SOAP is another item's already")});
    // N3 in row 6 clashes with N2 in row 4. Row 5 repeats N2 under its own code and is not listed,
    // so the same name is a fault between different codes, not within one.
    EXPECT_EQ(outcome.badRows[1].sheetRow, 6);
    EXPECT_EQ(outcome.badRows[1].reasons,
              QStringList{QStringLiteral("the item name oil is given to another new code of the sheet")});
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemCode FROM ItemMaster")), QStringList{QStringLiteral("OLD")});

    // Without the two clashing rows the sheet is written. OLD keeps the spelling Soap, and the
    // repeated N2 gives one item.
    ItemMasterUpload again(1);
    outcome = run(again, {headings(), {"OLD", "soap"}, {"N2", "Oil"}, {"N2", "Oil"}});
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT ItemCode, ItemDesc FROM ItemMaster ORDER BY Autotrno")),
              (QStringList{QStringLiteral("OLD|Soap"), QStringLiteral("N2|Oil")}));
}

// The sixth column, the GST rate, is missing. The data row would be complete without a rate, since
// an empty one is allowed, so the width of the sheet has to be tested by itself.
TEST_F(ItemUploadTest, FiveColumnsAreRefusedWhole)
{
    ItemMasterUpload upload(1);
    const ImportOutcome outcome = run(upload, {{"Code", "Name", "Rate", "D", "HSN"}, {"A", "A", 1, Empty, "1"}});
    EXPECT_EQ(int(outcome.kind), int(Kind::SheetRefused));
    EXPECT_EQ(outcome.message, QStringLiteral("Please Arrange Data Field"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT ItemCode FROM ItemMaster")).isEmpty());
}

}  // namespace
