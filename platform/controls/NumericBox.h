#pragma once

#include "platform/Decimal.h"
#include "platform/controls/EditBox.h"

// The numeric edit box: takes digits, a leading minus sign and one decimal point
// with at most decimals() places after it, right-aligned. Its value is the exact
// number the text reads as; a number grouped by commas ("1,000.50") reads whole.
class NumericBox : public EditBox {
    Q_OBJECT
public:
    explicit NumericBox(QWidget *parent = nullptr);

    // Places that can be typed after the point, and that setValue() shows; 0 allows
    // no point. 2 unless set.
    int decimals() const { return decimals_; }
    void setDecimals(int places);

    // 0 for an empty text or one that is no number ("-", ".", "1,5").
    Decimal value() const;
    void setValue(const Decimal &value);

private:
    int decimals_ = 2;
};
