#pragma once

#include <QObject>

class TradingWindow;

// The line grid TDB1 of a trading window while lines are keyed, by the rules of
// GridLineRules: a changed or left cell works the line out (and its tax where the
// kind taxes at that column) and the footer; leaving a quantity of 0 is refused;
// Insert appends a line, Delete removes the current one after the question and
// the delete guard; F10 and Enter look a code up and an item brings its unit and
// GST code; numeric columns take only what a number is made of.
//
// The handlers do nothing while the window browses (the grid takes no edits);
// the character filter and the focus marking run always.
class TradingGridEvents : public QObject {
    Q_OBJECT
public:
    explicit TradingGridEvents(TradingWindow *window);

    // The grid's events, as they run them (tests call them directly too).
    void cellUpdated(int column);
    void cellLeave(bool &cancel);
    void keyDown(int &keyCode);
    void keyPress(int &keyAscii);
    void gotFocus();
    void lostFocus();

    // True while an F10 or Enter lookup runs: the grid losing the focus to the
    // dialog leaves its row alone.
    bool GridHelpActive = false;

private:
    bool entering() const;
    // The line arithmetic for a change of, or the cursor leaving, the column; false
    // when a rate query failed (said, the line left as it was).
    bool lineArithmetic(int column);
    void removeLine();
    void insertLine();
    void lookup(int keyCode);
    void fillFromItem(int row, long long itemId);

    TradingWindow *w_;
};
