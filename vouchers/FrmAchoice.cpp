/*
 * Shows a small grid of codes and hands the picked one back through static members. The caller
 * sets ChoiceKind before it creates the form, because the constructor reads it once to fill the
 * grid. Ok and Cancel both write ChoiceResult before they close the form, so the result is ready
 * when the caller goes on.
 */
#include "FrmAchoice.h"

#include "common/FormColors.h"
#include "common/FormState.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/Label.h"

#include <QPalette>

// Shared by all instances and kept after the form is gone: an earlier pick stays in ChoiceResult
// until the next Ok or Cancel overwrites it.
QString FrmAchoice::ChoiceKind;
QString FrmAchoice::ChoiceResult;

namespace {

const QColor LeftText(0, 0, 128);
const QColor LeftBack(234, 213, 213);

}  // namespace

FrmAchoice::FrmAchoice(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FrmAchoice"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(4095, 3615);
    setKeyPreview(true);
    setEscapeLeaves();
    setWindowTitle(QStringLiteral(" Transaction Type Help"));

    HGrid = add<FlexGrid>(QStringLiteral("HGrid"));
    HGrid->setGeometryTwips(120, 120, 3850, 2400);
    Command1 = add<CommandButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("&Ok"));
    Command1->setGeometryTwips(600, 2650, 1200, 400);
    Command1->setDefault(true);
    Command2 = add<CommandButton>(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("&Cancel"));
    Command2->setGeometryTwips(2100, 2650, 1200, 400);
    Label3 = add<Label>(QStringLiteral("Label3"));
    Label3->setText(QStringLiteral("Press. <Esc> Exit"));
    Label3->setGeometryTwips(120, 3150, 3000, 300);

    // The grid is filled for this kind alone; with another ChoiceKind it gets no rows here.
    if (ChoiceKind == QLatin1String("TRANSTYPE")) {
        HGrid->setCols(2);
        HGrid->setRows(5);
        HGrid->setFixedCols(0);
        HGrid->setFixedRows(1);
        HGrid->setColWidthTwips(0, 1200);
        HGrid->setColWidthTwips(1, 2500);
        const char *rows[5][2] = {{"Type Code", "Type Desc."},
                                  {"BR", "Bank Receipt"},
                                  {"BP", "Bank Payment/Withdrawal"},
                                  {"CR", "Cash Receipt"},
                                  {"CP", "Cash Payment/Withdrawal"}};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 2; ++c)
                HGrid->setTextMatrix(r, c, QString::fromLatin1(rows[r][c]));
        // Row 0 holds the headings, so the cursor starts on the first code: Ok pressed at once
        // hands over "BR".
        HGrid->setCurrentCell(1, 0);
    }
    // The current cell in the colours of an active title bar; a cell left in navy on pink.
    connect(HGrid, &FlexGrid::enterCell, this, [this](int row, int col) {
        // The heading row keeps its own colours, both on entering and on leaving.
        if (row == 0)
            return;
        HGrid->setCellForeColor(row, col, palette().color(QPalette::HighlightedText));
        HGrid->setCellBackColor(row, col, palette().color(QPalette::Highlight));
    });
    connect(HGrid, &FlexGrid::leaveCell, this, [this](int row, int col) {
        if (row == 0)
            return;
        HGrid->setCellForeColor(row, col, LeftText);
        HGrid->setCellBackColor(row, col, LeftBack);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { okClick(); });
    connect(Command2, &QPushButton::clicked, this, [this] { cancelClick(); });

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
}

void FrmAchoice::okClick()
{
    // The code is taken from column 0 whichever column the cursor is in, so row 3 gives "CR" from
    // its description as well. On the heading row, or with no current row, the result is empty
    // though the form is still accepted.
    const int row = HGrid->currentRow();
    ChoiceResult = row > 0 ? HGrid->textMatrix(row, 0) : QString();
    accept();
}

void FrmAchoice::cancelClick()
{
    // Emptied before the form closes, so a code from an earlier pick is not taken for a new one.
    ChoiceResult.clear();
    reject();
}
