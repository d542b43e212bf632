#pragma once

#include "platform/Decimal.h"
#include "platform/db/DbValue.h"

#include <QString>
#include <vector>

// One simple trading account, profit and loss account or balance sheet, worked
// out from the year's ledgers and the final-account parameters (PARA) without
// touching the database: the two columns' lines, the side totals, the result that
// goes back into PARA and the narration of the profit and loss journal.
//
// A ledger's line goes to the column of its closing balance's sign; its group only
// decides whether it belongs to the statement (BalFlag 1/2 trading, 3/4 profit and
// loss, 5/6 balance sheet). A ledger of no known group stands in the balance
// sheet, at the balance the builder reads for it. So does the profit and loss
// ledger "PLA/C" whatever group it was given: it holds the results of earlier
// years and balances the closing journal, and counted as an income or expense it
// would bring those results into this year's. Each column is numbered 1, 2, 3 ... in the order its
// lines are written, except the trading account's "Opening" stock lines, which all
// carry 1.
class FinalStatement {
public:
    enum class Kind { Trading, ProfitAndLoss, BalanceSheet };

    // A ledger as Master holds it, with its group's BalFlag (Null when the group
    // is missing from Category).
    struct Ledger {
        long long autotrno = 0;
        QString acCode;
        QString acName;
        DbValue ctCode;
        DbValue subGr;
        DbValue subsubGr;
        QString flgType;
        DbValue opBal;
        DbValue clBal;
        DbValue balFlag;
    };

    // A PARA row: A opening stock, B closing stock, C gross result, D net result,
    // E a capital account's share.
    struct ParaRow {
        long long autono = 0;
        QString fdType;
        QString name;
        DbValue capPer;
        DbValue amount;
        DbValue dbAcc;
    };

    struct Inputs {
        Kind kind = Kind::Trading;
        std::vector<Ledger> ledgers;  // in the order the walk takes them
        std::vector<ParaRow> para;    // in fd_type order
        bool isFirm = false;          // partnership, proprietorship or personal accounts
        bool check1 = false;          // "Req. Previous Year Balance ?" of the balance sheet
        Decimal depreciation;         // the year's depreciation total (profit and loss)
        long long depriAuto = 0;      // the ledger "DEPRECIATION A/C"
        long long plAuto = 0;         // the ledger "PLA/C" (0: none named)
        QString workSql2;             // the narration as it stood before the run
    };

    // One line of TempDebit or TempCredit; a Null value is a column the line does
    // not set. amount is Debit or credit.
    struct Line {
        long long recNo = 0;
        DbValue autotrno;
        QString acCode;
        QString acName;
        DbValue amount;
        DbValue isLed;
        DbValue grp;
        DbValue subgrp;
        DbValue subsubgrp;
        DbValue annexure;
        DbValue opening;
        DbValue fdDesc;  // TempCredit only
    };

    struct ParaWrite {
        long long autono = 0;
        Decimal amount;
    };

    struct Result {
        std::vector<Line> debit;
        std::vector<Line> credit;
        long long recCount = 0;  // TempRec: 1 to recCount
        Decimal crAmt;
        Decimal dbAmt;
        Decimal diffAmt;
        Decimal netPlAmt;
        std::vector<ParaWrite> paraWrites;  // in the order written
        QString workSql2;
        QString problem;  // set when the statement cannot be built; nothing is then written
    };

    static Result Insert_Record(const Inputs &inputs);

    // "TradSim", "P&LSim", "BalSim"; false for any other purpose.
    static bool kindOf(const QString &reportPurpose, Kind &kind);
    // The BalFlag pair of a statement's groups.
    static std::pair<int, int> balFlags(Kind kind);

    static inline const QString NetProfitNarration = QStringLiteral("NET PROFIT B/F. FROM PROFIT & LOSS A/C");
    static inline const QString NetLossNarration = QStringLiteral("NET LOSS B/F. FROM PROFIT & LOSS A/C");

private:
    explicit FinalStatement(const Inputs &inputs);

    void run();
    void Insert_Bal_From_Para();
    void openingStock();
    void ledgerLines();
    void stockLines();
    void depreciationLine();
    void balancingLine();
    void Para_Update();
    void SubMaster_Calculation();
    void Record_Table_Append();

    bool In_Category(const Ledger &ledger) const;
    bool withoutGroup(const Ledger &ledger) const;
    bool isProfitAndLossLedger(const Ledger &ledger) const;
    bool Chk_CatAndFlg(const Ledger &ledger) const;
    const Ledger *Move_On_Master(long long autotrno) const;
    long long Get_RecNo(const std::vector<Line> &column) const;
    Line ledgerLine(const Ledger &ledger, long long recNo, const Decimal &amount, const Decimal &opening) const;
    Line fixedLine(const QString &code, const QString &name, const Decimal &amount, long long recNo) const;

    const Inputs &in_;
    Result out_;
};
