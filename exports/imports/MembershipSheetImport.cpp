/*
 * Turns the rows of a membership sheet into SQL values and writes them as updates or inserts. The
 * Sources table drives both the test of the sheet's headings and the reading of a row, so a column
 * is added or changed there. Checking a row resolves its list names to ids and keeps the finished
 * values under the row's index; writing takes them from there, so a row must be checked before it
 * is written. Ids found are kept for the later rows of the same import.
 */
#include "MembershipSheetImport.h"

#include "common/TextLimits.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {

// Names the table for the length checks only; the statements in write spell it out themselves, so
// a rename has to reach both.
const QString Table = QStringLiteral("membershipentry");

// Where a column's value comes from and how it is written.
struct Source {
    // The switch in check has no default: a kind added here without a case there would leave its
    // value without SQL and break the statement.
    enum class Kind {
        Text,        // the cell's text, quoted
        TextOrNull,  // the cell's text, Null when empty
        // the cell's text on update, Null when empty on insert
        TextNullOnInsert,
        Date,        // "yyyy-MM-dd", Null when empty
        Lookup,      // the row id of the list row of that name, 0 when none
        TypeLetter,  // the row id of the membership type of the cell's first letter
        Empty,       // always the empty text
    };
    const char *column;
    const char *heading;  // nullptr: by position
    // Counted from 0, so 22 is the sheet's 23rd column. Read only where heading is null; O_ADD3
    // has neither, as Empty reads no cell.
    int position;
    Kind kind;
    // TypeLetter uses these two as well: the letter is looked up in MemberShip by Code.
    const char *list = nullptr;        // Lookup: the list and its name column
    const char *listColumn = nullptr;
    // The trade category leaves this false, so its empty cell is looked up as the empty text.
    bool emptyAsZero = false;          // Lookup: an empty cell looked up as "0"
};

using K = Source::Kind;

// Every column after MembershipNo and ReceiptNo, in the table's order.
const Source Sources[] = {
    {"MembershipDate", "Membership Date", -1, K::Date},
    {"MembershipAuto", "Membership Type", -1, K::TypeLetter, "MemberShip", "Code"},
    {"Name", "First Name", -1, K::Text},
    {"FatherName", "Middle Name", -1, K::Text},
    {"SurName", "Last Name", -1, K::Text},
    {"Dob", "DateOfBirth", -1, K::Date},
    {"R_Add1", "Residence Address 1", -1, K::TextNullOnInsert},
    {"R_Add2", "Residence Address 2", -1, K::Text},
    {"R_Add3", "Residence Address 3", -1, K::Text},
    {"AreaAuto", "Area Name", -1, K::Lookup, "Area", "Name", true},
    {"CityAuto", "City", -1, K::Lookup, "City", "Name", true},
    {"R_Pincode", "Pincode", -1, K::Text},
    {"R_PHONE1", "Residence Telephone No 1", -1, K::Text},
    {"R_PHONE2", "Residence Telephone No 2", -1, K::Text},
    {"R_MOBILE", "Mobile 1", -1, K::Text},
    {"R_FAX", "Fax No", -1, K::Text},
    {"R_EMail", "E-Mail", -1, K::Text},
    {"R_WEB", "WebSite", -1, K::Text},
    {"MOTHERTOUGUE", "Mother Tongue", -1, K::Text},
    {"NativePlace", "Native Place", -1, K::Text},
    {"Education", nullptr, 22, K::Text},
    {"BLOODAUTO", "Blood Group", -1, K::Lookup, "bloodgroup", "GroupName", true},
    {"SPOUSENAME", "Spouse Name", -1, K::Text},
    {"SPOUSEBLOODAUTO", "Spouse blood Group", -1, K::Lookup, "bloodgroup", "GroupName", true},
    {"CompanyName", nullptr, 26, K::TextOrNull},
    {"O_ADD1", nullptr, 27, K::TextOrNull},
    {"O_ADD2", nullptr, 28, K::TextOrNull},
    {"O_ADD3", nullptr, -1, K::Empty},
    {"O_AreaAuto", nullptr, 29, K::Lookup, "Area", "Name", true},
    {"o_CityAuto", nullptr, 30, K::Lookup, "City", "Name", true},
    {"O_Pincode", nullptr, 31, K::Text},
    {"O_FAX", "Office fax", -1, K::Text},
    {"O_PHONE1", nullptr, 32, K::Text},
    {"O_PHONE2", nullptr, 33, K::Text},
    {"O_EMAIL", "Office             E-Mail", -1, K::Text},
    {"O_WEB", "Office Web", -1, K::Text},
    {"categoryauto", "Trade Category", -1, K::Lookup, "tradecategory", "Name"},
    {"PaymentMode", "Pay Mode (cash /cheue)", -1, K::Text},
    {"Amount", "Pay Amount", -1, K::Text},
    {"Cheque", "Cheque No", -1, K::Text},
    {"ChequeDate", "Cheque Date", -1, K::Date},
    {"BankName", "Bank Name", -1, K::TextNullOnInsert},
};

// Not part of Sources, because this one cell fills two columns, MembershipNo and ReceiptNo.
const QString NumberHeading = QStringLiteral("Membership No");
// The positions read: up to the office's second phone.
constexpr int ColumnsRead = 34;

}  // namespace

// "AB-1234" becomes " AB-1234": the dash is 4th, so the key is the 4 characters after it, "1234".
// "A-12345" has its dash 3rd and gives the key "123" and the receipt " A-".
MembershipSheetImport::MembershipNo MembershipSheetImport::membershipNo(const QString &number)
{
    const QString trimmed = number.trimmed();
    const QString numbered = u' ' + trimmed;
    MembershipNo no;
    no.receipt = numbered.left(3);
    // The place of the first "-" (from 1), and at most that many characters after it.
    const int dash = int(numbered.indexOf(u'-')) + 1;
    const QString part = dash > 0 ? numbered.mid(dash, dash) : QString();
    // Also taken when nothing follows the dash: "AB-" gives " AB- ", and "77" gives " 77 ".
    no.key = part.isEmpty() ? u' ' + trimmed + u' ' : part;
    return no;
}

// Collects everything that is wrong before answering, so one refusal names all the missing
// headings and the column count together.
QString MembershipSheetImport::sheetRefusal(const SheetShape &sheet) const
{
    QStringList missing;
    if (sheet.headings.position(NumberHeading) < 0)
        missing << NumberHeading;
    // The heading is searched for with its blanks as the table has them; they are only closed up
    // for the message.
    for (const Source &s : Sources)
        if (s.heading && sheet.headings.position(QString::fromLatin1(s.heading)) < 0)
            missing << QString::fromLatin1(s.heading).simplified();
    QStringList says;
    if (!missing.isEmpty())
        says << QStringLiteral("The membership sheet has no column headed \"%1\".").arg(missing.join(QStringLiteral("\", \"")));
    // Columns read by position have no heading to test, so the count is their only guard: O_PHONE2
    // at position 33 needs 34 columns.
    if (sheet.columns < ColumnsRead)
        says << QStringLiteral("The membership sheet needs %1 columns; it has %2.").arg(ColumnsRead).arg(sheet.columns);
    return says.join(u'\n');
}

// Only the value is quoted. Table and column go into the statement as they are, so they must come
// from the constants in Sources.
long long MembershipSheetImport::lookUp(Connection &year, const QString &table, const QString &column,
                                        const QString &value)
{
    // The lists compare names as the server does: letter case and trailing blanks aside.
    const QString key = table + u'|' + column + u'|' + value.toUpper();
    auto known = found_.constFind(key);
    if (known == found_.constEnd()) {
        const DbValue id = year.scalar(QStringLiteral("Select Autotrno from ") + table + QStringLiteral(" where ")
                                       + column + QStringLiteral(" = ") + SqlText::quote(value)
                                       + QStringLiteral(" order by Autotrno limit 1"));
        // A name not found is kept too, as 0, so repeating it in later rows costs no further
        // query.
        known = found_.insert(key, id.isNull() ? 0 : id.toLongLong());
    }
    return *known;
}

void MembershipSheetImport::check(RowCheck &check, int index)
{
    using Trim = RowCheck::Trim;
    const SheetHeadings &headings = check.row().headings();
    const auto text = [&](int position, const QString &column, const QString &field) {
        return check.text(position, Table, column, field, Trim::Yes);
    };

    Member m;
    // Read straight from the cell, since the whole number is stored nowhere; its two parts are
    // measured against their own columns below.
    const QString number = check.row().cell(headings.position(NumberHeading)).toText().trimmed();
    if (number.isEmpty())
        check.refuse(QStringLiteral("the membership number is empty"));
    const MembershipNo no = membershipNo(number);
    m.key = no.key;
    for (const auto &[column, value] : {qMakePair(QStringLiteral("MembershipNo"), no.key),
                                        qMakePair(QStringLiteral("ReceiptNo"), no.receipt)})
        if (const std::optional<QString> refused = TextLimits::refusal(check.year(), Table, column, value, NumberHeading))
            check.refuse(*refused);
    // The key itself stays out of the values: an update uses it only to find the row, and an
    // insert puts it in front.
    m.values.push_back({QStringLiteral("ReceiptNo"), SqlText::quote(no.receipt), QString()});

    for (const Source &s : Sources) {
        const QString column = QString::fromLatin1(s.column);
        const QString field = s.heading ? QString::fromLatin1(s.heading).simplified()
                                        : QStringLiteral("column %1").arg(s.position + 1);
        // A heading that is not there would give a negative position here; sheetRefusal turns such
        // a sheet away.
        const int position = s.heading ? headings.position(QString::fromLatin1(s.heading)) : s.position;
        Value v{column, QString(), QString()};
        switch (s.kind) {
        case K::Text:
            v.sql = SqlText::quote(text(position, column, field));
            break;
        case K::TextOrNull:
        // For an empty cell, TextOrNull writes Null in both statements, while TextNullOnInsert
        // writes '' on update and Null on insert. A filled cell is written alike in both.
        case K::TextNullOnInsert: {
            const QString t = text(position, column, field);
            const QString orNull = t.isEmpty() ? QStringLiteral("Null") : SqlText::quote(t);
            v.sql = s.kind == K::TextOrNull ? orNull : SqlText::quote(t);
            v.sqlOnInsert = orNull;
            break;
        }
        case K::Date:
            v.sql = SqlText::dateOrNull(check.date(position, field).value_or(QDate()));
            break;
        case K::Lookup: {
            // No length check here, as the name is only searched for and its id is what gets
            // stored.
            QString name = check.row().cell(position).toText().trimmed();
            if (name.isEmpty() && s.emptyAsZero)
                name = QStringLiteral("0");
            v.sql = QString::number(lookUp(check.year(), QString::fromLatin1(s.list), QString::fromLatin1(s.listColumn), name));
            break;
        }
        case K::TypeLetter: {
            // Only the first letter counts: "Life" is looked up as "L".
            const QString letter = check.row().cell(position).toText().trimmed().left(1);
            v.sql = QString::number(lookUp(check.year(), QString::fromLatin1(s.list), QString::fromLatin1(s.listColumn), letter));
            break;
        }
        case K::Empty:
            v.sql = QStringLiteral("''");
            break;
        }
        m.values.push_back(v);
    }
    // Grows to the row's own index, so an index skipped in between holds an empty Member that must
    // not be written.
    if (size_t(index) >= rows_.size())
        rows_.resize(size_t(index) + 1);
    rows_[size_t(index)] = m;
}

void MembershipSheetImport::write(Connection &year, int index)
{
    const Member &m = rows_.at(size_t(index));
    const QString key = SqlText::quote(m.key);
    // Looked up as each row is written, so a second row of one key finds the first's.
    const bool known = !year.fetch(QStringLiteral("Select 1 from membershipentry where MembershipNo = ") + key
                                   + QStringLiteral(" limit 1"))
                            .rows.empty();
    QStringList parts;
    if (known) {
        // An update takes sql even where the insert has a value of its own, so an emptied cell
        // clears the stored text.
        for (const Value &v : m.values)
            parts << v.column + u'=' + v.sql;
        year.execute(QStringLiteral("Update membershipentry Set ") + parts.join(QStringLiteral(", "))
                     + QStringLiteral(" Where MembershipNo = ") + key);
        return;
    }
    QStringList columns{QStringLiteral("MembershipNo")};
    parts << key;
    for (const Value &v : m.values) {
        columns << v.column;
        // An empty sqlOnInsert means the insert writes the same as the update. Columns and parts
        // grow together and must stay in step.
        parts << (v.sqlOnInsert.isEmpty() ? v.sql : v.sqlOnInsert);
    }
    year.execute(QStringLiteral("Insert into membershipentry (") + columns.join(u',') + QStringLiteral(") values (")
                 + parts.join(u',') + u')');
}

ImportOutcome Import_Membership_Sheet(Connection &year, const SheetReader &sheet, const ImportProgress &progress)
{
    // A new object for each run, so no rows or ids carry over from an earlier sheet or year.
    MembershipSheetImport import;
    return runSheetImport(year, sheet, import, progress);
}
