#pragma once

#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/MaskedDateBox.h"

// The date box of a column search bar, as Enter or Search takes it: a date is
// written back as "dd/mm/yyyy" and answered true; anything else (the blank box
// included) is told "Invalid Date", blanked and given the focus again.
inline bool takeSearchDate(MaskedDateBox *box)
{
    const QDate date = DateCheckingObject::parse(box->text());
    if (!date.isValid()) {
        msgBox(QStringLiteral("Invalid Date"));
        box->clear();
        box->setFocus();
        return false;
    }
    box->setText(DateCheckingObject::text(date));
    return true;
}
