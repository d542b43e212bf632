/*
 * Fills the work table Ledger with the bills of a tax form register and says how the shared report
 * looks for each register. The register key makes two choices: isIssue picks the purchase or the
 * sales tables, and isPending picks the test on FormFlag. FormPosting finds its parties by the
 * mark in Master's Branchstr, so the caller must have marked them before the call.
 */
#include "FormRegister.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "reports/posting/LedgerPostingEngine.h"

namespace FormRegister {

bool isRegister(const QString &p)
{
    return p == QLatin1String("IssFormPen") || p == QLatin1String("IssFormIss") || p == QLatin1String("RecFormPen")
           || p == QLatin1String("RecFormIss");
}

bool isIssue(const QString &p) { return p == QLatin1String("IssFormPen") || p == QLatin1String("IssFormIss"); }

bool isPending(const QString &p) { return p == QLatin1String("IssFormPen") || p == QLatin1String("RecFormPen"); }

int partyLookupRepSub(const QString &p) { return isIssue(p) ? 5 : 6; }

void FormPosting(Connection &master, Connection &year, const Inputs &in)
{
    const bool purchase = isIssue(in.reportPurpose);
    const QString header = purchase ? QStringLiteral("Pur_Mast") : QStringLiteral("Inv_Mast");
    const QString lines = purchase ? QStringLiteral("Pur_Sub") : QStringLiteral("Inv_Sub");
    // The key is used as a number and as text. With a key of 012, comp_auto is 12, while the bill
    // 345 gets the cauto 345012.
    const QString key = LedgerPostingEngine::runCompCodeOf(in.yearDb).trimmed();
    // Null needs its own test, because in SQL it is neither equal to 0 nor different from it. This
    // way a bill falls into exactly one of the two registers.
    const QString state = isPending(in.reportPurpose) ? QStringLiteral("(h.FormFlag = 0 or h.FormFlag is null)")
                                                      : QStringLiteral("h.FormFlag <> 0");

    // Emptied over the master connection, while the insert runs on the year's connection and so
    // has to name the master database. The insert's upper limit is the day after the to-date, left
    // out: a bill of 31 March at 18:00 is below 1 April and is listed.
    master.execute(QStringLiteral("Truncate Ledger"));
    // One statement on the server. A bill with several lines of the form is one
    // row; the bill date counts by its day, whatever time it carries.
    year.execute(
        QStringLiteral("insert into ") + SqlText::identifier(in.masterDbName)
        + QStringLiteral(".Ledger (comp_auto, autotrno, party, fd_date, trno, typetra, amount, cauto, form_dt, Form_no, "
                         "bill_amt, LetterRec, Party_Code, Party_Name) ")
        + QStringLiteral("select distinct %1, h.Autotrno, h.PartyAuto, h.BillDate, trim(h.BillNo), '%2', h.NetAmount, "
                         "concat(h.Autotrno, %3), h.FormDate, h.FormNo, %4, %5, m.Ac_Code, m.Ac_Name ")
              .arg(QString::number(key.toInt()), purchase ? QStringLiteral("PB") : QStringLiteral("SB"),
                   SqlText::quote(key), purchase ? QStringLiteral("Null") : QStringLiteral("h.CAmount"),
                   purchase ? QStringLiteral("3") : QStringLiteral("2"))
        + QStringLiteral("from %1 h inner join %2 s on h.Autotrno = s.MainAuto inner join Master m on m.Autotrno = "
                         "h.PartyAuto ")
              .arg(header, lines)
        + QStringLiteral("where m.Branchstr like ") + SqlText::like(u"%", in.mark, u"%") + QStringLiteral(" and ") + state
        + QStringLiteral(" and s.TaxAuto = ") + QString::number(in.taxAuto)
        + QStringLiteral(" and h.BillDate >= ") + SqlText::date(in.from) + QStringLiteral(" and h.BillDate < ")
        + SqlText::date(in.to.addDays(1))
        + (purchase ? QStringLiteral(" order by h.BillDate") : QStringLiteral(" order by h.BillDate, trim(h.BillNo)")));
}

Look lookOf(const QString &p)
{
    // Everything starts hidden and each key only switches on what it shows. The bill amounts
    // appear for RecFormIss alone; on the issue side bill_amt is Null. An unknown key gives an
    // empty title with all of it hidden.
    Look look;
    if (p == QLatin1String("RecFormPen")) {
        look.title = QStringLiteral("Form Receive (Pending)");
    } else if (p == QLatin1String("RecFormIss")) {
        look.title = QStringLiteral("Form Receive (Issue)");
        look.hideFormColumns = false;
        look.hideFormAmountHead = false;
        look.hideBillAmounts = false;
    } else if (p == QLatin1String("IssFormPen")) {
        look.title = QStringLiteral("Form Issue (Pending)");
    } else if (p == QLatin1String("IssFormIss")) {
        look.title = QStringLiteral("Form Issue (Issue)");
        look.hideFormColumns = false;
    }
    return look;
}

}  // namespace FormRegister
