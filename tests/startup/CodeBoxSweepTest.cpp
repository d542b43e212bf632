// Every code box of the menu entries' windows (a master's, a document's header's,
// the code cells of a document's lines and of a grid master) worked by keys
// through the menu bar over a year with a record in each window: Edit (and Add,
// where the box holds nothing yet), the box given a code that names no row and
// then the code of another row, and the box left as an operator leaves it
// without Enter or F10: by Tab, by a mouse click on another box, and by Save
// pressed from the box; then Save, and Cancel where the entry stays open. The
// code cells of a trading document's line are given codes of digits too (another
// row's id, and digits of no row), their list opened by F10 and left by Esc (No
// to making a new item), and Enter pressed on a code of no row (No again). A
// line's unit and GST (or tax) code cell is also given, left by Tab, the code
// another line of the bill holds, and in a new bill the code a line of the bill
// shown before it holds: the column's list shows those rows, and the window
// refuses them all the same, whatever it showed before. The
// id the box held is read on the server, and what the box shows at the next
// display. The save keeps the id held before (the box shows its row again), or,
// where the window's own rule takes the row a code names as its box is left,
// stores that row and shows it; a code the window refuses is refused in words
// (a line's, in words naming its line) and nothing is stored. An id is never
// cleared, nor changed to a row the box does not show. The faults are collected,
// "entry: box: round: what", and printed together.

#include "common/Globals.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/Connection.h"
#include "startup/MenuEntries.h"
#include "tests/reports/ClosingChain.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/startup/MenuSweep.h"
#include "tests/support/WidgetDriver.h"
#include "tests/trading/TestInvoices.h"
#include "tests/trading/TradingTestSupport.h"
#include "trading/TradingWindow.h"
#include "vouchers/SingleLineKinds.h"
#include "vouchers/VoucherLines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace MenuSweep;

// A code that names no row of any table the boxes look in, and digits that are
// the id of none.
const QString NoRowCode = QStringLiteral("ZQ9");
const QString NoRowDigits = QStringLiteral("987");

// One code box: its window's menu entry, the box (by its control name, or the
// grid whose code cell it is, with the cell's column on the first line), where
// the id it holds is stored ({shown}: the document a trading window shows), the
// code of another row, and the box another click leaves it for.
struct CodeBox {
    QString entry = {};
    QString box = {};
    int column = -1;
    QString storedSql = {};   // reads the stored id
    QString putBackSql = {};  // writes an id back (%1, or the last marker)
    QString otherCode = {};   // typed
    QString otherId = {};     // that row's id
    QString otherShown = {};  // what the box shows for that row
    // The window's own rule: a box left with the code of a row takes that row.
    bool takesOther = false;
    // The box a click on another box goes to (empty: the text box before it), or
    // for a grid with no box beside it, the cell of its line in that column.
    QString clickedBox = {};
    int clickedCell = -1;
    // A grid master's cell, typed in without Edit: the whole grid is saved as the
    // window is left by its Exit (Yes to saving).
    bool direct = false;
    // A new record too, where the box matters on Add: the boxes filled first
    // ("Text1(0)=NEW1"), the read of the new record's id, and its removal.
    QStringList addFills = {};
    QString addedSql = {};
    QString addedRemoval = {};
    // A code cell of a trading document's line: the rounds of digits, of its list
    // and of Enter too, and a Save it refuses says so naming the line.
    bool line = false;
    // A line's unit or GST code cell: the code another line of the bill holds
    // (the window shows it, and its column's list with it), the line's item code
    // and quantity cells, where a new bill's line takes its item first by Enter
    // and then a quantity, and the read of the year's newest document before a
    // new one is added ({newest} in addedSql and addedRemoval).
    QString listedCode = {};
    int itemColumn = -1;
    int qtyColumn = -1;
    QString newestSql = {};
};

// The code typed: one of no row, another row's code, that row's id as digits,
// digits that are no row's id; the code another line of the bill holds, and in a
// new bill the code a line of the bill shown before it holds.
enum class Code { NoRow, OtherRow, OtherRowsId, NoRowDigits, OtherLine, ShownBefore };

// How the box is left: without Enter or F10 (Tab, a click, Save), or by F10 with
// its list left by Esc, or by Enter; a question whether to make a new item for
// the code is answered No, and a list opened again left by Esc.
enum class Leaving { Tab, Mouse, Save, List, Enter };

// The rounds every box goes through, and those a line's code cell goes through too.
struct Case {
    Code code;
    Leaving way;
    bool linesOnly = false;
};
const Case Cases[] = {
    {Code::NoRow, Leaving::Tab},
    {Code::NoRow, Leaving::Mouse},
    {Code::NoRow, Leaving::Save},
    {Code::OtherRow, Leaving::Tab},
    {Code::OtherRow, Leaving::Mouse},
    {Code::OtherRow, Leaving::Save},
    {Code::OtherRowsId, Leaving::Tab, true},
    {Code::OtherRowsId, Leaving::Mouse, true},
    {Code::OtherRowsId, Leaving::Save, true},
    {Code::NoRowDigits, Leaving::Tab, true},
    {Code::NoRowDigits, Leaving::Mouse, true},
    {Code::NoRowDigits, Leaving::Save, true},
    {Code::OtherRow, Leaving::List, true},
    {Code::NoRow, Leaving::Enter, true},
    {Code::OtherLine, Leaving::Tab, true},
    {Code::ShownBefore, Leaving::Tab, true},
};

QString wordsOf(Code code)
{
    switch (code) {
    case Code::NoRow:
        return QStringLiteral("a code of no row");
    case Code::OtherRow:
        return QStringLiteral("the code of another row");
    case Code::OtherRowsId:
        return QStringLiteral("the digits of another row's id");
    case Code::NoRowDigits:
        return QStringLiteral("digits of no row's id");
    case Code::OtherLine:
        return QStringLiteral("the code another line of the bill holds");
    case Code::ShownBefore:
        return QStringLiteral("the code a line of the bill shown before holds");
    }
    return QString();
}

QString wordsOf(Leaving way)
{
    switch (way) {
    case Leaving::Tab:
        return QStringLiteral("left by Tab");
    case Leaving::Mouse:
        return QStringLiteral("left by a click on another box");
    case Leaving::Save:
        return QStringLiteral("left by Save");
    case Leaving::List:
        return QStringLiteral("its list left by Esc");
    case Leaving::Enter:
        return QStringLiteral("Enter pressed");
    }
    return QString();
}

// A box's text as the operator reads it.
QString shownText(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text().trimmed();
    return w->property("text").toString().trimmed();
}

QString scalarText(const QString &sql)
{
    const DbValue v = MainConn.scalar(sql);
    return v.isNull() ? QString() : v.toString().trimmed();
}

bool isSales(const TradingKind &kind)
{
    return kind.headerTable.compare(QLatin1String("Inv_Mast"), Qt::CaseInsensitive) == 0
           || kind.headerTable.compare(QLatin1String("Cr_Mast"), Qt::CaseInsensitive) == 0;
}

class CodeBoxSweepTest : public MenuSweepTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        answers = std::make_shared<Answers>();
        messages = answers;
        installMessageSink(messages);
    }

    // The operator's answers: Yes to leaving a window, No to making a new ledger
    // or item for a code that names none, the default button to everything else.
    class Answers : public SweepMessages {
    public:
        int messageBox(const QString &prompt, int style, const QString &title) override
        {
            const QString p = prompt.simplified();
            if (p.startsWith(QLatin1String("Do You Want to Create New Ledger")) || p.startsWith(QLatin1String("Do You Want Add New Item")))
                queueAnswer(Msg::No);
            return SweepMessages::messageBox(prompt, style, title);
        }
    };

    // A year where every window with a code box shows a record: the few documents
    // of the other sweeps, a second unit, GST rate, tax form, item and bank, a
    // book, a document of each trading kind, a voucher of each single-line kind
    // and a multi-line voucher.
    void aYearOfEveryWindow()
    {
        aFewDocuments();
        const YearContext context = YearContext::current();
        customer = ledgerId("C001");
        supplier = ledgerId("S001");
        bank = ledgerId("SBI");
        secondBank = ledger("HDFC", "HDFC Bank", 22, "B");
        cash = ledger("CASH", "CASH ACCOUNT", 5, "C");
        CashAuto = cash;
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (2, 'KGS', 'Kilograms')"));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4, ExciseFlg, "
                                        "Party_Autotrno, Party_Autotrno1, Party_Autotrno2, Party_Autotrno3) VALUES "
                                        "(3, 'G05', 'GST 5%', 2.5, 2.5, 5, 0, 0, %1, %2, %3, 0), "
                                        "(4, 'V4', 'VAT 4%', 4, 0, 0, 0, 1, %4, 0, 0, 0), "
                                        "(5, 'V12', 'VAT 12%', 12, 0, 0, 0, 1, %4, 0, 0, 0)")
                             .arg(ledgerId("CGST A/C"))
                             .arg(ledgerId("SGST A/C"))
                             .arg(ledgerId("IGST A/C"))
                             .arg(ledgerId("LS")));
        MainConn.execute(QStringLiteral("UPDATE FormMast SET ExciseFlg = 0 WHERE AutoTrNo = 2"));
        // The unit and GST rate of each bill's second line alone.
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'BOX', 'Boxes')"));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4, ExciseFlg, "
                                        "Party_Autotrno, Party_Autotrno1, Party_Autotrno2, Party_Autotrno3) VALUES "
                                        "(6, 'G12', 'GST 12%', 6, 6, 12, 0, 0, %1, %2, %3, 0)")
                             .arg(ledgerId("CGST A/C"))
                             .arg(ledgerId("SGST A/C"))
                             .arg(ledgerId("IGST A/C")));
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, GSTAuto, TaxAuto, "
                                        "OpRate, OpQty, OpValue, ClQty, ClValue, TaxRate4, TaxRate5, ItemMRP) VALUES (2, "
                                        "'T02', 'Brass Lota', 2, 3, 4, 200, 50, 10000, 50, 10000, 0, 0, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO DocuMast (CODE, Name, Ac_Code, AutoTrNo) VALUES ('01', 'STATE BANK BOOK', "
                                        "'SBI', %1)")
                             .arg(bank));
        // A bill of each kind: its first line T01 at G18 without a unit, its second
        // T01 at G12 in BOX.
        for (const TradingKind *kind : everyWindowKind()) {
            const bool sales = isSales(*kind);
            const QString series =
                kind->numbering.kind == TradingNumbering::Kind::Series ? QStringLiteral("A") : QString();
            TestInvoice bill;
            bill.kind = kind;
            bill.document.billNo = TradingStore(*kind, MainConn).proposeNumber(series);
            bill.document.billDate = QStringLiteral("21/08/2024");
            bill.document.billType = 1;
            bill.document.partyAuto = sales ? customer : supplier;
            bill.document.acAuto = ledgerId(sales ? "LS" : "LP");
            bill.document.series = series;
            bill.document.voucherRate = 2;
            if (kind->headerTable.compare(QLatin1String("Pur_Mast"), Qt::CaseInsensitive) == 0)
                bill.partyBillNo = QStringLiteral("PB%1").arg(++partyBills);
            bill.lines = {keyLine(MainConn, *kind, 1, 2, "1", "1000"), keyLine(MainConn, *kind, 1, 6, "1", "500")};
            const TradingStore::Saved saved = saveInvoice(MainConn, context, bill);
            ASSERT_TRUE(saved.saved) << kind->windowName.toStdString() << ": "
                                     << messages->prompts().join(u'/').toStdString();
            if (kind->column(LineRole::Unit) >= 0)
                MainConn.execute(QStringLiteral("UPDATE %1 SET UnitAuto = 3 WHERE MainAuto = %2 AND TaxAuto = 6")
                                     .arg(kind->linesTable)
                                     .arg(saved.id));
        }
        for (const char *window : {"frmCashRecEnt", "frmCPEntry", "frmBR", "frmBP", "frmBPJV", "frmBRJV"}) {
            const bool cashKind = QLatin1String(window).startsWith(QLatin1String("frmC"));
            ClosingChain::singleLine(MainConn, context, window, cashKind ? cash : bank, customer, "250", "2024-09-12");
        }
        ClosingChain::voucher(MainConn, context, "BR", bank, {{customer, "300", "C"}}, "15/09/2024");
        MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'FREIGHT', %1)")
                             .arg(ledgerId("LS")));
        MainConn.execute(QStringLiteral("INSERT INTO EntryType (Autotrno, Srno, Name, PartyAuto, AcAuto) VALUES (1, '1', "
                                        "'CASH SALE', %1, %2)")
                             .arg(ledgerId("LS"))
                             .arg(ledgerId("LS")));
    }

    // The code boxes, over the year aYearOfEveryWindow made.
    std::vector<CodeBox> everyCodeBox()
    {
        std::vector<CodeBox> boxes;
        const auto add = [&boxes](CodeBox b) { boxes.push_back(std::move(b)); };
        // The item master: the item shown is T02 (KGS, VAT 4%, GST 5%).
        // A new item holds none: typed and left, its code box still holds none.
        const auto item = [&](const char *box, const char *column, const char *code, const char *id) {
            add({.entry = QStringLiteral("mnuItemMasetr"),
                 .box = QString::fromLatin1(box),
                 .storedSql = QStringLiteral("SELECT %1 FROM ItemMaster WHERE Autotrno = 2").arg(QLatin1String(column)),
                 .putBackSql = QStringLiteral("UPDATE ItemMaster SET %1 = %2 WHERE Autotrno = 2").arg(QLatin1String(column)),
                 .otherCode = QString::fromLatin1(code),
                 .otherId = QString::fromLatin1(id),
                 .otherShown = QString::fromLatin1(code),
                 .addFills = {QStringLiteral("txt(0)=N01"), QStringLiteral("txt(1)=New Item")},
                 .addedSql = QStringLiteral("SELECT %1 FROM ItemMaster WHERE ItemCode = 'N01'").arg(QLatin1String(column)),
                 .addedRemoval = QStringLiteral("DELETE FROM ItemMaster WHERE ItemCode = 'N01'")});
        };
        item("txt(2)", "UnitAuto", "NOS", "1");
        item("txt(5)", "TaxAuto", "V12", "5");
        item("txt(7)", "GSTAuto", "G18", "2");
        // The ledger master: the ledger shown is the newest, CASH ACCOUNT, in CASH IN
        // HAND; its group box shows the group's name.
        add({.entry = QStringLiteral("ledgermast"),
             .box = QStringLiteral("Text1(19)"),
             .storedSql = QStringLiteral("SELECT CT_CODE FROM Master WHERE AutoTrNo = %1").arg(cash),
             .putBackSql = QStringLiteral("UPDATE Master SET CT_CODE = %2 WHERE AutoTrNo = %1").arg(cash),
             .otherCode = QStringLiteral("SUNDRY DEBTORS"),
             .otherId = QStringLiteral("4"),
             .otherShown = QStringLiteral("SUNDRY DEBTORS"),
             .addFills = {QStringLiteral("Text1(0)=N01"), QStringLiteral("Text1(1)=New Ledger")},
             .addedSql = QStringLiteral("SELECT CT_CODE FROM Master WHERE AC_CODE = 'N01'"),
             .addedRemoval = QStringLiteral("DELETE FROM Master WHERE AC_CODE = 'N01'")});
        // The first ledger box of the GST rate master (on G05, showing the ledger's
        // name) and of the tax form master (on V12, showing its code).
        const auto taxLedger = [&](const char *entry, int form, const char *shown, const char *ledger) {
            add({.entry = QString::fromLatin1(entry),
                 .box = QStringLiteral("txt(8)"),
                 .storedSql = QStringLiteral("SELECT Party_Autotrno FROM FormMast WHERE AutoTrNo = %1").arg(form),
                 .putBackSql = QStringLiteral("UPDATE FormMast SET Party_Autotrno = %2 WHERE AutoTrNo = %1").arg(form),
                 .otherCode = QString::fromLatin1(shown),
                 .otherId = QString::number(ledgerId(ledger)),
                 .otherShown = QString::fromLatin1(shown)});
        };
        taxLedger("mnuGSTRateMast", 3, "SGST ACCOUNT", "SGST A/C");
        taxLedger("mnuFormMaster", 5, "LP", "LP");
        // The document master shows the book 01; its account box holds the ledger's
        // code, which the save takes as typed.
        add({.entry = QStringLiteral("DocMenu"),
             .box = QStringLiteral("Text1(2)"),
             .storedSql = QStringLiteral("SELECT AutoTrNo FROM DocuMast WHERE CODE = '01'"),
             .putBackSql = QStringLiteral("UPDATE DocuMast SET AutoTrNo = %1, Ac_Code = (SELECT AC_CODE FROM Master WHERE "
                                          "AutoTrNo = %1) WHERE CODE = '01'"),
             .otherCode = QStringLiteral("HDFC"),
             .otherId = QString::number(secondBank),
             .otherShown = QStringLiteral("HDFC"),
             .takesOther = true});
        // Each trading window shows the document of its kind: the account and the
        // party boxes (a code left there takes its ledger, the window's rule), and
        // the item, unit and GST code cells of its first line.
        for (const TradingKind *kind : everyWindowKind()) {
            const QString entry = entryOf(kind->windowName);
            EXPECT_FALSE(entry.isEmpty()) << kind->windowName.toStdString() << " has no menu entry";
            if (entry.isEmpty())
                continue;
            const bool sales = isSales(*kind);
            // The document the window shows (its windows share their tables).
            const QString header = QStringLiteral("{shown}");
            const TradingHeaderKeys &k = kind->headerKeys;
            const auto headerBox = [&](int index, const char *column, const char *code, long id) {
                add({.entry = entry,
                     .box = QStringLiteral("txt(%1)").arg(index),
                     .storedSql = QStringLiteral("SELECT %1 FROM %2 WHERE Autotrno = %3")
                                      .arg(QLatin1String(column), kind->headerTable, header),
                     .putBackSql = QStringLiteral("UPDATE %1 SET %2 = %4 WHERE Autotrno = %3")
                                       .arg(kind->headerTable, QLatin1String(column), header),
                     .otherCode = QString::fromLatin1(code),
                     .otherId = QString::number(id),
                     .otherShown = QString::fromLatin1(code),
                     .takesOther = true,
                     .clickedBox = QStringLiteral("MSK(0)")});
            };
            headerBox(k.accountBox, "AcAuto", sales ? "LP" : "LS", ledgerId(sales ? "LP" : "LS"));
            headerBox(k.partyBox, "PartyAuto", sales ? "S001" : "C001", sales ? supplier : customer);
            // A voucher taxed as a whole: its GST rate box shows the rate's name, and
            // a name left there without Enter leaves the rate held.
            if (k.gstRateBox >= 0)
                add({.entry = entry,
                     .box = QStringLiteral("txt(%1)").arg(k.gstRateBox),
                     .storedSql = QStringLiteral("SELECT TaxAuto FROM %1 WHERE Autotrno = %2").arg(kind->headerTable, header),
                     .putBackSql = QStringLiteral("UPDATE %1 SET TaxAuto = %3 WHERE Autotrno = %2").arg(kind->headerTable, header),
                     .otherCode = QStringLiteral("GST 5%"),
                     .otherId = QStringLiteral("3"),
                     .otherShown = QStringLiteral("GST 5%"),
                     .clickedBox = QStringLiteral("MSK(0)")});
            const QString line = QStringLiteral("(SELECT MIN(Autotrno) FROM %1 WHERE MainAuto = %2)").arg(kind->linesTable, header);
            const auto cell = [&](LineRole role, const char *column, const char *code, const char *id,
                                  const char *listed = nullptr) {
                // A locked cell (the unit of a tax-inclusive VAT sale) takes no typing.
                if (kind->column(role) < 0 || kind->columns[kind->column(role)].locked)
                    return;
                // A new bill's line, read once saved: the lines of a bill newer than
                // the newest when the round began.
                const QString added = QStringLiteral("SELECT %1 FROM %2 WHERE MainAuto > {newest} ORDER BY Autotrno LIMIT 1")
                                          .arg(QLatin1String(column), kind->linesTable);
                add({.entry = entry,
                     .box = QStringLiteral("TDB1"),
                     .column = kind->column(role),
                     .storedSql = QStringLiteral("SELECT %1 FROM %2 WHERE Autotrno = %3")
                                      .arg(QLatin1String(column), kind->linesTable, line),
                     .putBackSql = QStringLiteral("UPDATE %1 SET %2 = %4 WHERE Autotrno = %3")
                                       .arg(kind->linesTable, QLatin1String(column), line),
                     .otherCode = QString::fromLatin1(code),
                     .otherId = QString::fromLatin1(id),
                     .otherShown = QString::fromLatin1(code),
                     .clickedBox = QStringLiteral("MSK(0)"),
                     .addedSql = listed ? added : QString(),
                     .addedRemoval = listed ? QStringLiteral("DELETE FROM %1 WHERE MainAuto > {newest}; DELETE FROM %2 "
                                                             "WHERE Autotrno > {newest}")
                                                  .arg(kind->linesTable, kind->headerTable)
                                            : QString(),
                     .line = true,
                     .listedCode = listed ? QString::fromLatin1(listed) : QString(),
                     .itemColumn = kind->column(LineRole::Item),
                     .qtyColumn = kind->column(LineRole::Qty),
                     .newestSql = QStringLiteral("SELECT IFNULL(MAX(Autotrno), 0) FROM %1").arg(kind->headerTable)});
            };
            cell(LineRole::Item, "ItemAuto", "T02", "2");
            cell(LineRole::ItemDesc, "ItemAuto", "Brass Lota", "2");
            cell(LineRole::Unit, "UnitAuto", "KGS", "2", "BOX");
            cell(LineRole::TaxCode, "TaxAuto", "G05", "3", "G12");
        }
        // The single-line vouchers: the party's box shows the ledger's name.
        for (const char *entry : {"mnuMultiCashEntry", "mnuCashPaymentEntry", "mnuBKRecEntry", "mnuBankPaymentEntry",
                                  "mnuBpJV", "mnumjjvbr"}) {
            const MenuEntry *e = MenuEntries::find(QString::fromLatin1(entry));
            const QString voucher = QStringLiteral("(SELECT MAX(Autotrno) FROM TranEntry%1)")
                                        .arg(SingleLineKinds::byWindow(QString::fromLatin1(e->window))->filter());
            add({.entry = QString::fromLatin1(entry),
                 .box = QStringLiteral("txt(3)"),
                 .storedSql = QStringLiteral("SELECT PartyAuto FROM TranEntry WHERE Autotrno = %1").arg(voucher),
                 .putBackSql = QStringLiteral("UPDATE TranEntry SET PartyAuto = %2 WHERE Autotrno = %1").arg(voucher),
                 .otherCode = QStringLiteral("Patel Suppliers"),
                 .otherId = QString::number(supplier),
                 .otherShown = QStringLiteral("Patel Suppliers")});
        }
        // The grid masters whose cells hold a ledger's id and show its code: the
        // other taxes' ledger, the entry types' party and account.
        const auto gridMaster = [&](const char *entry, int column, const char *table, const char *field) {
            add({.entry = QString::fromLatin1(entry),
                 .box = QStringLiteral("TDB1"),
                 .column = column,
                 .storedSql = QStringLiteral("SELECT %1 FROM %2 WHERE Autotrno = 1").arg(QLatin1String(field), QLatin1String(table)),
                 .putBackSql = QStringLiteral("UPDATE %2 SET %1 = %3 WHERE Autotrno = 1").arg(QLatin1String(field), QLatin1String(table)),
                 .otherCode = QStringLiteral("LP"),
                 .otherId = QString::number(ledgerId("LP")),
                 .otherShown = QStringLiteral("LP"),
                 .clickedCell = 1,
                 .direct = true});
        };
        gridMaster("Othertaxmenu", 2, "INVTAX", "party_autotrno");
        gridMaster("mnuEntryType", 3, "EntryType", "PartyAuto");
        gridMaster("mnuEntryType", 4, "EntryType", "AcAuto");
        // The multi transaction entry: the ledger code cell of the voucher's first
        // line, which holds the code itself.
        add({.entry = QStringLiteral("tranmnu"),
             .box = QStringLiteral("TDB1"),
             .column = VoucherLines::LedgerCode,
             .storedSql = QStringLiteral("SELECT code FROM mast_trm WHERE autotrno = (SELECT autotrno FROM mast_tra ORDER BY "
                                         "id DESC LIMIT 1) ORDER BY mauto LIMIT 1"),
             .putBackSql = QStringLiteral("UPDATE mast_trm SET code = %1 WHERE autotrno = (SELECT autotrno FROM mast_tra "
                                          "ORDER BY id DESC LIMIT 1) ORDER BY mauto LIMIT 1"),
             .otherCode = QStringLiteral("S001"),
             .otherId = QString::number(supplier),
             .otherShown = QStringLiteral("S001"),
             .takesOther = true});
        return boxes;
    }

    static QString entryOf(const QString &window)
    {
        for (const MenuEntry &e : MenuEntries::all())
            if (e.kind == MenuEntry::Kind::Entry && !e.hidden && e.window && QLatin1String(e.window) == window)
                return QString::fromLatin1(e.name);
        return QString();
    }

    void fault(const CodeBox &b, const QString &round, const QString &what)
    {
        faults << QStringLiteral("%1: %2%3: %4: %5")
                      .arg(menuPath(*MenuEntries::find(b.entry)).join(QStringLiteral(" > ")), b.box,
                           b.column >= 0 ? QStringLiteral(" column %1").arg(b.column) : QString(), round, what);
    }

    static QWidget *boxOf(QWidget *window, const QString &name)
    {
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->window() == window && nameOf(w) == name)
                return w;
        return nullptr;
    }

    // The document a trading window shows, for the statements of its boxes.
    static QString shownDocument(QWidget *window)
    {
        const auto *trading = qobject_cast<TradingWindow *>(window);
        return trading ? QString::number(trading->CurAutotrno) : QString();
    }
    static QString storedSql(QWidget *window, const CodeBox &b)
    {
        return QString(b.storedSql).replace(QStringLiteral("{shown}"), shownDocument(window));
    }

    // What the box shows: a box's text, or the code cell's.
    QString shownOf(QWidget *window, const CodeBox &b) const
    {
        QWidget *w = boxOf(window, b.box);
        if (!w)
            return QString();
        if (auto *grid = qobject_cast<LineGrid *>(w))
            return grid->cellText(0, b.column).trimmed();
        return shownText(w);
    }

    // Presses the window's button by Alt and its letter; a list it opens is left by Esc.
    void pressKey(QWidget *window, const char *caption)
    {
        // The window active again once a list over it has gone, as the operator finds it.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            waitUntil([window] { return window->isActiveWindow(); }, 1000);
        }
        if (QAbstractButton *button = buttonOf(window, caption))
            pressButtonKey(window, button, [this](QWidget *w) { leaveList(w); });
    }

    // Into the box as the operator gets there: a click on it (on the line's cell of
    // a grid).
    bool reach(QWidget *window, const CodeBox &b)
    {
        QWidget *w = boxOf(window, b.box);
        if (!w || !w->isVisible() || !w->isEnabled())
            return false;
        if (auto *grid = qobject_cast<LineGrid *>(w)) {
            grid->scrollTo(grid->model()->index(0, b.column));
            const QRect cell = grid->visualRect(grid->model()->index(0, b.column));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            settle();
            return waitUntil([&] { return grid->hasFocus() && grid->currentRow() == 0 && grid->currentColumn() == b.column; },
                             1000);
        }
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
        settle();
        return waitUntil([&] { return QApplication::focusWidget() == w; }, 1000);
    }

    // The code typed over what the box holds (into the grid's current cell).
    void typeCode(QWidget *window, const CodeBox &b, const QString &code)
    {
        QWidget *w = boxOf(window, b.box);
        if (qobject_cast<LineGrid *>(w))
            QTest::keyClicks(w, code);
        else
            typeOver(w, code);
        settle();
    }

    static void typeOver(QWidget *box, const QString &text)
    {
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(box, text);
    }

    // Another box of the window to click on: the row's, or the text box before the
    // code box in the tab order (after it, for the first), outside the box's grid.
    QWidget *anotherBox(QWidget *window, const CodeBox &b)
    {
        if (!b.clickedBox.isEmpty())
            return boxOf(window, b.clickedBox);
        const QList<ControlBase *> boxes = boxesOf(window);
        QWidget *own = boxOf(window, b.box);
        QWidget *other = nullptr;
        for (ControlBase *c : boxes) {
            QWidget *w = c->asWidget();
            if (w == own || own->isAncestorOf(w) || !qobject_cast<TextBox *>(w))
                continue;
            if (boxes.indexOf(c) > boxes.indexOf(dynamic_cast<ControlBase *>(own)))
                return other ? other : w;
            other = w;
        }
        return other;
    }

    // Leaves the box the way given; false when the window has no other box to click.
    bool leave(QWidget *window, const CodeBox &b, Leaving way)
    {
        QWidget *focus = QApplication::focusWidget();
        switch (way) {
        case Leaving::Tab:
            pressWith(focus ? focus : window, Qt::Key_Tab, Qt::NoModifier, [this](QWidget *w) { leaveList(w); });
            break;
        case Leaving::Mouse: {
            QWidget *other = b.clickedCell >= 0 ? boxOf(window, b.box) : anotherBox(window, b);
            if (!other)
                return false;
            QTimer watch;
            watchModals(watch, [this](QWidget *w) { leaveList(w); });
            if (auto *grid = qobject_cast<LineGrid *>(other))
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  grid->visualRect(grid->model()->index(0, b.clickedCell)).center());
            else
                QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(4, other->height() / 2));
            settle();
            watch.stop();
            break;
        }
        case Leaving::Save:
            pressKey(window, saveCaption(b));
            break;
        case Leaving::List:
        case Leaving::Enter:
            pressWith(focus ? focus : window, way == Leaving::List ? Qt::Key_F10 : Qt::Key_Return, Qt::NoModifier,
                      [this](QWidget *w) { leaveList(w); });
            break;
        }
        return true;
    }

    static QString typed(const CodeBox &b, Code code)
    {
        switch (code) {
        case Code::NoRow:
            return NoRowCode;
        case Code::OtherRow:
            return b.otherCode;
        case Code::OtherRowsId:
            return b.otherId;
        case Code::NoRowDigits:
            return NoRowDigits;
        case Code::OtherLine:
        case Code::ShownBefore:
            return b.listedCode;
        }
        return QString();
    }

    static const char *saveCaption(const CodeBox &b) { return b.direct ? "E&xit" : "&Save"; }

    // Types into a box reached by a click, over what it holds.
    void typeInto(QWidget *window, const QString &name, const QString &text)
    {
        QWidget *w = boxOf(window, name);
        if (!w)
            return;
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
        settle();
        typeOver(w, text);
        settle();
    }

    // An id as the rounds compare it: no row stored (Null, empty or 0) is "0".
    static QString idText(const QString &stored)
    {
        return stored.isEmpty() ? QStringLiteral("0") : stored;
    }

    // One round: Edit (or Add, the boxes the new record needs filled), the code
    // typed, the box left, Save (Cancel where the entry stays open), and what is
    // stored and shown then. False when the window must be opened again to show
    // the record as the server has it once more.
    bool round(QWidget *window, const CodeBox &b, bool adding, Code code, Leaving way)
    {
        const QString round = QStringLiteral("%1, %2, %3")
                                  .arg(adding ? QStringLiteral("Add") : b.direct ? QStringLiteral("in the grid") : QStringLiteral("Edit"),
                                       wordsOf(code), wordsOf(way));
        QString sql = adding ? b.addedSql : storedSql(window, b);
        QString removal = b.addedRemoval;
        if (!b.newestSql.isEmpty()) {
            const QString newest = idText(scalarText(b.newestSql));
            sql.replace(QStringLiteral("{newest}"), newest);
            removal.replace(QStringLiteral("{newest}"), newest);
        }
        const char *command = adding ? "&Add" : "&Edit";
        // A window shows its record once its load, queued behind its showing, is done.
        if (!b.direct && !waitUntil([window, command] { return buttonOf(window, command) != nullptr; }, 2000)) {
            fault(b, round, QStringLiteral("%1 cannot be pressed").arg(QString::fromLatin1(command).remove(u'&')));
            return true;
        }
        const QString held = adding ? QStringLiteral("0") : idText(scalarText(sql));
        const size_t mark = messages->shown().size();
        if (!b.direct) {
            pressKey(window, command);
            if (!buttonOf(window, "&Cancel")) {
                fault(b, round, QStringLiteral("%1 did not open the record").arg(QString::fromLatin1(command).remove(u'&')));
                return true;
            }
        }
        for (const QString &fill : b.addFills)
            if (adding)
                typeInto(window, fill.section(u'=', 0, 0), fill.section(u'=', 1));
        // A new bill's line takes its item first, by its code and Enter, and then
        // its quantity (a kind's new line may come without one).
        if (adding && b.line) {
            CodeBox item = b;
            item.column = b.itemColumn;
            if (!reach(window, item))
                fault(b, round, QStringLiteral("the line's item code cell could not be reached"));
            typeCode(window, item, QStringLiteral("T01"));
            leave(window, item, Leaving::Enter);
            CodeBox qty = b;
            qty.column = b.qtyColumn;
            if (!reach(window, qty))
                fault(b, round, QStringLiteral("the line's quantity cell could not be reached"));
            typeCode(window, qty, QStringLiteral("1"));
        }
        const QString heldShown = adding ? QString() : shownOf(window, b);
        if (!reach(window, b)) {
            fault(b, round, QStringLiteral("the box could not be reached"));
        } else {
            typeCode(window, b, typed(b, code));
            if (!leave(window, b, way))
                fault(b, round, QStringLiteral("no other box to click on"));
            // A list the box the focus went to opens as it gets the focus (a combo's):
            // Esc closes it, as the operator closes it before pressing on.
            if (QWidget *popup = QApplication::activePopupWidget()) {
                QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
                settle();
            }
            if (way != Leaving::Save)
                pressKey(window, saveCaption(b));
        }
        // The Save refused: the entry is still open.
        const bool refused = !b.direct && buttonOf(window, "&Cancel");
        for (int press = 0; press < 3 && !b.direct && buttonOf(window, "&Cancel"); ++press)
            pressKey(window, "&Cancel");
        QStringList said;
        for (size_t i = mark; i < messages->shown().size(); ++i)
            said << messages->shown()[i].prompt.simplified();
        const QString told = said.isEmpty() ? QStringLiteral("nothing") : said.join(QStringLiteral(" / "));
        if (b.line && refused && said.filter(QRegularExpression(QStringLiteral("^Line 1: "))).isEmpty())
            fault(b, round, QStringLiteral("the Save was refused in no words naming the line; told: ") + told);
        // A code the column's list shows is refused as a code typed, in words naming it.
        const bool listed = code == Code::OtherLine || code == Code::ShownBefore;
        if (listed && said.filter(QStringLiteral("\"%1\" is not taken").arg(b.listedCode)).isEmpty())
            fault(b, round, QStringLiteral("the code was not refused as a code typed; told: ") + told);
        if (!b.direct && buttonOf(window, "&Cancel")) {
            fault(b, round, QStringLiteral("Cancel did not end the entry; told: ") + told);
            return false;
        }
        const QString stored = idText(scalarText(sql));
        const bool taken = code == Code::OtherRow && b.takesOther && stored == b.otherId;
        if (stored != held && !taken)
            fault(b, round, QStringLiteral("the stored id went from %1 to %2; told: %3").arg(held, stored, told));
        // A grid master is shown again by its next opening.
        const QString shown = b.direct ? (stored == held ? heldShown : b.otherShown) : shownOf(window, b);
        // A new bill refused and cancelled shows the bill before it.
        if (stored == held && shown != heldShown && !(adding && refused))
            fault(b, round, QStringLiteral("the box shows \"%1\" where it showed \"%2\" for the id kept (%3)")
                                .arg(shown, heldShown, held));
        if (taken && shown != b.otherShown)
            fault(b, round, QStringLiteral("the box shows \"%1\" where the id stored (%2) shows \"%3\"")
                                .arg(shown, stored, b.otherShown));
        if (adding) {
            // The new record goes: the window is opened again on the one the rounds work.
            MainConn.execute(removal);
            return false;
        }
        // A grid master saved as it was left: it is opened again for the next round.
        if (stored == held && !b.direct)
            return true;
        MainConn.execute(QString(b.putBackSql).replace(QStringLiteral("{shown}"), shownDocument(window)).arg(held));
        return false;
    }

    // The entry's window opened by keys until every round of its boxes has run.
    void sweep(const QString &entry, const std::vector<CodeBox> &boxes)
    {
        struct Round {
            const CodeBox *box;
            bool adding;
            Case c;
        };
        std::vector<Round> rounds;
        for (const CodeBox &b : boxes)
            for (const bool adding : {false, true})
                for (const Case &c : Cases) {
                    // The codes a line's list shows: another line's in an Edit, the
                    // bill's before it in an Add.
                    if (c.code == Code::OtherLine || c.code == Code::ShownBefore) {
                        if (!b.listedCode.isEmpty() && adding == (c.code == Code::ShownBefore))
                            rounds.push_back({&b, adding, c});
                        continue;
                    }
                    if ((!adding || !b.addFills.isEmpty()) && (!c.linesOnly || b.line))
                        rounds.push_back({&b, adding, c});
                }
        size_t next = 0;
        for (int opening = 0; next < rounds.size() && opening < int(rounds.size()); ++opening) {
            const bool opened = openByKeys(entry.toLatin1().constData(), [&](QWidget &w) {
                while (next < rounds.size()) {
                    const Round &r = rounds[next++];
                    if (!round(&w, *r.box, r.adding, r.c.code, r.c.way))
                        break;
                }
                if (w.isVisible())
                    pressExit(&w);
                waitUntil([&w] { return !w.isVisible(); }, 2000);
            });
            if (!opened)
                return;
        }
    }

    std::shared_ptr<Answers> answers;
    int customer = 0, supplier = 0, bank = 0, secondBank = 0, cash = 0, partyBills = 0;

};

}  // namespace

TEST_F(CodeBoxSweepTest, EveryCodeBoxKeepsItsIdWhenLeftWithoutEnter)
{
    ASSERT_NO_FATAL_FAILURE(aYearOfEveryWindow());
    showMainWindow();
    std::map<QString, std::vector<CodeBox>> byEntry;
    for (const CodeBox &b : everyCodeBox())
        if (const QString only = qEnvironmentVariable("VELMOR_SWEEP_ONLY"); only.isEmpty() || only == b.entry)
            byEntry[b.entry].push_back(b);
    for (const auto &[entry, boxes] : byEntry) {
        SCOPED_TRACE(entry.toStdString());
        sweep(entry, boxes);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// Every grid master's code cell takes no more characters than its column holds:
// a code one character longer typed into its first row's cell and left by Tab,
// the grid saved as its Exit leaves it (Yes), stores the column's worth, and
// nothing is told but the question.
TEST_F(CodeBoxSweepTest, EveryGridMasterCodeCellTakesNoMoreThanItsColumnHolds)
{
    tradingMasters();
    showMainWindow();
    const struct {
        const char *entry;
        Connection *connection;
        const char *table;
        const char *column;
        int limit;
    } cells[] = {
        {"mnuCityMaster", &Conn, "CITYMASTER", "City", 50},
        {"narrmnu", &Conn, "Descrip", "fd_Desc", 255},
        {"mnuLedgerMaster", &MainConn, "Master", "AC_CODE", 20},
        {"mnuStMaster", &Conn, "station", "Name", 100},
        {"mnuDispatch", &Conn, "dispatch", "Name", 100},
        {"Othertaxmenu", &MainConn, "INVTAX", "TAXNAME", 50},
        {"MnuUnitMaster", &MainConn, "UnitMast", "Code", 10},
        {"mnuEntryType", &MainConn, "EntryType", "Srno", 2},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(c.entry);
        const CodeBox cell{.entry = QString::fromLatin1(c.entry), .box = QStringLiteral("TDB1"), .column = 1, .direct = true};
        const size_t mark = messages->shown().size();
        EXPECT_TRUE(openByKeys(c.entry, [&](QWidget &w) {
            if (!reach(&w, cell)) {
                ADD_FAILURE() << "the code cell could not be reached";
            } else {
                typeCode(&w, cell, QString(c.limit + 1, u'W'));
                leave(&w, cell, Leaving::Tab);
            }
            pressKey(&w, "E&xit");
            waitUntil([&w] { return !w.isVisible(); }, 2000);
        }));
        QStringList told;
        for (size_t i = mark; i < messages->shown().size(); ++i)
            if (!messages->shown()[i].prompt.contains(QLatin1String("Do You Want To Save Record")))
                told << messages->shown()[i].prompt.simplified();
        EXPECT_EQ(told, QStringList());
        const DbValue stored = c.connection->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE 'W%' LIMIT 1")
                                                        .arg(QLatin1String(c.column), QLatin1String(c.table)));
        EXPECT_EQ(stored.isNull() ? QStringLiteral("<nothing stored>") : stored.toString(), QString(c.limit, u'W'));
    }
}
