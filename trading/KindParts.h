#pragma once

#include "trading/TradingKind.h"

// The pieces every trading kind's tables are written with: item-grid columns and
// header controls.
namespace KindParts {

ItemColumn hiddenColumn(const QString &binding, const QString &format = QStringLiteral("0.00"));
ItemColumn textColumn(const QString &caption, const QString &binding, int width, bool pick = false);
// Right-aligned: the column takes only digits, "-" and ".".
ItemColumn numberColumn(const QString &caption, const QString &binding, int width,
                        const QString &format = QStringLiteral("0.00"));

// Columns 12 to 21 of every GST line grid: the slab, its total rate and tax, and
// the hidden components.
QList<ItemColumn> taxColumns();
// The roles of columns 0 to 22 that every GST line grid shares.
RoleMap commonRoles();

// A text box txt(index), limited to maxLength, bound to its tag (and LinkItem).
HeaderControl text(int index, const char *caption, const char *tag, int maxLength, const char *link = "");
// A date box MSK(index).
HeaderControl date(int index, const char *caption, const char *tag);
// A combo of fixed entries (text, item data).
HeaderControl choice(const char *name, const char *caption, const char *tag, QList<QPair<QString, int>> entries);
// A ledger code box with its name label.
HeaderControl code(int index, const char *caption, const char *tag, const char *nameLabel);
// A hidden label holding a looked-up id.
HeaderControl idLabel(const char *name, const char *tag);

}  // namespace KindParts
