#pragma once

#include "platform/controls/GridColumn.h"
#include "platform/db/DbValue.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The column layouts of the grid master: which columns show, under which caption,
// how wide, and what the operator may change. Worked out from the field names of
// GridSql and the table handed over, without a screen; the window applies them.

// The value list a column that stores a ledger's or a group's id shows.
enum class ComMasValueList { None, LedgerCodes, GroupNames, PartyNames };

struct ComMasColumn {
    QString caption;
    int width = 0;          // twips
    bool sizeToContents = false;
    bool visible = true;
    bool locked = false;
    QString numberFormat;
    GridColumn::Alignment alignment = GridColumn::Alignment::General;
    bool checkBox = false;
    int maxLength = 0;
    DbValue defaultValue;
    ComMasValueList valueList = ComMasValueList::None;
};

struct ComMasLayout {
    std::vector<ComMasColumn> columns;
    // Grid positions of the audit columns; addUserCol 99 when the table has none.
    int addUserCol = 99;
    int editUserCol = -1;
    int addDateTimeCol = -1;
    int editDateTimeCol = -1;
    int widthTotal = 0;     // of the generic widths, before the table's own layout
    int currentColumn = 0;
    bool showHelpKey = false;  // "*  Press F10 For Help"
};

// The width a column sized to its contents takes (the grid measures it).
using ContentWidth = std::function<int(int column)>;

// The layout of every table but the balance grid: the generic rules by field
// name, then the table's own layout.
ComMasLayout comMasGridLayout(const QString &comTable, const QStringList &fieldNames, const ContentWidth &contentWidth);

// The layout of the Multiple Balance Update grid over its twelve query columns
// (the cell array has the further hidden columns of ComMasBalance.h).
ComMasLayout comMasBalanceLayout(const QStringList &fieldNames, const ContentWidth &contentWidth);

// The window and its parts sized to a width total; nullopt keeps the design sizes.
struct ComMasSizes {
    int window, grid, title, shape1, shape2, shape3;
    friend bool operator==(const ComMasSizes &, const ComMasSizes &) = default;
};
std::optional<ComMasSizes> comMasSizesFor(int widthTotal);
std::optional<ComMasSizes> comMasBalanceSizesFor(int widthTotal);
