#pragma once

#include "trading/TradingKind.h"

// The pieces every trading kind's tables are written with: item-grid columns and
// header controls.
namespace KindParts {

ItemColumn hiddenColumn(const QString &binding, const QString &format = QStringLiteral("0.00"));
// A code column of the item grid (item code, description, unit, tax code): its
// caption and width; its binding and lookup key are the item grid's (withItemGrid).
ItemColumn codeColumn(const QString &caption, int width);
ItemColumn textColumn(const QString &caption, const QString &binding, int width, bool pick = false);
// Right-aligned: the column takes only digits, "-" and ".".
ItemColumn numberColumn(const QString &caption, const QString &binding, int width,
                        const QString &format = QStringLiteral("0.00"));

// A line grid's tax code, its total rate and tax under those captions, and the
// three components' rates and amounts hidden.
QList<ItemColumn> taxColumns(const QString &code, const QString &percent, const QString &amount);
// Columns 12 to 21 of every GST line grid: the slab, its total rate and tax, and
// the hidden components with the cess rate.
QList<ItemColumn> taxColumns();
// The roles of those nine columns (code, rate, tax, components), from codeColumn on.
RoleMap &setTaxRoles(RoleMap &m, int codeColumn);
// The roles of columns 0 to 22 that every GST line grid shares.
RoleMap commonRoles();

// The kind with the item grid its window has in LineGrids::itemGrids(), the one
// definition of every trading window's grid (common/ holds it, so that what
// needs no screen reads it too): the grid's Tag, the columns the code lookup
// serves, and each code column's binding and whether F10 and Enter open its
// lookup. Throws std::logic_error for a window without an item grid.
TradingKind withItemGrid(TradingKind kind);

// A text box txt(index), limited to maxLength, bound to its tag (and LinkItem).
HeaderControl text(int index, const char *caption, const char *tag, int maxLength, const char *link = "");
// A date box MSK(index).
HeaderControl date(int index, const char *caption, const char *tag);
// A combo of fixed entries (text, item data).
HeaderControl choice(const char *name, const char *caption, const char *tag, QList<QPair<QString, int>> entries);
// A ledger code box with its name label.
HeaderControl code(int index, const char *caption, const char *tag, const char *nameLabel);
// The keys and checks of a sales invoice header over Inv_Mast: the bill number of
// at most 10 characters that no other invoice of the year holds, whatever its
// EntryMode, nor another of the same party; Enter on an empty party box sets its
// id to "0" before the lookup.
TradingHeaderKeys invoiceHeaderKeys();

// A hidden label holding a looked-up id.
HeaderControl idLabel(const char *name, const char *tag);

}  // namespace KindParts
