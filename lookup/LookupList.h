#pragma once

#include "platform/controls/CellArray.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// The rows of a lookup held in memory while the dialog is open: the full list
// (`GridArray`), the list the type-ahead filter leaves (`FilterArray`, whose last
// column names the row of the full list it was copied from) and which of the two
// the grid shows (`FilterOn`). In the multi-select kinds column 0 holds each row's
// mark: 1 set by a key, -1 by a click in the row's check box; 0, blank or Null is
// not marked. The marks reach the database only when the dialog's View writes them.
//
// Searches, the filter and the sorts work on these lists, never on the database.
class LookupList {
public:
    enum class Direction { Main, Next, Prev };
    // How a typed text matches a cell: anywhere in it, or at its start.
    enum class TextMatch { Contains, BeginsWith };

    // Fills the full list from the lookup's query. The single pick keeps the query's
    // columns; a multi-select kind puts the constant 0 of its query (the mark) first
    // and the row id second, and the ledger kind shows the closing balance as "0.00".
    void load(const ResultData &data, bool multiSelect, bool ledgerKind);
    // Fills the full list with the query's columns as they come, and one spare
    // column after them; column 0 (the query's constant 0) holds the marks.
    void loadMarkedQuery(const ResultData &data);
    void clear();

    CellArray &GridArray() { return grid_; }
    const CellArray &GridArray() const { return grid_; }
    CellArray &FilterArray() { return filter_; }
    const CellArray &FilterArray() const { return filter_; }
    bool FilterOn() const { return filterOn_; }
    // The list the grid shows.
    CellArray &shown() { return filterOn_ ? filter_ : grid_; }
    const CellArray &shown() const { return filterOn_ ? filter_ : grid_; }
    // The columns of the full list; the filtered list has one more, the back-link.
    int columnCount() const { return grid_.columnCount(); }
    // The row of the full list that a shown row stands for.
    int gridRowOf(int shownRow) const;

    // ---- Marks, on the shown list -------------------------------------------------
    static bool isMarked(const DbValue &mark);
    bool isMarked(int shownRow) const { return isMarked(shown().value(shownRow, 0)); }
    // Enter: an unmarked row (0, blank or Null) becomes 1, a marked one 0.
    void toggleMark(int shownRow);
    void markAll();    // F5
    void unmarkAll();  // F6
    // F7 on row `shownRow`: from the third row on, the block from the nearest marked
    // row at or above it down to it is marked. False when nothing was marked.
    bool markBlock(int shownRow);
    // While filtered, hands the marks of the filtered list back to the full list:
    // every row's mark, marked or not (after each key of the grid, before View
    // writes the marks, whenever the filter changes or ends) ...
    void returnAllFilterMarks();
    // ... or one row's, as 1 or 0 (Enter in the search box).
    void returnFilterRowMark(int shownRow);
    // The rows of the full list that are marked, first to last.
    std::vector<int> markedRows() const;

    // ---- Search and filter ----------------------------------------------------------
    // A cell holds the searched text when its text contains it, in any case; a Null
    // cell never does, and an empty text is in every other cell.
    static bool textMatches(const DbValue &cell, const QString &text, TextMatch how = TextMatch::Contains);
    // A cell holds the number when it reads as that same number.
    static bool numberMatches(const DbValue &cell, const Decimal &number);
    // A cell holds the date when its date (with or without a time) is that day.
    static bool dateMatches(const DbValue &cell, const QDate &date);
    // The first shown row that matches, from the first row (Main), after the current
    // row (Next) or backwards before it (Prev); no wrap-around.
    std::optional<int> searchText(Direction direction, int currentRow, int column, const QString &text,
                                  TextMatch how = TextMatch::Contains) const;
    std::optional<int> searchNumber(Direction direction, int currentRow, int column, const Decimal &number) const;
    std::optional<int> searchDate(Direction direction, int currentRow, int column, const QDate &date) const;
    // Shows the rows of the full list that match (an empty text, or an invalid date,
    // shows the full list again). Each run starts from the full list, and its marks
    // travel with the rows. The list being replaced or ended first hands all its
    // marks back, so that no tick or untick made in it is lost.
    void filterText(int column, const QString &text);
    void filterDate(int column, const QDate &date);
    void endFilter();

    // ---- Sort -------------------------------------------------------------------------
    // Orders the full list by one column. While filtered, the back-links are moved
    // with the rows they name, and the filtered list keeps the order of the full list,
    // so that marks made in it still reach the rows the operator ticked.
    void sort(int column, Qt::SortOrder order, CellArray::Compare compare);

private:
    template <class Match>
    std::optional<int> search(Direction direction, int currentRow, Match match) const;
    template <class Match>
    void filter(Match match);
    int backLinkColumn() const { return grid_.columnCount(); }

    CellArray grid_;
    CellArray filter_;
    bool filterOn_ = false;
    bool marks_ = false;  // the single pick's column 0 is the caller's, not a mark
};
