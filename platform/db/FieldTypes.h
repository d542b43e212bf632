#pragma once

// The field-type numbers that the windows and shared routines test, and how the
// data layer derives them from what the ODBC driver reports for a column.
namespace FieldTypes {

enum : int {
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Date = 7,
    Boolean = 11,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    UnsignedSmallInt = 18,
    UnsignedInt = 19,
    BigInt = 20,
    UnsignedBigInt = 21,
    Binary = 128,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DbTime = 134,
    DbTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    VarBinary = 204,
    LongVarBinary = 205,
};

// Maps an ODBC SQL type to the field-type number. Wide and narrow text types map
// alike (the server's texts are all Unicode); DATE is 7, DATETIME and TIMESTAMP 135.
int fromSqlType(int sqlType, bool isUnsigned, int columnSize);

bool isText(int type);
bool isDate(int type);
bool isNumber(int type);
bool isExactNumber(int type);  // integers and decimals: safe to compare for equality

}  // namespace FieldTypes
