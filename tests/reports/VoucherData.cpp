/*
 * Fills a year database with a small fixed set of ledgers, books, voucher headers and voucher
 * lines, then opens the test workstation and sets the company and user globals. Headers in
 * mast_tra and lines in mast_trm are tied by autotrno, and the ledger numbers in both refer to
 * master. The report tests assert exact page counts, texts and totals taken from these rows, so
 * changing an amount, date or number here changes what those tests must expect.
 */
#include "VoucherData.h"

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "tests/support/Workstation.h"

namespace VoucherData {

void install(Connection &year, const QString &yearConnectionString)
{
    // The ledger numbers are given outright instead of being left to the server, because the
    // vouchers below refer to them as 101, 102 and so on.
    year.execute(QStringLiteral(
        "INSERT INTO master (autotrno, ac_code, ac_name) VALUES "
        "(101,'CASH','CASH ACCOUNT'),(102,'HDFC','HDFC BANK CURRENT A/C'),(103,'RENT','RENT ACCOUNT'),"
        "(104,'KAPOOR','KAPOOR TRADERS'),(105,'MEHTA','MEHTA & SONS'),(106,'NAIK','NAIK STORES'),"
        "(107,'PETTY','PETTY EXPENSES'),(108,'SALARY','SALARY ACCOUNT')"));
    year.execute(QStringLiteral(
        "INSERT INTO documast (CODE, Name, Ac_Code, AutoTrNo) VALUES ('CA','Cash Book','CASH',101),('CB','Petty Cash','CASH',101),"
        "('BK','HDFC Bank','HDFC',102)"));
    // A cash payment names its book's ledger in cr_acc, a bank receipt in db_acc. Number 5 occurs
    // in both the CA and the CB book, so a print that ignored the book would show a voucher too
    // many.
    year.execute(QStringLiteral(
        "INSERT INTO mast_tra (id, autotrno, typetra, fd_type, tr_no, tr_date, entry_code, db_acc, cr_acc, amount, tr_des) VALUES "
        "(1,'24D0000001','CP','CA','5','2024-04-05','D',NULL,101,5000.00,'Rent for April'),"
        "(2,'24D0000002','CP','CA','6','2024-04-06','D',NULL,101,750.25,'Salary advance'),"
        "(3,'24D0000003','CP','CB','5','2024-04-05','D',NULL,101,99.00,'Petty expenses'),"
        "(7,'24A0000007','BR','BK','1','2024-04-06','A',102,NULL,12500.50,'Cheques deposited'),"
        "(8,'24A0000008','BR','BK','2','2024-04-07','A',102,NULL,300.00,'Cheque deposited'),"
        "(9,'24I0000009','MJ','','1','2024-04-01','I',NULL,NULL,40.00,'Opening day'),"
        "(10,'24I0000010','MJ','','2','2024-04-06','I',NULL,NULL,40.00,'Staff welfare')"));
    // The lines of a receipt or payment add up to its header: 10000.00 + 2500.50 = 12500.50 for
    // 24A0000007. Ledger 999 has no row in master, which gives the journal a line without a
    // ledger.
    year.execute(QStringLiteral(
        "INSERT INTO mast_trm (autotrno, mauto, cr_acc, db_acc, code, crdb, amount, mtr_no, typetra, tr_date, tr_des, "
        "bankname, branch, cheque) VALUES "
        "('24D0000001','24D0000001001',101,NULL,103,'D',5000.00,'5','CP','2024-04-05','April rent',NULL,NULL,NULL),"
        "('24D0000002','24D0000002001',101,NULL,108,'D',750.25,'6','CP','2024-04-06','Advance to staff',NULL,NULL,NULL),"
        "('24D0000003','24D0000003001',101,NULL,107,'D',99.00,'5','CP','2024-04-05','Tea and snacks',NULL,NULL,NULL),"
        "('24A0000007','24A0000007001',NULL,102,104,'C',10000.00,'1','BR','2024-04-06','Bill 12','HDFC','Surat','123456'),"
        "('24A0000007','24A0000007002',NULL,102,105,'C',2500.50,'1','BR','2024-04-06','Bill 19','SBI','Adajan','654321'),"
        "('24A0000008','24A0000008001',NULL,102,106,'C',300.00,'2','BR','2024-04-07','Bill 31','ICICI','Athwa','111222'),"
        "('24I0000009','24I0000009001',NULL,NULL,108,'D',40.00,'1','MJ','2024-04-01','Opening day entry',NULL,NULL,NULL),"
        "('24I0000009','24I0000009002',NULL,NULL,101,'C',40.00,'1','MJ','2024-04-01','Opening day entry',NULL,NULL,NULL),"
        "('24I0000010','24I0000010001',NULL,NULL,999,'D',40.00,'2','MJ','2024-04-06','Line of a lost ledger',NULL,NULL,NULL),"
        "('24I0000010','24I0000010002',NULL,NULL,108,'C',40.00,'2','MJ','2024-04-06','Staff welfare',NULL,NULL,NULL)"));

    (void)yearConnectionString;
    openTestWorkstation();
    // The apostrophe has to come out doubled when a binding writes the name as a formula text.
    CompName = QStringLiteral("Shah's Traders");
    CompAddress1 = QStringLiteral("12, Ring Road, Surat");
    CompAddress2.clear();
    CompPhone = QStringLiteral("0261-2345678");
    UserName = QStringLiteral("ADMIN");
}

}  // namespace VoucherData
