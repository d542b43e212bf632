#pragma once

#include <QString>
#include <optional>

// The lookups the voucher window's header boxes open on F10 (Help_Proc): what
// each box's lookup lists and what comes back.
namespace VoucherLookups {

struct Lookup {
    QString query;       // HelpQuery
    QString title;       // HelpResult on the way in
    QString keyColumn;   // HelpKeyColumn
    int mode = 0;        // HelpMode: the column the search starts on
    QString connection;  // HelpConnection
    bool allowAdd = false;
};

// The lookup of a Text1 box: 0 type, 1 document type, 2 header ledger (bank,
// cash or every ledger by the voucher type), 4 narration; none for other boxes.
std::optional<Lookup> forBox(int index, const QString &voucherType, const QString &masterDb);

}  // namespace VoucherLookups
