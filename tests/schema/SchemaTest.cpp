/*
 * Checks the database scripts and the SchemaInstaller functions against a real server: tables,
 * keys, column order, defaults, shipped rows, copying a year and updating old databases. Helpers
 * in the fixture turn the server's information_schema into lists of text, and most structural
 * tests compare two such lists or look for a name in one. Tests that install or copy do so into
 * scratch databases, while the others use the master and year databases of the base fixture and
 * rely on its reset to the shipped rows. Several expected values depend on that reset, since they
 * assume that a new row gets number 1.
 */
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Tells a table of cases which of the two test databases a row is about.
enum class Db { Master, Year };

// The structure helpers query through the server connection and take a database name, so they work
// on scratch databases too. Statements on the rows of the two test databases go through conn.
class SchemaTest : public DbTest {
protected:
    // The name is for queries on information_schema; conn below gives the connection for
    // statements run inside the same database.
    QString name(Db db) { return db == Db::Master ? dbs().masterName() : dbs().yearName(); }
    Connection &conn(Db db) { return db == Db::Master ? masterConn() : yearConn(); }

    // The first column of every row a query on the server gives.
    QStringList firstColumn(const QString &sql)
    {
        QStringList out;
        for (const auto &row : dbs().server().fetch(sql).rows)
            out << row.front().toString();
        return out;
    }
    // "table.column type nullable default" of every column, in table and column order.
    QStringList columns(const QString &database)
    {
        // CONCAT gives Null as soon as one part is Null, so a column without a default has it
        // replaced by a dash. EXTRA is part of the text as well, which makes a lost auto_increment
        // show up as a difference.
        return firstColumn(
            QStringLiteral("SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME, ' ', COLUMN_TYPE, ' ', IS_NULLABLE, ' ', "
                           "IFNULL(COLUMN_DEFAULT, '-'), ' ', EXTRA) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ")
            + SqlText::quote(database) + QStringLiteral(" ORDER BY TABLE_NAME, ORDINAL_POSITION"));
    }
    // The columns of one table in their order, in small letters.
    QStringList columnsOf(Db db, const QString &table)
    {
        // The table name is lowered before the comparison, so the cases can write it as the
        // program does. A table that does not exist gives an empty list, which other tests use as
        // their check for existence.
        return firstColumn(
            QStringLiteral("SELECT LOWER(COLUMN_NAME) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ")
            + SqlText::quote(name(db)) + QStringLiteral(" AND TABLE_NAME = ") + SqlText::quote(table.toLower())
            + QStringLiteral(" ORDER BY ORDINAL_POSITION"));
    }
    // "table.index position column unique" of every index, in table and index order.
    QStringList indexes(const QString &database)
    {
        // An index over several columns gives one text per column, numbered by its position, so a
        // changed column order is seen. The last figure is 0 for a unique index and 1 for one that
        // allows duplicates.
        return firstColumn(
            QStringLiteral("SELECT CONCAT(TABLE_NAME, '.', INDEX_NAME, ' ', SEQ_IN_INDEX, ' ', COLUMN_NAME, ' ', NON_UNIQUE) "
                           "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = ")
            + SqlText::quote(database) + QStringLiteral(" ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"));
    }
    // "table:rows" of every table of a database.
    QStringList rowCounts(const QString &database)
    {
        // The rows are really counted, because the row figure that information_schema keeps for
        // InnoDB tables is an estimate and could differ between equal tables.
        QStringList out;
        for (const QString &t : SchemaInstaller::tablesOf(dbs().server(), database))
            out << t + u':'
                       + dbs().server().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + SqlText::identifier(database)
                                               + u'.' + SqlText::identifier(t)).toString();
        return out;
    }
};

// An installation may be repeated over an existing database. The second run must neither fail on
// tables that are there nor add the shipped rows again, so structure and row counts are noted
// after the first run and compared after the second.
TEST_F(SchemaTest, ScriptsLoadTwiceIntoFreshDatabasesAndChangeNothingTheSecondTime)
{
    const TestServer &ts = TestServer::get();
    for (const auto &[stem, script] : {std::pair{QStringLiteral("fresh_master"), SchemaInstaller::masterScript()},
                                       std::pair{QStringLiteral("fresh_year"), SchemaInstaller::yearScript()}}) {
        SCOPED_TRACE(stem.toStdString());
        // A scratch database keeps the double installation away from the two databases that the
        // other tests share.
        const QString db = dbs().scratchName(stem);
        ASSERT_NO_THROW(SchemaInstaller::installDatabase(dbs().server(), ts.connectionString(), db, script));
        const QStringList firstColumns = columns(db);
        const QStringList firstRows = rowCounts(db);
        ASSERT_NO_THROW(SchemaInstaller::installDatabase(dbs().server(), ts.connectionString(), db, script));
        EXPECT_EQ(columns(db), firstColumns);
        EXPECT_EQ(rowCounts(db), firstRows);
    }
}

// Each case is checked in three ways: the table and its key columns exist, the primary key is
// exactly the listed one, and the server numbers the rows or does not. The last two matter to code
// that inserts a Null key and then asks for the id it was given.
TEST_F(SchemaTest, EveryCoreTableExistsWithItsKey)
{
    // The primary key, or for a table without one the columns that find its rows;
    // and whether the server gives the key.
    struct Case {
        Db db;
        const char *table;
        const char *key;
        bool primary;
        bool autoIncrement;
    };
    // A key over several columns is written with commas and in the order of the index. For
    // TempMast and autogenno, the two without a primary key, the named column need only exist.
    const Case cases[] = {
        {Db::Master, "mycomp", "autotrno", true, false},
        {Db::Master, "myyear", "autotrno", true, true},
        {Db::Master, "UserPass", "autotrno", true, true},
        {Db::Master, "ParaRights", "autotrno", true, true},
        {Db::Master, "Rights", "procno", true, false},
        {Db::Master, "userincomp", "userauto,compauto", true, false},
        {Db::Master, "yearlock", "comp_code,myear", true, false},
        {Db::Master, "setcolormain", "autotrno", true, true},
        {Db::Master, "setcolorsub", "autotrno", true, true},
        {Db::Master, "Category", "autotrno", true, true},
        {Db::Master, "CITYMASTER", "autotrno", true, true},
        {Db::Master, "station", "autotrno", true, true},
        {Db::Master, "dispatch", "autotrno", true, true},
        {Db::Master, "Descrip", "autotrno", true, true},
        {Db::Master, "Ledger", "id", true, true},
        {Db::Master, "TempMast", "comp_party", false, false},
        {Db::Year, "Master", "autotrno", true, true},
        {Db::Year, "DocuMast", "code", true, false},
        {Db::Year, "mast_tra", "id", true, true},
        {Db::Year, "mast_trm", "mauto", true, false},
        {Db::Year, "NoMast", "autotrno", true, true},
        {Db::Year, "A_Mast", "autotrno", true, false},
        {Db::Year, "B_Mast", "id", true, true},
        {Db::Year, "TranEntry", "autotrno", true, true},
        {Db::Year, "R_Mast", "autotrno", true, false},
        {Db::Year, "Inv_Mast", "autotrno", true, true},
        {Db::Year, "Inv_Sub", "autotrno", true, true},
        {Db::Year, "Pur_Mast", "autotrno", true, true},
        {Db::Year, "Pur_Sub", "autotrno", true, true},
        {Db::Year, "Cr_Mast", "autotrno", true, true},
        {Db::Year, "Cr_Sub", "autotrno", true, true},
        {Db::Year, "Db_Mast", "autotrno", true, true},
        {Db::Year, "Db_Sub", "autotrno", true, true},
        {Db::Year, "PurMast", "autotrno", true, true},
        {Db::Year, "PurSub", "autotrno", true, true},
        {Db::Year, "ItemMaster", "autotrno", true, true},
        {Db::Year, "FormMast", "autotrno", true, true},
        {Db::Year, "UnitMast", "autotrno", true, true},
        {Db::Year, "EntryType", "autotrno", true, true},
        {Db::Year, "INVTAX", "autotrno", true, true},
        {Db::Year, "billsrno", "id", true, false},
        {Db::Year, "PARA", "autono", true, true},
        {Db::Year, "locktable", "formname", true, false},
        {Db::Year, "ENTRYTABLE", "id", true, true},
        {Db::Year, "AUTONOSUB", "maintable,tablename,autofield", true, false},
        {Db::Year, "autogenno", "temp_srno", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QStringList key = QString::fromLatin1(c.key).split(u',');
        const QStringList present = columnsOf(c.db, QString::fromLatin1(c.table));
        // Stops at a missing table, as the checks that follow would only repeat the same failure
        // in other words.
        ASSERT_FALSE(present.isEmpty()) << "no such table";
        for (const QString &k : key)
            EXPECT_TRUE(present.contains(k)) << k.toStdString();
        // Ordering by position makes the comparison cover the sequence of a composite key:
        // userauto,compauto is not the same as compauto,userauto.
        const ResultData pk = dbs().server().fetch(
            QStringLiteral("SELECT LOWER(COLUMN_NAME) FROM information_schema.KEY_COLUMN_USAGE WHERE CONSTRAINT_NAME = "
                           "'PRIMARY' AND TABLE_SCHEMA = ")
            + SqlText::quote(name(c.db)) + QStringLiteral(" AND TABLE_NAME = ")
            + SqlText::quote(QString::fromLatin1(c.table).toLower()) + QStringLiteral(" ORDER BY ORDINAL_POSITION"));
        QStringList primary;
        for (const auto &row : pk.rows)
            primary << row.front().toString();
        // A table listed without a primary key must really have none, so an empty list is expected
        // there instead of skipping the check.
        EXPECT_EQ(primary, c.primary ? key : QStringList());
        // MySQL allows one auto_increment column at most in a table, so the count is 1 or 0 and
        // can be compared directly with the flag.
        const DbValue extra = dbs().server().scalar(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE EXTRA LIKE '%auto_increment%' AND "
                           "TABLE_SCHEMA = ")
            + SqlText::quote(name(c.db)) + QStringLiteral(" AND TABLE_NAME = ")
            + SqlText::quote(QString::fromLatin1(c.table).toLower()));
        EXPECT_EQ(extra.toString(), QLatin1String(c.autoIncrement ? "1" : "0"));
    }
}

// Code that reads a row by column number breaks without an error when a column is moved or put in
// between. These tables therefore have their leading columns pinned, and a new column belongs
// behind them.
TEST_F(SchemaTest, ColumnsReadByPositionKeepTheirOrder)
{
    struct Case {
        Db db;
        const char *table;
        // Columns after the listed ones are free to change, because only as many as are listed
        // here are compared.
        const char *leading;  // the table's first columns, in order
    };
    const Case cases[] = {
        {Db::Year, "NoMast", "typetra,mmonth,trno,autotrno"},
        {Db::Master, "ParaRights", "autotrno,userid,procno,procflg"},
        {Db::Year, "A_Mast", "autotrno,bill_no,bill_date,party,bill_amt,rec_amt,cdays,op_flag,purcflag,entflag,editing"},
        {Db::Master, "bank_rec", "tr_date,cheque_no,mtr_no,typetra,debitamt,creditamt,bank_date"},
        {Db::Year, "PARA", "fd_type,name,cap_per,amount,db_acc,autono"},
        {Db::Year, "billsrno", "id,srno"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QStringList expected = QString::fromLatin1(c.leading).split(u',');
        // Taking the first columns also catches a table that is too short or missing, since the
        // shorter list is then unequal.
        EXPECT_EQ(columnsOf(c.db, QString::fromLatin1(c.table)).mid(0, expected.size()), expected);
    }
    // b_mastdel takes whole rows of B_Mast.
    EXPECT_EQ(columnsOf(Db::Year, QStringLiteral("b_mastdel")), columnsOf(Db::Year, QStringLiteral("B_Mast")));
    // The MRP columns stand where the database update command would add them.
    for (const auto &[table, before, column] :
         {std::tuple{"ItemMaster", "hsnno", "itemmrp"}, std::tuple{"Inv_Sub", "unitauto", "mrp"},
          std::tuple{"Pur_Sub", "unitauto", "mrp"}, std::tuple{"Cr_Sub", "unitauto", "mrp"},
          std::tuple{"Db_Sub", "unitauto", "mrp"}}) {
        // The trace names the table, as the same pair of columns is checked in four of the five.
        SCOPED_TRACE(table);
        const QStringList cols = columnsOf(Db::Year, QString::fromLatin1(table));
        // The column must follow directly on the one named before it. A missing one has index -1,
        // which can never equal the right side, as that is at least 0.
        EXPECT_EQ(cols.indexOf(QLatin1String(column)), cols.indexOf(QLatin1String(before)) + 1);
    }
}

// Shows that the two-step save works for these tables: the first insert must succeed without
// values for the other columns, and the update must then accept a text for each of them. The
// column list comes from the server, so a column added to a script is covered without a change
// here.
TEST_F(SchemaTest, ARowInsertedWithItsKeyAloneTakesEveryColumn)
{
    // The tables that the record save, the line-grid save and the grid master
    // write: insert the key alone, then one update of every other column with the
    // texts the system writes (quoted numbers, the zero date for an empty date
    // box, the voucher window's time stamp layout).
    struct Case {
        Db db;
        const char *table;
        const char *key;
        bool audited;  // saved with the audit stamps and the row lock
    };
    // The key is written in the letter case of the statement that is sent. The audited flag marks
    // the tables that must also have the five columns for the stamps and the lock.
    const Case cases[] = {
        {Db::Year, "Master", "AutoTrNo", true},      {Db::Master, "Category", "AutoTrNo", true},
        {Db::Master, "Consignee", "Autotrno", true}, {Db::Year, "ItemMaster", "Autotrno", true},
        {Db::Year, "FormMast", "AutoTrNo", true},    {Db::Year, "TranEntry", "Autotrno", true},
        {Db::Year, "Inv_Mast", "Autotrno", true},    {Db::Year, "Pur_Mast", "Autotrno", true},
        {Db::Year, "Cr_Mast", "Autotrno", true},     {Db::Year, "Db_Mast", "Autotrno", true},
        {Db::Year, "PurMast", "Autotrno", true},     {Db::Year, "Inv_Sub", "Autotrno", false},
        {Db::Year, "Pur_Sub", "Autotrno", false},    {Db::Year, "Cr_Sub", "Autotrno", false},
        {Db::Year, "Db_Sub", "Autotrno", false},     {Db::Year, "PurSub", "Autotrno", false},
        {Db::Master, "CITYMASTER", "Autotrno", false}, {Db::Master, "station", "Autotrno", false},
        {Db::Master, "dispatch", "Autotrno", false}, {Db::Master, "Descrip", "Autotrno", false},
        {Db::Year, "UnitMast", "Autotrno", false},   {Db::Year, "EntryType", "Autotrno", false},
        {Db::Year, "INVTAX", "Autotrno", false},     {Db::Year, "PARA", "AUTONO", false},
        {Db::Master, "setcolormain", "Autotrno", false}, {Db::Master, "setcolorsub", "Autotrno", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const QString key = QString::fromLatin1(c.key);
        Connection &db = conn(c.db);
        // A Null key makes the server assign the next number. This fails if some other column is
        // required and has no default.
        db.execute(QStringLiteral("Insert into ") + table + QStringLiteral(" (") + key + QStringLiteral(") values (null)"));
        // The id belongs to the connection that made the insert, so it has to be asked of the same
        // one before another row is inserted.
        const QString id = QString::number(db.lastInsertId());
        // The key is left out of the list because the update finds the row by it and must not
        // change it.
        const ResultData cols = dbs().server().fetch(
            QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ")
            + SqlText::quote(name(c.db)) + QStringLiteral(" AND TABLE_NAME = ") + SqlText::quote(table.toLower())
            + QStringLiteral(" AND COLUMN_NAME <> ") + SqlText::quote(key));
        // The two lists are built side by side: the assignments for the update, and for each
        // assigned column a condition that proves it was stored.
        QStringList sets, filled;
        for (const auto &row : cols.rows) {
            const QString column = row[0].toString();
            const QString type = row[1].toString();
            // Types without a branch below, such as the whole numbers, take a quoted 1, which the
            // server converts.
            QString value = QStringLiteral("'1'");
            // The column's name decides between the two date texts: one with datetime in it, like
            // AddDateTime, gets a real stamp, and other dates get the zero date. A server mode
            // that refuses zero dates would make the update fail.
            if (type == QLatin1String("date") || type == QLatin1String("datetime"))
                value = column.contains(QLatin1String("datetime"), Qt::CaseInsensitive)
                            ? QStringLiteral("'2024/04/01 10:15:30'")
                            : QStringLiteral("'0000-00-00 00:00:00'");
            else if (type == QLatin1String("decimal"))
                value = QStringLiteral("'1234.5'");
            else if (type == QLatin1String("varchar") || type == QLatin1String("text"))
                value = QStringLiteral("'A'");
            // Column names are quoted as identifiers here because they come from the server's list
            // and may not be usable bare in a statement.
            sets << SqlText::identifier(column) + QStringLiteral(" = ") + value;
            filled << SqlText::identifier(column) + QStringLiteral(" IS NOT NULL");
        }
        if (c.audited) {
            // columnsOf answers in small letters, so the mixed-case names are lowered before the
            // look-up.
            for (const char *col : {"AddUser", "AddDateTime", "EditUser", "EditDateTime", "InEdit"})
                EXPECT_TRUE(columnsOf(c.db, table).contains(QString::fromLatin1(col).toLower())) << col;
        }
        // Exactly one changed row is expected: 0 would mean that the key did not find the new row,
        // more than 1 that the key is not unique.
        EXPECT_EQ(db.execute(QStringLiteral("Update ") + table + QStringLiteral(" set ") + sets.join(u',')
                             + QStringLiteral(" where ") + key + QStringLiteral(" = ") + id),
                  1);
        // One row meeting all the conditions together means that no value was turned into Null on
        // the way in.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + key
                            + QStringLiteral(" = ") + id + QStringLiteral(" AND ") + filled.join(QStringLiteral(" AND ")))
                      .toString(),
                  QStringLiteral("1"));
    }
}

// The cases pair an insert that leaves out a column with an update that adds to it. With a default
// of 0.00 the first case gives 0 + 118 = 118.00; with a Null the sum, and the whole text read
// back, would be Null.
TEST_F(SchemaTest, RunningTotalsStartAtZeroSoRelativeUpdatesPost)
{
    // A row made without the column, then the system's own relative update: a
    // Null there would stay Null and lose the posting.
    struct Case {
        Db db;
        const char *insert;
        const char *update;
        const char *read;
        const char *expected;
    };
    // Updates that name row 1 count on the reset that puts the counters back before each test. The
    // expected texts also fix the number of decimals, so -5.000 for a quantity and -500.00 for a
    // value are checks on the column types. The brackets around Srno make an empty text visible as
    // [], where a Null would leave nothing.
    const Case cases[] = {
        {Db::Year, "INSERT INTO MASTER (AC_CODE,AC_NAME,FLGTYPE,CT_CODE,Firm_Status,f_City) VALUES('P1','PARTY','R',4,'Company','')",
         "update Master set cl_bal=ROUND(cl_bal + 118,2) where autotrno = 1", "select concat(op_bal,'/',cl_bal) from master",
         "0.00/118.00"},
        {Db::Year, "INSERT INTO ITEMMASTER (ITEMCODE,ITEMDESC,UNITAUTO,GSTAuto,STKREQ) VALUES('I1','ITEM',0,0,1)",
         "Update ItemMaster Set ClQty=CLQty -5,ClValue=clvalue-500 Where Autotrno=1",
         "select concat(ClQty,'/',ClValue,'/',OpQty,'/',ItemMRP) from itemmaster", "-5.000/-500.00/0.000/0.000"},
        {Db::Year, "insert into A_mast(autotrno) values  ('24S0000001')",
         "update a_mast set rec_amt=rec_amt + 100 +  5 +  0 where AUTOTRNO = '24S0000001'",
         "select concat(rec_amt,'/',op_flag,'/',editing) from a_mast", "105.00/0/0"},
        {Db::Year, "insert into mast_trm (mauto, autotrno, code, amount) values ('24A0000001001','24A0000001',1,10)",
         "update mast_trm set advamt = advamt + 10 where mauto='24A0000001001'",
         "select concat(advamt,'/',bank_flg,'/',bankto_flg,'/',bankto_bank,'/',srno) from mast_trm", "10.00/0/-1/0/0"},
        {Db::Year, "Insert into Depreciation (LedgerAuto,LedgerName,OpBal,DepreciationRate) values (1,'PLANT',1000,10)",
         "Update Depreciation Set above180=above180 + 200 Where LedgerAuto=1",
         "select concat(above180,'/',Below180,'/',Deletion) from depreciation", "200.00/0.00/0.00"},
        {Db::Year, "Insert into mast_tra (id,InEdit) values(null,1)", "update mast_tra set amount = 5 where id = 1",
         "select concat(bank_flg,'/',inedit) from mast_tra", "0/1"},
        {Db::Year, "Insert into BillSrno (id,InEdit,AddUser,AddDatetime) values(1,1,1,'2024-04-01 10:00:00')",
         "update billsrno set InEdit = 1 where id = 1", "select concat('[',Srno,']') from billsrno", "[]"},
        {Db::Year, "Insert into NoMast (typeTra, Mmonth) values ('BR','  ')", "update NoMast set trno = trno + 1",
         "select trno from nomast", "1"},
        {Db::Year, "Insert into FormMast (AutoTrNo) values (null)", "update FormMast set Code = '18' where AutoTrNo = 1",
         "select ExciseFlg from formmast Where ExciseFlg=0", "0"},
        {Db::Year, "Insert into Inv_Mast (Autotrno) values (null)", "update Inv_Mast set TAXAMT4 = 3 where Autotrno = 1",
         "select concat(TAXAMT4 + TAXAMT5,'/',ConsigneeAuto,'/',EntryMode) from inv_mast", "3.00/0/0"},
        {Db::Year, "Insert into Inv_Sub (Autotrno) values (null)", "update Inv_Sub set TaxAmt4 = 2 where Autotrno = 1",
         "select concat(TaxAmt4 + TaxAmt5,'/',MRP) from inv_sub", "2.00/0.000"},
        {Db::Master, "insert into ledger (comp_auto, party) values ('001', 7)",
         "UPDATE LEDGER SET REC_AMT=REC_AMT + 10 WHERE PARTY= 7",
         "select concat(comp_auto,'/',rec_amt,'/',tdsamt,'/',kapatamt,'/',advpay) from ledger", "1/10.00/0.00/0.00/0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.insert);
        // The three statements run on one connection and in this order. The reads mostly have no
        // condition, as the table holds just the row that was inserted.
        Connection &db = conn(c.db);
        db.execute(QString::fromLatin1(c.insert));
        db.execute(QString::fromLatin1(c.update));
        EXPECT_EQ(db.scalar(QString::fromLatin1(c.read)).toString(), QString::fromLatin1(c.expected));
    }
}

// A new year is made by copying the structure of an existing one. The copy must match it in
// tables, columns and the rows of the installation tables, and a repeated copy must be harmless.
TEST_F(SchemaTest, AYearDatabaseFromTheTemplateHasItsTablesColumnsAndInstallationRows)
{
    Connection &srv = dbs().server();
    // The target is named like a year database but is not yet there: copyStructure is given the
    // name alone and has to make the database itself.
    const QString target = dbs().scratchName(QStringLiteral("d0052024"));
    SchemaInstaller::copyStructure(srv, dbs().yearName(), target);
    EXPECT_EQ(SchemaInstaller::tablesOf(srv, target), SchemaInstaller::tablesOf(srv, dbs().yearName()));
    EXPECT_EQ(columns(target), columns(dbs().yearName()));
    // Two missing databases would both give an empty list and compare as equal, so this makes sure
    // that the equality above says something.
    EXPECT_FALSE(columns(target).isEmpty());
    // The named locks and the delete guard's list come along; the books start empty.
    const QStringList template_ = rowCounts(dbs().yearName());
    // The source holds only its shipped rows at this point, so equal counts mean both that these
    // came along and that nothing else did.
    EXPECT_EQ(rowCounts(target), template_);
    // An installation table with no rows in the source would pass the comparison above without
    // having tested the copying of its rows.
    for (const QString &table : SchemaInstaller::installationTables())
        EXPECT_FALSE(template_.contains(table + QStringLiteral(":0"))) << table.toStdString();
    // Looks at one copied row itself and not just at its count: the lock is there and arrives
    // free.
    EXPECT_EQ(srv.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + target
                         + QStringLiteral(".locktable WHERE FormName = 'DataPost' AND fd_lock = 0"))
                  .toString(),
              QStringLiteral("1"));
    // A second copy finds every table there and neither creates nor copies anything.
    EXPECT_NO_THROW(SchemaInstaller::copyStructure(srv, dbs().yearName(), target));
    EXPECT_EQ(rowCounts(target), template_);
}

// A year and a master database made by the first complete scripts (kept in
// tests/schema), brought up by the database update's statements: each then has
// the columns, types and indexes of one made by today's script, and the rows the
// update keeps (the master's procedures); a second run changes nothing. A year
// whose MRP an earlier update added as a floating-point number gets DECIMAL.
TEST_F(SchemaTest, TheUpdateBringsDatabasesOfTheFirstScriptsToTodays)
{
    const TestServer &ts = TestServer::get();
    // Reads a script kept beside the tests, through the source folder fixed at compile time. It
    // uses EXPECT because ASSERT returns without a value, which a function that gives back a
    // string cannot do; a missing file is reported and an empty script returned.
    auto firstScript = [](const char *file) {
        QFile f(QStringLiteral(VELMOR_SOURCE_DIR "/tests/schema/") + QString::fromLatin1(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        return QString::fromUtf8(f.readAll());
    };
    // Null in earlierUpdate or rows means that the step or the comparison does not apply to that
    // database.
    const struct {
        const char *stem;
        QString first;
        QString today;
        QString update;
        const char *earlierUpdate;  // what an earlier database update left
        const char *rows;           // the rows the update keeps, of database %1
    } cases[] = {
        {"first_year", firstScript("first-schema-year.sql"), SchemaInstaller::yearScript(), SchemaInstaller::yearUpgradeScript(),
         "ALTER TABLE Inv_Sub MODIFY MRP DOUBLE DEFAULT 0; ALTER TABLE ItemMaster MODIFY ItemMRP DOUBLE DEFAULT 0", nullptr},
        {"first_master", firstScript("first-schema-master.sql"), SchemaInstaller::masterScript(),
         SchemaInstaller::masterUpgradeScript(), nullptr,
         "SELECT CONCAT(ProcNo, ' ', ProcName, ' ', ProcFlg) FROM `%1`.Rights ORDER BY ProcNo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stem);
        // Two databases are built for each case: one from the old script, which is then updated,
        // and one from today's script, which serves as the model.
        const QString earlier = dbs().scratchName(QString::fromLatin1(c.stem));
        const QString today = dbs().scratchName(QString::fromLatin1(c.stem) + QStringLiteral("_today"));
        ASSERT_NO_THROW(SchemaInstaller::installDatabase(dbs().server(), ts.connectionString(), earlier, c.first));
        ASSERT_NO_THROW(SchemaInstaller::installDatabase(dbs().server(), ts.connectionString(), today, c.today));
        Connection db;
        db.open(ts.connectionString(earlier));
        // Has to run before the update under test, so that the update meets MRP columns of type
        // DOUBLE and must convert them, not merely add or skip them.
        if (c.earlierUpdate)
            SchemaInstaller::runScript(db, QString::fromLatin1(c.earlierUpdate));
        // Joins columns, indexes and the kept rows into one list, so a single comparison covers
        // all three. It takes the database name and asks the server each time, so a later call
        // sees what the update has changed.
        auto state = [&](const QString &database) {
            return columns(database) + indexes(database)
                   + (c.rows ? firstColumn(QString::fromLatin1(c.rows).arg(database)) : QStringList());
        };
        // Taken once, since nothing changes the model database after it is installed.
        const QStringList wanted = state(today);
        // Guards the test's meaning: if the old database already matched today's, the runs below
        // would pass even with an update that does nothing.
        ASSERT_NE(state(earlier), wanted);  // the first script's database lacks something
        // The first run has to reach the wanted state and the second has to stay there without an
        // error, as the update may be started again on a database that already has it.
        for (int run = 1; run <= 2; ++run) {
            ASSERT_NO_THROW(SchemaInstaller::runScript(db, c.update)) << run;
            EXPECT_EQ(state(earlier), wanted) << run;
        }
    }
}

// Unregistered dealers' vouchers number from 5,000,001 in a new year and, after
// the database update, in a year made before it; a year already past that keeps
// its count, and the vouchers already made keep their ids.
TEST_F(SchemaTest, UrdVouchersNumberFromFiveMillionAndOne)
{
    // The three years differ in who made them and in what they hold. An old year with ids 3 and 4
    // jumps to 5000001 after the update, while one that has reached 5000010 goes on with 5000011
    // and is not set back.
    const TestServer &ts = TestServer::get();
    QFile first(QStringLiteral(VELMOR_SOURCE_DIR "/tests/schema/first-schema-year.sql"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QString earlyScript = QString::fromUtf8(first.readAll());
    struct Case {
        const char *stem;
        bool made;            // made by today's script rather than the first
        // The ids are written as the value list of an insert, and the brackets in it are counted
        // later to know how many vouchers there were.
        const char *already;  // the ids of the vouchers the year holds
        long long next;
    };
    const Case cases[] = {
        {"urd_new", true, nullptr, 5000001},
        {"urd_old", false, "(3), (4)", 5000001},
        {"urd_past", false, "(5000010)", 5000011},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stem);
        const QString name = dbs().scratchName(QString::fromLatin1(c.stem));
        ASSERT_NO_THROW(SchemaInstaller::installDatabase(dbs().server(), ts.connectionString(), name,
                                                         c.made ? SchemaInstaller::yearScript() : earlyScript));
        Connection db;
        db.open(ts.connectionString(name));
        // The old vouchers are entered before the update runs, so that it meets a year already in
        // use. Inserting an explicit id also moves the table's counter past it.
        if (c.already)
            db.execute(QStringLiteral("INSERT INTO PurMast (Autotrno) VALUES ") + QString::fromLatin1(c.already));
        if (!c.made)
            SchemaInstaller::runScript(db, SchemaInstaller::yearUpgradeScript());
        // A Null id takes the next number of the counter, which is what this test is about. It is
        // the highest id in each case, so MAX finds it.
        db.execute(QStringLiteral("INSERT INTO PurMast (Autotrno) VALUES (NULL)"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(Autotrno) FROM PurMast")).toLongLong(), c.next);
        // One row per opening bracket plus the new one: "(3), (4)" gives 2 + 1 = 3. A smaller
        // count would mean that the update had lost vouchers.
        if (c.already)
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PurMast")).toInt(), QString::fromLatin1(c.already).count(u'(') + 1);
    }
}

// The guard's list holds table and column names as plain data, so a renamed column would not be
// noticed until a record is deleted. Running the look-up for each row finds such a name here.
TEST_F(SchemaTest, EveryPlaceTheDeleteGuardSearchesExists)
{
    const ResultData places = yearConn().fetch(QStringLiteral("Select MAINTABLE,TABLENAME,AUTOFIELD from AUTONOSUB"));
    // With an empty list the loop below would have nothing to check and the test would pass.
    ASSERT_FALSE(places.rows.empty());
    for (const auto &row : places.rows) {
        SCOPED_TRACE(QString(row[1].toString() + u'.' + row[2].toString()).toStdString());
        // Checks the main table separately, as the look-up below uses only the searched table and
        // its column.
        EXPECT_FALSE(columnsOf(Db::Year, row[0].toString()).isEmpty());
        // The guard's own look-up, as it sends it.
        EXPECT_NO_THROW(yearConn().fetch(QStringLiteral("SELECT ") + row[2].toString() + QStringLiteral(" FROM ")
                                         + row[1].toString() + QStringLiteral(" WHERE ") + row[2].toString()
                                         + QStringLiteral(" = '1'")));
    }
}

// Features look these rows up by fixed names and numbers, so each must be there exactly once. For
// the colour scheme, CONCAT_WS leaves out a Null: 14 full columns give 14 numbers with 13 commas,
// as the pattern demands, while one Null leaves 12 commas and no match.
TEST_F(SchemaTest, TheShippedRowsThatFeaturesFindByNameOrNumber)
{
    // Locks: a lock name without its row takes no lock.
    for (const char *lock : {"Document", "Group", "BillSeries", "LedMul", "Tradsim", "P&Lsim", "Balsim", "DataPost",
                             "YearEnd", "ParaEnt", "PassChange", "UserRights", "Restore", "Backup", "Merge"}) {
        SCOPED_TRACE(lock);
        // The condition on fd_lock also makes sure that the lock ships free, and a count of 1
        // rules out a name that is there twice.
        EXPECT_EQ(yearConn()
                      .scalar(QStringLiteral("select count(*) from locktable where fd_lock = 0 and FormName = ")
                              + SqlText::quote(QString::fromLatin1(lock)))
                      .toString(),
                  QStringLiteral("1"));
    }
    // Account groups found by number (special ledgers, imports, the party-wise
    // list) and by name (the closing stock of the group-wise balance sheet).
    for (const char *where : {"AutoTrNo = 4", "AutoTrNo = 5", "AutoTrNo = 11", "AutoTrNo = 14", "AutoTrNo = 15",
                              "AutoTrNo = 17", "AutoTrNo = 18", "AutoTrNo = 22", "Ct_Name = 'INVENTORY'",
                              "Ct_Name = 'INDIRECT EXPENSES' and BalFlag = 3"}) {
        SCOPED_TRACE(where);
        // The condition from the list is put behind a check on BalFlag, so a group that exists but
        // has a flag outside 1 to 6 counts as missing.
        EXPECT_EQ(masterConn()
                      .scalar(QStringLiteral("select count(*) from Category where BalFlag between 1 and 6 and ")
                              + QString::fromLatin1(where))
                      .toString(),
                  QStringLiteral("1"));
    }
    // The selected colour scheme has all its colours: a Null one fails the load.
    EXPECT_EQ(masterConn()
                  .scalar(QStringLiteral(
                      "select count(*) from setcolormain m inner join setcolorsub s on s.MainAuto = m.Autotrno where "
                      "m.Sel = 1 and concat_ws(',', Title, TitleBack, FormBack, Frame, GridDeadArea, GridHeader, "
                      "CommandFore, CommandBack, TextFore, TextBack, TextBackGotFocus, Label, GridOddRowColor, "
                      "labelback) regexp '^(-?[0-9]+,){13}-?[0-9]+$'"))
                  .toString(),
              QStringLiteral("1"));
    // The voucher types of the type lookup, and the rights a new user is given.
    EXPECT_EQ(masterConn().scalar(QStringLiteral("select group_concat(Code order by Autotrno) from TranType")).toString(),
              QStringLiteral("BR,BP,CR,CP,MJ"));
    // Six numbers are asked for and six rows expected, so one that is missing, has no name or is
    // not switched on lowers the count.
    EXPECT_EQ(masterConn()
                  .scalar(QStringLiteral("select count(*) from Rights where ProcName > '' and ProcFlg = 1 and ProcNo in "
                                         "('1','1.3.1','2.1.d','3.16.4.1','4.1.8.5','6.7.7')"))
                  .toString(),
              QStringLiteral("6"));
    // No user ships: the set-up makes the administrator with a chosen password.
    EXPECT_EQ(masterConn().scalar(QStringLiteral("SELECT COUNT(*) FROM USERPASS")).toString(), QStringLiteral("0"));
}

// Tests the fixture itself, because other tests depend on row numbers and shipped rows. It spoils
// the databases in several ways, calls the reset that normally runs between tests, and then looks
// for what might be left.
TEST_F(SchemaTest, EachTestStartsFromTheShippedRowsWithCountersReset)
{
    // A ledger added and deleted again: the table is empty but its counter moved.
    yearConn().execute(QStringLiteral("Insert into Master (autotrno) values (null)"));
    // Deleting the rows does not turn the counter back, so without a full reset the next ledger
    // would be number 2.
    yearConn().execute(QStringLiteral("Delete from Master"));
    // A shipped row changed, and a row added beside the shipped ones.
    yearConn().execute(QStringLiteral("Update locktable set fd_lock = 1, Muser = 'A' where FormName = 'DataPost'"));
    masterConn().execute(QStringLiteral("Insert into Category (Ct_Code) values ('NEW')"));
    // Called by hand, so that the state before and after it can be seen within one test.
    dbs().reset();
    yearConn().execute(QStringLiteral("Insert into Master (autotrno) values (null)"));
    EXPECT_EQ(yearConn().lastInsertId(), 1);
    // Joins the lock and its user into one text. The changed row would read 1A; a lone 0 means
    // that the lock is free and the user is empty and not Null, since a Null would make the whole
    // text Null.
    EXPECT_EQ(yearConn().scalar(QStringLiteral("select concat(fd_lock, Muser) from locktable where FormName = 'DataPost'"))
                  .toString(),
              QStringLiteral("0"));
    // Ten groups ship, so the one added above must be gone.
    EXPECT_EQ(masterConn().scalar(QStringLiteral("select count(*) from Category")).toString(), QStringLiteral("10"));
    masterConn().execute(QStringLiteral("Insert into Category (Ct_Code) values ('NEW')"));
    // The numbers of the shipped groups have gaps, so the next one is 25 and not 11. The counter
    // therefore has to go back to its shipped position, not to 1 and not to the number of rows.
    EXPECT_EQ(masterConn().lastInsertId(), 25);
}

}  // namespace
