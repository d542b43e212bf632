/*
 * Builds the GST slab window on top of TaxFormWindow and supplies what that base class needs for
 * this kind of form. One table of the four taxes drives the layout, the ledger check and the
 * answers to accountBox() and accountCaption(), so a row number k means the same tax throughout.
 * The constructor creates the boxes, buttons and list, connects Enter in two percent boxes to the
 * rate proposals, and ends with formLoad(). Before a slab is accepted, entryAccepted() requires
 * the main fields and a ledger for each tax with a percent.
 */
#include "frmFormMasterNew.h"

#include "platform/MessageLayer.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"

namespace {

// Both separators are built from code points, so the link strings do not depend on how the source
// file is encoded.
const QChar Half(0x00BD);
const QChar Raquo(0x00BB);

// The four taxes of a slab, in the window's rows: the caption, the percent, ledger
// and display name boxes, and the columns they are bound to.
struct TaxRow {
    const char *tax;
    // The box numbers follow no formula across the rows: Cess has 11, 13 and 12, while the other
    // three taxes run in step from 2, 8 and 5.
    int percentBox, ledgerBox, displayBox;
    const char *percentColumn, *ledgerColumn, *displayColumn;
};
// The position in this array is the k passed to addAccountLabels() and AC_Auto(), so reordering
// the rows moves the ledgers too. The ledger columns count one behind the percents: TPer2 belongs
// with Party_Autotrno1.
const TaxRow TaxRows[4] = {
    {"CGST", 2, 8, 5, "TPer1", "Party_Autotrno", "Disp_Name1"},
    {"SGST", 3, 9, 6, "TPer2", "Party_Autotrno1", "Disp_Name2"},
    {"IGST", 4, 10, 7, "TPer3", "Party_Autotrno2", "Disp_Name3"},
    {"Cess", 11, 13, 12, "TPer4", "Party_Autotrno3", "Disp_Name4"},
};

QString percentLink()
{
    return QStringLiteral("DEC") + Half + QStringLiteral("0.00");
}

}  // namespace

frmFormMasterNew::frmFormMasterNew(Connection &year, QWidget *parent)
    : TaxFormWindow(TaxFormRules::Kind::GstSlab, year, parent)
{
    setObjectName(QStringLiteral("frmFormMasterNew"));
    setWindowTitle(QStringLiteral("GST Rate Master"));
    setSizeTwips(11600, 9000);

    auto *band = add<Label>(QStringLiteral("lblTitle"));
    band->setTag(QStringLiteral("T"));
    band->setText(QStringLiteral("GST Rate Master"));
    band->setAlignment(Qt::AlignCenter);
    band->setGeometryTwips(0, 0, 11600, 450);

    auto caption = [&](const QString &text, int left, int top, int width) {
        auto *l = add<Label>(QStringLiteral("Label1"));
        l->setText(text);
        l->setGeometryTwips(left, top, width, 300);
        return l;
    };
    caption(QStringLiteral("Code"), 200, 600, 1200);
    addText(0, QStringLiteral("Code"), QString(), 10)->setGeometryTwips(1500, 600, 1500, 330);
    caption(QStringLiteral("Name"), 200, 1000, 1200);
    addText(1, QStringLiteral("Name"), QString(), 100)->setGeometryTwips(1500, 1000, 5000, 330);

    caption(QStringLiteral("GST Per"), 1500, 1450, 1200);
    caption(QStringLiteral("Ledger Name"), 2800, 1450, 2500);
    caption(QStringLiteral("F10"), 5400, 1450, 500);
    caption(QStringLiteral("Display Name"), 7300, 1450, 2500);
    // Tab order: the percent, the ledger and the display name of each row in turn.
    for (int k = 0; k < 4; ++k) {
        const TaxRow &r = TaxRows[k];
        // Row tops are 1800, 2220, 2640 and 3060; the last row ends at 3390, just above the
        // buttons at 3600. A fifth row would run into them.
        const int top = 1800 + k * 420;
        caption(QString::fromLatin1(r.tax) + QStringLiteral(" %"), 200, top, 1200);
        addText(r.percentBox, QString::fromLatin1(r.percentColumn), percentLink(), 0)
            ->setGeometryTwips(1500, top, 1200, 330);
        // The box and the label beside it are bound to the same ledger column; their links differ,
        // so the box shows the account's name and the label its code.
        addText(r.ledgerBox, QString::fromLatin1(r.ledgerColumn), QStringLiteral("Master") + Raquo + QStringLiteral("Ac_Name"),
                0)
            ->setGeometryTwips(2800, top, 2500, 330);
        addAccountLabels(k, QString::fromLatin1(r.ledgerColumn), QStringLiteral("Master") + Raquo + QStringLiteral("Ac_Code"))
            ->setGeometryTwips(5400, top, 1800, 330);
        addText(r.displayBox, QString::fromLatin1(r.displayColumn), QString(), 100)->setGeometryTwips(7300, top, 4000, 330);
    }
    addButtons(3600);
    addList(100, 4700, 11400, 4100);

    // The key is left as Return, so the proposal is made without swallowing Enter.
    connect(txt(2), &TextBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Return)
            cgstEnter();
    });
    connect(txt(3), &TextBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Return)
            sgstEnter();
    });
    // Comes last, when the controls exist, and from this constructor, where virtual calls already
    // reach the overrides below.
    formLoad();
}

void frmFormMasterNew::setListColumns()
{
    struct Column {
        const char *caption;
        int width;
    };
    const Column columns[] = {
        {"", 0},           {"Code", 1000},     {"Name", 2800},     {"CGST %", 1100},   {"SGST %", 1100},
        // The ledgers' names whole: "CGST ACCOUNT", not "CGST ...".
        {"IGST %", 1100},  {"Cess %", 1100},   {"CGST A/C", 2100}, {"SGST A/C", 2100}, {"IGST A/C", 2100},
        {"Cess A/C", 2100}, {"Display Name1", 1500}, {"Display Name2", 1500}, {"Display Name3", 1500},
        {"Display Name4", 1500},
    };
    for (const Column &c : columns) {
        GridColumn *column = TDB1->addColumn(QString::fromLatin1(c.caption));
        // Width 0 leaves the default; only the first column has it, and that one is hidden below
        // but keeps its place, so "Code" stays column 1.
        if (c.width > 0)
            column->setWidth(c.width);
    }
    TDB1->column(0)->setVisible(false);
}

bool frmFormMasterNew::entryAccepted()
{
    const std::pair<int, const char *> required[] = {
        {0, "Please Fill Form Code . . . "},  {1, "Please Fill Form Desc . . . "}, {2, "Please Fill CGST Value . . . "},
        {3, "Please Fill SGST Value . . . "}, {4, "Please Fill IGST Value . . . "},
    };
    // Stops at the first empty box, so one message is shown at a time. A typed 0 counts as filled,
    // and Cess % may stay empty.
    for (const auto &[box, message] : required)
        if (txt(box)->text().trimmed().isEmpty()) {
            msgBox(QString::fromLatin1(message), Msg::Information, QStringLiteral("Velmor Technology"));
            txt(box)->setFocus();
            return false;
        }
    // A tax the slab charges goes to its ledger: without one, an invoice at this rate
    // would post the tax into the sales account.
    for (int k = 0; k < 4; ++k) {
        const TaxRow &r = TaxRows[k];
        // Text that is empty or not a number reads as ledger 0, meaning none chosen. With CGST 9
        // and no ledger the slab is refused; with CGST 0 the ledger may be missing.
        if (!TaxFormRules::percentOf(txt(r.percentBox)->text()).isZero() && AC_Auto(k)->text().trimmed().toLong() == 0) {
            msgBox(QStringLiteral("Please Select %1 Ledger . . . ").arg(QString::fromLatin1(r.tax)), Msg::Information,
                   QStringLiteral("Velmor Technology"));
            txt(r.ledgerBox)->setFocus();
            return false;
        }
    }
    return true;
}

QString frmFormMasterNew::viewQuery() const
{
    // ExciseFlg=0 keeps out the VAT tax forms, which are stored in the same table.
    return QStringLiteral("Select Code,Name,TPer3, FormMast.Autotrno from FormMast Where ExciseFlg=0");
}

QString frmFormMasterNew::accountQuery() const
{
    return QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master Where Ct_Code=18");
}

int frmFormMasterNew::accountBox(int k) const
{
    // Read from the table because 8 + k fails for the last row: it would give 11, the Cess percent
    // box, instead of 13. k must be 0 to 3.
    return TaxRows[k].ledgerBox;
}

QString frmFormMasterNew::accountCaption(int k) const
{
    // The tax's row caption with its column's: "CGST Ledger Name".
    return QString::fromLatin1(TaxRows[k].tax) + QStringLiteral(" Ledger Name");
}

void frmFormMasterNew::cgstEnter()
{
    // Proposes an equal SGST, replacing what that box held: CGST 9 gives SGST 9. A zero CGST
    // leaves it untouched.
    const Decimal cgst = TaxFormRules::percentOf(txt(2)->text());
    if (!cgst.isZero())
        txt(3)->setText(cgst.toString());
}

void frmFormMasterNew::sgstEnter()
{
    const Decimal cgst = TaxFormRules::percentOf(txt(2)->text());
    const Decimal sgst = TaxFormRules::percentOf(txt(3)->text());
    // IGST is proposed as the sum of both halves, 9 and 9 giving 18, and replaces an earlier
    // entry. With SGST zero, IGST stays as it is.
    if (!sgst.isZero())
        txt(4)->setText((cgst + sgst).toString());
}
