#pragma once

#include <QString>

// The total of a printed invoice, bill, note or voucher in words, in capitals, in
// rupees and paise with the Indian grouping of lakh and crore:
// "125000.50" gives "RUPEES ONE LAC TWENTY FIVE THOUSAND  AND PAISA FIFTY  ONLY".
//
// The amount is the text of the document's net amount as read from the database.
// flag 0 trims blanks around the text first; the printing windows pass 2. The
// blanks of the words (two before ONLY after a round tens figure, and so on) are
// those the printed layouts were laid out with.
//
// Paise of one digit are tenths ("1234.5" is fifty paise); more than two are
// rounded to two places. Amounts of a hundred crore and more read the crores as a
// number of their own ("ONE HUNDRED CRORE"). A negative amount reads "MINUS"
// before its words. Text that is no number gives no words: "RUPEES  ONLY".
QString Amount_In_Words(const QString &amount, int flag = 2);
