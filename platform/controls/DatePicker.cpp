/*
 * A date box that opens on today's date and passes later changes on as change().
 */
#include "DatePicker.h"

#include "platform/DateCheckingObject.h"

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent), FocusControl<DatePicker>(this)
{
    setDisplayFormat(DateCheckingObject::pattern());
    setCalendarPopup(true);
    setDate(QDate::currentDate());
    connect(this, &QDateEdit::dateChanged, this, &DatePicker::change);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Skips QDateEdit's override, which would step through the date's parts first.
    return QWidget::focusNextPrevChild(next);
}
