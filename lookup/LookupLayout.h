#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// How the lookup dialog lays out its grid: the columns of each kind, the widths the
// single pick gives the caller's columns by their names, the window's width that
// follows from them, and the column cursor that Ctrl+N and Ctrl+P move.
namespace LookupLayout {

// The grid has this many columns, whatever the query returns.
constexpr int GridColumns = 23;
// The window as designed, in twips; it grows to LoadedHeight once it has rows.
constexpr int DesignedWidth = 11280;
constexpr int DesignedHeight = 6210;
constexpr int LoadedHeight = 6700;
constexpr int DesignedBandWidth = 11235;

enum class Align { Default, Left, Right, Center };

struct Column {
    QString caption;
    int width = 0;  // twips; 0 keeps the grid's own
    bool visible = false;
    bool locked = true;
    bool checkBox = false;
    bool resizable = true;
    Align align = Align::Default;
};

// The width a single-pick column gets for its caption, and whether it is aligned
// right (amounts).
struct Width {
    int twips = 0;
    bool right = false;
};
Width singlePickWidth(const QString &caption);

// The widths of the window and of its bands, in twips.
struct Bands {
    int window = DesignedWidth;
    int grid = DesignedBandWidth;
    int shapes = DesignedBandWidth;  // the borders of the title band, the button band and the record band
    int frame = DesignedBandWidth;
    int title = DesignedBandWidth;
};
// The window is made as wide as the shown columns need, between 8200 twips and its
// designed width.
Bands bandsFor(int shownWidth);

struct SinglePick {
    std::vector<Column> columns;  // one per query column laid out (at most GridColumns)
    int shownWidth = 0;           // T: the widths of the shown columns, counted up to 12000
    // The query columns whose names the caller asked back; -1 when no column has the name.
    int keyColumn = -1;
    int secondColumn = -1;
    int thirdColumn = -1;
    int currentColumn = 0;        // 1 when the first column is a hidden row id
    Bands bands;
};
// Lays out the caller's query columns by their names. A column whose name begins
// with "AUTOTRNO" is hidden but can be returned. Each column answers at most one of
// the three names (key first), compared without regard to case; the last column of
// a name wins.
SinglePick singlePick(const QStringList &names, const QString &keyColumn, const QString &secondColumn,
                      const QString &thirdColumn);

// The fixed columns of a multi-select kind: 0 the mark, 1 the hidden row id, 2 the
// code, 3 the name (the ledger kind also 4 the closing balance, 5 the city).
std::vector<Column> multiSelect(const QString &kind);

// What Ctrl+N and Ctrl+P need to know of a grid column.
struct NavColumn {
    bool visible = false;
    int width = 0;
    QString caption;
};
// Ctrl+N: the next column, or, when that one is hidden or past the last, the first
// shown column that is not the "Show" mark column.
int nextNavColumn(const std::vector<NavColumn> &columns, int navColumn);
// Ctrl+P: the column to the left when it is shown (staying put when it is hidden);
// from column 0 the rightmost shown column with a width. A cursor left on a hidden
// column goes to the nearest shown column with a width at or left of it.
int previousNavColumn(const std::vector<NavColumn> &columns, int navColumn);

}  // namespace LookupLayout
