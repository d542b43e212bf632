#include "LedgerMasterImport.h"

#include "common/LedgerRules.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <algorithm>

namespace {

// Texts go in as typed, the empty text as the empty text (not Null).
QString text(const QString &value) { return SqlText::quote(value); }

// The ledger layout's nine columns, in order: each with the words one of which its
// heading in row 1 holds (letter case aside: "Party Code", "Ac Code" and "Code" all
// head the code), and the name the refusal gives it.
struct Column {
    const char *name;
    const char *words[2];  // a second word, or none
};
const Column Layout[] = {
    {"Code", {"code"}},     {"Name", {"name"}}, {"Address 1", {"add"}},        {"Address 2", {"add"}},
    {"City", {"city"}},     {"E-Mail", {"mail"}}, {"Mobile", {"mob"}},         {"Phone", {"phone", "tel"}},
    {"GST No", {"gst"}},
};

}  // namespace

QString LedgerMasterImport::sheetRefusal(const SheetShape &sheet) const
{
    // A sheet of another layout (an item list, say) would otherwise become ledgers
    // whose addresses hold rates and codes: its headings are read first.
    int position = 0;
    for (const Column &c : Layout) {
        const QString heading = sheet.headings.at(position).simplified();
        const bool named = std::any_of(std::begin(c.words), std::end(c.words), [&](const char *word) {
            return word && heading.contains(QLatin1String(word), Qt::CaseInsensitive);
        });
        if (!named) {
            QStringList names;
            for (const Column &each : Layout)
                names << QString::fromLatin1(each.name);
            const QString found = heading.isEmpty() ? QStringLiteral("has no heading")
                                                    : QStringLiteral("is headed \"%1\"").arg(heading);
            return ArrangeDataFieldText
                   + QStringLiteral("\nA ledger sheet heads its nine columns in row 1, in this order: %1. Column %2 "
                                    "should be the %3, but %4.")
                         .arg(names.join(QStringLiteral(", ")))
                         .arg(position + 1)
                         .arg(QString::fromLatin1(c.name), found);
        }
        ++position;
    }
    return QString();
}

void LedgerMasterImport::check(RowCheck &check, int index)
{
    using Trim = RowCheck::Trim;
    const QString master = QStringLiteral("Master");
    Ledger l;
    l.code = check.text(0, master, QStringLiteral("AC_CODE"), QStringLiteral("Code"), Trim::Yes);
    if (l.code.isEmpty())
        check.refuse(QStringLiteral("the ledger code is only blanks"));
    l.name = check.text(1, master, QStringLiteral("AC_NAME"), QStringLiteral("Name"), Trim::Yes);
    l.address1 = check.text(2, master, QStringLiteral("F_ADD1"), QStringLiteral("Address 1"));
    l.address2 = check.text(3, master, QStringLiteral("F_ADD2"), QStringLiteral("Address 2"));
    l.city = check.text(4, master, QStringLiteral("F_CITY"), QStringLiteral("City"));
    l.email = check.text(5, master, QStringLiteral("EMAIL"), QStringLiteral("E-Mail"));
    l.mobile = check.text(6, master, QStringLiteral("MOBILE"), QStringLiteral("Mobile"), Trim::No, QStringLiteral("0"));
    l.phone = check.text(7, master, QStringLiteral("PHONE1"), QStringLiteral("Phone"), Trim::No, QStringLiteral("0"));
    // An empty GST number stays empty, as the ledger window keeps it: the GSTR-4
    // annual summary takes every supplier whose GST number is not empty for a
    // registered one, and would list a '0' as a supplier of GSTIN "0".
    l.gstNo = check.text(8, master, QStringLiteral("GSTNo"), QStringLiteral("GST No"));
    if (size_t(index) >= rows_.size())
        rows_.resize(size_t(index) + 1);
    rows_[size_t(index)] = l;
}

void LedgerMasterImport::startWriting(DocumentSave &save)
{
    // Ledger codes are looked up and written under the lock every writer of a
    // ledger code takes, so a ledger window saving the same code meanwhile waits.
    LedgerRules::lockLedgerCodes(save);
}

void LedgerMasterImport::write(Connection &year, int index)
{
    const Ledger &l = rows_.at(size_t(index));
    const DbValue found = year.scalar(QStringLiteral("SELECT AutoTrNo FROM Master WHERE AC_CODE = ") + text(l.code)
                                      + QStringLiteral(" ORDER BY AutoTrNo LIMIT 1"));
    QString id = found.toString();
    if (found.isNull()) {
        year.execute(QStringLiteral("INSERT INTO Master (AC_CODE, CT_CODE, FLGTYPE, OP_DATE, Firm_Status, Hide_Change) "
                                    "VALUES (")
                     + text(l.code) + QStringLiteral(", 4, 'R', '0000-00-00', 'Company', 2)"));
        id = QString::number(year.lastInsertId());
    }
    year.execute(QStringLiteral("UPDATE Master SET AC_NAME = ") + text(l.name) + QStringLiteral(", F_ADD1 = ")
                 + text(l.address1) + QStringLiteral(", F_ADD2 = ") + text(l.address2) + QStringLiteral(", F_CITY = ")
                 + text(l.city) + QStringLiteral(", EMAIL = ") + text(l.email) + QStringLiteral(", MOBILE = ")
                 + text(l.mobile) + QStringLiteral(", PHONE1 = ") + text(l.phone) + QStringLiteral(", GSTNo = ")
                 + text(l.gstNo) + QStringLiteral(" WHERE AutoTrNo = ") + id);
}
