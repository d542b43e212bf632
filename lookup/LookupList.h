#pragma once

#include "platform/controls/CellArray.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The rows of a lookup held in memory while the dialog is open: the full list
// (`GridArray`), the rows of it that the type-ahead filter leaves (by their row
// numbers, in the full list's order) and which of the two the grid shows
// (`FilterOn`). In the multi-select kinds column 0 holds each row's mark: 1 set by
// a key, -1 by a click in the row's check box; 0, blank or Null is not marked. A
// mark made in the filtered list is made in the full list's row itself. The marks
// reach the database only when the dialog's View writes them.
//
// Searches, the filter and the sorts work on these lists, never on the database.
class LookupList {
public:
    enum class Direction { Main, Next, Prev };
    // How a typed text matches a cell: anywhere in it, or at its start.
    enum class TextMatch { Contains, BeginsWith };

    // The list the grid shows, by the shown row: the full list's rows, or the
    // filtered ones. Its cells are the full list's own.
    class ShownRows {
    public:
        int rowCount() const { return rows_ ? int(rows_->size()) : grid_->rowCount(); }
        const DbValue &value(int row, int column) const { return grid_->value(gridRow(row), column); }
        void setValue(int row, int column, const DbValue &value) { grid_->setValue(gridRow(row), column, value); }
        int gridRow(int row) const
        {
            if (!rows_)
                return row;
            return row >= 0 && row < int(rows_->size()) ? (*rows_)[size_t(row)] : -1;
        }

    private:
        friend class LookupList;
        ShownRows(CellArray *grid, const std::vector<int> *rows) : grid_(grid), rows_(rows) {}
        CellArray *grid_;
        const std::vector<int> *rows_;
    };

    // Fills the full list from the lookup's query. The single pick keeps the query's
    // columns; a multi-select kind puts the constant 0 of its query (the mark) first
    // and the row id second, and the ledger kind shows the closing balance as "0.00".
    void load(ResultData data, bool multiSelect, bool ledgerKind);
    // Fills the full list with the query's columns as they come, and one spare
    // column after them; column 0 (the query's constant 0) holds the marks.
    void loadMarkedQuery(const ResultData &data);
    void clear();

    CellArray &GridArray() { return grid_; }
    const CellArray &GridArray() const { return grid_; }
    bool FilterOn() const { return filterOn_; }
    // The list the grid shows.
    ShownRows shown() { return ShownRows(&grid_, filterRows()); }
    const ShownRows shown() const { return ShownRows(const_cast<CellArray *>(&grid_), filterRows()); }
    // The rows of the full list the filter left, for the grid; none while unfiltered.
    const std::vector<int> *filterRows() const { return filterOn_ ? &filterRows_ : nullptr; }
    int columnCount() const { return grid_.columnCount(); }
    // The row of the full list that a shown row stands for.
    int gridRowOf(int shownRow) const { return shown().gridRow(shownRow); }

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
    // The walk every search takes over rows 0 to rowCount - 1: the first row that
    // matches from row 0 (Main), after currentRow (Next) or backwards before it (Prev).
    static std::optional<int> searchRows(Direction direction, int currentRow, int rowCount,
                                         const std::function<bool(int)> &matches);
    // Shows the rows of the full list that match (an empty text, or an invalid date,
    // shows the full list again), with their marks. A text that only grew since the
    // last filter of the same column looks among the rows that one left; every
    // other filter looks through the full list.
    void filterText(int column, const QString &text);
    void filterDate(int column, const QDate &date);
    void endFilter();

    // ---- Sort -------------------------------------------------------------------------
    // Orders the full list by one column. While filtered, the filtered rows are
    // followed to where the sort moved them, and keep the order of the full list.
    void sort(int column, Qt::SortOrder order, CellArray::Compare compare);

private:
    template <class Match>
    std::optional<int> search(Direction direction, int currentRow, Match match) const;
    template <class Match>
    void filter(Match match, bool narrow);

    CellArray grid_;
    std::vector<int> filterRows_;
    bool filterOn_ = false;
    // The text filter the filtered rows came from (column -1: another filter).
    int filterColumn_ = -1;
    QString filterText_;
    bool marks_ = false;  // the single pick's column 0 is the caller's, not a mark
};
