/*
 * Translates the SQL type codes an ODBC driver reports into the program's field-type numbers, and
 * sorts those numbers into text, dates and numbers. The tests take the translated number, not the
 * ODBC code, so fromSqlType() comes first.
 */
#include "FieldTypes.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace FieldTypes {

int fromSqlType(int sqlType, bool isUnsigned, int columnSize)
{
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_WCHAR:
        return Char;
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
        return VarChar;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return LongVarChar;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return Numeric;
    case SQL_INTEGER:
        return isUnsigned ? UnsignedInt : Integer;
    case SQL_SMALLINT:
        return isUnsigned ? UnsignedSmallInt : SmallInt;
    case SQL_TINYINT:
        return UnsignedTinyInt;
    case SQL_BIGINT:
        return isUnsigned ? UnsignedBigInt : BigInt;
    case SQL_BIT:
        return Boolean;
    case SQL_REAL:
        return Single;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Double;
    // ODBC 2 and ODBC 3 use different codes for dates, times and timestamps; both are accepted.
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Date;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return DbTimeStamp;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return DbTime;
    case SQL_BINARY:
        return Binary;
    case SQL_VARBINARY:
        return VarBinary;
    case SQL_LONGVARBINARY:
        return LongVarBinary;
    default:
        (void)columnSize;
        // A type not listed above is treated as text.
        return VarChar;
    }
}

bool isText(int type)
{
    return type == Char || type == WChar || type == VarChar || type == VarWChar || type == LongVarChar
           || type == LongVarWChar;
}

// A time of day, DbTime, is not a date here, nor does it count as text or a number.
bool isDate(int type)
{
    return type == Date || type == DbTimeStamp || type == 133;
}

// Single and Double are left out because binary fractions cannot hold a value such as 0.1 exactly;
// isNumber() adds them back.
bool isExactNumber(int type)
{
    switch (type) {
    case SmallInt:
    case Integer:
    case TinyInt:
    case UnsignedTinyInt:
    case UnsignedSmallInt:
    case UnsignedInt:
    case BigInt:
    case UnsignedBigInt:
    case Numeric:
    case 14:  // decimal
    case 6:   // currency
    case Boolean:
        return true;
    default:
        return false;
    }
}

bool isNumber(int type)
{
    return isExactNumber(type) || type == Single || type == Double;
}

}  // namespace FieldTypes
