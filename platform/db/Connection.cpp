#include "Connection.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <mutex>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide characters");

namespace {

SQLHENV environment()
{
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e);
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

SQLWCHAR *wide(const QString &s)
{
    return reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(reinterpret_cast<const char16_t *>(s.utf16())));
}

QString fromWide(const SQLWCHAR *s, qsizetype chars)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s), chars);
}

// Reads the diagnostic records of a handle and turns them into a DbError: the
// record that carries the server's own error number is the one that says most.
DbError diagnose(SQLSMALLINT type, SQLHANDLE handle, const QString &statement)
{
    QString description, sqlState;
    int nativeCode = 0;
    for (SQLSMALLINT record = 1; record <= 8; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, message, 2048, &length)))
            break;
        if (record == 1 || (nativeCode == 0 && native != 0)) {
            sqlState = fromWide(state, 5);
            description = fromWide(message, qMin<int>(length, 2047));
            nativeCode = native;
        }
    }
    if (description.isEmpty())
        description = QStringLiteral("The database call failed without a message.");
    long number = DbError::GeneralFailure;
    if (sqlState.startsWith(QLatin1String("42")))
        number = DbError::CommandError;
    else if (sqlState.startsWith(QLatin1String("23")))
        number = DbError::IntegrityViolation;
    return DbError(number, description, sqlState, nativeCode, statement);
}

}  // namespace

struct Connection::Handles {
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
};

// A statement handle freed when the scope ends.
namespace {
struct Statement {
    SQLHSTMT h = SQL_NULL_HSTMT;
    ~Statement()
    {
        if (h != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};
}  // namespace

Connection::Connection() : h_(std::make_unique<Handles>()) {}

Connection::~Connection()
{
    close();
}

bool Connection::isOpen() const
{
    return h_->connected;
}

void Connection::ensureOpen() const
{
    if (!h_->connected)
        throw DbError(DbError::OperationNotAllowed,
                      QStringLiteral("Operation is not allowed when the connection is closed."));
}

void Connection::open(const QString &connectionString)
{
    close();
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (cs.server().trimmed().isEmpty() && cs.socket().isEmpty())
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("Cannot connect to the database server: no server is named in the settings."),
                      QStringLiteral("08001"));
    SQLAllocHandle(SQL_HANDLE_DBC, environment(), &h_->dbc);
    SQLSetConnectAttr(h_->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
    const QString driverString = cs.driverString();
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(h_->dbc, nullptr, wide(driverString), SQL_NTS, out, 1024, &outLength,
                                           SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        DbError e = diagnose(SQL_HANDLE_DBC, h_->dbc, QString());
        SQLFreeHandle(SQL_HANDLE_DBC, h_->dbc);
        h_->dbc = SQL_NULL_HDBC;
        throw DbError(DbError::GeneralFailure, e.description(), e.sqlState(), e.nativeCode());
    }
    h_->connected = true;
    database_ = cs.database();
    depth_ = 0;
    rollbackOnly_ = false;
    keyCache_.clear();
}

void Connection::close()
{
    if (h_->dbc != SQL_NULL_HDBC) {
        if (h_->connected)
            SQLDisconnect(h_->dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, h_->dbc);
    }
    h_->dbc = SQL_NULL_HDBC;
    h_->connected = false;
    depth_ = 0;
}

void Connection::noteStatement(const QString &sql)
{
    if (logging_)
        log_ << sql;
    if (hook_)
        hook_(sql);
}

long long Connection::execute(const QString &sql)
{
    ensureOpen();
    noteStatement(sql);
    Statement st;
    SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &st.h);
    SQLRETURN rc = SQLExecDirectW(st.h, wide(sql), SQL_NTS);
    long long affected = 0;
    while (true) {
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
            throw diagnose(SQL_HANDLE_STMT, st.h, sql);
        if (rc != SQL_NO_DATA) {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(st.h, &columns);
            if (columns == 0) {
                SQLLEN rows = 0;
                if (SQL_SUCCEEDED(SQLRowCount(st.h, &rows)) && rows > 0)
                    affected += rows;
            }
        }
        rc = SQLMoreResults(st.h);
        if (rc == SQL_NO_DATA)
            break;
    }
    return affected;
}

namespace {

void describe(SQLHSTMT st, SQLSMALLINT columns, std::vector<FieldInfo> &fields)
{
    fields.reserve(columns);
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColW(st, c, name, 256, &nameLength, &sqlType, &size, &digits, &nullable);
        SQLLEN isUnsigned = 0, autoUnique = 0;
        SQLColAttributeW(st, c, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        SQLColAttributeW(st, c, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoUnique);
        auto textAttribute = [&](SQLUSMALLINT attribute) {
            SQLWCHAR buffer[256] = {};
            SQLSMALLINT length = 0;
            SQLColAttributeW(st, c, attribute, buffer, sizeof buffer, &length, nullptr);
            return fromWide(buffer, qMin<int>(length / int(sizeof(SQLWCHAR)), 255));
        };
        FieldInfo f;
        f.name = fromWide(name, qMin<int>(nameLength, 255));
        f.type = FieldTypes::fromSqlType(sqlType, isUnsigned == SQL_TRUE, int(size));
        f.precision = int(size);
        f.numericScale = digits;
        f.definedSize = int(size);
        f.nullable = nullable != SQL_NO_NULLS;
        f.autoIncrement = autoUnique == SQL_TRUE;
        f.baseCatalog = textAttribute(SQL_DESC_CATALOG_NAME);
        f.baseTable = textAttribute(SQL_DESC_BASE_TABLE_NAME);
        f.baseColumn = textAttribute(SQL_DESC_BASE_COLUMN_NAME);
        fields.push_back(std::move(f));
    }
}

// Reads one cell as text, in as many pieces as it takes.
bool readCell(SQLHSTMT st, SQLUSMALLINT column, QString &out, const QString &sql)
{
    out.clear();
    SQLWCHAR buffer[2048];
    while (true) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc))
            throw diagnose(SQL_HANDLE_STMT, st, sql);
        if (indicator == SQL_NULL_DATA)
            return false;
        const qsizetype capacity = qsizetype(sizeof buffer / sizeof(SQLWCHAR)) - 1;
        qsizetype chars = capacity;
        if (indicator != SQL_NO_TOTAL && indicator / qsizetype(sizeof(SQLWCHAR)) < capacity)
            chars = indicator / qsizetype(sizeof(SQLWCHAR));
        out += fromWide(buffer, chars);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

// A BIT column arrives as raw bytes; the windows read it as 1 or 0.
QString bitText(const QString &raw)
{
    for (const QChar c : raw)
        if (c.unicode() != 0 && c != u'0')
            return QStringLiteral("1");
    return QStringLiteral("0");
}

}  // namespace

ResultData Connection::fetch(const QString &sql)
{
    ensureOpen();
    noteStatement(sql);
    Statement st;
    SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &st.h);
    SQLRETURN rc = SQLExecDirectW(st.h, wide(sql), SQL_NTS);
    ResultData result;
    bool haveResult = false;
    while (true) {
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
            throw diagnose(SQL_HANDLE_STMT, st.h, sql);
        if (rc != SQL_NO_DATA) {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(st.h, &columns);
            if (columns > 0 && !haveResult) {
                haveResult = true;
                describe(st.h, columns, result.fields);
                QString cell;
                while (true) {
                    const SQLRETURN f = SQLFetch(st.h);
                    if (f == SQL_NO_DATA)
                        break;
                    if (!SQL_SUCCEEDED(f))
                        throw diagnose(SQL_HANDLE_STMT, st.h, sql);
                    std::vector<DbValue> row;
                    row.reserve(columns);
                    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
                        if (!readCell(st.h, c, cell, sql))
                            row.emplace_back();
                        else if (result.fields[c - 1].type == FieldTypes::Boolean)
                            row.emplace_back(bitText(cell));
                        else
                            row.emplace_back(cell);
                    }
                    result.rows.push_back(std::move(row));
                }
            }
        }
        rc = SQLMoreResults(st.h);
        if (rc == SQL_NO_DATA)
            break;
    }
    return result;
}

Recordset Connection::openRecordset(const QString &sql)
{
    Recordset rs;
    rs.open(sql, *this);
    return rs;
}

DbValue Connection::scalar(const QString &sql)
{
    ResultData r = fetch(sql);
    if (r.rows.empty() || r.rows.front().empty())
        return DbValue();
    return r.rows.front().front();
}

long long Connection::lastInsertId()
{
    return scalar(QStringLiteral("select last_insert_id()")).toLongLong();
}

QStringList Connection::primaryKeyOf(const QString &database, const QString &table)
{
    const QString cacheKey = (database + u'.' + table).toLower();
    auto it = keyCache_.constFind(cacheKey);
    if (it != keyCache_.constEnd())
        return *it;
    const QString from = database.isEmpty() ? SqlText::identifier(table)
                                            : SqlText::identifier(database) + u'.' + SqlText::identifier(table);
    const ResultData r = fetch(QStringLiteral("SHOW KEYS FROM ") + from + QStringLiteral(" WHERE Key_name = 'PRIMARY'"));
    int columnIndex = -1;
    for (size_t i = 0; i < r.fields.size(); ++i)
        if (r.fields[i].name.compare(QLatin1String("Column_name"), Qt::CaseInsensitive) == 0)
            columnIndex = int(i);
    QStringList keys;
    if (columnIndex >= 0)
        for (const auto &row : r.rows)
            keys << row[columnIndex].toString();
    keyCache_.insert(cacheKey, keys);
    return keys;
}

void Connection::beginTrans()
{
    ensureOpen();
    if (depth_ == 0) {
        const SQLRETURN rc = SQLSetConnectAttr(h_->dbc, SQL_ATTR_AUTOCOMMIT,
                                               reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        if (!SQL_SUCCEEDED(rc))
            throw diagnose(SQL_HANDLE_DBC, h_->dbc, QStringLiteral("BEGIN"));
        rollbackOnly_ = false;
        noteStatement(QStringLiteral("BEGIN"));
    }
    ++depth_;
}

void Connection::endTransaction(bool commit)
{
    noteStatement(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, h_->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    DbError failure = SQL_SUCCEEDED(rc) ? DbError(0, QString()) : diagnose(SQL_HANDLE_DBC, h_->dbc, QString());
    SQLSetConnectAttr(h_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (!SQL_SUCCEEDED(rc))
        throw failure;
}

void Connection::commitTrans()
{
    if (depth_ == 0)
        throw DbError(DbError::OperationNotAllowed, QStringLiteral("No transaction is open to commit."));
    --depth_;
    if (depth_ > 0)
        return;
    if (rollbackOnly_) {
        rollbackOnly_ = false;
        endTransaction(false);
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("The changes were rolled back because a step of them failed."));
    }
    endTransaction(true);
}

void Connection::rollbackTrans()
{
    if (depth_ == 0)
        return;
    --depth_;
    if (depth_ > 0) {
        rollbackOnly_ = true;
        return;
    }
    rollbackOnly_ = false;
    if (h_->connected)
        endTransaction(false);
}

Transaction::Transaction(Connection &connection) : connection_(&connection)
{
    connection_->beginTrans();
}

Transaction::~Transaction()
{
    if (open_) {
        try {
            connection_->rollbackTrans();
        } catch (...) {
            // The server may be gone; the server drops an unfinished transaction itself.
        }
    }
}

void Transaction::commit()
{
    open_ = false;
    connection_->commitTrans();
}

void Transaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    connection_->rollbackTrans();
}
