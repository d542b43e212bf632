// The README's first day, followed as a new operator follows it on a fresh
// installation: the company master that opens after the login, the chooser and a
// new year, the masters, the first invoice and receipt, and the closing trial
// balance. Every window is opened from its menu entry through the menu bar by
// keys, every box found by the caption the README names, every key and button
// pressed as it says, and every message box the program shows answered on screen.

#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ListBox.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportViewer.h"
#include "reports/RepForm.h"
#include "schema/SchemaInstaller.h"
#include "startup/CompanySet.h"
#include "startup/CompanyYearOpening.h"
#include "startup/MDIForm1.h"
#include "tests/startup/ByCaption.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <deque>
#include <map>
#include <memory>

namespace {

using namespace ByCaption;

// The printed lines of a report's pages, each its texts left to right.
QStringList printedLines(const ReportDocument &doc)
{
    // A line is the texts whose vertical centres round to the same whole number: centres at 99.8
    // and 100.2 both land on 100 and share a line. Both maps are sorted by key, so lines come out
    // top to bottom and the texts of a line left to right, whatever order the page stored them in.
    QStringList lines;
    for (const ReportPage &page : doc.pages) {
        // Built anew for each page, so lines at the same height on two pages are not merged.
        std::map<int, std::map<double, QString>> byLine;
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Kind::Text && !item.text.trimmed().isEmpty())
                byLine[qRound(item.rect.center().y())][item.rect.left()] += item.text.simplified();
        for (const auto &[y, texts] : byLine) {
            QStringList parts;
            for (const auto &[x, text] : texts)
                parts << text;
            // The join drops the positions: a printed line says which texts it holds and in what
            // order, but not whether an amount stood under debit or credit.
            lines << parts.join(u' ');
        }
    }
    return lines;
}

// A fresh installation after the login of its administrator: the master database
// as installed (no company), the template year database, no year open.
class FirstDayTest : public WorkstationTest {
protected:
    // The order matters. The old suffix and ini path are saved before they are overwritten, and
    // the template's name is built from DbSuffix after the new suffix is in place.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        installMessageSink(nullptr);  // the program's own message boxes, answered on screen
        savedSuffix = DbSuffix;
        savedIni = IniFile;
        // The first two underscore-separated parts of the master database's name, then "_fd": a
        // name "a_b_c" would give "a_b_fd". The template and the year database are named with this
        // suffix, which keeps them apart from the fixture's own.
        DbSuffix = dbs().masterName().section(u'_', 0, 1) + QStringLiteral("_fd");
        IniFile = settings.filePath(QStringLiteral("VELMOR.ini"));
        templateDb = QStringLiteral("DYEAR") + DbSuffix;
        // A run that broke off before its TearDown may have left this database behind, so it is
        // dropped before the install.
        SrvConn.execute(QStringLiteral("Drop Database IF EXISTS `") + templateDb + u'`');
        SchemaInstaller::installDatabase(SrvConn, TestServer::get().connectionString(), templateDb,
                                         SchemaInstaller::yearScript());
        CompanySet::resetRunState();
        // The year connection starts closed and the company and year globals start empty, so that
        // the later checks on the window title and on MainConn prove that the chooser filled them.
        MainConn.close();
        for (QString *s : {&CompName, &CompAddress1, &CompAddress2, &FinYear, &YearStartDate, &YearEndDate, &YearShort,
                           &YearDb})
            s->clear();
        CompNo = 0;
        CompCode = 0;
        // A timer still fires while a modal window runs its own event loop, which is exactly when
        // the test's own code is blocked and cannot look after itself.
        watchdog.setInterval(250);
        QObject::connect(&watchdog, &QTimer::timeout, [this] { closeForgottenWindows(); });
        watchdog.start();
    }
    // Undoes SetUp roughly in reverse. The watchdog stops first so that it cannot report on
    // windows being closed here, and DbSuffix is restored only after the year database's name has
    // been worked out from it.
    void TearDown() override
    {
        watchdog.stop();
        // The main window was handed MainConn, so it goes before that connection is closed and
        // pointed elsewhere.
        main.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        // Leaves the year database the test opened before it is dropped below, and returns the
        // connection to the fixture's own year database before the base TearDown runs.
        MainConn.close();
        MainConn.open(dbs().yearConnectionString());
        SrvConn.execute(QStringLiteral("Drop Database IF EXISTS `") + templateDb + u'`');
        // Must be computed while DbSuffix still has the test's value. A test that opens no year
        // leaves fyStart at 0; the check for an empty name and IF EXISTS cover a database that was
        // never created.
        const QString year = yearDatabaseName(1, fyStart, DbSuffix);
        if (!year.isEmpty())
            SrvConn.execute(QStringLiteral("Drop Database IF EXISTS `") + year + u'`');
        DbSuffix = savedSuffix;
        IniFile = savedIni;
        WorkstationTest::TearDown();
    }

    // A window or box left up by a step that failed would wait for the operator
    // for ever: after a while it is noted and closed.
    void closeForgottenWindows()
    {
        // Only modal windows are watched, because they are what blocks a step. When none is up the
        // clock is cleared, so time is not added up across separate windows.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            upSince = {};
            return;
        }
        // The clock belongs to one window: another modal on top restarts it, and so does the
        // return to the one underneath. The first half of the pair is a QPointer, which turns null
        // when its window is destroyed, so a new window at the same address is not taken for the
        // old one.
        if (modal != upSince.first) {
            upSince = {modal, QDateTime::currentMSecsSinceEpoch()};
            return;
        }
        // The limit is 60000 ms, checked every 250 ms, counted from the tick that first saw the
        // window.
        if (QDateTime::currentMSecsSinceEpoch() - upSince.second < 60000)
            return;
        QString text = modal->objectName();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            text = box->text();
        ADD_FAILURE() << "left waiting for the operator: " << modal->metaObject()->className() << " "
                      << text.toStdString();
        // reject() ends a dialog's exec() loop, which lets the blocked step return and the test go
        // on to its own checks.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    // The chooser, once it shows beside the main window; null when it does not.
    static CompanySet *shownChooser()
    {
        // The assignment sits inside the condition: a failed cast sets the pointer back to null,
        // so what is returned is either a visible chooser or null.
        CompanySet *chooser = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && (chooser = qobject_cast<CompanySet *>(w)))
                    return true;
            return false;
        }, 10000);
        return chooser;
    }

    // The menu entry of the main window at the end of the path of captions.
    QAction *entry(const QStringList &path)
    {
        // Goes down one menu level per caption, starting at the menu bar. An entry without a
        // submenu leaves an empty list for the next level, so a path that goes on past it gives
        // null, as an empty path does. Separators are skipped, and if two entries of a level had
        // the same caption the last would win.
        QList<QAction *> actions = main->menuBar()->actions();
        QAction *found = nullptr;
        for (const QString &caption : path) {
            found = nullptr;
            for (QAction *a : actions)
                if (!a->isSeparator() && plain(a->text()) == caption)
                    found = a;
            if (!found)
                return nullptr;
            actions = found->menu() ? found->menu()->actions() : QList<QAction *>{};
        }
        return found;
    }

    // Opens the window of the menu entry as a keyboard-only operator does, through
    // the menu bar (Alt and the menu's letter, the arrows, Return), and works it:
    // the act runs once the window is up and has the focus. False when it did not
    // show.
    bool work(const QStringList &path, const QString &shortcut, const std::function<void(QWidget &)> &act)
    {
        QAction *a = entry(path);
        // EXPECT with a return of its own, because gtest's ASSERT macros return nothing and cannot
        // be used in a function that returns bool.
        EXPECT_NE(a, nullptr) << path.join(QStringLiteral(" > ")).toStdString();
        if (!a)
            return false;
        EXPECT_EQ(a->shortcut().toString(), shortcut) << path.join(QStringLiteral(" > ")).toStdString();
        // Shared with the handler, not held by reference: if no window comes up, the handler may
        // still be waiting after this call has returned.
        auto shown = std::make_shared<bool>(false);
        // The handler has to be set before the menu is opened, because a modal window does not
        // give control back to this function until it is closed.
        WidgetDriver::inNextModal([act, shown](QWidget *w) {
            *shown = true;
            // Keystrokes go to the widget that has the focus, so typing before the window is
            // active could send them elsewhere.
            waitUntil([w] { return w->isActiveWindow() && QApplication::focusWidget()
                                   && QApplication::focusWidget()->window() == w; });
            act(*w);
            // A failed ASSERT inside the act leaves only the act, not the test, and can leave the
            // window open. It is noted and rejected here, so the call that opened the window can
            // return.
            if (w->isVisible()) {
                ADD_FAILURE() << w->objectName().toStdString() << " still open after its steps";
                if (auto *dialog = qobject_cast<QDialog *>(w))
                    dialog->reject();
            }
        });
        toFront(*main);
        EXPECT_TRUE(WidgetDriver::openMenuByKeys(main->menuBar(), path)) << path.join(QStringLiteral(" > ")).toStdString();
        // Set by the handler while the key presses above were still being processed, so it is
        // final by now.
        return *shown;
    }

    // The message boxes (and the year's input box) the next click brings up, in
    // turn: each answered with the button of that caption, its text kept.
    void answer(const QStringList &buttons)
    {
        // The captions are held in a shared queue because the handlers outlive this call: it
        // returns before the first box is up.
        auto left = std::make_shared<std::deque<QString>>(buttons.begin(), buttons.end());
        answerNext(left);
    }
    void answerNext(const std::shared_ptr<std::deque<QString>> &left)
    {
        // With the queue used up no further handler is set, so a later modal window is left to
        // whoever expects it.
        if (left->empty())
            return;
        WidgetDriver::inNextModal([this, left](QWidget *modal) {
            const QString caption = left->front();
            left->pop_front();
            // The next handler is set before this box is answered. The click below can bring up
            // the next box before it returns, and a handler set after it would come too late.
            answerNext(left);
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                prompts << box->text().trimmed();
            else if (auto *input = qobject_cast<QInputDialog *>(modal))
                prompts << input->labelText().trimmed();
            if (caption.startsWith(u'=')) {  // "=2026": typed into the input box, then OK
                auto *line = modal->findChild<QLineEdit *>();
                // A failed ASSERT leaves only this handler. The box then stays up unanswered until
                // the watchdog closes it.
                ASSERT_NE(line, nullptr);
                line->selectAll();
                QTest::keyClicks(line, caption.mid(1));
                QTest::keyClick(line, Qt::Key_Return);
                return;
            }
            QAbstractButton *b = buttonOf(modal, caption);
            // value() gives an empty string when no prompt has been kept yet, where at() would be
            // out of range.
            ASSERT_NE(b, nullptr) << caption.toStdString() << " on " << prompts.value(prompts.size() - 1).toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        });
    }

    // The first line that begins with the given text, or a null string. Callers end an account
    // code with a space, so that "LS " cannot match a longer code beginning with LS.
    QString lineOf(const QStringList &lines, const QString &start) const
    {
        for (const QString &l : lines)
            if (l.startsWith(start))
                return l;
        return QString();
    }

    // Holds the test's ini file; the directory is deleted together with the fixture, so no
    // settings pass from one test to the next.
    QTemporaryDir settings;
    QString savedSuffix, savedIni, templateDb;
    std::unique_ptr<MDIForm1> main;
    QTimer watchdog;
    std::pair<QPointer<QWidget>, qint64> upSince;
    // Grows over the whole test and is not cleared by answer(), so a second call would add to the
    // texts of the first.
    QStringList prompts;
    // The calendar year in which the financial year starts. It is a member because TearDown needs
    // it to name the year database.
    int fyStart = 0;
};

}  // namespace

// The steps build on one another: the ledgers need the groups, the item needs the GST rate, the
// invoice needs series, item and customer, and the trial balance adds up all of it. ASSERT guards
// what a later step cannot do without, EXPECT the rest.
TEST_F(FirstDayTest, TheTenStepsEndInATrialBalanceWithTheTaxInItsLedgers)
{
    const QDate today = QDate::currentDate();
    // The financial year runs from April to March. A day in March 2026 gives 2025 and
    // "F.Y.[2025-2026]", one in April 2026 gives 2026. Taking it from today also puts the
    // invoice's default date inside the year that is opened.
    fyStart = today.month() >= 4 ? today.year() : today.year() - 1;
    const QString fy = QStringLiteral("F.Y.[%1-%2]").arg(fyStart).arg(fyStart + 1);

    // 1. The company: the company master opens ready for one after the login.
    bool companyMasterShown = false;
    // Set before the main window exists, since the company master comes up by itself and no step
    // of the test opens it.
    WidgetDriver::inNextModal([&](QWidget *w) {
        companyMasterShown = w->objectName() == QLatin1String("CompanyMast");
        waitUntil([w] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == w; });
        QWidget &company = *w;
        // Captions are given letter for letter as the window shows them; a tidied spelling would
        // no longer find its box.
        type(company, QStringLiteral("Company Name"), QStringLiteral("Shree Ambica Traders"));
        type(company, QStringLiteral("CompanyAdderss"), QStringLiteral("14, Station Road"));
        type(company, QStringLiteral("State"), QStringLiteral("Gujarat"));
        type(company, QStringLiteral("GST No"), QStringLiteral("24AAAPA1234A1Z5"));
        click(company, QStringLiteral("Save"));
        click(company, QStringLiteral("Exit"));
        if (w->isVisible()) {
            ADD_FAILURE() << "Exit left the company master open";
            static_cast<QDialog *>(w)->reject();
        }
    });
    main = std::make_unique<MDIForm1>(Conn, MainConn);
    main->show();
    CompanySet *chooser = shownChooser();
    ASSERT_NE(chooser, nullptr) << "no chooser after the company master's Exit";
    EXPECT_TRUE(companyMasterShown);
    // concat_ws leaves out null values, so a column that was not saved would shorten the text and
    // fail the comparison.
    EXPECT_EQ(Conn.scalar(QStringLiteral("select concat_ws('|', trim(Ac_Name), HomeState, GSTNo) from mycomp")).toString(),
              QStringLiteral("Shree Ambica Traders|Gujarat|24AAAPA1234A1Z5"));
    ASSERT_NE(labelOf(chooser, QStringLiteral("Company & Year Selecation")), nullptr);

    // 2. The year: Add, Yes, Yes, the year, OK; then a double-click opens it.
    const int companyRow = rowShowing(chooser->Listcomp_name, QStringLiteral("Shree Ambica Traders"));
    ASSERT_GE(companyRow, 0);
    toFront(*chooser);
    // A real click on the middle of the row, so that the list selects the company through its own
    // mouse handling before Add is pressed for it.
    QTest::mouseClick(chooser->Listcomp_name->viewport(), Qt::LeftButton, {},
                      chooser->Listcomp_name->visualRect(chooser->Listcomp_name->model()->index(companyRow, 0)).center());
    // The answers are queued before Add is clicked, because the click does not return until its
    // boxes are answered. The last prompt checked below is the program's own report that the year
    // was created.
    answer({QStringLiteral("Yes"), QStringLiteral("Yes"), u'=' + QString::number(fyStart), QStringLiteral("OK")});
    click(*chooser, QStringLiteral("Add"));
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("Do you want create a new year.. ?"), QStringLiteral("Are you Sure..... ?"),
                                    QStringLiteral("Enter Year  [ e.g. : 2009 ]"),
                                    QStringLiteral("Company For Year %1 is Crated").arg(fyStart)}));
    const int yearRow = rowShowing(chooser->Listyear, QString::number(fyStart));
    ASSERT_GE(yearRow, 0);
    // Opening the year may destroy the chooser, and a QPointer turns null then. The wait below
    // accepts either a destroyed or a hidden chooser.
    const QPointer<CompanySet> chooserShown = chooser;
    toFront(*chooser);
    doubleClickRow(chooser->Listyear, yearRow);
    ASSERT_TRUE(waitUntil([&] { return !chooserShown || !chooserShown->isVisible(); }));
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Shree Ambica Traders"))) << main->windowTitle().toStdString();
    EXPECT_TRUE(main->windowTitle().contains(fy)) << main->windowTitle().toStdString();
    // SetUp closed this connection, so finding it open means that the double-click opened the
    // year.
    ASSERT_TRUE(MainConn.isOpen());
    // These ledgers come with the new year and are not typed in by the test. LS and the three tax
    // ledgers are picked by name or code in the steps below.
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select AC_CODE, AC_NAME from Master where AC_CODE in ('CASH A/C', 'LS', "
                                                "'LP', 'CGST A/C', 'SGST A/C', 'IGST A/C') order by AC_CODE")),
              (QStringList{"CASH A/C|CASH ACCOUNT", "CGST A/C|CGST ACCOUNT", "IGST A/C|IGST ACCOUNT", "LP|LOCAL PURCHASE",
                           "LS|LOCAL SALE", "SGST A/C|SGST ACCOUNT"}));

    QAction *companySet = entry({QStringLiteral("Master Entry"), QStringLiteral("Company Set")});
    ASSERT_NE(companySet, nullptr);
    EXPECT_EQ(companySet->shortcut().toString(), QStringLiteral("F12"));

    // 3. The groups: those of the installation, then three more.
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select Ct_Name from Category order by AutoTrNo")),
              (QStringList{"SUNDRY DEBTORS", "CASH IN HAND", "LOANS & ADVANCES (ASSETS)", "SALES ACCOUNTS",
                           "PURCHASE ACCOUNTS", "DEPRECIATION", "DUTIES & TAXES", "DEPOSITS (ASSETS)", "INVENTORY",
                           "INDIRECT EXPENSES"}));
    // The number in front of the choice is what is stored: "06 - Balance Sheet Assets" becomes
    // BalFlag 6 and "05 - Balance Sheet Liabilities" becomes 5. BANK is the group the bank ledger
    // needs in step 4.
    ASSERT_TRUE(work({QStringLiteral("Master Entry"), QStringLiteral("Account Master"), QStringLiteral("Group Master")},
                     QStringLiteral("Ctrl+G"), [&](QWidget &w) {
        const char *groups[][3] = {{"BANK", "BANK ACCOUNTS", "06 - Balance Sheet Assets"},
                                   {"CAP", "CAPITAL ACCOUNT", "05 - Balance Sheet Liabilities"},
                                   {"SC", "SUNDRY CREDITORS", "05 - Balance Sheet Liabilities"}};
        for (const auto &g : groups) {
            click(w, QStringLiteral("Add"));
            type(w, QStringLiteral("Group Code"), QString::fromLatin1(g[0]));
            type(w, QStringLiteral("Group Name"), QString::fromLatin1(g[1]));
            choose(w, QStringLiteral("Group Related To ?"), QString::fromLatin1(g[2]));
            click(w, QStringLiteral("Save"));
        }
        escape(w);
    }));
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select Ct_Code, Ct_Name, BalFlag from Category where Ct_Code in ('BANK', 'CAP', 'SC') "
                                            "order by Ct_Code")),
              (QStringList{"BANK|BANK ACCOUNTS|6", "CAP|CAPITAL ACCOUNT|5", "SC|SUNDRY CREDITORS|5"}));

    // 4. The ledgers: a bank and a customer.
    ASSERT_TRUE(work({QStringLiteral("Master Entry"), QStringLiteral("Ledger Master")}, QStringLiteral("F1"), [&](QWidget &w) {
        const char *ledgers[][4] = {{"SBI", "State Bank", "BANK ACCOUNTS", "B"}, {"C001", "Mehta Stores", "SUNDRY DEBTORS", "R"}};
        for (const auto &l : ledgers) {
            click(w, QStringLiteral("Add"));
            type(w, QStringLiteral("Party Code"), QString::fromLatin1(l[0]));
            type(w, QStringLiteral("Party Name"), QString::fromLatin1(l[1]));
            pickWithF10(boxOf(&w, QStringLiteral("Group (F10)")), QString::fromLatin1(l[2]));
            type(w, QStringLiteral("(B)ank/(C)ash/(R)eceivable/(P)ayabal/C(O)mmon"), QString::fromLatin1(l[3]));
            click(w, QStringLiteral("Save"));
        }
        escape(w);
    }));
    // Groups are stored in the master database and ledgers in the year database, hence the join
    // across the two. It is an inner join, so a ledger saved without a valid group would be absent
    // from the result and fail the check.
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select m.AC_CODE, m.AC_NAME, c.Ct_Name, m.FLGTYPE from Master m join `%1`.Category c "
                                                "on c.AutoTrNo = m.CT_CODE where m.AC_CODE in ('SBI', 'C001') order by m.AC_CODE")
                                     .arg(dbs().masterName())),
              (QStringList{"C001|Mehta Stores|SUNDRY DEBTORS|R", "SBI|State Bank|BANK ACCOUNTS|B"}));

    // 5. A bill series.
    ASSERT_TRUE(work({QStringLiteral("Master Entry"), QStringLiteral("Trading Master"), QStringLiteral("Bill Serires")},
                     QString(), [&](QWidget &w) {
        click(w, QStringLiteral("Add"));
        type(w, QStringLiteral("Bill Series Entry"), QStringLiteral("A"));
        click(w, QStringLiteral("Save"));
        // The box keeps what was typed, and the counter names the series.
        EXPECT_EQ(qobject_cast<QLineEdit *>(boxOf(&w, QStringLiteral("Bill Series Entry")))->text(), QStringLiteral("A"));
        escape(w);
    }));
    // There is no where clause, so this also proves that Save wrote just one series. Its letter
    // returns in the first bill number, A0001.
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select Srno from billsrno")), QStringList{QStringLiteral("A")});
    // Opened again, the window shows the latest series.
    ASSERT_TRUE(work({QStringLiteral("Master Entry"), QStringLiteral("Trading Master"), QStringLiteral("Bill Serires")},
                     QString(), [&](QWidget &w) {
        EXPECT_EQ(qobject_cast<QLineEdit *>(boxOf(&w, QStringLiteral("Bill Series Entry")))->text(), QStringLiteral("A"));
        EXPECT_EQ(labelOf(&w, QStringLiteral("No Record")), nullptr);
        escape(w);
    }));

    // 6. A GST rate.
    ASSERT_TRUE(work({QStringLiteral("Master Entry"), QStringLiteral("Trading Master"), QStringLiteral("GST Rate Mast")},
                     QString(), [&](QWidget &w) {
        // Add by its key; Enter takes the code and moves on to the name.
        toFront(w);
        // This window is worked by keys alone up to the name, to check the focus after each one;
        // the other masters are started by clicking Add.
        key(Qt::Key_A, Qt::AltModifier);
        QWidget *code = boxOf(&w, QStringLiteral("Code"));
        ASSERT_TRUE(waitUntil([code] { return code->hasFocus(); })) << "Add left the focus out of Code";
        QTest::keyClicks(code, QStringLiteral("G18"));
        key(Qt::Key_Return);
        QWidget *name = boxOf(&w, QStringLiteral("Name"));
        ASSERT_TRUE(waitUntil([name] { return name->hasFocus(); })) << "Enter left the focus in Code";
        QTest::keyClicks(name, QStringLiteral("GST 18%"));
        key(Qt::Key_Return);
        // Read again after the focus has moved on, so a box that cleared or changed its text on
        // Enter would be caught.
        EXPECT_EQ(qobject_cast<QLineEdit *>(code)->text(), QStringLiteral("G18"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(name)->text(), QStringLiteral("GST 18%"));
        const char *rows[][3] = {{"CGST %", "9", "CGST ACCOUNT"}, {"SGST %", "9", "SGST ACCOUNT"}, {"IGST %", "18", "IGST ACCOUNT"}};
        // The ledger box is found by two captions, the row's and the column's, because "Ledger
        // Name" alone would not tell the three rows apart.
        for (const auto &r : rows) {
            type(w, QString::fromLatin1(r[0]), QString::fromLatin1(r[1]));
            pickWithF10(boxOf(&w, QString::fromLatin1(r[0]), QStringLiteral("Ledger Name")), QString::fromLatin1(r[2]));
        }
        click(w, QStringLiteral("Save"));
        escape(w);
    }));
    // The three left joins follow the order of the rows typed in: CGST, SGST, IGST. Being left
    // joins, they keep the rate's row when a ledger is not linked, so the failure message shows
    // which one is absent.
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select f.Code, f.Name, f.TPer1, f.TPer2, f.TPer3, c.AC_NAME, s.AC_NAME, "
                                                "i.AC_NAME from FormMast f left join Master c on c.AutoTrNo = f.Party_Autotrno "
                                                "left join Master s on s.AutoTrNo = f.Party_Autotrno1 left join Master i on "
                                                "i.AutoTrNo = f.Party_Autotrno2 where f.Code = 'G18'")),
              QStringList{QStringLiteral("G18|GST 18%|9.000|9.000|18.000|CGST ACCOUNT|SGST ACCOUNT|IGST ACCOUNT")});

    // 7. An item.
    ASSERT_TRUE(work({QStringLiteral("Master Entry"), QStringLiteral("Trading Master"), QStringLiteral("Item Master")},
                     QStringLiteral("Ctrl+I"), [&](QWidget &w) {
        click(w, QStringLiteral("Add"));
        type(w, QStringLiteral("Item Code"), QStringLiteral("T01"));
        type(w, QStringLiteral("Item Name"), QStringLiteral("Steel Tumbler"));
        type(w, QStringLiteral("HSN No"), QStringLiteral("7323"));
        // The item takes its tax from the rate of step 6, which is how the invoice below arrives
        // at its tax without a percentage being typed.
        pickWithF10(boxOf(&w, QStringLiteral("GST Code")), QStringLiteral("G18"));
        type(w, QStringLiteral("Sale Rate"), QStringLiteral("500"));
        click(w, QStringLiteral("Save"));
        // The box shows two decimals after saving, while the column checked below holds three.
        EXPECT_EQ(qobject_cast<QLineEdit *>(boxOf(&w, QStringLiteral("Sale Rate")))->text(), QStringLiteral("500.00"));
        escape(w);
    }));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select i.ItemCode, i.ItemDesc, i.HSNNo, f.Code, i.OpRate from ItemMaster i "
                                                "left join FormMast f on f.AutoTrNo = i.GSTAuto")),
              QStringList{QStringLiteral("T01|Steel Tumbler|7323|G18|500.000")});

    // 8. The first invoice: two tumblers at 500.
    ASSERT_TRUE(work({QStringLiteral("Trading Entry"), QStringLiteral("Sales Entry")}, QStringLiteral("F4"), [&](QWidget &w) {
        click(w, QStringLiteral("Add"));
        auto *billNo = qobject_cast<QLineEdit *>(boxOf(&w, QStringLiteral("Bill No")));
        ASSERT_NE(billNo, nullptr);
        // The number is proposed as soon as Add is pressed: series A and the first number of an
        // empty year.
        EXPECT_EQ(billNo->text(), QStringLiteral("A0001"));
        auto *date = qobject_cast<QLineEdit *>(boxOf(&w, QStringLiteral("Bill Date")));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->text(), today.toString(QStringLiteral("dd/MM/yyyy")));
        auto *gstType = qobject_cast<QComboBox *>(boxOf(&w, QStringLiteral("GST Type")));
        ASSERT_NE(gstType, nullptr);
        EXPECT_EQ(gstType->currentText(), QStringLiteral("GST"));
        type(w, QStringLiteral("Ac Code"), QStringLiteral("LS"));
        type(w, QStringLiteral("Party Code"), QStringLiteral("C001"));
        auto *grid = w.findChild<QTableView *>(QStringLiteral("TDB1"));
        ASSERT_NE(grid, nullptr);
        // Finds a column by its visible heading and gives its cell in the first row. Hidden
        // columns are skipped, since an operator could not click them; an unknown heading gives an
        // invalid index, which the ASSERT in the loop catches.
        auto cellOf = [grid](const QString &heading) {
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c)
                    && grid->model()->headerData(c, Qt::Horizontal).toString().trimmed() == heading)
                    return grid->model()->index(0, c);
            return QModelIndex();
        };
        const std::pair<const char *, const char *> cells[] = {{"Item Code *", "T01"}, {"Qty", "2"}, {"Rate", "500"}};
        for (const auto &[heading, text] : cells) {
            const QModelIndex cell = cellOf(QString::fromLatin1(heading));
            ASSERT_TRUE(cell.isValid()) << heading;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            // The focus widget is asked for again at each character, because typing into a cell
            // can open an editor that takes over the focus.
            for (const char c : QByteArray(text))
                QTest::keyClick(QApplication::focusWidget(), c);
            key(Qt::Key_Return);
        }
        click(w, QStringLiteral("Save"));
        // The invoice's print; Esc leaves the print, and the invoice's window stays.
        bool printed = false;
        // Set before Alt+U is pressed. It may write to the local flag by reference because the
        // print runs inside that key press, and the flag is read after it.
        WidgetDriver::inNextModal([&](QWidget *viewer) {
            printed = qobject_cast<RepForm *>(viewer) != nullptr;
            waitUntil([viewer] { return viewer->isActiveWindow(); });
            key(Qt::Key_Escape);
            EXPECT_FALSE(viewer->isVisible()) << "Esc left the print open";
            if (viewer->isVisible())
                static_cast<QDialog *>(viewer)->reject();
        });
        toFront(w);
        key(Qt::Key_U, Qt::AltModifier);
        EXPECT_TRUE(printed);
        EXPECT_TRUE(w.isVisible()) << "Esc in the print closed the invoice's window";
        escape(w);
    }));
    // Two at 500 make 1000; CGST and SGST at 9% add 90 each, which gives 1180.00. Without a where
    // clause the query also proves that this is the only invoice.
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select h.BillNo, p.AC_CODE, a.AC_CODE, h.NetAmount from Inv_Mast h join Master p "
                                                "on p.AutoTrNo = h.PartyAuto join Master a on a.AutoTrNo = h.AcAuto")),
              QStringList{QStringLiteral("A0001|C001|LS|1180.00")});

    // 9. The first receipt: 500 from Mehta Stores into State Bank.
    ASSERT_TRUE(work({QStringLiteral("Account Entry"), QStringLiteral("Bank Receipt Entry")}, QString(), [&](QWidget &w) {
        click(w, QStringLiteral("Add"));
        // The bank is picked from its F10 list, while the customer below is typed by name. Both
        // ledgers come from step 4.
        pickWithF10(boxOf(&w, QStringLiteral("Bank Name")), QStringLiteral("State Bank"));
        type(w, QStringLiteral("Ledger Name"), QStringLiteral("Mehta Stores"));
        type(w, QStringLiteral("Amount"), QStringLiteral("500"));
        click(w, QStringLiteral("Save"));
        escape(w);
    }));

    // 10. The books: the closing trial balance.
    QStringList lines;
    ASSERT_TRUE(work({QStringLiteral("Account Report"), QStringLiteral("Final Accounts"), QStringLiteral("Trial Balance"),
                      QStringLiteral("Closing")},
                     QString(), [&](QWidget &w) {
        // The View click does not return until the report is closed, so the handler that reads and
        // closes it has to be waiting already.
        WidgetDriver::inNextModal([&](QWidget *viewer) {
            auto *report = qobject_cast<RepForm *>(viewer);
            ASSERT_NE(report, nullptr) << viewer->metaObject()->className();
            waitUntil([report] { return report->viewer()->document() != nullptr && report->isActiveWindow(); });
            // The lines are copied out while the viewer is open, because the document is reached
            // through it and need not outlive it.
            if (const ReportDocument *doc = report->viewer()->document())
                lines = printedLines(*doc);
            key(Qt::Key_Escape);
            EXPECT_FALSE(report->isVisible()) << "Esc left the report open";
            if (report->isVisible())
                report->reject();
        });
        click(w, QStringLiteral("View"));
        // The final accounts dialog stays for further Views.
        EXPECT_TRUE(w.isVisible()) << "Esc in the report closed the final accounts dialog";
        escape(w);
    }));
    const QString all = lines.join(u'\n');
    // The credits are 1000 for the sale and 90 for each tax, 1180 in all. The debits are the
    // customer's 1180 less the 500 received, 680, and the 500 now in the bank, again 1180. On a
    // failure the whole report is printed with the message.
    EXPECT_EQ(lineOf(lines, QStringLiteral("LS ")), QStringLiteral("LS LOCAL SALE 1000.00")) << all.toStdString();
    EXPECT_EQ(lineOf(lines, QStringLiteral("CGST A/C ")), QStringLiteral("CGST A/C CGST ACCOUNT 90.00")) << all.toStdString();
    EXPECT_EQ(lineOf(lines, QStringLiteral("SGST A/C ")), QStringLiteral("SGST A/C SGST ACCOUNT 90.00")) << all.toStdString();
    EXPECT_EQ(lineOf(lines, QStringLiteral("C001 ")), QStringLiteral("C001 Mehta Stores 680.00")) << all.toStdString();
    EXPECT_EQ(lineOf(lines, QStringLiteral("SBI ")), QStringLiteral("SBI State Bank 500.00")) << all.toStdString();
    EXPECT_EQ(lineOf(lines, QStringLiteral("Grand Total")), QStringLiteral("Grand Total 1180.00 1180.00")) << all.toStdString();
}

// The first start of a fresh installation: the company master that opens after the
// login hands over to the chooser when its Exit is pressed, with Add for the year.
TEST_F(FirstDayTest, TheCompanyMasterAtTheFirstStartExitsToTheChooser)
{
    // Only the name is filled in here, so this also shows that the company can be saved without
    // address, state or GST number.
    WidgetDriver::inNextModal([&](QWidget *w) {
        waitUntil([w] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == w; });
        type(*w, QStringLiteral("Company Name"), QStringLiteral("Shree Ambica Traders"));
        click(*w, QStringLiteral("Save"));
        click(*w, QStringLiteral("Exit"));
        // Without the reject a master that stayed open would keep the test from going on until the
        // watchdog stepped in.
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) {
            ADD_FAILURE() << "Exit left the company master open";
            dialog->reject();
        }
    });
    main = std::make_unique<MDIForm1>(Conn, MainConn);
    main->show();
    CompanySet *chooser = shownChooser();
    ASSERT_NE(chooser, nullptr) << "no chooser after the company master's Exit";
    // One company exactly: Save stored it, and Exit did not store it again.
    EXPECT_EQ(chooser->Listcomp_name->count(), 1);
    EXPECT_NE(buttonOf(chooser, QStringLiteral("Add")), nullptr);
}
