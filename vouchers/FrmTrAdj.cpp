/*
 * Builds one window that serves two jobs and runs the one it was opened for. ReportPurpose, read
 * in the constructor, decides whether the tick boxes or the four range boxes are shown, and
 * viewClick() follows the same choice into renumber() or printRange(). For printing, boxLeft()
 * checks the type and the book as the focus moves on, and checkRange judges the four texts
 * together before the viewer opens. CheckOnLeave is the switch shared by the handlers: while it is
 * off, leaving a box raises no message.
 */
#include "FrmTrAdj.h"

#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "reports/RepForm.h"
#include "vouchers/FrmAchoice.h"
#include "vouchers/VoucherRenumbering.h"

#include <QApplication>

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QColor FocusBack(217, 214, 254);

// Ties the wait cursor to a scope. Qt stacks override cursors, so the destructor must pop exactly
// the one pushed here, and it does so too when the work inside throws.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The pick comes back through the static FrmAchoice::ChoiceResult, which Help_Proc() reads
// straight after the call. A replacement has to leave its answer there as well.
std::function<void(QWidget *)> FrmTrAdj::showChoice = [](QWidget *parent) {
    FrmAchoice list(parent);
    list.exec();
};
std::function<void(const ReportOpener &, QWidget *)> FrmTrAdj::showReport =
    [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };

FrmTrAdj::FrmTrAdj(Connection &year, QWidget *parent)
    : Form(parent), ReportOpener(year), year_(year)
{
    // Settled before the controls are built, since the heading and the visible controls depend on
    // it. A later change of ReportPurpose does not switch an open window.
    renumbering_ = ReportPurpose == QLatin1String("AdjustTran");
    setObjectName(QStringLiteral("FrmTrAdj"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(5600, 3510);
    setKeyPreview(true);
    setEscapeLeaves();

    Label1 = add<Label>(QStringLiteral("Label1"));
    Label1->setGeometryTwips(0, 0, 5600, 400);
    Label1->setText(renumbering_ ? QStringLiteral("Voucher Print") : QStringLiteral("Voucher Range"));
    Frame1 = add<Frame>(QStringLiteral("Frame1"));
    Frame1->setGeometryTwips(120, 450, 5360, 2300);
    Frame2 = add<Frame>(QStringLiteral("Frame2"), Frame1);
    Frame2->setGeometryTwips(60, 60, 5240, 2180);

    // One row per box, 480 twips apart: the tops run 200, 680, 1160 and 1640. Boxes 0 and 1 hold
    // short codes, while 2 and 3 hold the numbers and are therefore wider and right-aligned.
    const char *captions[4] = {"Transaction Type ", "Document Type ", "Voucher From ", "Voucher To"};
    for (int i = 0; i < 4; ++i) {
        Label *l = add<Label>(QStringLiteral("Label2"), Frame2, i);
        l->setText(QString::fromLatin1(captions[i]));
        l->setGeometryTwips(200, 200 + i * 480, 2000, 330);
        labels_.insert(i, l);
        TextBox *t = add<TextBox>(QStringLiteral("Text1"), Frame2, i);
        t->setGeometryTwips(2300, 200 + i * 480, i < 2 ? 700 : 1500, 330);
        t->setTabIndex(i);
        if (i >= 2)
            t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text_.insert(i, t);
    }
    // The box numbers have gaps, and they are the numbers VoucherRenumbering::typeOfBox is asked
    // with, so a caption must stay with its number. The position on the window comes from the row
    // counter instead: box 8 stands in the fifth row, at 150 + 4 * 330 = 1470.
    const struct {
        int box;
        const char *caption;
    } checks[] = {{0, "Bank &Receipt"}, {1, "Cas&h Receipt"}, {4, "Bank Pa&yement"}, {5, "C&ash Payment"}, {8, "&Multiple J/v"}};
    // Nine boxes are made although five get a caption, because renumber() walks 0 to 8 and uses
    // each pointer without a test. The uncaptioned ones stay hidden.
    for (int box = 0; box < 9; ++box) {
        CheckBox *c = add<CheckBox>(QStringLiteral("Check1"), Frame1, box);
        c->hide();
        checks_.insert(box, c);
    }
    int row = 0;
    for (const auto &c : checks) {
        Check1(c.box)->setText(QString::fromLatin1(c.caption));
        Check1(c.box)->setGeometryTwips(300, 150 + row * 330, 2500, 300);
        Check1(c.box)->setTabIndex(10 + row);
        ++row;
    }
    Transfer = add<OptionButton>(QStringLiteral("Transfer"), Frame1);
    Transfer->setGeometryTwips(300, 1850, 300, 300);
    // A radio button that stands alone and is auto-exclusive cannot be switched off again in Qt,
    // neither by a click nor by setValue(false). Here it has to work as a plain on/off mark.
    Transfer->setAutoExclusive(false);
    Label3 = add<Label>(QStringLiteral("Label3"), Frame1);
    Label3->setText(QStringLiteral("Do you want to &transfer sub Trno.for BR/CR/CP ??"));
    Label3->setGeometryTwips(650, 1850, 4650, 300);
    CmdOk = add<CommandButton>(QStringLiteral("CmdOk"));
    CmdOk->setText(QStringLiteral("&View"));
    CmdOk->setGeometryTwips(1300, 2800, 1300, 400);
    CmdOk->setTabIndex(20);
    CmdCancel = add<CommandButton>(QStringLiteral("CmdCancel"));
    CmdCancel->setText(QStringLiteral("C&lose"));
    CmdCancel->setGeometryTwips(2800, 2800, 1300, 400);
    CmdCancel->setTabIndex(21);
    Label4 = add<Label>(QStringLiteral("Label4"));
    Label4->setGeometryTwips(0, 3300, 5600, 210);

    for (int i = 0; i < 4; ++i) {
        TextBox *t = Text1(i);
        if (i < 2)
            t->setMaxLength(i == 0 ? 2 : 10);
        connect(t, &TextBox::gotFocus, this, [t] {
            t->setBackColor(FocusBack);
            Select_Active_Text();
        });
        connect(t, &TextBox::keyDown, this, [this, i](int &key, int) {
            if (key == KeyCode::F10) {
                key = 0;
                // The check is off while the lookup is open, so that a box still empty or half
                // typed is not refused when the focus moves to the list and back.
                CheckOnLeave = false;
                Help_Proc(i);
                CheckOnLeave = true;
            } else if (key == KeyCode::Return) {
                key = 0;
                Form::sendTab();
            }
        });
        connect(t, &TextBox::keyPress, this, [i](int &key) {
            if (i < 2) {
                // Codes are turned to capitals as they are typed. In the two number boxes the
                // other branch lets digits through, and key 8, the backspace, without which a
                // digit could not be taken back.
                key = QChar(key).toUpper().unicode();
            } else if (key != 8 && (key < '0' || key > '9')) {
                key = 0;
            }
        });
        // No focus widget, or one outside this window, means the operator went elsewhere. The box
        // is then not checked, so switching windows raises no message.
        connect(t, &TextBox::lostFocus, this, [this, i] {
            QWidget *to = QApplication::focusWidget();
            if (!to || !isAncestorOf(to))
                return;
            boxLeft(i, to);
        });
    }
    connect(Label3, &Label::click, this, [this] { Transfer->setValue(!Transfer->value()); });
    connect(CmdOk, &QPushButton::clicked, this, [this] { viewClick(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    // Off until here by its initial value, so nothing that happens while the window is being built
    // can start a leave check.
    CheckOnLeave = true;
    // Frame2 lies over Frame1, where the tick boxes are. Renumbering hides it and shows the
    // captioned boxes; printing leaves it in place, and the tick boxes stay hidden as they were
    // made.
    if (renumbering_) {
        setWindowTitle(QStringLiteral("Adjust Transaction No. "));
        Frame2->hide();
        for (const auto &c : checks) {
            Check1(c.box)->show();
            Check1(c.box)->setValue(0);
        }
        Transfer->show();
        Transfer->setValue(false);
        Label3->show();
    } else {
        setWindowTitle(QStringLiteral("Print Voucher "));
        Transfer->hide();
        Label3->hide();
    }
}

// Looks a range box up by the name a report asks for, so "Text1(2)" gives the first voucher
// number. An unknown name gives a null string.
QString FrmTrAdj::controlText(const QString &name) const
{
    for (int i = 0; i < 4; ++i)
        if (name == QStringLiteral("Text1(%1)").arg(i))
            return Text1(i)->text();
    return QString();
}

// Returns true when the focus may move on. Close is let through first, so a wrong text cannot hold
// the operator in the window. The number boxes have no check of their own here; checkRange judges
// them at View.
bool FrmTrAdj::boxLeft(int index, QWidget *to)
{
    if (to == CmdCancel)
        return true;
    Text1(index)->setBackColor(Qt::white);
    if (!CheckOnLeave)
        return true;
    VoucherRenumbering::RangeCheck check;
    if (index == 0) {
        check = VoucherRenumbering::typeOnLeave(Text1(0)->text());
    } else if (index == 1) {
        try {
            if (!VoucherRenumbering::bookKnown(year_, Text1(1)->text()))
                check = {QStringLiteral("Document Type Not valid... Press <F10>"), 1};
        } catch (const DbError &e) {
            // A failed query counts as a refusal: its description is shown and the focus goes back
            // to the box, as with an unknown book.
            check = {e.description(), 1};
        }
    }
    if (check.passed())
        return true;
    msgBox(check.message, Msg::Information, Title);
    Text1(index)->setFocus();
    return false;
}

// Box 0 picks from the choice window and box 1 from the document types; the number boxes have no
// lookup. A lookup closed without a pick empties the book box.
void FrmTrAdj::Help_Proc(int index)
{
    if (index == 0) {
        FrmAchoice::ChoiceKind = QStringLiteral("TRANSTYPE");
        showChoice(this);
        Text1(0)->setText(FrmAchoice::ChoiceResult);
        return;
    }
    if (index != 1)
        return;
    // With no document type stored there is nothing to list, so the key does nothing.
    try {
        if (year_.scalar(QStringLiteral("SELECT COUNT(*) FROM Documast")).toString() == QLatin1String("0"))
            return;
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Information, Title);
        return;
    }
    LookupRequest request;
    request.query = QStringLiteral(
        "select code as Doc_Code, name as Doc_Name, ac_code as 'A/c_Code' from documast order by code");
    request.keyColumn = QStringLiteral("Doc_Code");
    // The document types are the open year's (counted on year_ above); without a
    // connection word the lookup had no list to show.
    request.connection = QStringLiteral("MainConn");
    const std::optional<LookupPick> pick = openLookup(request, this);
    Text1(1)->setText(pick ? pick->result : QString());
}

void FrmTrAdj::viewClick()
{
    if (renumbering_)
        renumber();
    else
        printRange();
}

// The window passes itself as the ReportOpener, so the boxes must hold the checked texts when the
// viewer opens. A database failure or a refused range ends here with a message and no report.
void FrmTrAdj::printRange()
{
    ReportName = QStringLiteral("PrintVoue");
    VoucherRenumbering::RangeCheck check;
    try {
        check = VoucherRenumbering::checkRange(year_, Text1(0)->text(), Text1(1)->text(), Text1(2)->text(),
                                               Text1(3)->text());
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Information, Title);
        return;
    }
    if (!check.passed()) {
        // The focus is moved by the window itself here, to the box checkRange names as wrong. The
        // leave checks are off meanwhile so that one refusal does not start a second message.
        CheckOnLeave = false;
        msgBox(check.message, Msg::Information, Title);
        Text1(check.box)->setFocus();
        CheckOnLeave = true;
        return;
    }
    showReport(*this, this);
}

// Collects the types of the ticked boxes in box order, passing over a box that has no type. The
// result carries its own message, shown whatever the outcome.
void FrmTrAdj::renumber()
{
    QStringList types;
    for (int box = 0; box < 9; ++box)
        if (Check1(box)->value() == 1 && !VoucherRenumbering::typeOfBox(box).isEmpty())
            types << VoucherRenumbering::typeOfBox(box);
    VoucherRenumbering::Result result;
    {
        // The inner block ends before the message box, so the wait cursor is gone by the time the
        // operator has to answer.
        BusyCursor busy;
        result = VoucherRenumbering::renumber(year_, YearContext::current().user, types, Transfer->value());
    }
    msgBox(result.message, Msg::Information, Title);
    if (result.outcome == VoucherRenumbering::Outcome::NothingTicked) {
        Check1(0)->setFocus();
        return;
    }
    // The ticks are cleared after a finished run, so a second View does not number the same types
    // again. After another outcome they stay for a new try.
    if (result.outcome == VoucherRenumbering::Outcome::Done)
        for (int box = 0; box < 9; ++box)
            Check1(box)->setValue(0);
}
