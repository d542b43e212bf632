// After Save a window shows the document as it is stored, every figure and name
// included: each trading window and both voucher windows, opened through the menu
// bar by keys on a stored document, Edit and Save by their keys while another
// workstation renames the party and posts to it. What the window then shows is
// what it shows when opened afresh on the same document.

#include "common/Globals.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "startup/MDIForm1.h"
#include "startup/MenuEntries.h"
#include "startup/WindowOpeners.h"
#include "tests/reports/ClosingChain.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using WidgetDriver::waitUntil;

// "Do You want to exit ?" (Esc in an entry window) answered Yes; every other box
// with its default button.
class OperatorMessages : public ScriptedMessages {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        if (prompt.trimmed().startsWith(QLatin1String("Do You want to exit ?")))
            queueAnswer(Msg::Yes);
        return ScriptedMessages::messageBox(prompt, style, title);
    }
};

// Everything the window shows: each box's and label's text (the record's boxes,
// the names and balances beside them), and the cells of its grids.
QStringList shown(QWidget *window)
{
    QStringList out;
    if (auto *form = qobject_cast<Form *>(window)) {
        for (ControlBase *c : form->controls()) {
            if (!c->asWidget()->isVisibleTo(window))
                continue;
            QString name = c->asWidget()->objectName();
            if (c->index() >= 0)
                name += QStringLiteral("(%1)").arg(c->index());
            QWidget *w = c->asWidget();
            QString text;
            if (auto *box = qobject_cast<TextBox *>(w))
                text = box->text();
            else if (auto *label = qobject_cast<Label *>(w))
                text = label->text();
            else if (auto *combo = qobject_cast<ComboBox *>(w))
                text = combo->currentText();
            else if (auto *date = qobject_cast<MaskedDateBox *>(w))
                text = date->text();
            else
                continue;
            out << name + u'=' + text.trimmed();
        }
    }
    for (QTableView *grid : window->findChildren<QTableView *>()) {
        if (!grid->isVisibleTo(window) || !grid->model())
            continue;
        const QAbstractItemModel *m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    cells << m->index(r, c).data().toString().trimmed();
            out << grid->objectName() + QStringLiteral("[%1]=").arg(r) + cells.join(u'|');
        }
    }
    return out;
}

// Presses the window's button of that caption by its Alt key, as the operator does.
void pressByKey(QWidget *window, const QString &caption)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        QString text = b->text();
        const int amp = int(text.indexOf(u'&'));
        if (b->window() != window || !b->isVisible() || amp < 0 || amp + 1 >= text.size())
            continue;
        if (text.remove(u'&').trimmed().compare(caption, Qt::CaseInsensitive) != 0)
            continue;
        EXPECT_TRUE(b->isEnabled()) << caption.toStdString() << " on " << window->objectName().toStdString();
        const QChar letter = b->text().at(amp + 1).toUpper();
        QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
                              ? QApplication::focusWidget()
                              : window;
        QTest::keyClick(target, Qt::Key(letter.unicode()), Qt::AltModifier);
        QCoreApplication::processEvents();
        return;
    }
    ADD_FAILURE() << "no button " << caption.toStdString() << " on " << window->objectName().toStdString();
}

// Whether the window's button of that caption is shown and can be pressed.
bool canPress(QWidget *window, const QString &caption)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->window() == window && b->isVisible() && b->text().remove(u'&').trimmed().compare(caption, Qt::CaseInsensitive) == 0)
            return b->isEnabled();
    return false;
}

class AfterSaveTest : public MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        messages = std::make_shared<OperatorMessages>();
        installMessageSink(messages);
        ledgers();
        showMainWindow();
    }

    // The ledgers, a GST rate with its ledgers, an item and a bill series.
    void ledgers()
    {
        tradingMasters();
        bank = ledger("SBI", "State Bank", 22, "B");
        party = ledger("C001", "Mehta Stores", 4, "R");
    }

    // The window of the menu entry opened through the menu bar by keys; the act
    // runs on it once it has the focus, and Esc leaves it.
    void work(const char *entryName, const std::function<void(QWidget &)> &act)
    {
        openByKeys(entryName, act, LeftOpen::EscapeCloses);
    }

    std::shared_ptr<OperatorMessages> messages;
    int bank = 0, party = 0;
};

}  // namespace

TEST_F(AfterSaveTest, EachWindowShowsTheStoredDocumentAfterSave)
{
    const YearContext context = YearContext::current();
    const QDate date(2024, 8, 20);
    const struct {
        const char *entry;
        std::function<void()> store;
        // The label that shows the party's balance, where the window has one.
        const char *balance;
    } cases[] = {
        {"mnuGSTSalesEntry",
         [&] { ClosingChain::trade(MainConn, context, SalesKinds::invoiceGst(), 1, 2, party, ledgerId("LS"), "2", date, "A"); },
         "PartyCLBal"},
        {"mnuGSTSalesEntryWithTax",
         [&] { ClosingChain::trade(MainConn, context, SalesKinds::invoiceGstRev(), 1, 2, party, ledgerId("LS"), "2", date, "A"); },
         "PartyCLBal"},
        {"mnuGSTSalesEntryWithTaxCess",
         [&] { ClosingChain::trade(MainConn, context, SalesKinds::invoiceGstRevCess(), 1, 2, party, ledgerId("LS"), "2", date, "A"); },
         "PartyCLBal"},
        {"mnuGSTPuyrchaseEnt",
         [&] { ClosingChain::trade(MainConn, context, PurchaseKinds::purchaseGst(), 1, 2, party, ledgerId("LP"), "2", date, {}, "S/1"); },
         nullptr},
        {"mnuGSTPuyrchaseEntCess",
         [&] { ClosingChain::trade(MainConn, context, PurchaseKinds::purchaseGstCess(), 1, 2, party, ledgerId("LP"), "2", date, {}, "S/2"); },
         nullptr},
        {"mnuDebitNoteGST",
         [&] { ClosingChain::trade(MainConn, context, NoteKinds::debitGst(), 1, 2, party, ledgerId("LP"), "1", date); },
         nullptr},
        {"mnuCreditNoteGST",
         [&] { ClosingChain::trade(MainConn, context, NoteKinds::creditGst(), 1, 2, party, ledgerId("LS"), "1", date); },
         nullptr},
        {"mnuBKRecEntry", [&] { ClosingChain::singleLine(MainConn, context, "frmBR", bank, party, "500", "2024-09-10"); },
         nullptr},
        {"mnuBankPaymentEntry", [&] { ClosingChain::singleLine(MainConn, context, "frmBP", bank, party, "300", "2024-09-11"); },
         nullptr},
        {"tranmnu", [&] { ClosingChain::voucher(MainConn, context, "BR", bank, {{party, "700", "C"}}, "12/09/2024"); },
         nullptr},
    };
    int round = 0;
    for (const auto &c : cases) {
        ++round;
        c.store();
        const QString renamed = QStringLiteral("Mehta Stores %1").arg(round);
        QStringList afterSave, afresh;
        work(c.entry, [&](QWidget &w) {
            pressByKey(&w, QStringLiteral("Edit"));
            EXPECT_TRUE(canPress(&w, QStringLiteral("Save"))) << c.entry << ": Edit left Save shut";
            // Meanwhile another workstation renames the party and posts to it.
            OtherWorkstation other;
            other.connection().execute(QStringLiteral("UPDATE Master SET AC_NAME = '%1', CL_BAL = CL_BAL + 1000 WHERE AutoTrNo = %2")
                                           .arg(renamed)
                                           .arg(party));
            pressByKey(&w, QStringLiteral("Save"));
            // Saved, the window browses again: Edit is offered, Save is not.
            EXPECT_TRUE(canPress(&w, QStringLiteral("Edit"))) << c.entry << ": still editing after Save";
            EXPECT_FALSE(canPress(&w, QStringLiteral("Save"))) << c.entry << ": still editing after Save";
            afterSave = shown(&w);
        });
        work(c.entry, [&](QWidget &w) { afresh = shown(&w); });
        EXPECT_EQ(afterSave, afresh) << c.entry << "\n" << messages->prompts().join(u'/').toStdString();
        // The party's name as it now stands is on the screen after Save.
        EXPECT_TRUE(afterSave.join(u'\n').contains(renamed)) << c.entry << "\n" << afterSave.join(u'\n').toStdString();
        if (c.balance) {
            const QString stored =
                MainConn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = %1").arg(party)).toString();
            const QString line = afterSave.filter(QString::fromLatin1(c.balance) + u'=').value(0);
            ASSERT_FALSE(line.isEmpty()) << c.entry;
            EXPECT_EQ(Decimal::fromText(line.section(u'=', 1).remove(u',')).toString(2), Decimal::fromText(stored).toString(2))
                << c.entry << ": " << line.toStdString();
        }
        messages->clear();
    }
}
