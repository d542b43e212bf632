#include "LookupKinds.h"

#include "platform/db/SqlText.h"

#include <QHash>

namespace LookupKinds {

namespace {

const QString Category = QStringLiteral("CATEGORY");
const QString Ledger = QStringLiteral("MASTER");
const QString Party = QStringLiteral("PartyHelp");
const QString Item = QStringLiteral("ItemHelp");
const QString ItemGroup = QStringLiteral("ItemMaster");
const QString TaxForm = QStringLiteral("VatHelp");

// The row id as a number: ids come from the kind's own query, and a value that is
// no number must not reach the statement.
QString numericId(const DbValue &rowId)
{
    return QString::number(rowId.toLongLong());
}

// The table whose marks a kind clears, as each kind's statement spells it.
QString clearedTable(const QString &kind)
{
    if (kind == Category)
        return QStringLiteral("CATEGORY");
    if (kind == Ledger)
        return QStringLiteral("mASTER");
    if (kind == Party)
        return QStringLiteral("Master");
    if (kind == Item)
        return QStringLiteral("ItemMaster");
    if (kind == ItemGroup)
        return QStringLiteral("itemmaster");
    if (kind == TaxForm)
        return QStringLiteral("FormMast");
    return QString();
}

QString partyQuery(int repSub)
{
    const QString head = QStringLiteral("Select Distinct(M.Autotrno),0,Ac_Code,M.ac_Name From master M Inner Join ");
    switch (repSub) {
    case 1: return head + QStringLiteral("Pur_Mast P On P.ACAUTO=M.Autotrno");
    case 2: return head + QStringLiteral("Inv_Mast P On P.ACAUTO=M.Autotrno");
    case 3: return head + QStringLiteral("Db_Mast P On P.ACAUTO=M.Autotrno");
    case 4: return head + QStringLiteral("CR_Mast P On P.ACAUTO=M.Autotrno");
    case 5: return head + QStringLiteral("Pur_Mast P On P.PartyAuto=M.Autotrno");
    case 6: return head + QStringLiteral("Inv_Mast P On P.PartyAuto=M.Autotrno");
    case 7: return head + QStringLiteral("PurMast P On P.ACAUTO=M.Autotrno");
    default: return QString();
    }
}

QString itemQuery(int repSub)
{
    switch (repSub) {
    case 1:
        return QStringLiteral("Select Distinct(M.Autotrno),0,ItemCode,M.ItemDesc From ItemMaster M Inner Join Pur_Sub P "
                              "On P.ItemAuto=M.Autotrno");
    case 2:
        return QStringLiteral("Select Distinct(M.Autotrno),0,ItemCode,M.ItemDesc From ItemMaster M Inner Join Inv_Sub P "
                              "On P.ItemAuto=M.Autotrno");
    default:
        return QString();
    }
}

Query ledgerQuery(const Inputs &in)
{
    Query q;
    q.db = Db::Year;
    const QString &purpose = in.reportPurpose;
    if (purpose == u"Bank Book" || purpose == u"DailyBank" || purpose == u"Bank ReconC" || purpose == u"Bank ReconU") {
        q.accountType = QStringLiteral("B");
        q.title = QStringLiteral(" Bank Help  ");
    } else if (purpose == u"Cash Book" || purpose == u"DailyCash") {
        q.accountType = QStringLiteral("C");
        q.title = QStringLiteral(" Cash Help  ");
    }
    if (q.accountType) {
        // The bank or the cash books list their own ledgers, whatever groups were chosen.
        q.sql = QStringLiteral("Select Autotrno,0,Ac_Code,Ac_Name,Cl_Bal, F_City From Master Where FlgType='") +
                *q.accountType + QStringLiteral("' Order By Ac_Code");
        return q;
    }
    q.title = QStringLiteral(" Ledger Master Help  ");
    if (in.allGroups) {
        q.sql = QStringLiteral("Select Autotrno, 0, Ac_Code, Ac_Name, Cl_Bal, F_City From Master Order By Ac_Code");
    } else {
        // The ledgers of the groups this workstation ticked in the group lookup just before.
        q.sql = QStringLiteral("Select Master.Autotrno,0,Ac_Code,Ac_Name,Cl_Bal,F_City From Master inner join ") +
                in.masterDbName +
                QStringLiteral(".Category C on C.Autotrno=master.ct_Code Where C.Branchstr like ") +
                SqlText::like(u"%", in.mark, u"%") + QStringLiteral(" Order By C.Ct_Name,Ac_Code");
    }
    return q;
}

}  // namespace

bool isMultiSelect(const QString &kind)
{
    return !clearedTable(kind).isEmpty();
}

std::optional<Query> queryFor(const Inputs &in)
{
    Query q;
    if (in.kind == SinglePick) {
        const QString connection = in.helpConnection.toUpper();
        if (connection == u"MAINCONN" || connection == u"YEAR")
            q.db = Db::Year;
        else if (connection == u"CONN")
            q.db = Db::Master;
        else
            return std::nullopt;
        q.title = in.title;
        q.sql = in.query;
        return q;
    }
    if (in.kind == Category) {
        q.title = QStringLiteral("Group Master");
        q.sql = QStringLiteral("Select Autotrno,0, ct_code, ct_name from Category order by Ct_Name");
        q.db = Db::Master;
        return q;
    }
    if (in.kind == Ledger)
        return ledgerQuery(in);
    if (in.kind == Party) {
        q.title = in.repSub == 5 || in.repSub == 6 ? QStringLiteral("Party Help")
                                                   : QStringLiteral(" A C C O U N T   T Y P E   H E L P  ");
        q.sql = partyQuery(in.repSub);
    } else if (in.kind == Item) {
        q.title = QStringLiteral(" I T E M M A S T E R   H E L P  ");
        q.sql = itemQuery(in.repSub);
    } else if (in.kind == ItemGroup) {
        q.title = QStringLiteral("I T E M   G R O U P   H E L P");
        q.sql = QStringLiteral("Select Autotrno,0,ItemCode as Code,ItemDesc as Name from ItemMaster");
    } else if (in.kind == TaxForm) {
        q.title = QStringLiteral("S E L E C T   F O R M   C O D E ");
        q.sql = in.query;
    } else {
        return std::nullopt;
    }
    if (q.sql.isEmpty())
        return std::nullopt;
    q.db = Db::Year;
    return q;
}

QString noMarkMessage()
{
    return QStringLiteral("This workstation has no selection mark (\"BranchStr\" in the settings file), so no rows "
                          "can be selected.");
}

QString clearMarksStatement(const QString &kind, const QString &mark)
{
    const QString table = clearedTable(kind);
    if (table.isEmpty())
        return QString();
    // The ledger kind's statement is written with two blanks before "where".
    const QString gap = kind == Ledger ? QStringLiteral("  ") : QStringLiteral(" ");
    return QStringLiteral("Update ") + table + QStringLiteral(" set branchstr = replace (branchstr,'") +
           SqlText::escape(mark) + QStringLiteral("','')") + gap + QStringLiteral("where branchstr like ") +
           SqlText::like(u"%", mark, u"%");
}

namespace {

// The head of the statement that appends the mark to `branchstr`, up to its
// condition; empty for a kind without marks. Category and Ledger compare the id
// as a quoted text and pad with the mark and a blank: padding to one character
// more than the column holds takes the mark alone.
QString markHead(const QString &kind, const QString &mark, bool &quotedIds)
{
    // Start-up refuses a mark that would need escaping, but the statements do not rely on that.
    const QString m = SqlText::escape(mark);
    quotedIds = kind == Category || kind == Ledger;
    if (quotedIds) {
        const QString table = kind == Category ? QStringLiteral("Category") : QStringLiteral("mASTER");
        return QStringLiteral("Update ") + table +
               QStringLiteral(" set branchstr = if(( branchstr) is not null, rpad(branchstr,length(branchstr)+1,'") + m +
               QStringLiteral(" ') ,'") + m + QStringLiteral("')");
    }
    QString table;
    if (kind == Party)
        table = QStringLiteral("Master");
    else if (kind == Item || kind == ItemGroup)
        table = QStringLiteral("ItemMaster");
    else if (kind == TaxForm)
        table = QStringLiteral("FormMast");
    else
        return QString();
    return QStringLiteral("Update ") + table +
           QStringLiteral(" set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'") + m +
           QStringLiteral("') ,'") + m + QStringLiteral("')");
}

QString idLiteral(const DbValue &rowId, bool quoted)
{
    return quoted ? SqlText::quote(rowId.toString()) : numericId(rowId);
}

}  // namespace

QString markRowStatement(const QString &kind, const QString &mark, const DbValue &rowId)
{
    bool quoted = false;
    const QString head = markHead(kind, mark, quoted);
    if (head.isEmpty())
        return QString();
    return head + (quoted ? QStringLiteral(" where  AutoTrNo =") : QStringLiteral(" where Autotrno = ")) +
           idLiteral(rowId, quoted);
}

QStringList markRowsStatements(const QString &kind, const QString &mark, const std::vector<DbValue> &rowIds)
{
    bool quoted = false;
    const QString head = markHead(kind, mark, quoted);
    if (head.isEmpty())
        return {};
    // A row listed n times takes the mark n times, as n statements of one row
    // would give it: its k-th listing goes into the k-th round of statements.
    std::vector<QStringList> rounds;
    QHash<QString, int> seen;
    for (const DbValue &id : rowIds) {
        const QString literal = idLiteral(id, quoted);
        const int round = seen.value(literal, 0);
        seen.insert(literal, round + 1);
        if (size_t(round) == rounds.size())
            rounds.emplace_back();
        rounds[size_t(round)] << literal;
    }
    // Some thousands of ids to a statement: each well under the server's packet size.
    constexpr qsizetype IdsPerStatement = 5000;
    const QString where = quoted ? QStringLiteral(" where  AutoTrNo IN (") : QStringLiteral(" where Autotrno IN (");
    QStringList statements;
    for (const QStringList &ids : rounds)
        for (qsizetype from = 0; from < ids.size(); from += IdsPerStatement)
            statements << head + where + ids.mid(from, IdsPerStatement).join(u',') + u')';
    return statements;
}

}  // namespace LookupKinds
