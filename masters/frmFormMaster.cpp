/*
 * Builds the window for the VAT-period forms and keeps its entry rules: three tax components, each
 * with a Y/N switch, a percent, a display name and a ledger account. The switches form a cascade,
 * in which turning one off empties and disables the percents that depend on it. Changes in the
 * percents flow into workOutTotal, which writes the bound total label, but only while a record is
 * being added or edited. Text boxes and switches are numbered separately, so txt(2) and cbo(2)
 * belong to different components.
 */
#include "frmFormMaster.h"

#include "common/FormState.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/NumberFormat.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "reports/RepForm.h"
#include "reports/ReportOpener.h"

// Printing goes through this replaceable function, which opens the report window by default. It
// may also be set empty, and print then opens nothing.
std::function<void(const ReportOpener &, QWidget *)> frmFormMaster::showReport =
    [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };

namespace {

// Separator characters for the link items: the first splits a type from its format, as in
// "DEC½0.00", the second a table from its column, as in "Master»Ac_Code".
const QChar Half(0x00BD);
const QChar Raquo(0x00BB);

}  // namespace

// The records live in the year database handed to the base class; the master connection is kept
// for the rights and the reports. Controls and handlers come first and formLoad last, since it
// wires the boxes made so far and opens the window.
frmFormMaster::frmFormMaster(Connection &master, Connection &year, QWidget *parent)
    : TaxFormWindow(TaxFormRules::Kind::VatForm, year, parent), master_(master)
{
    setObjectName(QStringLiteral("frmFormMaster"));
    setWindowTitle(QStringLiteral("FORM MASTER"));
    setSizeTwips(11600, 9600);

    auto *band = add<Label>(QStringLiteral("lblTitle"));
    band->setTag(QStringLiteral("T"));
    band->setText(QStringLiteral("FORM MASTER"));
    band->setAlignment(Qt::AlignCenter);
    band->setGeometryTwips(0, 0, 11600, 450);

    auto caption = [&](const QString &text, int left, int top, int width) {
        auto *l = add<Label>(QStringLiteral("Label1"));
        l->setText(text);
        l->setGeometryTwips(left, top, width, 300);
        return l;
    };
    const QString percent = QStringLiteral("DEC") + Half + QStringLiteral("0.00");
    // Made in tab order.
    caption(QStringLiteral("Code"), 200, 600, 1500);
    addText(0, QStringLiteral("Code"), QString(), 10)->setGeometryTwips(1800, 600, 1500, 330);
    caption(QStringLiteral("Name"), 200, 1000, 1500);
    addText(1, QStringLiteral("Name"), QString(), 100)->setGeometryTwips(1800, 1000, 5000, 330);
    caption(QStringLiteral("*"), 6850, 1000, 200);
    caption(QStringLiteral("Excise Y/N"), 7300, 600, 1500);
    addSwitch(4, QStringLiteral("ExciseFlg"))->setGeometryTwips(8900, 600, 800, 330);
    // switchBox is an index for cbo, while percentBox and displayBox are indexes for txt. The
    // first component thus uses cbo(0), txt(2) and txt(5).
    struct Component {
        const char *switchCaption, *percentCaption, *displayCaption, *flagColumn, *percentColumn, *displayColumn;
        int switchBox, percentBox, displayBox;
    };
    const Component components[3] = {
        {"STax Y/N", "Stax %", "Display Name 1", "TFlag1", "TPer1", "Disp_Name1", 0, 2, 5},
        {"Surcharge Y/N", "Surcharge %", "Display Name 2", "TFlag2", "TPer2", "Disp_Name2", 1, 3, 6},
        {"Higher ES Y/N", "Higher ES %", "Display Name 3", "TFlag3", "TPer3", "Disp_Name3", 2, 4, 7},
    };
    for (int i = 0; i < 3; ++i) {
        const Component &c = components[i];
        const int top = 1450 + i * 420;
        caption(QString::fromLatin1(c.switchCaption), 200, top, 1500);
        addSwitch(c.switchBox, QString::fromLatin1(c.flagColumn))->setGeometryTwips(1800, top, 800, 330);
        caption(QString::fromLatin1(c.percentCaption), 2750, top, 1200);
        TextBox *box = addText(c.percentBox, QString::fromLatin1(c.percentColumn), percent, 5);
        box->setGeometryTwips(4000, top, 1000, 330);
        if (i == 0)
            caption(QStringLiteral("*"), 5050, top, 200);
        caption(QString::fromLatin1(c.displayCaption), 5400, top, 1500);
        addText(c.displayBox, QString::fromLatin1(c.displayColumn), QString(), 100)->setGeometryTwips(6950, top, 4400, 330);
    }
    const char *accountColumns[3] = {"Party_Autotrno", "Party_Autotrno1", "Party_Autotrno2"};
    for (int k = 0; k < 3; ++k) {
        const int top = 2800 + k * 420;
        caption(accountCaption(k), 200, top, 1500);
        // Accounts 0 to 2 get boxes 8 to 10. The box and both labels carry the same column tag,
        // and their link items tell which value each one shows.
        addText(8 + k, QString::fromLatin1(accountColumns[k]), QStringLiteral("Master") + Raquo + QStringLiteral("Ac_Code"), 0)
            ->setGeometryTwips(1800, top, 1500, 330);
        caption(QStringLiteral("F10"), 3350, top, 400);
        addAccountLabels(k, QString::fromLatin1(accountColumns[k]), QStringLiteral("Master") + Raquo + QStringLiteral("Ac_Name"))
            ->setGeometryTwips(3800, top, 4000, 330);
    }
    caption(QStringLiteral("Calculation on Basic"), 200, 4080, 1900);
    addSwitch(5, QStringLiteral("Flat_CalcReq"))->setGeometryTwips(2150, 4080, 800, 330);
    caption(QStringLiteral("Total %"), 3000, 4080, 900);
    Tot_Per = add<Label>(QStringLiteral("Tot_Per"));
    // The tag binds the label to its column, so the total worked out on screen is also the value
    // kept with the record.
    Tot_Per->setTag(QStringLiteral("Tot_Per"));
    Tot_Per->setLinkItem(QStringLiteral("NUM"));
    Tot_Per->setText(QStringLiteral("0"));
    Tot_Per->setGeometryTwips(4000, 4080, 1000, 330);

    addButtons(4550);
    addList(100, 5650, 11400, 3800);

    for (int box : {2, 3, 4}) {
        TextBox *t = txt(box);
        // Text set by code should count as a change too, so the total follows when a switch
        // empties a percent box.
        connect(t, &TextBox::change, this, [this] { workOutTotal(); });
        connect(t, &TextBox::lostFocus, this, [this, t] {
            // The box is shown in its format once left, then the total follows.
            if (const auto value = Decimal::parse(t->text()))
                t->setText(formatNumber(*value, QStringLiteral("0.00")));
            // Called directly as well, so the total is brought up to date even when the formatting
            // left the text as it was.
            workOutTotal();
        });
    }
    // The switches act when the focus leaves them, not when their value is set, so choose can set
    // one from code without starting its cascade.
    connect(cbo(0), &ComboBox::lostFocus, this, [this] { staxLeft(); });
    connect(cbo(1), &ComboBox::lostFocus, this, [this] { surchargeLeft(); });
    connect(cbo(2), &ComboBox::lostFocus, this, [this] { higherEsLeft(); });
    connect(cbo(5), &ComboBox::lostFocus, this, [this] { workOutTotal(); });
    Setup setup;
    setup.rightsDatabase = &master;
    setup.rights = {{Add, QStringLiteral("1.2.9.1")},
                    {Edit, QStringLiteral("1.2.9.2")},
                    {Delete, QStringLiteral("1.2.9.3")},
                    {Print, QStringLiteral("1.2.9.4")}};
    formLoad(setup);
}

// Serves both as the label beside the box and as the name of the account in a refused save, where
// the box is found by it, so the three texts must stay different. k has to be 0 to 2, since the
// array is read without a check.
QString frmFormMaster::accountCaption(int k) const
{
    static const char *const captions[3] = {"Stax A/C", "Surcharge A/C", "Higher ES A/C"};
    return QString::fromLatin1(captions[k]);
}

// The order of the items matters: choose relies on Y being at position 0 and N at position 1,
// whatever the item data say.
ComboBox *frmFormMaster::addSwitch(int index, const QString &column)
{
    auto *c = add<ComboBox>(QStringLiteral("cbo"), nullptr, index);
    c->setTag(column);
    c->setWhatsThisHelpID(1);
    c->addItem(QStringLiteral("Y"), 1);
    c->addItem(QStringLiteral("N"), 0);
    cbo_.insert(index, c);
    return c;
}

void frmFormMaster::choose(int box, bool yes)
{
    cbo(box)->setCurrentIndex(yes ? 0 : 1);
}

// Only an N counts as no. A switch with nothing chosen has empty text and is therefore treated as
// yes.
bool frmFormMaster::isNo(int box) const
{
    return cbo(box)->currentText().trimmed().toUpper() == QLatin1String("N");
}

// Emptying comes with disabling so that no percent of a switched-off component stays in the total;
// an empty box counts as 0.
void frmFormMaster::emptyAndDisable(int box)
{
    txt(box)->setText(QString());
    txt(box)->setEnabled(false);
}

void frmFormMaster::setListColumns()
{
    // A width of 0 leaves the grid's own width, and check is tested before right, so a column with
    // both set would be centred.
    struct Column {
        const char *caption;
        int width;
        bool check;
        bool right;
    };
    // Eighteen columns, as many as the list query has for this kind, so a column added to one
    // needs its partner in the other.
    const Column columns[] = {
        {"", 0, false, false},
        {"Code", 1000, false, false},
        {"Name", 2800, false, false},
        {"Stax Y/N", 900, true, false},
        {"Stax %", 800, false, true},
        {"Surcharge Y/N", 1400, true, false},
        {"Surcharge %", 1250, false, true},
        {"Other Y/N", 1000, true, false},
        {"Other %", 900, false, true},
        {"Stax A/C", 1000, false, false},
        {"Surcharge A/C", 1400, false, false},
        {"Other A/C", 1000, false, false},
        {"Display Name1", 1500, false, false},
        {"Display Name2", 1500, false, false},
        {"Display Name3", 1500, false, false},
        {"Total %", 1000, false, false},
        {"Excise Y/N", 1100, true, false},
        {"Calc On Basic Y/N", 1700, true, false},
    };
    for (const Column &c : columns) {
        GridColumn *column = TDB1->addColumn(QString::fromLatin1(c.caption));
        if (c.width > 0)
            column->setWidth(c.width);
        if (c.check) {
            column->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
            column->setAlignment(GridColumn::Alignment::Center);
        } else if (c.right) {
            column->setAlignment(GridColumn::Alignment::Right);
        }
    }
    // The first column has no caption and stays hidden, but it still holds its place, so the
    // visible columns count from 1.
    TDB1->column(0)->setVisible(false);
}

// Checks code, then name, and stops at the first blank one, so the operator sees one message and
// lands in that box. Blanks alone count as empty.
bool frmFormMaster::entryAccepted()
{
    const std::pair<int, const char *> required[] = {
        {0, "Please Fill Form Code . . . "},
        {1, "Please Fill Form Desc . . . "},
    };
    for (const auto &[box, message] : required)
        if (txt(box)->text().trimmed().isEmpty()) {
            msgBox(QString::fromLatin1(message), Msg::Information, QStringLiteral("Velmor Technology"));
            txt(box)->setFocus();
            return false;
        }
    return true;
}

// Joins the ledger table three times, once for each account. Left joins keep a form in the list
// even when an account has no ledger. The condition limits the rows to this window's kind, and
// Autotrno is selected because the View lookup returns it as the key.
QString frmFormMaster::viewQuery() const
{
    return QStringLiteral(
        "Select Code,Name,Tot_Per as Total,m.ac_code as `Stax A/C`,m1.ac_code as `Surcharge A/C`,m2.ac_code as `Other A/C`,"
        "FormMast.Autotrno from FormMast left join master m on m.autotrno=party_autotrno left join master m1 on "
        "m1.autotrno=party_autotrno1 left join master m2 on m2.autotrno=party_autotrno2 Where ExciseFlg=1");
}

QString frmFormMaster::accountQuery() const
{
    return QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master");
}

void frmFormMaster::print()
{
    // The report's name is set in the shared variable before the opener is built and the report
    // shown.
    ReportName = QStringLiteral("FormMas");
    if (showReport)
        showReport(OpenerValues(master_, records()), this);
}

// Starts a new form with only the first component on. Setting the switches from code does not run
// their focus handlers, so the total is set to 0 here.
void frmFormMaster::proposeNew()
{
    choose(0, true);
    choose(1, false);
    choose(2, false);
    choose(4, true);
    choose(5, true);
    Tot_Per->setText(QStringLiteral("0"));
}

// Recomputes the total from the three percent boxes and the Excise and Calculation on Basic
// switches. With both on "Y", percents of 12, 2 and 1 are simply added and show as "15". An Excise
// switch with nothing chosen leaves the total alone.
void frmFormMaster::workOutTotal()
{
    // A record being shown keeps its stored total.
    if ((state() != State::Adding && state() != State::Editing) || cbo(4)->currentIndex() < 0)
        return;
    const Decimal total = TaxFormRules::vatTotalPercent(!isNo(4), cbo(5)->currentText().trimmed().toUpper() == QLatin1String("Y"),
                                                        TaxFormRules::percentOf(txt(2)->text()),
                                                        TaxFormRules::percentOf(txt(3)->text()),
                                                        TaxFormRules::percentOf(txt(4)->text()));
    Tot_Per->setText(TaxFormRules::totalPercentCaption(total));
}

// The first switch governs the other two. On N all three percents are emptied and both later
// switches are set to N and locked. Otherwise everything is unlocked and Surcharge is set to Y
// each time, whatever it held before.
void frmFormMaster::staxLeft()
{
    if (isNo(0)) {
        for (int box : {2, 3, 4})
            emptyAndDisable(box);
        choose(1, false);
        choose(2, false);
        cbo(1)->setEnabled(false);
        cbo(2)->setEnabled(false);
    } else {
        for (int box : {2, 3, 4})
            txt(box)->setEnabled(true);
        cbo(1)->setEnabled(true);
        cbo(2)->setEnabled(true);
        choose(1, true);
    }
}

// On N the third component goes off along with the second. With 12, 2 and 1 entered, only 12
// remains, and the total falls to "12" with or without Calculation on Basic. Otherwise both
// percents and the third switch are opened again, the third switch keeping its value.
void frmFormMaster::surchargeLeft()
{
    if (isNo(1)) {
        emptyAndDisable(3);
        emptyAndDisable(4);
        choose(2, false);
        cbo(2)->setEnabled(false);
    } else {
        txt(3)->setEnabled(true);
        txt(4)->setEnabled(true);
        cbo(2)->setEnabled(true);
    }
}

// The last step of the cascade, which touches only its own percent box, since no later component
// depends on it.
void frmFormMaster::higherEsLeft()
{
    if (isNo(2))
        emptyAndDisable(4);
    else
        txt(4)->setEnabled(true);
}
