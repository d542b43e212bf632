#include "LookupLayout.h"

namespace LookupLayout {

namespace {

bool containsAny(const QString &upper, std::initializer_list<const char *> words)
{
    for (const char *w : words) {
        if (upper.contains(QLatin1String(w)))
            return true;
    }
    return false;
}

// Past this the columns no longer widen the window.
constexpr int WidthLimit = 12000;

// The widths of the mark and code columns of the multi-select kinds, which no kind
// sets: the mark fits its caption, the code a usual ledger or item code.
constexpr int MarkWidth = 700;
constexpr int CodeWidth = 1800;

}  // namespace

Width singlePickWidth(const QString &caption)
{
    const QString u = caption.toUpper();
    // The first rule that applies decides: "Code Name" is a code.
    if (containsAny(u, {"CODE", "TYPE", "AUTO"}))
        return {u.contains(QLatin1String("ITEM")) ? 1800 : 1500, false};
    if (containsAny(u, {"NAME", "DESC"}))
        return {containsAny(u, {"FST", "MID", "LAST"}) ? 1800 : 3800, false};
    if (containsAny(u, {"DATE", "NO", "AMOUNT", "AMT"})) {
        if (containsAny(u, {"AMOUNT", "AMT"}))
            return {1600, true};
        return {1300, false};
    }
    if (caption == u"Closing Bal")
        return {2000, false};
    if (u.contains(QLatin1String("COMPANY ADDRESS")))
        return {6000, false};
    return {2600, false};
}

Bands bandsFor(int t)
{
    Bands b;
    if (t < 7680) {
        b.window = 8200;
        b.grid = b.shapes = b.frame = 7950;
        b.title = 7920;
    } else if (t < 11230) {
        b.window = t + 700;
        b.grid = b.shapes = t + 580;
        b.frame = t + 670;
        b.title = t + 640;
    }
    return b;
}

SinglePick singlePick(const QStringList &names, const QString &keyColumn, const QString &secondColumn,
                      const QString &thirdColumn)
{
    SinglePick p;
    const QString key = keyColumn.toUpper();
    const QString second = secondColumn.toUpper();
    const QString third = thirdColumn.toUpper();
    int t = 0;
    for (int c = 0; c < names.size(); ++c) {
        const QString u = names[c].toUpper();
        // A name answers the first of the three it equals; an empty name answers none.
        if (!key.isEmpty() && u == key)
            p.keyColumn = c;
        else if (!second.isEmpty() && u == second)
            p.secondColumn = c;
        else if (!third.isEmpty() && u == third)
            p.thirdColumn = c;
        if (c >= GridColumns)
            continue;  // the grid has no column to show it in; it can still be returned

        Column col;
        col.caption = names[c];
        const Width w = singlePickWidth(names[c]);
        col.width = w.twips;
        col.align = w.right ? Align::Right : (c == 0 ? Align::Left : Align::Default);
        col.locked = true;
        col.visible = true;
        if (t < WidthLimit)
            t += col.width;
        if (u.left(8) == u"AUTOTRNO") {
            // The row id is returned, never shown; its width comes off even when the
            // limit had stopped adding widths.
            col.visible = false;
            t -= col.width;
        }
        p.columns.push_back(col);
    }
    p.shownWidth = t;
    p.bands = bandsFor(t);
    p.currentColumn = !p.columns.empty() && !p.columns[0].visible ? 1 : 0;
    return p;
}

std::vector<Column> multiSelect(const QString &kind)
{
    std::vector<Column> cols(4);
    cols[0] = {QStringLiteral("Show"), MarkWidth, true, false, true, true, Align::Center};
    cols[1] = {QStringLiteral("Autotrno"), 0, false, true, false, true, Align::Default};
    cols[2].width = CodeWidth;
    cols[2].visible = true;
    cols[3].visible = true;
    if (kind == u"CATEGORY") {
        cols[2].caption = QStringLiteral("Group Code");
        cols[3] = {QStringLiteral("Group Name"), 4200, true};
    } else if (kind == u"PartyHelp") {
        cols[2].caption = QStringLiteral("AC Code");
        cols[3] = {QStringLiteral("AC Name"), 4200, true};
    } else if (kind == u"ItemHelp") {
        cols[2].caption = QStringLiteral("Item Code");
        cols[3] = {QStringLiteral("Item Desc "), 4200, true};
    } else if (kind == u"ItemMaster" || kind == u"VatHelp") {
        cols[2].caption = QStringLiteral("Code");
        cols[3] = {QStringLiteral("Name"), 4000, true};
    } else if (kind == u"MASTER") {
        cols[2].caption = QStringLiteral("Ledger Code");
        cols[3] = {QStringLiteral("Ledger Name"), 4200, true};
        cols.push_back({QStringLiteral("Cl Bal"), 1700, true, true, false, true, Align::Right});
        cols.push_back({QStringLiteral("City"), 1800, true});
    }
    return cols;
}

namespace {

bool shownWithWidth(const NavColumn &c)
{
    return c.visible && c.width > 0;
}

}  // namespace

int nextNavColumn(const std::vector<NavColumn> &columns, int navColumn)
{
    const int next = navColumn + 1;
    if (next >= 0 && next < int(columns.size()) && columns[size_t(next)].visible)
        return next;
    for (int c = 0; c < int(columns.size()); ++c) {
        if (columns[size_t(c)].visible && columns[size_t(c)].caption != u"Show")
            return c;
    }
    return navColumn;
}

int previousNavColumn(const std::vector<NavColumn> &columns, int navColumn)
{
    const int n = int(columns.size());
    auto rightmost = [&] {
        for (int c = n - 1; c >= 0; --c) {
            if (shownWithWidth(columns[size_t(c)]))
                return c;
        }
        return -1;
    };
    int nav = std::clamp(navColumn, 0, std::max(n - 1, 0));
    if (n == 0)
        return navColumn;
    if (nav == 0) {
        const int r = rightmost();
        nav = r >= 0 ? r : 0;
    } else if (columns[size_t(nav - 1)].visible) {
        nav = nav - 1;
    }
    if (!columns[size_t(nav)].visible) {
        // A start column the caller named but the grid hides (a row id).
        int found = -1;
        for (int c = nav; c >= 0; --c) {
            if (shownWithWidth(columns[size_t(c)])) {
                found = c;
                break;
            }
        }
        if (found < 0)
            found = rightmost();
        if (found >= 0)
            nav = found;
    }
    return nav;
}

}  // namespace LookupLayout
