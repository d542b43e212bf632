#pragma once

#include <QString>

class Recordset;

// The rules of the locate dialog (FrmTransLocate), which asks the voucher window's
// Find for a type, a document type and a number.
namespace LocateChecks {

// The three texts handed to the voucher window; all empty after Cancel.
struct Criteria {
    QString tranType;
    QString docType;
    QString tranNo;
    bool isEmpty() const { return tranType.isEmpty() && docType.isEmpty() && tranNo.isEmpty(); }
};

// A key typed into box 0 (type), 1 (document type) or 2 (number): 0 to drop it,
// else the character to take. Quotes are dropped everywhere, the number box takes
// digits only (Backspace too is dropped there), letters become capitals.
int keyFilter(int boxIndex, int keyAscii);
// The type box's text is one of the known types, or two blanks.
bool typeAccepted(const QString &text);
// The document-type box: empty, or a code of the year's DocuMast (the dialog's rows).
bool documentAccepted(Recordset &books, const QString &text);

inline const char *const TypeRefused = "Type Not Defined...";
inline const char *const DocumentRefused = "Document Doesn't Exists..";

}  // namespace LocateChecks
