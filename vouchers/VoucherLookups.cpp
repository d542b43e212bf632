/*
 * Chooses the help list for a header box: forBox maps the box's index to a Lookup holding the SQL,
 * titles and connection name. Nothing is run here; the caller gets texts to use, or none for an
 * index without a list. Only box 2 depends on the voucher type and the master database's name.
 */
#include "VoucherLookups.h"

namespace VoucherLookups {

std::optional<Lookup> forBox(int index, const QString &voucherType, const QString &masterDb)
{
    switch (index) {
    case 0:
        return Lookup{QStringLiteral("select aUTOTRNO,Code, Name from TranType order by Autotrno"),
                      QStringLiteral("T R A N S A C T I O N   T Y P E   H E L P "), QStringLiteral("Code"), 1,
                      QStringLiteral("Conn")};
    case 1:
        return Lookup{QStringLiteral("select code as Doc_Code, name as Doc_Name,ac_code as Ac_Code from documast order by code"),
                      QStringLiteral("D O C U M E N T   M A S T E R   H E L P "), QStringLiteral("Doc_Code"), 0,
                      QStringLiteral("MainConn")};
    case 2: {
        // masterDb goes in unquoted as the database prefix of category. The text ends in a space
        // so that a further "and" can follow it.
        const QString base = QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',"
                                            "F_City,")
            + masterDb + QStringLiteral(".category.CT_NAME as `Account Type` From master inner join ") + masterDb
            + QStringLiteral(".category on master.CT_CODE = category.AutoTrNo WHERE master.hide_change = 0 ");
        // Mode counts columns from 0, so the search starts on Ac Name although Ac Code is the key
        // column.
        Lookup l{base, QStringLiteral("All Account List"), QStringLiteral("Ac Code"), 2, QStringLiteral("MainConn"), true};
        // BP adds flgtype='B' to the base and CP adds 'C'; another type, or an empty one, keeps
        // the base list.
        if (voucherType == QLatin1String("BR") || voucherType == QLatin1String("BP")) {
            l.query = base + QStringLiteral("and master.flgtype='B'");
            l.title = QStringLiteral("Bank Account List");
        } else if (voucherType == QLatin1String("CR") || voucherType == QLatin1String("CP")) {
            l.query = base + QStringLiteral("and master.flgtype='C' ");
            l.title = QStringLiteral("Cash Account List");
        }
        return l;
    }
    case 4:
        return Lookup{QStringLiteral("select fd_desc as Narration from descrip "),
                      QStringLiteral("N A R R  A T I O N   M A S T E R"), QStringLiteral("Narration"), 0,
                      QStringLiteral("Conn")};
    default:
        return std::nullopt;
    }
}

}  // namespace VoucherLookups
