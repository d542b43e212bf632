#include "LedgerMasterImport.h"

#include "common/LedgerRules.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {

// Texts go in as typed, the empty text as the empty text (not Null).
QString text(const QString &value) { return SqlText::quote(value); }

}  // namespace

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
    // An empty GST number stays empty: a '0' would read as a registration in the
    // GST returns.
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
