#pragma once

#include "platform/controls/ValueItems.h"
#include "platform/db/DbValue.h"

#include <QString>

class LineGrid;

// One column of a grid: what it shows of its array column and how, and the cell of
// the grid's current row. Made and owned by the grid (LineGrid::addColumn); grid
// column n shows array column n.
class GridColumn {
public:
    enum class Alignment { General, Left, Right, Center };  // General: text left, numbers right

    GridColumn(const GridColumn &) = delete;
    GridColumn &operator=(const GridColumn &) = delete;

    int index() const { return index_; }

    const QString &caption() const { return caption_; }
    void setCaption(const QString &caption);
    // In twips; hidden columns keep theirs.
    int width() const { return width_; }
    void setWidth(int twips);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    // The operator cannot change a locked cell; the cursor still rests on it.
    bool isLocked() const { return locked_; }
    void setLocked(bool locked);
    // "0.00", "0.000", "0" show numbers with that many places; "Short Date" and
    // "dd/mm/yyyy" show dates as dd/MM/yyyy; other cells show as they are.
    const QString &numberFormat() const { return numberFormat_; }
    void setNumberFormat(const QString &format);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    // The window's text for the column: the field it shows and, for a lookup
    // column, the lookup's table and columns. The grid does not read it.
    const QString &fieldDefinition() const { return fieldDefinition_; }
    void setFieldDefinition(const QString &definition) { fieldDefinition_ = definition; }
    // A button column shows a small button in its current cell; a click on it
    // raises the grid's buttonClick.
    bool button() const { return button_; }
    void setButton(bool on);
    ValueItems &valueItems() { return valueItems_; }
    const ValueItems &valueItems() const { return valueItems_; }
    // The pattern a cell is typed through, in Qt's input-mask notation ("99/99/9999; "
    // for a date typed as dd/mm/yyyy over "  /  /    "); empty: none. A cell opened
    // through it starts with the caret on its first place; a pattern left without a
    // character typed counts as an empty cell.
    const QString &inputMask() const { return inputMask_; }
    void setInputMask(const QString &mask) { inputMask_ = mask; }
    // The most characters the operator can type into a cell; 0 for no limit.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int characters) { maxLength_ = characters; }
    // The value the column's cell gets in a row the operator adds below the last.
    const DbValue &defaultValue() const { return defaultValue_; }
    void setDefaultValue(const DbValue &value) { defaultValue_ = value; }
    // Whether the operator can drag the column's width.
    bool allowSizing() const { return allowSizing_; }
    void setAllowSizing(bool on);
    // Fits the width to the caption and the cells on screen.
    void autoSize();

    // The cell of the grid's current row: while the operator edits it, the text
    // typed; while the grid asks before taking an edit (beforeColUpdate), the value
    // about to be stored, which a handler may replace. Setting it from the program
    // ends an edit of the cell without taking what was typed, and writes the array.
    DbValue value() const;
    void setValue(const DbValue &value);
    // The current row's cell as shown (translated and formatted), or as typed.
    QString text() const;

    // What a cell value shows, by the value list and the number format.
    QString displayText(const DbValue &value) const;

private:
    friend class LineGrid;
    GridColumn(LineGrid *grid, int index);
    void changed();

    LineGrid *grid_;
    int index_;
    QString caption_;
    int width_ = 1500;
    bool visible_ = true;
    bool locked_ = false;
    QString numberFormat_;
    Alignment alignment_ = Alignment::General;
    QString fieldDefinition_;
    bool button_ = false;
    ValueItems valueItems_;
    int maxLength_ = 0;
    QString inputMask_;
    DbValue defaultValue_;
    bool allowSizing_ = true;
};
