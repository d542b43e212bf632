// The list grid over a recordset and the flex grid.

#include "ControlsTesting.h"

#include "platform/controls/FlexGrid.h"
#include "platform/controls/Form.h"
#include "platform/controls/ListGrid.h"
#include "platform/db/Recordset.h"
#include "tests/support/Printers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace ControlsTesting;

namespace {

// The bill series as the pick list reads them: codes and last numbers.
ResultData billSeries()
{
    ResultData data;
    FieldInfo code;
    code.name = QStringLiteral("SrNo");
    FieldInfo last;
    last.name = QStringLiteral("LastNo");
    last.type = 3;
    data.fields = {code, last};
    // The codes run from C down to A, so a sort by code visibly turns the rows round.
    for (const auto &[sr, no] : {std::pair{"C", "12"}, {"B", "7"}, {"A", "1"}})
        data.rows.push_back({DbValue(sr), DbValue(no)});
    return data;
}

}  // namespace

TEST(ListGridTest, ShowsTheRecordsetAndMovesItsCurrentRecord)
{
    Recordset rs;
    rs.openData(billSeries());
    // Moved before the grid is attached, so the grid has to pick up row 2 and not simply start on
    // row 0.
    rs.moveLast();
    Form window;
    auto *grid = window.add<ListGrid>(QStringLiteral("TDBGrid1"));
    // No columns were added, so the grid makes one for each field and takes the field's name as
    // its caption.
    grid->setRecordset(&rs);
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->column(0)->caption(), QStringLiteral("SrNo"));
    EXPECT_EQ(grid->shownRowCount(), 3);
    EXPECT_EQ(grid->currentRow(), 2) << "the grid starts on the recordset's record";
    EXPECT_EQ(grid->column(0)->text(), QStringLiteral("A"));

    grid->setCurrentRow(0);
    // Positions in the recordset count from 1 and grid rows from 0, so row 0 is position 1.
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("C"));
    rs.moveNext();
    // The record was moved by code and not through the grid, so the grid is told to take over the
    // new place.
    grid->followRecordset();
    EXPECT_EQ(grid->currentRow(), 1);

    rs.setSort(QStringLiteral("SrNo ASC"));
    grid->reBind();
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("A"));
    // Code B, current before the sort, is the middle row in either order; row 0 therefore means
    // that the place was not kept on that record.
    EXPECT_EQ(grid->currentRow(), 0);
}

TEST(ListGridTest, ColumnsNamedByFieldAndEditsReachTheRecord)
{
    Recordset rs;
    rs.openData(billSeries());
    Form window;
    auto *grid = window.add<ListGrid>(QStringLiteral("TDBGrid1"));
    // The field definition decides what the column shows, not its caption: "Bill Sr" shows LastNo.
    // With a column added beforehand, the grid makes none of its own.
    grid->addColumn(QStringLiteral("Bill Sr"))->setFieldDefinition(QStringLiteral("LastNo"));
    grid->setRecordset(&rs);
    ASSERT_EQ(grid->columnCount(), 1);
    EXPECT_EQ(grid->model()->index(1, 0).data().toString(), QStringLiteral("7"));

    grid->setAllowUpdate(true);
    ASSERT_TRUE(showActive(&window));
    grid->setFocus();
    grid->setCurrentRow(1);
    type(QStringLiteral("8"));
    EXPECT_TRUE(grid->commitPendingEdit());
    EXPECT_EQ(rs.value(QStringLiteral("LastNo")).toString(), QStringLiteral("8"));
    // Taking the cell's edit writes to the current record but does not end the record's own edit,
    // which is still in progress.
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::InProgress);
}

TEST(FlexGridTest, HeadingsFixedCellsAndCellEvents)
{
    Form window;
    auto *grid = window.add<FlexGrid>(QStringLiteral("HGrid"));
    grid->setCols(2);
    grid->setRows(5);
    grid->setFixedCols(0);
    grid->setFixedRows(1);
    grid->setColWidthTwips(0, 1200);
    // There are 1440 twips to the inch, so at 96 dots per inch a pixel is 15 twips and 1200 / 15 =
    // 80.
    EXPECT_EQ(grid->columnWidth(0), 80);
    const char *rows[5][2] = {{"Type Code", "Type Desc."}, {"BR", "Bank Receipt"}, {"BP", "Bank Payment/Withdrawal"},
                              {"CR", "Cash Receipt"}, {"CP", "Cash Payment/Withdrawal"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            grid->setTextMatrix(r, c, QString::fromLatin1(rows[r][c]));
    EXPECT_EQ(grid->textMatrix(3, 0), QStringLiteral("CR"));
    // Row 9 lies beyond the five rows; reading it gives an empty text.
    EXPECT_EQ(grid->textMatrix(9, 0), QString());

    QSignalSpy entered(grid, &FlexGrid::enterCell);
    QSignalSpy left(grid, &FlexGrid::leaveCell);
    grid->setCurrentCell(1, 0);
    ASSERT_TRUE(showActive(&window));
    grid->setFocus();
    // Down goes from row 1 to 2, the first Up back to 1, and the second Up has just the fixed
    // heading above it and stays.
    press(Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 2);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(grid->currentRow(), 1) << "the heading row never becomes current";
    // The two real moves leave (1, 0) and then (2, 0). The check is fatal because the next line
    // reads the first entry.
    ASSERT_GE(left.count(), 2);
    EXPECT_EQ(left.at(0), QVariantList({1, 0}));
    EXPECT_EQ(entered.last(), QVariantList({1, 0}));

    grid->setCellBackColor(1, 0, QColor(0, 0, 128));
    EXPECT_EQ(grid->cellBackColor(1, 0), QColor(0, 0, 128));
}
