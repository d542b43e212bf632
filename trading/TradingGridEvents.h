#pragma once

#include <QObject>

class FrameItem;
class TradingWindow;

// The line grid TDB1 of every trading window while lines are keyed, by the rules
// of GridLineRules and the window's kind: a changed or left cell works the line
// out (its tax too where the kind taxes at that column: after every change, or
// from the tax columns on) and the footer; leaving a quantity of 0 is refused;
// Insert appends a line, Delete removes the current one after the question and
// the delete guard; F10 and Enter look a code up and an item brings what the kind
// fills from it; numeric columns take only what a number is made of. Where the
// kind taxes after every change, a new GST type taxes every line again. A code
// typed into a code cell and left without Enter or F10 (by Tab, a click, Save) is
// held as typed, digits or not, never as a row's id: the line shows it, is
// taxed at no rate and is refused at Save until its code is taken.
//
// The handlers do nothing while the window browses (the grid takes no edits);
// the character filter and the focus marking run always. The window owns it; it
// reads the window's kind, LineArray and grid, and the masters on the window's
// year connection.
class TradingGridEvents : public QObject {
    Q_OBJECT
public:
    explicit TradingGridEvents(TradingWindow &window);

    // The grid's events, as they run them (tests call them directly too).
    void cellUpdated(int column);
    void cellLeave(bool &cancel);
    void keyDown(int &keyCode);
    void keyPress(int &keyAscii);
    void gotFocus();
    void lostFocus();

    // Every line taxed again at the GST type shown, then the footer; nothing
    // outside Add and Edit.
    void retaxAll();

    // True while an F10 or Enter lookup runs: the grid losing the focus to the
    // dialog leaves its row alone. It stays set while the quick item frame asked
    // for by the lookup is open, until the frame's OK or the next lookup.
    bool GridHelpActive = false;

    // The quick item frame, where the kind offers one (nullptr otherwise): an item
    // code or description cell the lookup leaves without an item asks "Do You
    // Want Add New Item In Item Master... ? ".
    FrameItem *frameItem = nullptr;

private:
    bool entering() const;
    bool rowExists(int row) const;
    long long cellId(int row, int column) const;
    // The line arithmetic of `row` for a change of, or the cursor leaving, the
    // column; false when a rate query failed (said, the line left as it was).
    bool lineArithmetic(int row, int column);
    // The same without the redraw and the footer.
    bool workRow(int row, int column);
    void footer();
    void removeLine();
    void insertLine();
    // True when the key was taken by the quick item frame it opened.
    bool lookup(int keyCode);
    // The cursor on the unit cell, with no unit in it or typed into it.
    bool unitLeftEmpty() const;
    void fillFromItem(int row, int column);
    // Whether the line's item code cell holds an item (not a code being typed).
    bool hasItem(int row) const;
    // Asks for a new item for the line; true when the frame opened.
    bool offerNewItem(int row, int column, int keyCode);
    // The item the frame made, into its line.
    void itemCreated(int row, long id);
    // A code cell's edit being taken (the grid's beforeColUpdate): the cell keeps
    // the code as typed (LineCells::typedCode), whatever rows its list shows.
    void codeTyped(int column);

    // The text of the edit under way, as last typed, and its column.
    QString typed_;
    int typedColumn_ = -1;

    TradingWindow &w_;
};
