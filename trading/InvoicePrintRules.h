#pragma once

#include "trading/TradingKind.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a print button of a sales window hands the viewer, worked out without a
// screen: the layout (report key) of the button and GST type, the amount in
// words for the layout's field 7, and which of its other-tax lines are hidden.
namespace InvoicePrintRules {

// The report objects of one other-tax line of an invoice layout (its name and its
// amount), hidden and shown together.
QStringList otherTaxObjects(int line);
// How many other-tax lines of the layout a print hides or shows: three on the
// full pages ("InvoicePrint", "InvoicePrint1", "InvoicePrint6"), one on the
// others. A layout leaves out by itself a line whose amount is nil.
int otherTaxLines(const QString &reportKey);
// True when the text reads as the number 0 ("0", "0.00", "0.000"); an empty text
// or one that is no number reads as 0 too.
bool readsAsZero(const QString &text);
// Field 7: "ProperCase('" + the stored amount in words + "')". A whole amount is
// worded as whole rupees ("1062.00" as "1062": no paise words), any other with its
// two decimals ("1234.50": fifty paise).
QString wordsFormula(const QString &storedNetAmount);

struct PrintSetup {
    QString reportKey;
    QString wordsFormula;
    // Each object of the layout's other-tax lines and whether it is hidden.
    QList<QPair<QString, bool>> objects;
};

// The whole of it for a click: the kind's layout for the button and the GST type
// as shown (any case), the words of the stored net amount, and the other-tax
// lines hidden whose footer box (T1AMT, T2AMT, T3AMT as shown) reads as 0.
PrintSetup setupFor(const TradingKind &kind, const QString &button, const QString &gstTypeText,
               const QString &storedNetAmount, const QStringList &otherTaxTexts);

}  // namespace InvoicePrintRules
