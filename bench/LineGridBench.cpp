// The line grid over 50,000 lines: bound, shown at its last line, scrolled to the
// middle, sorted on a number column and shown again, as a long voucher or lookup
// list is used.

#include "platform/controls/Form.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/LineGrid.h"

#include <benchmark/benchmark.h>

namespace {

// Measures binding, scrolling, sorting and drawing a large array in a grid. The columns and the
// array are set up once; each pass binds the array, grabs the grid at three points so that it is
// really drawn, and sorts the array itself, after which the grid needs a refresh.
void LineGridFiftyThousandRows(benchmark::State &state)
{
    Form window;
    window.setSizeTwips(9000, 4000);
    auto *grid = window.add<LineGrid>(QStringLiteral("TDB1"));
    grid->setGeometryTwips(100, 100, 8500, 2500);
    grid->addColumn(QStringLiteral("Autotrno"))->setVisible(false);
    GridColumn *item = grid->addColumn(QStringLiteral("Item Code *"));
    item->valueItems().setTranslate(true);
    item->valueItems().add(QStringLiteral("5"), QStringLiteral("A001"));
    item->valueItems().add(QStringLiteral("6"), QStringLiteral("B002"));
    grid->addColumn(QStringLiteral("Qty"))->setNumberFormat(QStringLiteral("0.000"));
    grid->addColumn(QStringLiteral("Amount"))->setNumberFormat(QStringLiteral("0.00"));
    grid->addColumn(QStringLiteral("Narration"));
    window.show();

    CellArray big(50000, 5);
    for (int r = 0; r < big.rowCount(); ++r) {
        big.setValue(r, 1, DbValue(r % 2 ? 5 : 6));
        // 7919 shares no factor with 50000, so each quantity from 0 to 49999 occurs once, out of
        // order: row 1 gets 7919, row 7 gets 5433.
        big.setValue(r, 2, DbValue(QString::number((r * 7919) % 50000)));
        big.setValue(r, 4, DbValue(QStringLiteral("line %1").arg(r)));
    }
    for (auto _ : state) {
        grid->setArray(&big);
        grid->setCurrentCell(49999, 2);
        grid->grab();
        grid->setFirstRow(25000);
        grid->grab();
        big.sortRows(0, big.rowCount() - 1, 2, Qt::DescendingOrder, CellArray::Compare::Number);
        grid->refresh();
        grid->grab();
        // Reorders the rows by narration, untimed; otherwise the next pass would sort quantities
        // already in descending order.
        state.PauseTiming();
        big.sortRows(0, big.rowCount() - 1, 4, Qt::AscendingOrder, CellArray::Compare::Text);
        state.ResumeTiming();
    }
}
BENCHMARK(LineGridFiftyThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
