/*
 * Lets the operator choose one bill series from a modal list and leaves the chosen code in the
 * shared SelBillSr. showModal builds the window on the stack, loadRows fills the grid from the
 * year connection, and exec runs only when there are two or more series to choose from; otherwise
 * activate is called directly and gives the answer. Picking, cancelling and the one-or-none
 * answers all end in finish, which writes SelBillSr before the dialog closes. activate does
 * nothing until loadRows has succeeded.
 */
#include "BillSrHelp.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/Twips.h"
#include "platform/db/DbError.h"

#include <QFrame>
#include <QScreen>

namespace {

// Gives the index of the first field with this name, whatever its case, or -1 when there is none,
// so callers must test before indexing.
int columnNamed(const std::vector<FieldInfo> &fields, const QString &name)
{
    for (int c = 0; c < int(fields.size()); ++c)
        if (fields[size_t(c)].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

}  // namespace

BillSrHelp::BillSrHelp(Connection &year, QWidget *parent) : Form(parent), year_(year)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    setKeyPreview(true);
    setWindowTitle(QStringLiteral("Series.."));
    // The width is the grid and a margin on either side: 60 + 1035 + 60 = 1155.
    setSizeTwips(1155, 3030);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(rect());
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(3);
    Shape1->setAutoFillBackground(true);
    QPalette fill = Shape1->palette();
    fill.setColor(QPalette::Window, QColor(0x72, 0xAE, 0xF1));
    Shape1->setPalette(fill);

    TDBGrid1 = add<LineGrid>(QStringLiteral("TDBGrid1"));
    TDBGrid1->setGeometryTwips(60, 60, 1035, 2370);
    TDBGrid1->setColumnCount(2);
    TDBGrid1->column(0)->setCaption(QStringLiteral("Bill Sr"));
    // The one visible column takes the grid's width less its frame on both sides, so that it fits
    // inside the frame.
    TDBGrid1->column(0)->setWidth(1035 - Twips::fromPixels(2 * TDBGrid1->frameWidth()));
    TDBGrid1->column(0)->setLocked(true);
    TDBGrid1->column(1)->setCaption(QStringLiteral("LastNo"));
    TDBGrid1->column(1)->setVisible(false);
    TDBGrid1->setAllowUpdate(false);
    TDBGrid1->setAllowAddNew(false);
    TDBGrid1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightRow);

    Command1 = add<CommandButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("Cancel"));
    QFont bold = Command1->font();
    bold.setBold(true);
    Command1->setFont(bold);
    QPalette p = Command1->palette();
    p.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xFF));
    Command1->setPalette(p);
    Command1->setGeometryTwips(60, 2520, 1035, 420);

    connect(Command1, &QPushButton::clicked, this, &BillSrHelp::cancel);
    connect(TDBGrid1, &LineGrid::dblClick, this, &BillSrHelp::pick);
    connect(TDBGrid1, &LineGrid::keyDown, this, [this](int &keyCode, int) {
        if (keyCode == KeyCode::Return) {
            keyCode = 0;
            pick();
        }
    });
    setEscapeLeaves({}, [this] { cancel(); });
    connect(this, &Form::activated, this, &BillSrHelp::activate);
}

BillSrHelp::~BillSrHelp() = default;

void BillSrHelp::showModal(Connection &year, QWidget *parent)
{
    BillSrHelp dialog(year, parent);
    if (!dialog.loadRows()) {
        dialog.cancel();
        return;
    }
    // One series or none: answered without showing the list.
    if (dialog.rows().rowCount() <= 1) {
        // The window is not shown here, so nothing else would trigger activate; it is called by
        // hand and exec is skipped.
        dialog.activate();
        return;
    }
    dialog.exec();
}

bool BillSrHelp::loadRows()
{
    Set_Form_Colors(this, true, false, false, nullptr, false);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    ResultData data;
    try {
        data = year_.fetch(seriesQuery());
    } catch (const DbError &e) {
        // Told as what it is, not as a year without series.
        msgBox(e.words(), Msg::Critical);
        // loaded_ stays false, so activate would do nothing; showModal cancels instead, which
        // empties SelBillSr.
        return false;
    }
    // The query selects every column in table order, so the two needed are found by name.
    const int code = columnNamed(data.fields, QStringLiteral("Srno"));
    const int last = columnNamed(data.fields, QStringLiteral("LastNo"));
    rows_.resize(int(data.rows.size()), 2);
    for (int r = 0; r < rows_.rowCount(); ++r) {
        const auto &row = data.rows[size_t(r)];
        if (code >= 0)
            rows_.setValue(r, 0, row[size_t(code)]);
        if (last >= 0)
            rows_.setValue(r, 1, row[size_t(last)]);
    }
    TDBGrid1->setArray(&rows_);
    if (rows_.rowCount() > 0) {
        TDBGrid1->setCurrentCell(0, 0);
        TDBGrid1->addSelectedRow(0);
    }
    // Connected after the first row is set, which is why row 0 is highlighted by hand above. Call
    // loadRows once per window: a second call would add this connection again.
    connect(TDBGrid1, &LineGrid::rowColChange, this, [this](int, int) {
        // Exactly one row highlighted: the current one.
        TDBGrid1->clearSelectedRows();
        if (TDBGrid1->currentRow() >= 0)
            TDBGrid1->addSelectedRow(TDBGrid1->currentRow());
    });
    loaded_ = true;
    return true;
}

void BillSrHelp::activate()
{
    // With two or more rows this only moves the focus to the list. closing_ keeps an activation
    // that arrives during closing from answering a second time.
    if (closing_ || !loaded_)
        return;
    TDBGrid1->setFocus();
    if (rows_.rowCount() == 1) {
        finish(rows_.value(0, 0).toString(), QDialog::Accepted);
    } else if (rows_.rowCount() == 0) {
        msgBox(QStringLiteral("Bill Series Not found..."), Msg::Information, QStringLiteral("Velmor Technology"));
        finish(QString(), QDialog::Rejected);
    }
}

void BillSrHelp::pick()
{
    const int row = TDBGrid1->currentRow();
    if (row < 0 || row >= rows_.rowCount())
        return;
    const QString series = rows_.value(row, 0).toString();
    // A blank code is not taken and the list stays open, since an empty SelBillSr stands for a
    // cancel.
    if (series.isEmpty())
        return;
    finish(series, QDialog::Accepted);
}

void BillSrHelp::cancel()
{
    finish(QString(), QDialog::Rejected);
}

void BillSrHelp::reject()
{
    // QDialog calls reject for its own ways of closing; going through cancel makes them empty
    // SelBillSr too.
    cancel();
}

void BillSrHelp::finish(const QString &series, int result)
{
    // Both are set before done, so the answer is in place when exec returns.
    closing_ = true;
    SelBillSr = series;
    QDialog::done(result);
}
