/*
 * Keeps one grid column's settings and turns a stored cell value into the text shown for it. The
 * setters here store the new setting and go through changed(), which passes the column's index to
 * the grid, while a change in the value list only asks the viewport to repaint. The current cell's
 * value and text are not held here: reading and setting them goes straight to the grid.
 */
#include "GridColumn.h"

#include "platform/DateCheckingObject.h"
#include "platform/NumberFormat.h"

#include "platform/Decimal.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/Twips.h"

#include <QHeaderView>
#include <QRegularExpression>

GridColumn::GridColumn(LineGrid *grid, int index) : grid_(grid), index_(index)
{
    // The handler keeps this column's address, which stays good because a column can be neither
    // copied nor moved.
    valueItems_.setChangeHandler([this] { grid_->viewport()->update(); });
}

void GridColumn::changed()
{
    grid_->columnChanged(index_);
}

void GridColumn::setCaption(const QString &caption)
{
    caption_ = caption;
    changed();
}

void GridColumn::setWidth(int twips)
{
    width_ = std::max(twips, 0);
    changed();
}

void GridColumn::setVisible(bool visible)
{
    visible_ = visible;
    changed();
}

void GridColumn::setLocked(bool locked)
{
    locked_ = locked;
    changed();
}

void GridColumn::setNumberFormat(const QString &format)
{
    numberFormat_ = format;
    changed();
}

void GridColumn::setAlignment(Alignment alignment)
{
    alignment_ = alignment;
    changed();
}

void GridColumn::setButton(bool on)
{
    button_ = on;
    changed();
}

void GridColumn::setAllowSizing(bool on)
{
    allowSizing_ = on;
    changed();
}

void GridColumn::autoSize()
{
    // The view fits the column in pixels, and the result is read back so that width() agrees with
    // it: 100 pixels become 1500 twips.
    grid_->resizeColumnToContents(index_);
    width_ = Twips::fromPixels(grid_->columnWidth(index_));
}

DbValue GridColumn::value() const
{
    return grid_->currentCellValue(index_);
}

void GridColumn::setValue(const DbValue &value)
{
    grid_->setCurrentCellValue(index_, value);
}

QString GridColumn::text() const
{
    return grid_->currentCellText(index_);
}

QString GridColumn::displayText(const DbValue &value) const
{
    if (value.isNull())
        return QString();
    // The value list comes before the number format; a value it has no entry for falls through to
    // the format.
    if (valueItems_.translate()) {
        if (const auto shown = valueItems_.displayFor(value.toString()))
            return *shown;
    }
    if (numberFormat_.isEmpty())
        return value.toString();
    if (const std::optional<NumberFormat> format = NumberFormat::parse(numberFormat_)) {
        // Text that is not a number shows unchanged under a number format.
        const auto number = Decimal::parse(value.toString());
        return number ? format->apply(*number) : value.toString();
    }
    if (numberFormat_.compare(u"Short Date", Qt::CaseInsensitive) == 0 ||
        numberFormat_.compare(u"dd/mm/yyyy", Qt::CaseInsensitive) == 0) {
        const QDate date = value.toDate();
        return date.isValid() ? DateCheckingObject::text(date) : value.toString();
    }
    return value.toString();
}
