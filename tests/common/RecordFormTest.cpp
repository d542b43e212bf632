/*
 * Drives the record routines with a window of bound controls over a table made afresh for each
 * fixture test. A control's tag names its column, and its link item tells how the value is
 * formatted or looked up; Save_Record carries the controls into a row, and Show_Record carries a
 * row back into the controls. Further tests cover paging, button states, typed dates and keys, the
 * delete guard, colours and the focus of a box. The routines read shared globals such as MainConn,
 * FormMode and the button rights, so these have to be set before the calls that depend on them.
 * Outcomes are read from the table, the statement log, the controls and the recorded messages.
 */
#include "common/BoxFocus.h"
#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/DeleteGuard.h"
#include "common/DocumentSave.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/RecordForm.h"
#include "common/SqlLiterals.h"
#include "common/YearContext.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/Twips.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QImage>
#include <functional>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The two separators of a link item. This one parts a kind from its format, as in DEC and 0.00;
// Raquo parts a table from the column to show, as in Master and AC_NAME.
const QChar Half(0x00BD);
const QChar Raquo(0x00BB);

// An entry window with one bound control of every kind, over the table rec_probe.
class ProbeWindow : public Form {
public:
    ProbeWindow()
    {
        // Without a link the control exchanges its plain value with the column named by its tag.
        auto bind = [](ControlBase *c, const QString &tag, const QString &link = QString()) {
            c->setTag(tag);
            c->setLinkItem(link);
        };
        title = add<Label>(QStringLiteral("lblTitle"));
        title->setText(QStringLiteral("Probe"));
        // T is not a column of rec_probe. It marks the window's title, which is painted in title
        // colours and is neither saved nor emptied.
        bind(title, QStringLiteral("T"));
        code = add<TextBox>(QStringLiteral("txtCode"));
        bind(code, QStringLiteral("code"));
        name = add<TextBox>(QStringLiteral("txtName"));
        bind(name, QStringLiteral("name"));
        // Two controls share the column party. The label holds the number that is saved, and the
        // box below shows the name that Master has for that number and takes no part in the save.
        partyId = add<Label>(QStringLiteral("lblParty"));
        bind(partyId, QStringLiteral("party"), QStringLiteral("NUM"));
        partyName = add<TextBox>(QStringLiteral("txtPartyName"));
        bind(partyName, QStringLiteral("party"), QStringLiteral("Master") + Raquo + QStringLiteral("AC_NAME"));
        amount = add<TextBox>(QStringLiteral("txtAmount"));
        bind(amount, QStringLiteral("amount"), QStringLiteral("DEC") + Half + QStringLiteral("0.00"));
        amountShown = add<Label>(QStringLiteral("lblAmount"));
        bind(amountShown, QStringLiteral("amount"), QStringLiteral("DEC") + Half + QStringLiteral("0.00"));
        made = add<MaskedDateBox>(QStringLiteral("MSK"));
        bind(made, QStringLiteral("made"));
        picked = add<DatePicker>(QStringLiteral("DTPicker1"));
        bind(picked, QStringLiteral("picked"));
        flag = add<CheckBox>(QStringLiteral("chkFlag"));
        bind(flag, QStringLiteral("flag"));
        option = add<OptionButton>(QStringLiteral("optOn"));
        bind(option, QStringLiteral("opt"));
        kind = add<ComboBox>(QStringLiteral("cboKind"));
        bind(kind, QStringLiteral("kind"));
        // With this id set, kind is stored as the number beside its entry, so IGST is saved as 2.
        // The combo box status has no such id and is stored as its text.
        kind->setWhatsThisHelpID(1);
        kind->addItem(QStringLiteral("GST"), 1);
        kind->addItem(QStringLiteral("IGST"), 2);
        kind->addItem(QStringLiteral("NIL GST"), 3);
        status = add<ComboBox>(QStringLiteral("cboStatus"));
        bind(status, QStringLiteral("status"));
        status->setEditable(true);
        status->addItem(QStringLiteral("Company"));
        status->addItem(QStringLiteral("Proprietor"));
        note = add<Label>(QStringLiteral("lblNote"));
        bind(note, QStringLiteral("note"));
        // The paging and button routines find these buttons by name, so the names must match
        // theirs.
        for (const char *b : {"CmdAdd", "CmdEdit", "CmdDelete", "CmdView", "CmdPrint", "CmdSave", "CmdCancel", "CmdExit",
                              "CmdFirst", "CmdPrev", "CmdNext", "CmdLast"})
            add<CommandButton>(QString::fromLatin1(b))->setText(QString::fromLatin1(b));
    }
    // The name must belong to a control of this window, since the result of the lookup is used
    // directly.
    bool enabled(const char *button) const { return control(QString::fromLatin1(button))->asWidget()->isEnabled(); }

    Label *title, *partyId, *amountShown, *note;
    TextBox *code, *name, *partyName, *amount;
    MaskedDateBox *made;
    DatePicker *picked;
    CheckBox *flag;
    OptionButton *option;
    ComboBox *kind, *status;
};

class RecordFormTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the statements below already need MainConn.
        WorkstationTest::SetUp();
        // Dropping the table also restarts its key counter. The first saved record therefore has
        // key 1, which the expected statements spell out.
        MainConn.execute(QStringLiteral("DROP TABLE IF EXISTS rec_probe"));
        MainConn.execute(QStringLiteral(
            "CREATE TABLE rec_probe (autotrno INT NOT NULL AUTO_INCREMENT PRIMARY KEY, code VARCHAR(20), name VARCHAR(300), "
            "party INT, amount DECIMAL(15,2), made DATETIME, picked DATETIME, flag SMALLINT, opt SMALLINT, kind SMALLINT, "
            "status VARCHAR(50), note VARCHAR(50), InEdit SMALLINT DEFAULT 0, AddUser INT, AddDateTime DATETIME, "
            "EditUser INT, EditDateTime DATETIME)"));
        // The party that the lookups are to find. Its key is given explicitly because the tests
        // put 25 into the party column.
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (25, 'P25', 'Ganesh & Co.')"));
    }
    // A value in every bound control.
    void fillEveryControl()
    {
        w.code->setText(QStringLiteral("A1"));
        w.name->setText(QStringLiteral("  Shah's \\ Traders  "));
        w.partyId->setText(QStringLiteral("25"));
        w.amount->setText(QStringLiteral("12.50"));
        w.amountShown->setText(QStringLiteral("12.50"));  // the later control of a column decides
        w.made->setText(QStringLiteral("01/04/2024"));
        w.picked->setValue(QDate(2024, 5, 6));
        w.flag->setValue(1);
        w.option->setValue(true);
        // In Qt, setEditText has no effect on a combo box that is not editable.
        w.kind->setEditable(true);
        w.kind->setEditText(QStringLiteral("igst"));  // typed in another case: the entry is chosen
        w.status->setEditText(QStringLiteral("Proprietor"));
        w.note->setText(QStringLiteral("caption"));
    }
    // GoogleTest builds a new fixture for each test, so no control carries a value from one test
    // into the next.
    ProbeWindow w;
};

}  // namespace

TEST_F(RecordFormTest, EveryControlKindIsSavedAndShownAgain)
{
    fillEveryControl();
    MainConn.setStatementLogging(true);
    bool isNew = true;
    const long key = Save_Record(&w, QStringLiteral("rec_probe"), 0, MainConn, YearContext::current().user, isNew);
    ASSERT_EQ(key, 1);
    EXPECT_TRUE(isNew);
    // The column limits, read once per table, are not the save's own statements.
    QStringList log = MainConn.statementLog();
    log.removeIf([](const QString &sql) { return sql.contains(QLatin1String("information_schema.COLUMNS")); });
    ASSERT_GE(log.size(), 4);
    // A new record takes two steps inside one transaction: an insert that only obtains the key,
    // then an update that fills the columns. The key is needed first because the update names its
    // row by it.
    EXPECT_EQ(log[0], QStringLiteral("BEGIN"));
    EXPECT_EQ(log[1], QStringLiteral("Select * from rec_probe where autotrno = 0"));
    EXPECT_EQ(log[2], QStringLiteral("Insert into rec_probe (autotrno) values (null)"));
    EXPECT_EQ(log[3], QStringLiteral("select last_insert_id()"));
    const QString update = log[4];
    EXPECT_TRUE(update.startsWith(QStringLiteral(" Update rec_probe set code = 'A1',name = 'Shah\\'s \\\\ Traders',party = 25,"
                                                 "amount = 12.5,made = '2024-04-01 00:00:00',picked = '2024-05-06 00:00:00',"
                                                 "flag = 1,opt = 1,kind = 2,status = 'Proprietor',note = 'caption',adduser = 1,")))
        << update.toStdString();
    EXPECT_TRUE(update.endsWith(QStringLiteral(",InEdit = 0 where autotrno = 1")));
    EXPECT_FALSE(update.contains(QStringLiteral("AC_NAME")));  // the looked-up name is never saved
    // CONCAT gives Null as soon as one part is Null, so this also proves that both user columns
    // were filled.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(AddUser, '/', EditUser, '/', AddDateTime IS NOT NULL) FROM rec_probe"))
                  .toString(),
              QStringLiteral("1/1/1"));

    // Show an empty record, then the saved one again.
    long none = 0;
    // Key 0 matches no row, yet the call succeeds and brings the controls to their empty state.
    // That state differs by kind: the NUM label shows 0, the date box its bare mask, and the combo
    // box no choice.
    ASSERT_TRUE(Show_Record(&w, QStringLiteral("rec_probe"), none, MainConn));
    EXPECT_EQ(w.code->text(), QString());
    EXPECT_EQ(w.partyId->text(), QStringLiteral("0"));
    EXPECT_EQ(w.made->text(), QStringLiteral("__/__/____"));
    EXPECT_EQ(w.kind->currentIndex(), -1);
    EXPECT_EQ(w.title->text(), QStringLiteral("Probe"));  // markers keep their caption
    long shown = key;
    ASSERT_TRUE(Show_Record(&w, QStringLiteral("rec_probe"), shown, MainConn));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.code->text(), QStringLiteral("A1"));
    EXPECT_EQ(w.name->text(), QStringLiteral("Shah's \\ Traders"));
    EXPECT_EQ(w.partyId->text(), QStringLiteral("25"));
    // The test never typed this name. It was looked up in Master from the party number 25.
    EXPECT_EQ(w.partyName->text(), QStringLiteral("Ganesh & Co."));
    EXPECT_EQ(w.amount->text(), QStringLiteral("12.50"));
    EXPECT_EQ(w.amountShown->text(), QStringLiteral("12.50"));
    EXPECT_EQ(w.made->text(), QStringLiteral("01/04/2024"));
    EXPECT_EQ(w.picked->value(), QDate(2024, 5, 6));
    EXPECT_EQ(w.flag->value(), 1);
    EXPECT_TRUE(w.option->value());
    EXPECT_EQ(w.kind->currentText(), QStringLiteral("IGST"));
    EXPECT_EQ(w.status->currentText(), QStringLiteral("Proprietor"));
    EXPECT_EQ(w.note->text(), QStringLiteral("caption"));

    // Saved again as an edit: the first save's stamps stay.
    isNew = false;
    // A user other than the current one is written in directly. If the edit stamped AddUser again,
    // the 9 would turn into 1.
    MainConn.execute(QStringLiteral("UPDATE rec_probe SET AddUser = 9"));
    EXPECT_EQ(Save_Record(&w, QStringLiteral("rec_probe"), 1, MainConn, YearContext::current().user, isNew), 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT AddUser FROM rec_probe")).toInt(), 9);
}

TEST_F(RecordFormTest, HostileTextsComeBackUnchangedAndChangeNoStatement)
{
    // The list mixes quotes, a closing backslash, comment marks, a second statement and text
    // outside Latin-1. The run of 300 letters fills the name column to its limit exactly.
    const QStringList texts = {
        QStringLiteral("O'Brien"),          QStringLiteral("back\\slash\\"),     QStringLiteral("x' or '1'='1"),
        QStringLiteral("a -- comment"),     QStringLiteral("\"quoted\""),        QStringLiteral("'; DROP TABLE rec_probe; --"),
        QStringLiteral("श्री गणेश ट्रेडर्स ₹"), QString(300, u'x'),               QStringLiteral("\\'"),
    };
    for (const QString &text : texts) {
        w.name->setText(text);
        bool isNew = true;
        const long key = Save_Record(&w, QStringLiteral("rec_probe"), 0, MainConn, YearContext::current().user, isNew);
        ASSERT_GT(key, 0) << text.toStdString();
        // Emptied first, so that the text compared below can only have come from the table.
        w.name->clear();
        long shown = key;
        Show_Record(&w, QStringLiteral("rec_probe"), shown, MainConn);
        EXPECT_EQ(w.name->text(), text);
    }
    // Each text was saved as a new record, so the count must equal the length of the list. It
    // would also fail if one of the texts had removed the table.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM rec_probe")).toInt(), texts.size());
}

TEST_F(RecordFormTest, AFailedSaveLeavesNothing)
{
    // Too long for its column: the update fails, and no row is left with its key alone.
    w.code->setText(QString(30, u'c'));
    bool isNew = true;
    // A returned key of 0 is the sign of a failed save.
    EXPECT_EQ(Save_Record(&w, QStringLiteral("rec_probe"), 0, MainConn, YearContext::current().user, isNew), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM rec_probe")).toInt(), 0);

    // An edited record that another workstation deleted meanwhile is no save.
    w.code->setText(QStringLiteral("B2"));
    isNew = true;
    const long key = Save_Record(&w, QStringLiteral("rec_probe"), 0, MainConn, YearContext::current().user, isNew);
    ASSERT_GT(key, 0);
    Connection other;
    other.open(dbs().yearConnectionString());
    other.execute(QStringLiteral("DELETE FROM rec_probe"));
    isNew = false;
    // The old key is passed as an edit. Finding no row for it, the save returns 0 and does not
    // bring the record back as a new one.
    EXPECT_EQ(Save_Record(&w, QStringLiteral("rec_probe"), key, MainConn, YearContext::current().user, isNew), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM rec_probe")).toInt(), 0);
}

TEST_F(RecordFormTest, ShowingTurnsStoredValuesIntoWhatTheWindowShows)
{
    // The columns made and picked are not named here, so they are Null as well; the checks at the
    // end rely on that.
    MainConn.execute(QStringLiteral("INSERT INTO rec_probe (autotrno, code, party, amount, kind, status, note) VALUES "
                                    "(7, 'null', 99, NULL, NULL, 'NULL', NULL)"));
    // Leaves a choice standing, as if from a record shown before, so that the Null kind has
    // something to clear.
    w.kind->setCurrentIndex(1);
    long key = 7;
    ASSERT_TRUE(Show_Record(&w, QStringLiteral("rec_probe"), key, MainConn));
    EXPECT_EQ(w.code->text(), QStringLiteral("null"));  // a stored word is a text like any other
    EXPECT_EQ(w.partyName->text(), QString());      // a party that no longer exists
    EXPECT_EQ(w.amount->text(), QString());         // a Null amount: empty in a box ...
    EXPECT_EQ(w.amountShown->text(), QStringLiteral("0.00"));  // ... and 0.00 in a label
    EXPECT_EQ(w.kind->currentIndex(), -1);          // no code: no previous record's choice
    EXPECT_EQ(w.status->currentText(), QStringLiteral("NULL"));
    EXPECT_EQ(w.made->text(), QStringLiteral("__/__/____"));
    // Both dates are Null in the table, but the two controls show it differently: the masked box
    // its bare mask, the picker 1 January 1980.
    EXPECT_EQ(w.picked->value(), QDate(1980, 1, 1));

    // A failed query is reported and changes nothing.
    w.code->setText(QStringLiteral("kept"));
    EXPECT_FALSE(Show_Record(&w, QStringLiteral("no_such_table"), key, MainConn));
    // The key passed in must survive the failure too, so that the window still belongs to record
    // 7.
    EXPECT_EQ(key, 7);
    EXPECT_EQ(w.code->text(), QStringLiteral("kept"));
    ASSERT_EQ(messages->shown().size(), 1u);
}

TEST_F(RecordFormTest, OnlyATrueNullShowsEmptyAndSavesAsNull)
{
    // The null pointer stands for a real SQL NULL; the other entries are texts that merely read
    // like one. " NULL" with its leading blank is shown with the blank and saved without it.
    const char *stored[] = {"NULL", "null", "Null", " NULL", nullptr};
    for (const char *text : stored) {
        const QString literal = text ? SqlText::quote(QString::fromLatin1(text)) : QStringLiteral("NULL");
        MainConn.execute(QStringLiteral("DELETE FROM rec_probe"));
        // One call to arg replaces all three places, since they carry the same number.
        MainConn.execute(QStringLiteral("INSERT INTO rec_probe (autotrno, code, status, note) VALUES (3, %1, %1, %1)")
                             .arg(literal));
        long key = 3;
        ASSERT_TRUE(Show_Record(&w, QStringLiteral("rec_probe"), key, MainConn));
        const QString shown = text ? QString::fromLatin1(text) : QString();
        EXPECT_EQ(w.code->text(), shown) << (text ? text : "(Null)");
        EXPECT_EQ(w.status->currentText(), shown) << (text ? text : "(Null)");
        EXPECT_EQ(w.note->text(), shown) << (text ? text : "(Null)");
        bool isNew = false;
        ASSERT_EQ(Save_Record(&w, QStringLiteral("rec_probe"), 3, MainConn, YearContext::current().user, isNew), 3);
        // Saved again unchanged: the word stays a word, and only a true Null is Null. A
        // text box saves its text trimmed.
        const DbValue code = MainConn.scalar(QStringLiteral("SELECT code FROM rec_probe"));
        if (text)
            EXPECT_EQ(code.toString(), QString::fromLatin1(text).trimmed());
        else
            EXPECT_TRUE(code.isNull());
    }
}

TEST_F(RecordFormTest, AGroupedAmountIsSavedWholeOrRefused)
{
    const QString grouped = QStringLiteral("DEC") + Half + QStringLiteral("#,##0.00");
    // The two controls of the amount get the same grouped format, since either one may be where
    // the column's value is read from.
    w.amount->setLinkItem(grouped);
    w.amountShown->setLinkItem(grouped);
    MainConn.execute(QStringLiteral("INSERT INTO rec_probe (autotrno, code, amount) VALUES (4, 'G', 1000.50)"));
    long key = 4;
    ASSERT_TRUE(Show_Record(&w, QStringLiteral("rec_probe"), key, MainConn));
    EXPECT_EQ(w.amount->text(), QStringLiteral("1,000.50"));
    EXPECT_EQ(w.amountShown->text(), QStringLiteral("1,000.50"));
    // The cases run one after another on the same row, so the stored amount carries over. After
    // 12,34,567 has been saved as 1234567.00, the two refused texts must leave exactly that amount
    // behind.
    struct Case {
        const char *typed;  // into both controls of the column
        const char *stored;
    } cases[] = {
        {nullptr, "1000.50"},  // saved again as shown
        {"1,00,000.25", "100000.25"},
        {"12,34,567", "1234567.00"},
        {"1,0000", "1234567.00"},  // refused: the amount stays as it was
        {"1,5", "1234567.00"},
        {"2,500.5", "2500.50"},
    };
    for (const Case &c : cases) {
        messages->clear();
        // The first case types nothing, so both controls still hold 1,000.50 from Show_Record.
        // Reading only as far as the comma would store 1.
        if (c.typed) {
            w.amount->setText(QString::fromLatin1(c.typed));
            w.amountShown->setText(QString::fromLatin1(c.typed));
        }
        // Whether a refusal is due comes from the rule itself: 1,0000 and 1,5 have groups of the
        // wrong length, while 1,00,000.25 and 12,34,567 are grouped in lakhs and read whole. The
        // stored column checks the outcome independently.
        const bool refused = c.typed && !Leading_Number_Is_Whole(QString::fromLatin1(c.typed));
        bool isNew = false;
        EXPECT_EQ(Save_Record(&w, QStringLiteral("rec_probe"), 4, MainConn, YearContext::current().user, isNew),
                  refused ? 0 : 4)
            << c.typed;
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT amount FROM rec_probe WHERE autotrno = 4")).toString(),
                  QString::fromLatin1(c.stored))
            << (c.typed ? c.typed : "(shown)");
        // An assertion and not an expectation, because the next check reads the first message and
        // needs it to exist.
        ASSERT_EQ(messages->shown().size(), refused ? 1u : 0u) << (c.typed ? c.typed : "(shown)");
        if (refused) {
            EXPECT_TRUE(messages->shown()[0].prompt.contains(QString::fromLatin1(c.typed)));
        }
    }
}

// A value that cannot be stored as shown is refused before anything is written:
// on its own with its message and no key; inside a document's save as a refusal
// that ends the whole save, told once by whoever runs it.
TEST_F(RecordFormTest, AValueThatCannotBeStoredAsShownIsRefused)
{
    // Each case gives a short name for the trace, a step that spoils one value in the window, and
    // the exact message to be told.
    struct Case {
        const char *name;
        std::function<void()> type;
        QString message;
    } cases[] = {
        {"a name too long", [&] { w.name->setText(QString(301, u'n')); },
         QStringLiteral("name holds at most 300 characters; the text given has 301. Nothing was saved.")},
        {"no such day", [&] { w.made->setText(QStringLiteral("31/02/2024")); },
         QStringLiteral("Date you have enterd is not valid\r\nPlease Insert The Valid Date . . .")},
        {"an amount that is no number",
         [&] {
             w.amount->setText(QStringLiteral("abc"));
             w.amountShown->setText(QStringLiteral("abc"));
         },
         QStringLiteral("The amount \"abc\" cannot be read: write it without commas, or grouped as 1,000.50 or "
                        "1,00,000.50. Nothing was saved.")},
    };
    MainConn.execute(QStringLiteral("INSERT INTO rec_probe (autotrno, code, name, amount, made) VALUES (4, 'G', 'Shah', 10, "
                                    "'2024-04-01')"));
    // Reads the row anew at each call, so that one text taken before the cases can be compared
    // with the row after every attempt.
    auto stored = [] {
        return MainConn.scalar(QStringLiteral("SELECT concat_ws('|', code, name, amount, made) FROM rec_probe WHERE autotrno = 4"))
            .toString();
    };
    const QString before = stored();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        long key = 4;
        // Brings the window back to the stored record, so that the value spoilt by the previous
        // case does not cause this refusal.
        ASSERT_TRUE(Show_Record(&w, QStringLiteral("rec_probe"), key, MainConn));
        c.type();
        messages->clear();
        bool isNew = false;
        EXPECT_EQ(Save_Record(&w, QStringLiteral("rec_probe"), 4, MainConn, YearContext::current().user, isNew), 0);
        EXPECT_EQ(messages->prompts(), QStringList{c.message});
        EXPECT_EQ(stored(), before);

        messages->clear();
        try {
            // The same spoilt window is saved once more, now within a document. The refusal leaves
            // Save_Record as an exception and passes through runDocumentSave, so the lines after
            // the call are not reached.
            runDocumentSave(MainConn, [&](DocumentSave &) {
                bool inSave = false;
                Save_Record(&w, QStringLiteral("rec_probe"), 4, MainConn, YearContext::current().user, inSave);
            });
            ADD_FAILURE() << "saved";
        } catch (const DocumentRefused &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // The messages were cleared before the attempt, so an empty list shows that the refusal
        // was carried by the exception alone.
        EXPECT_TRUE(messages->prompts().isEmpty());
        EXPECT_EQ(stored(), before);
    }
}

// The one statement a document's save sends for the record (an insert of a new
// one, the update of a stored one) leaves the row Save_Record leaves; a value that
// cannot be stored as shown is refused the same way.
TEST_F(RecordFormTest, TheRecordsOneStatementStoresWhatSaveRecordStores)
{
    // InEdit is replaced by a word when Null, as concat_ws would otherwise skip it silently. The
    // two time stamps are compared only as set or not set, because two saves may fall in different
    // seconds.
    const auto row = [](long key) {
        return MainConn
            .scalar(QStringLiteral("SELECT concat_ws('|', code, name, party, amount, made, picked, flag, opt, kind, status, "
                                   "note, IFNULL(InEdit, 'null'), AddUser, EditUser, AddDateTime IS NULL, "
                                   "EditDateTime IS NULL) FROM rec_probe WHERE autotrno = %1")
                        .arg(key))
            .toString();
    };
    struct Case {
        const char *name;
        std::function<void()> type;
    } cases[] = {
        {"every control filled",
         [&] {
             fillEveryControl();
             // The label now differs from the 12.50 in the box, so both ways of saving must pick
             // the same one of the two controls.
             w.amountShown->setText(QStringLiteral("12.75"));
         }},
        {"blank boxes and no kind chosen",
         [&] {
             // This case starts from the window as the one before left it. The date picker, the
             // check box and the option button are not reset and keep their earlier values.
             w.code->setText(QString());
             w.name->setText(QString());
             w.partyId->setText(QString());
             w.amount->setText(QString());
             w.amountShown->setText(QString());
             w.made->setText(QStringLiteral("__/__/____"));
             w.kind->setCurrentIndex(-1);
             w.status->setEditText(QString());
             w.note->setText(QString());
         }},
    };
    const YearContext::User user = YearContext::current().user;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.type();
        bool isNew = true;
        const long saved = Save_Record(&w, QStringLiteral("rec_probe"), 0, MainConn, user, isNew);
        ASSERT_GT(saved, 0);
        long written = 0;
        runDocumentSave(MainConn, [&](DocumentSave &) {
            // Key 0 asks for an insert and another key for an update. A failed ASSERT_EQ leaves
            // only this lambda, not the test; written would then stay 0 and fail the comparison
            // with saved below.
            ASSERT_EQ(MainConn.execute(RecordWrite::statement(recordValuesOf(&w), QStringLiteral("rec_probe"), 0, user)), 1);
            // Read on the same connection before another insert can replace it.
            written = long(MainConn.lastInsertId());
        });
        ASSERT_GT(written, saved);
        EXPECT_EQ(row(written), row(saved));
        // A stored record updated both ways.
        w.code->setText(QStringLiteral("B2"));
        w.amount->setText(QStringLiteral("7"));
        w.amountShown->setText(QStringLiteral("7"));
        // Marks both rows as being edited, so that one way of saving that left the mark standing
        // would show up in the comparison.
        MainConn.execute(QStringLiteral("UPDATE rec_probe SET InEdit = 1"));
        isNew = false;
        ASSERT_EQ(Save_Record(&w, QStringLiteral("rec_probe"), saved, MainConn, user, isNew), saved);
        runDocumentSave(MainConn, [&](DocumentSave &) {
            ASSERT_EQ(MainConn.execute(RecordWrite::statement(recordValuesOf(&w), QStringLiteral("rec_probe"), written, user)), 1);
        });
        EXPECT_EQ(row(written), row(saved));
    }
    w.amount->setText(QStringLiteral("abc"));
    w.amountShown->setText(QStringLiteral("abc"));
    // The unreadable amount is found from the collected values alone, before a statement is built
    // or sent.
    EXPECT_TRUE(RecordWrite::problem(recordValuesOf(&w), QStringLiteral("rec_probe"), MainConn).has_value());
}

TEST_F(RecordFormTest, PagingThroughTheGstInvoices)
{
    for (int id : {12, 15, 21, 30, 44})
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, EntryMode) VALUES (%1, 1)").arg(id));
    // This invoice has the highest key but fails the filter, so paging must never land on it.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, EntryMode) VALUES (50, 0)"));
    const QString gst = QStringLiteral(" Where EntryMode=1");
    MainConn.setStatementLogging(true);
    // Directions are 1 for first, 2 for previous, 3 for next and 4 for last. Next from 21 takes
    // the smallest filtered key above it, which is 30.
    EXPECT_EQ(Move_Record(QStringLiteral("Inv_Mast"), 3, 21, MainConn, &w, gst), 30);
    // The statement is built in capitals, the caller's filter included. The key condition joins an
    // existing filter with And; without a filter, as in the last check of this test, it starts
    // with where.
    EXPECT_EQ(MainConn.statementLog().first(),
              QStringLiteral("Select min(INV_MAST.AUTOTRNO) from INV_MAST WHERE ENTRYMODE=1 And INV_MAST.AUTOTRNO > 21"));
    EXPECT_TRUE(w.enabled("CmdNext") && w.enabled("CmdPrev") && w.enabled("CmdFirst") && w.enabled("CmdLast"));
    // The expected value is the key reached, or 0 when there is nothing in that direction. Going
    // back from 15 reaches 12 and switches First and Prev off in the same call, because nothing
    // lies below 12.
    struct Case {
        int direction;
        long from;
        long expected;
        bool first, prev, next, last;
    } cases[] = {
        {1, 30, 12, false, false, true, true},
        {4, 12, 44, true, true, false, false},
        {2, 15, 12, false, false, true, true},
        {2, 12, 0, false, false, true, true},
        // On the last GST invoice a VAT invoice with a higher key keeps Next on ...
        {3, 30, 44, true, true, true, true},
        // ... and pressing it finds nothing and switches to the at-last buttons.
        {3, 44, 0, true, true, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Move_Record(QStringLiteral("Inv_Mast"), c.direction, c.from, MainConn, &w, gst), c.expected)
            << c.direction << " from " << c.from;
        EXPECT_EQ(w.enabled("CmdFirst"), c.first) << c.direction << " from " << c.from;
        EXPECT_EQ(w.enabled("CmdPrev"), c.prev) << c.direction << " from " << c.from;
        EXPECT_EQ(w.enabled("CmdNext"), c.next) << c.direction << " from " << c.from;
        EXPECT_EQ(w.enabled("CmdLast"), c.last) << c.direction << " from " << c.from;
    }
    MainConn.clearStatementLog();
    EXPECT_EQ(Move_Record(QStringLiteral("TranEntry"), 2, 5, MainConn, &w, QString()), 0);
    EXPECT_EQ(MainConn.statementLog().first(),
              QStringLiteral("Select max(TRANENTRY.AUTOTRNO) from TRANENTRY where TRANENTRY.AUTOTRNO < 5"));
}

TEST_F(RecordFormTest, ButtonStatesAndPlacement)
{
    const char *all[] = {"CmdAdd", "CmdEdit", "CmdDelete", "CmdView", "CmdPrint", "CmdSave",
                         "CmdCancel", "CmdExit", "CmdFirst", "CmdPrev", "CmdNext", "CmdLast"};
    // The three states are an empty table with Add and Exit, an entry in progress with Save and
    // Cancel, and a record on show with all but those two. A button missing from the list must be
    // off.
    struct Case {
        bool enable, inversion;
        QStringList on;
    } cases[] = {
        {false, true, {QStringLiteral("CmdAdd"), QStringLiteral("CmdExit")}},
        {false, false, {QStringLiteral("CmdSave"), QStringLiteral("CmdCancel")}},
        {true, false, {QStringLiteral("CmdAdd"), QStringLiteral("CmdEdit"), QStringLiteral("CmdDelete"),
                       QStringLiteral("CmdView"), QStringLiteral("CmdPrint"), QStringLiteral("CmdExit"),
                       QStringLiteral("CmdFirst"), QStringLiteral("CmdPrev"), QStringLiteral("CmdNext"),
                       QStringLiteral("CmdLast")}},
    };
    for (const Case &c : cases) {
        Set_Cmd_Buttons(&w, c.enable, c.inversion, 0);
        for (const char *b : all)
            EXPECT_EQ(w.enabled(b), c.on.contains(QString::fromLatin1(b))) << b << " " << c.enable << c.inversion;
    }
    // The last case left CmdNext on. The values false and false would switch it off, so finding it
    // still on proves that the call did nothing.
    Set_Cmd_Buttons(&w, false, false, 5);  // no such position: nothing changes
    EXPECT_TRUE(w.enabled("CmdNext"));

    // A window's Btn buttons: empty, one, first and last of three; FormMode.
    Form older;
    // One name begins with a small b, and the checks below ask for BtnView: controls are found
    // regardless of case.
    for (const char *b : {"BtnFirst", "BtnNext", "BtnPrev", "BtnLast", "BtnAdd", "BtnEdit", "BtnDelete", "btnView",
                          "BtnList", "BtnExit", "BtnSave", "BtnCancel"})
        older.add<CommandButton>(QString::fromLatin1(b));
    auto on = [&](const char *b) { return older.control(QString::fromLatin1(b))->asWidget()->isEnabled(); };
    // The rights and FormMode are globals that outlive a test, so they are given definite values
    // before the first call that reads them.
    BtnAddRight = BtnEditRight = BtnDeleteRight = BtnViewRight = BtnListRight = BtnExitRight = true;
    BtnSaveRight = BtnCancelRight = false;
    FormMode.clear();
    Recordset rs = MainConn.openRecordset(QStringLiteral("SELECT * FROM rec_probe"));
    // Without a record there is nowhere to move and nothing to edit or delete, while Add, View and
    // Exit stay on.
    Set_Nav_Buttons(rs, &older);
    EXPECT_FALSE(on("BtnFirst") || on("BtnLast") || on("BtnEdit") || on("BtnDelete"));
    EXPECT_TRUE(on("BtnAdd") && on("BtnView") && on("BtnExit"));
    MainConn.execute(QStringLiteral("INSERT INTO rec_probe (code) VALUES ('a'), ('b'), ('c')"));
    // The open recordset does not hold the three new rows until it is queried again. It then
    // stands on the first one, so First and Prev are off.
    rs.requery();
    Set_Nav_Buttons(rs, &older);
    EXPECT_FALSE(on("BtnFirst") || on("BtnPrev"));
    EXPECT_TRUE(on("BtnNext") && on("BtnLast") && on("BtnEdit"));
    rs.moveLast();
    FormMode = QStringLiteral("add");  // only capitals count
    Set_Nav_Buttons(rs, &older);
    EXPECT_TRUE(on("BtnFirst") && on("BtnPrev") && on("BtnExit"));
    EXPECT_FALSE(on("BtnNext") || on("BtnLast"));
    FormMode = QStringLiteral("ADD");
    // The recordset still stands on the last row, where First and Prev were on a moment ago. It is
    // the mode alone that switches them off now.
    Set_Nav_Buttons(rs, &older);
    EXPECT_FALSE(on("BtnFirst") || on("BtnPrev") || on("BtnExit"));
    FormMode.clear();

    QMainWindow main;
    main.resize(Twips::toPixels(QSize(9480, 7200)));
    TheMainWindow = &main;
    w.resize(Twips::toPixels(QSize(6000, 3000)));
    Center_Form(&w);
    // The expected corner is worked out in twips and turned into pixels by the same helper, so
    // rounding cannot make the two differ.
    EXPECT_EQ(w.pos(), Twips::toPixels(QRect(Twips::centredOver(QSize(9480, 7200), QSize(6000, 3000)), QSize(1, 1))).topLeft());
    // The global points to a local window, so it is cleared before that window goes out of scope.
    TheMainWindow = nullptr;

    // The generic master: shown through the window the masters register; the
    // checked column is forgotten afterwards, saved or not.
    int shown = 0;
    setComMasWindow([&] { ++shown; });
    ComCheckCol = 1;
    Show_Com_Mas();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ComCheckCol, 0);
    // The registered function holds a reference to the local counter, so it is replaced by an
    // empty one before the test ends.
    setComMasWindow({});
}

TEST_F(RecordFormTest, TypedDatesAndKeysInTheWindow)
{
    YearContext year;
    year.yearStartDate = QStringLiteral("01/04/2024");
    year.yearEndDate = QStringLiteral("31/03/2025");
    // Day, month and a year of two digits, with the last two places of the mask unfilled. The
    // check completes it to 2024 and writes it back into the box.
    w.made->setText(QStringLiteral("05/06/24__"));
    EXPECT_TRUE(Chk_Date(w.made, true, false, &year));
    EXPECT_EQ(w.made->text(), QStringLiteral("05/06/2024"));
    // April has 30 days. The refused text stays in the box, where it can be corrected, and one
    // message is shown.
    w.made->setText(QStringLiteral("31/04/2024"));
    EXPECT_FALSE(Chk_Date(w.made, true, false, &year));
    EXPECT_EQ(w.made->text(), QStringLiteral("31/04/2024"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("VELMOR Message"));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Information));

    w.show();
    w.activateWindow();
    // Keys are judged by the control that has the focus, and Qt delivers focus only to an active
    // window. Both arrive through the event loop, hence this wait and those below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.amount->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return w.activeControl() == w.amount; }));
    // A result of 0 swallows the key, and any other result lets it through. The amount box takes
    // the digit 5 but not a letter.
    EXPECT_EQ(Chk_Key_Input(&w, QStringLiteral("KEYDOWN"), 'a'), 0);
    EXPECT_EQ(Chk_Key_Input(&w, QStringLiteral("KEYDOWN"), '5'), '5');
    w.amount->setText(QStringLiteral("12.50"));
    Select_Active_Text();
    EXPECT_EQ(w.amount->selectedText(), QStringLiteral("12.50"));
    w.name->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return w.activeControl() == w.name; }));
    // In a text box it is the other way round for letters: a is let through, while the single
    // quote is swallowed.
    EXPECT_EQ(Chk_Key_Input(&w, QStringLiteral("KEYDOWN"), '\''), 0);
    EXPECT_EQ(Chk_Key_Input(&w, QStringLiteral("KEYDOWN"), 'a'), 'a');
}

TEST_F(RecordFormTest, ABandedBackground)
{
    Form dialog;
    dialog.resize(300, 400);
    Paint_Gradient(&dialog, 209, 200, 150 + 256 * 3, false);  // a component is taken modulo 256
    // The bands lie in the palette as a texture, so they can be read without showing the dialog.
    const QImage bands = dialog.palette().brush(QPalette::Window).texture().toImage();
    ASSERT_EQ(bands.height(), 400);
    // The third component is 918, which is 150 modulo 256, and it rises by one for each band of
    // two pixels. Row 100 is band 50 and gives 200; row 210 is band 105 and gives 255. From there
    // on it stays at 255 and does not start again from 0.
    EXPECT_EQ(bands.pixelColor(10, 0), QColor(209, 200, 150));
    EXPECT_EQ(bands.pixelColor(10, 2 * 50), QColor(209, 200, 200));
    EXPECT_EQ(bands.pixelColor(10, 2 * 105), QColor(209, 200, 255));
    EXPECT_EQ(bands.pixelColor(10, 2 * 190), QColor(209, 200, 255));
}

TEST_F(RecordFormTest, TheDeleteGuardRefusesARecordStillInUse)
{
    // An invoice that refers to ledger 25 by its key; this is the further entry that the guard has
    // to find.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, PartyAuto) VALUES (1, 25)"));
    MainConn.setStatementLogging(true);
    // Without a key there is nothing to look for, so the answer is yes and no query is sent.
    EXPECT_TRUE(Chk_Can_Delete(QStringLiteral("Master"), MainConn, QString()));
    EXPECT_TRUE(MainConn.statementLog().isEmpty());
    EXPECT_TRUE(Chk_Can_Delete(QStringLiteral("NoGuardedTable"), MainConn, QStringLiteral("25")));
    EXPECT_TRUE(Chk_Can_Delete(QStringLiteral("Master"), MainConn, QStringLiteral("26")));
    // The quote in this key must neither break the query nor match ledger 25.
    EXPECT_TRUE(Chk_Can_Delete(QStringLiteral("Master"), MainConn, QStringLiteral("2'5")));
    EXPECT_TRUE(messages->shown().empty());
    EXPECT_FALSE(Chk_Can_Delete(QStringLiteral("Master"), MainConn, QStringLiteral("25")));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt,
              QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry "));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("No Delete "));
}

TEST_F(RecordFormTest, AWindowIsPaintedAndSetByTheScheme)
{
    Conn.execute(QStringLiteral("UPDATE setcolormain SET Sel = 0"));
    Conn.setStatementLogging(true);
    Load_Color_Scheme(Conn);
    EXPECT_EQ(Conn.statementLog().size(), 1);  // no scheme selected: defaults, no second query
    EXPECT_EQ(ClrTitle, 128);
    EXPECT_EQ(ClrFrame, QStringLiteral("16701145"));
    Conn.execute(QStringLiteral("UPDATE setcolormain SET Sel = 1 WHERE Autotrno = 1"));
    // One colour is set and two are Null, so a stored value and the defaults are tested within one
    // scheme.
    Conn.execute(QStringLiteral("UPDATE setcolorsub SET Title = 255, Label = NULL, Frame = NULL WHERE MainAuto = 1"));
    Load_Color_Scheme(Conn);
    EXPECT_EQ(ClrTitle, 255);
    // A colour number holds red in its lowest byte, then green, then blue. This default is
    // therefore red 66, green 1 and blue 69, and the 255 of the title is pure red.
    EXPECT_EQ(ClrLabel, 66 + 256 * 1 + 65536 * 69);  // a Null colour takes its default
    EXPECT_EQ(ClrFrame, QStringLiteral("16701145"));

    Label *plain = w.add<Label>(QStringLiteral("lblPlain"));
    Label *kept = w.add<Label>(QStringLiteral("lblKept"));
    // The tag N keeps the label out of the painting, so its text colour stays unset.
    kept->setTag(QStringLiteral("N"));
    // This call only paints. The second one below, with the next two flags turned round, empties
    // the controls and locks them.
    Set_Form_Colors(&w, true, false, false, nullptr, true);
    EXPECT_EQ(w.title->backColor(), QColor(255, 0, 0));
    EXPECT_EQ(w.title->foreColor(), colorFromValue(ClrTitleBack));
    EXPECT_EQ(plain->foreColor(), colorFromValue(ClrLabel));
    EXPECT_FALSE(kept->foreColor().isValid());
    EXPECT_TRUE(w.code->isEnabled());  // painting changes no state

    // Filled beforehand, so that the next call has something to empty.
    w.code->setText(QStringLiteral("x"));
    w.partyId->setText(QStringLiteral("25"));
    w.amountShown->setText(QStringLiteral("1.00"));
    w.made->setText(QStringLiteral("01/04/2024"));
    Set_Form_Colors(&w, false, true, false, nullptr, true);
    EXPECT_EQ(w.code->text(), QString());
    EXPECT_FALSE(w.code->isEnabled());
    EXPECT_EQ(w.partyId->text(), QStringLiteral("0"));
    // Both labels hold numbers, but they are emptied differently: the NUM label goes to 0 and the
    // DEC label to no text at all.
    EXPECT_EQ(w.amountShown->text(), QString());
    EXPECT_EQ(w.made->text(), QStringLiteral("__/__/____"));
    EXPECT_EQ(w.title->text(), QStringLiteral("Probe"));
    w.show();
    // The picture is there for looking at; nothing is checked against it.
    WidgetDriver::saveScreenshot(&w, QStringLiteral("record-window.png"));
}

// The names of a record's lookup controls come in one query, each distinct id
// asked once, and show as each control asking alone would show them: a filled
// slot its name, an empty one (0 or Null) and an id without a row nothing, a
// label's name like a box's. Should the shared query fail (a lookup of a table
// that does not exist), each control asks alone: the others still show their
// names and the failing one keeps what it showed.
TEST_F(RecordFormTest, TheNamesOfALookedUpRecordComeInOneQuery)
{
    MainConn.execute(QStringLiteral("DROP TABLE IF EXISTS rec_slots"));
    MainConn.execute(QStringLiteral("CREATE TABLE rec_slots (autotrno INT NOT NULL PRIMARY KEY, party INT, t1 INT, t2 INT, "
                                    "t3 INT, t4 INT)"));
    // The row covers each kind of slot: 25 and 7 have names, 0 and Null are empty, and 99 has no
    // row in INVTAX.
    MainConn.execute(QStringLiteral("INSERT INTO rec_slots VALUES (1, 25, 7, 0, NULL, 99)"));
    MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME) VALUES (7, 'Freight')"));
    Form f;
    auto box = [&](const char *name, const char *tag, const QString &link) {
        auto *b = f.add<TextBox>(QString::fromLatin1(name));
        b->setTag(QString::fromLatin1(tag));
        b->setLinkItem(link);
        // A starting text that no lookup returns. A box that ends up empty was therefore really
        // emptied, and one still reading before was left alone.
        b->setText(QStringLiteral("before"));
        return b;
    };
    // The case differs from the TAXNAME of the table, which does not matter, as MySQL compares
    // column names without regard to case.
    const QString taxName = QStringLiteral("INVTAX") + Raquo + QStringLiteral("TaxName");
    TextBox *party = box("txtParty", "party", QStringLiteral("Master") + Raquo + QStringLiteral("AC_NAME"));
    TextBox *filled = box("txtT1", "t1", taxName);
    TextBox *zero = box("txtT2", "t2", taxName);
    TextBox *null = box("txtT3", "t3", taxName);
    TextBox *missing = box("txtT4", "t4", taxName);
    // The label uses the same slot as txtT1, so both must be served by a single question for id 7.
    auto *label = f.add<Label>(QStringLiteral("lblT1"));
    label->setTag(QStringLiteral("t1"));
    label->setLinkItem(taxName);

    MainConn.setStatementLogging(true);
    long key = 1;
    ASSERT_TRUE(Show_Record(&f, QStringLiteral("rec_slots"), key, MainConn));
    EXPECT_EQ(party->text(), QStringLiteral("Ganesh & Co."));
    EXPECT_EQ(filled->text(), QStringLiteral("Freight"));
    EXPECT_EQ(label->text(), QStringLiteral("Freight"));
    for (TextBox *empty : {zero, null, missing})
        EXPECT_EQ(empty->text(), QString()) << empty->objectName().toStdString();
    // The record, then the names: the party, slots 7, 0 (empty and Null alike) and 99.
    ASSERT_EQ(MainConn.statementLog().size(), 2);
    EXPECT_EQ(MainConn.statementLog()[1].count(QStringLiteral("(Select ")), 4);

    // Its id 7 is a filled slot, so the table really is asked for and the shared query fails.
    TextBox *broken = box("txtBroken", "t1", QStringLiteral("no_such_table") + Raquo + QStringLiteral("name"));
    // Put back to the starting text, so that the name seen below must have been looked up again
    // after the failure.
    party->setText(QStringLiteral("before"));
    // The record itself was read, so the call still succeeds although one name could not be found.
    ASSERT_TRUE(Show_Record(&f, QStringLiteral("rec_slots"), key, MainConn));
    EXPECT_EQ(broken->text(), QStringLiteral("before"));
    EXPECT_EQ(party->text(), QStringLiteral("Ganesh & Co."));
    EXPECT_EQ(filled->text(), QStringLiteral("Freight"));
}

// A box whose text a list put in (F10, a pick, the list closed) keeps the caret
// after the pick: the focus coming back with its window does not select the text,
// so the next key adds to it. Reached by Tab, the box's text is selected as before.
TEST(BoxFocusTest, APickedTextIsNotSelectedToBeTypedOver)
{
    Form window;
    window.setSizeTwips(5000, 2000);
    // The box is created before txtNext. Qt's default tab order follows creation, which is why
    // Shift+Tab leads from txtNext back to it.
    auto *box = window.add<TextBox>(QStringLiteral("txtLedger"));
    box->setGeometryTwips(200, 200, 2500, 330);
    auto *next = window.add<TextBox>(QStringLiteral("txtNext"));
    next->setGeometryTwips(200, 700, 2500, 330);
    // Both boxes get the focus handling under test, which decides whether a box's text is selected
    // when the focus arrives.
    for (TextBox *b : {box, next})
        colourBoxOnFocus(b, QColor(0xFE, 0xD6, 0xD9));
    QObject::connect(box, &TextBox::keyDown, &window, [&](int &keyCode, int) {
        if (keyCode != KeyCode::F10)
            return;
        // The key code comes in by reference; setting it to 0 marks F10 as used up.
        keyCode = 0;
        Form list(&window);
        auto *search = list.add<TextBox>(QStringLiteral("Text1"));
        search->setGeometryTwips(100, 100, 2000, 330);
        // exec below does not return until the list closes, so the pick is queued beforehand and
        // runs inside the list's own event loop. It may refer to the locals here, because they
        // live until exec returns.
        QTimer::singleShot(0, &list, [&] {
            // The list must really have become the active window. Otherwise the box would never
            // lose the focus, and its return could not be tested.
            WidgetDriver::waitUntil([&] { return list.isActiveWindow(); });
            box->setText(QStringLiteral("CGST ACCOUNT"));
            list.accept();
        });
        list.exec();
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    next->setFocus();
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return next->hasFocus(); }));
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return box->hasFocus(); }));
    QTest::keyClick(box, Qt::Key_F10);
    // After the list has closed, the window must be active again and the focus back in the box;
    // either one alone may come first.
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return box->hasFocus() && window.isActiveWindow(); }));
    // Lets focus handling that is still queued run, so that a late selection would be caught by
    // the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(box->selectedText(), QString());
    // Had the text been selected, these keys would have replaced it and left only the blank and
    // the 2.
    QTest::keyClicks(box, QStringLiteral(" 2"));
    EXPECT_EQ(box->text(), QStringLiteral("CGST ACCOUNT 2"));
    // By Tab the text is there to be typed over.
    QTest::keyClick(box, Qt::Key_Tab);
    // Sent to whichever widget Tab moved to, and going back from there leads to the box again,
    // this time by keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return box->hasFocus(); }));
    EXPECT_EQ(box->selectedText(), QStringLiteral("CGST ACCOUNT 2"));
}
