/*
 * Builds a grid's column layout in passes over one ComMasLayout: rules driven by field names fill
 * every column, then a table's own layout overwrites some of them by position, so the later pass
 * wins. The width total is summed only while the field names are walked, and later overrides leave
 * it alone. The balance grid follows the same order with its own rules. Two separate functions
 * turn a width total into sizes for the window and its parts.
 */
#include "ComMasLayout.h"

#include "masters/ComMasBalance.h"

namespace {

using Align = GridColumn::Alignment;

// Matches anywhere in the name and minds case, so callers pass the name already upper-cased.
bool containsAny(const QString &n, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (n.contains(QLatin1String(w)))
            return true;
    return false;
}

// The width a column has right now: its contents' for a column sized to them.
int widthNow(const ComMasColumn &col, int index, const ContentWidth &contentWidth)
{
    // Without a measuring function the column keeps the width it has, which is 0 where no rule
    // gave one.
    return col.sizeToContents && contentWidth ? contentWidth(index) : col.width;
}

// Must run after the column's width is settled, because that width is taken back off the total.
// The current column steps one to the right, so consecutive hidden columns at the start push it
// along: with 0 and 1 hidden in turn it ends on 2.
void hideColumn(ComMasLayout &layout, int i)
{
    ComMasColumn &col = layout.columns[size_t(i)];
    col.visible = false;
    if (layout.currentColumn == i)
        layout.currentColumn = i + 1;
    layout.widthTotal -= col.width;
}

// A null caption or a negative width leaves that property as the generic rules set it. A given
// width also ends sizing to contents, which would otherwise still be flagged beside the fixed
// width. Positions past the last column are ignored, so a shorter query is no error here.
void set(ComMasLayout &layout, int i, const QString &caption, int width = -1)
{
    if (i >= int(layout.columns.size()))
        return;
    ComMasColumn &col = layout.columns[size_t(i)];
    if (!caption.isNull())
        col.caption = caption;
    if (width >= 0) {
        col.width = width;
        col.sizeToContents = false;
    }
}

// The pointer leads into the layout's vector and holds only until that vector is resized; past the
// last column it is null, hence the test at each use.
ComMasColumn *at(ComMasLayout &layout, int i)
{
    return i < int(layout.columns.size()) ? &layout.columns[size_t(i)] : nullptr;
}

// The columns must already be sized to the field names, since they are indexed here without a
// check.
void genericRules(ComMasLayout &layout, const QStringList &fieldNames, const ContentWidth &contentWidth)
{
    for (int i = 0; i < fieldNames.size(); ++i) {
        ComMasColumn &col = layout.columns[size_t(i)];
        const QString n = fieldNames[i].toUpper();
        col.caption = fieldNames[i];
        // The first matching rule wins, so the order matters: PARTY_AUTOTRNO holds both AUTO and
        // NO and is sized to its contents by this rule, while VAT_NO falls through to the 1550
        // one.
        if (containsAny(n, {"CODE", "TYPE", "AUTO"})) {
            col.sizeToContents = true;
        } else if (containsAny(n, {"NAME", "REASON"})) {
            col.width = containsAny(n, {"FST", "MID", "LAST"}) ? 1800 : 3800;
        } else if (n.contains(QLatin1String("DATE"))) {
            // This width counts only when nothing can measure the contents; otherwise the measured
            // one replaces it below.
            col.width = 1500;
            col.numberFormat = QStringLiteral("Short Date");
            col.sizeToContents = true;
        } else if (n.startsWith(QLatin1String("FLG"))) {
            col.width = 1500;
            col.checkBox = true;
            col.sizeToContents = true;
            col.alignment = Align::Center;
            // The prefix is cut from the upper-cased name, so a field FlgActive is captioned
            // ACTIVE.
            col.caption = QString(n).remove(QStringLiteral("FLG"));
        } else if (containsAny(n, {"NO", "AMOUNT", "CARET"})) {
            col.width = 1550;
        } else {
            col.sizeToContents = true;
        }
        col.width = widthNow(col, i, contentWidth);
        // The limit is tested before adding, so the total can pass it by one column: 11000 plus
        // 3800 gives 14800, and later columns add nothing.
        if (layout.widthTotal < 12000)
            layout.widthTotal += col.width;
        col.visible = true;

        if (n.startsWith(QLatin1String("AUTOTRNO")) || n == QLatin1String("BRANCHSTR") || n == QLatin1String("ADDUSER")
            || n == QLatin1String("EDITUSER") || n == QLatin1String("ADDDATETIME") || n == QLatin1String("EDITDATETIME")) {
            if (n == QLatin1String("ADDUSER"))
                layout.addUserCol = i;
            else if (n == QLatin1String("EDITUSER"))
                layout.editUserCol = i;
            else if (n == QLatin1String("ADDDATETIME"))
                layout.addDateTimeCol = i;
            else if (n == QLatin1String("EDITDATETIME"))
                layout.editDateTimeCol = i;
            hideColumn(layout, i);
        }
        // Only names with AUTO right after two characters count here. ACAUTO is hidden and PTAUTO
        // shows names in place of ids, while PARTYAUTO, with AUTO at position 5, is left visible.
        if (n.indexOf(QLatin1String("AUTO")) == 2) {
            if (n == QLatin1String("PTAUTO")) {
                col.valueList = ComMasValueList::PartyNames;
                col.width = 2800;
                col.sizeToContents = false;
                col.caption = QStringLiteral("Party Code");
            } else {
                hideColumn(layout, i);
            }
        }
        // Done last so that it covers whichever caption was chosen above: Ac_Code becomes "Ac
        // Code".
        col.caption.replace(u'_', u' ');
    }
}

// The positions follow the select list in mnuItemMaster_Click, with the key at 0; reordering that
// query means reordering these calls.
void itemLayout(ComMasLayout &l)
{
    set(l, 1, QStringLiteral("Item Code"), 1800);
    set(l, 2, QStringLiteral("Item Desc"), 4000);
    set(l, 3, QStringLiteral("Sale Rate"), 2000);
    set(l, 4, QStringLiteral("Op. Qty"), 2000);
    set(l, 5, QStringLiteral("Op. Value"), 2000);
    for (int i : {1, 2})
        if (auto *c = at(l, i))
            c->locked = true;
    for (int i : {3, 4, 5})
        if (auto *c = at(l, i)) {
            c->numberFormat = QStringLiteral("0.00");
            c->alignment = Align::Right;
        }
}

void entryTypeLayout(ComMasLayout &l)
{
    set(l, 1, QStringLiteral("Sr No"), 800);
    if (auto *c = at(l, 1)) {
        c->alignment = Align::Center;
        c->maxLength = 2;
    }
    set(l, 2, QStringLiteral("Name"), 2400);
    set(l, 3, QStringLiteral("Party Code *"), 2000);
    set(l, 4, QStringLiteral("Ac Code *"), 2000);
    for (int i : {3, 4})
        if (auto *c = at(l, i)) {
            c->valueList = ComMasValueList::LedgerCodes;
            // The generic rules hide AcAuto, as AUTO follows its first two letters, so it has to
            // be shown again here.
            c->visible = true;
        }
}

// No widths are given, so both columns keep the ones the generic rules worked out.
void unitLayout(ComMasLayout &l)
{
    set(l, 1, QStringLiteral("Unit Code"));
    set(l, 2, QStringLiteral("Unit Name"));
    if (auto *c = at(l, 3))
        c->visible = false;
}

void ledgerLayout(ComMasLayout &l)
{
    if (auto *c = at(l, 0))
        c->visible = false;
    set(l, 1, QStringLiteral("Ac Code"), 1800);
    if (auto *c = at(l, 1))
        c->maxLength = 20;
    set(l, 2, QStringLiteral("Ac Name"), 3800);
    set(l, 3, QStringLiteral("City "), 1800);
    set(l, 4, QStringLiteral("Group Name"), 3000);
    if (auto *c = at(l, 4)) {
        c->locked = true;
        c->valueList = ComMasValueList::GroupNames;
    }
    set(l, 5, QStringLiteral("Vat No "), 1800);
    set(l, 6, QStringLiteral("CST No "), 1800);
    set(l, 7, QStringLiteral("OpBal "), 1800);
    if (auto *c = at(l, 7))
        c->defaultValue = DbValue(0);
}

}  // namespace

ComMasLayout comMasGridLayout(const QString &comTable, const QStringList &fieldNames, const ContentWidth &contentWidth)
{
    ComMasLayout l;
    l.columns.resize(size_t(fieldNames.size()));
    genericRules(l, fieldNames, contentWidth);

    if (comTable == QLatin1String("ItemMaster"))
        itemLayout(l);
    if (comTable == QLatin1String("EntryType"))
        entryTypeLayout(l);
    // The menu entries hand over "unitmast", "dispatch" and "station" in small letters, so these
    // are compared in upper case.
    const QString upper = comTable.toUpper();
    if (upper == QLatin1String("UNITMAST"))
        unitLayout(l);
    // Case matters here: the save code treats "Master" as the ledger grid and "master" as the
    // balance grid.
    if (comTable == QLatin1String("Master"))
        ledgerLayout(l);
    if (upper == QLatin1String("DISPATCH")) {
        if (auto *c = at(l, 0))
            c->visible = false;
        set(l, 1, QStringLiteral("Dispatch By"), 3500);
    }
    if (upper == QLatin1String("STATION")) {
        if (auto *c = at(l, 0))
            c->visible = false;
        set(l, 1, QStringLiteral("Station"));
    }
    if (comTable == QLatin1String("INVTAX")) {
        if (auto *c = at(l, 0))
            c->visible = false;
        set(l, 1, QStringLiteral("Tax Name"), 3500);
        set(l, 2, QStringLiteral("Tax A/C  *"), 2500);
        if (auto *c = at(l, 2)) {
            c->visible = true;
            c->valueList = ComMasValueList::LedgerCodes;
        }
        l.showHelpKey = true;
    } else if (comTable == QLatin1String("CITYMASTER")) {
        if (auto *c = at(l, 8))
            c->visible = false;
    } else if (comTable == QLatin1String("Descrip")) {
        set(l, 1, QStringLiteral("Description"), 4500);
    }
    return l;
}

ComMasLayout comMasBalanceLayout(const QStringList &fieldNames, const ContentWidth &contentWidth)
{
    using namespace ComMasBalance;
    ComMasLayout l;
    // Sized to the whole cell array rather than the query, so the fixed positions below exist even
    // when fewer field names arrive.
    l.columns.resize(ArrayColumns);
    for (int i = 0; i < QueryColumns && i < fieldNames.size(); ++i) {
        ComMasColumn &col = l.columns[size_t(i)];
        const QString n = fieldNames[i].toUpper();
        col.caption = fieldNames[i];
        if (i == GroupName || i == LedgerName) {
            col.width = 3800;
        } else if (i == AddDateTime || i == EditDateTime) {
            col.width = 1500;
            col.numberFormat = QStringLiteral("Short Date");
            col.sizeToContents = true;
        } else {
            col.sizeToContents = true;
        }
        col.width = widthNow(col, i, contentWidth);
        if (l.widthTotal < 12000)
            l.widthTotal += col.width;
        col.visible = true;
        if (n.left(8) == QLatin1String("AUTOTRNO"))
            hideColumn(l, i);
        if (n == QLatin1String("ADDUSER"))
            l.addUserCol = i;
        else if (n == QLatin1String("EDITUSER"))
            l.editUserCol = i;
        else if (n == QLatin1String("ADDDATETIME"))
            l.addDateTimeCol = i;
        else if (n == QLatin1String("EDITDATETIME"))
            l.editDateTimeCol = i;
    }
    // Applied after the loop, so the width total keeps the loop's figures, such as 3800 for a name
    // column that is then shown at 2500.
    auto fixed = [&](int i, const char *caption, int width) {
        ComMasColumn &c = l.columns[size_t(i)];
        c.caption = QString::fromLatin1(caption);
        c.width = width;
        c.sizeToContents = false;
    };
    l.columns[Id].visible = false;
    fixed(GroupCode, "Category Code", 1200);
    fixed(GroupName, "Category Name", 2500);
    fixed(LedgerCode, "Party Code", 1000);
    fixed(LedgerName, "Party Name", 2500);
    fixed(CrDr, "Cr\r\nDr", 600);
    fixed(Opening, "Opening Balance", 1500);
    fixed(Closing, "Closing Balance", 1500);
    // Opening is left out of this list because it is the figure the operator types.
    for (int i : {GroupCode, GroupName, LedgerCode, LedgerName, CrDr, Closing})
        l.columns[size_t(i)].locked = true;
    l.columns[CrDr].alignment = Align::Center;
    for (int i : {Opening, Closing}) {
        l.columns[size_t(i)].alignment = Align::Right;
        l.columns[size_t(i)].numberFormat = QStringLiteral("####0.000");
    }
    // Hides the audit columns the loop made visible, and the extra array columns, which start out
    // visible by default.
    for (int i = AddUser; i < ArrayColumns; ++i)
        l.columns[size_t(i)].visible = false;
    // Set last, so it overrides any move made while hiding key columns.
    l.currentColumn = CrDr;
    return l;
}

// Narrow totals share one fixed set of sizes, and the middle range grows with the total: 6000
// gives a window of 6700 and a grid of 6630. From 11230 on there is no result.
std::optional<ComMasSizes> comMasSizesFor(int t)
{
    if (t < 5880)
        return ComMasSizes{5880, 5800, 5880, 5880, 5880, 5880};
    if (t <= 11229)
        return ComMasSizes{t + 700, t + 630, t + 670, t + 670, t + 700, t + 670};
    return std::nullopt;
}

// Here the title is narrower than the total: 8000 gives a window of 8700, a grid of 8530 and a
// title of 7670.
std::optional<ComMasSizes> comMasBalanceSizesFor(int w)
{
    if (w <= 5879)
        return ComMasSizes{5880, 5700, 4880, 5880, 5800, 5880};
    if (w <= 11229)
        return ComMasSizes{w + 700, w + 530, w - 330, w + 670, w + 630, w + 670};
    return std::nullopt;
}
