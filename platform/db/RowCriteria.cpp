/*
 * Turns a criteria text such as "a = 1 and (b = 'x' or b = 'y')" into a tree and tests rows in
 * memory against it. Parsing happens once, in the constructor: column names become indices and
 * LIKE patterns become regular expressions there, so matches() only walks the finished tree.
 * Comparisons other than LIKE and null tests go through compareValues(), which picks number, date
 * or text order by the column's type. literal() and equals() work the other way, producing text
 * that the parser reads back as the same value.
 */
#include "RowCriteria.h"

#include "platform/db/DbError.h"
#include "platform/db/FieldTypes.h"

#include <QRegularExpression>

// And and Or use both children, Not uses left alone, and Compare has no children but fills the
// fields below.
struct RowCriteria::Node {
    enum Kind { And, Or, Not, Compare } kind = Compare;
    std::unique_ptr<Node> left, right;
    int column = -1;
    QString op;  // "=", "<>", "<", ">", "<=", ">=", "LIKE"
    DbValue value;
    // Set by the bare word null; a quoted 'null' is ordinary text and leaves this false.
    bool valueIsNull = false;
    QRegularExpression like;
};

namespace {

DbError badCriteria(const QString &text)
{
    return DbError(DbError::CommandError,
                   QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                                  "with one another: ")
                       + text);
}

// Recursive descent, one method per precedence level: orExpr() calls andExpr(), which calls
// factor(). So "a = 1 or b = 2 and c = 3" groups as a = 1 or (b = 2 and c = 3). Errors leave by
// exception, so a returned node is never null.
class Parser {
public:
    Parser(const QString &text, const QHash<QString, int> &fieldByName) : t_(text), names_(fieldByName) {}

    std::unique_ptr<RowCriteria::Node> parse()
    {
        auto node = orExpr();
        skipBlanks();
        // Text left over after a complete expression is an error: in "a = 1 b = 2" parsing stops
        // at b, and ignoring the rest would silently widen the result.
        if (i_ < t_.size())
            throw badCriteria(t_);
        return node;
    }

private:
    void skipBlanks()
    {
        while (i_ < t_.size() && t_[i_].isSpace())
            ++i_;
    }

    // Consumes the word only on a full match; on failure just the blanks before it are skipped, so
    // the caller can try something else.
    bool keyword(const char *word)
    {
        skipBlanks();
        const QLatin1String w(word);
        if (t_.mid(i_, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const int end = i_ + int(w.size());
        // The word must end here, otherwise a column called "notes" would be read as "not"
        // followed by "es".
        if (end < t_.size() && (t_[end].isLetterOrNumber() || t_[end] == u'_'))
            return false;
        i_ = end;
        return true;
    }

    std::unique_ptr<RowCriteria::Node> orExpr()
    {
        auto left = andExpr();
        while (keyword("or")) {
            auto n = std::make_unique<RowCriteria::Node>();
            n->kind = RowCriteria::Node::Or;
            n->left = std::move(left);
            n->right = andExpr();
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<RowCriteria::Node> andExpr()
    {
        auto left = factor();
        while (keyword("and")) {
            auto n = std::make_unique<RowCriteria::Node>();
            n->kind = RowCriteria::Node::And;
            n->left = std::move(left);
            n->right = factor();
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<RowCriteria::Node> factor()
    {
        skipBlanks();
        if (i_ < t_.size() && t_[i_] == u'(') {
            ++i_;
            auto inner = orExpr();
            skipBlanks();
            if (i_ >= t_.size() || t_[i_] != u')')
                throw badCriteria(t_);
            ++i_;
            return inner;
        }
        if (keyword("not")) {
            auto n = std::make_unique<RowCriteria::Node>();
            n->kind = RowCriteria::Node::Not;
            // Recursing into factor() binds NOT tighter than AND: "not a = 1 and b = 2" negates
            // only the first comparison.
            n->left = factor();
            return n;
        }
        return comparison();
    }

    std::unique_ptr<RowCriteria::Node> comparison()
    {
        auto n = std::make_unique<RowCriteria::Node>();
        n->kind = RowCriteria::Node::Compare;
        skipBlanks();
        QString name;
        // Brackets admit names with blanks or other characters that the plain scan below would
        // stop at.
        if (i_ < t_.size() && t_[i_] == u'[') {
            const int end = t_.indexOf(u']', i_);
            if (end < 0)
                throw badCriteria(t_);
            name = t_.mid(i_ + 1, end - i_ - 1);
            i_ = end + 1;
        } else {
            while (i_ < t_.size() && (t_[i_].isLetterOrNumber() || t_[i_] == u'_' || t_[i_] == u'.'))
                name += t_[i_++];
        }
        // A table prefix is dropped, so "t.code" looks up "code".
        const int dot = name.lastIndexOf(u'.');
        if (dot >= 0)
            name = name.mid(dot + 1);
        // The lookup is in lower case, so the map's keys must be lower case too. Empty criteria
        // also end up here, as ItemNotFound.
        auto it = names_.constFind(name.trimmed().toLower());
        if (name.isEmpty() || it == names_.constEnd())
            throw DbError(DbError::ItemNotFound,
                          QStringLiteral("Item cannot be found in the collection corresponding to the requested name "
                                         "or ordinal: ")
                              + name);
        n->column = *it;
        skipBlanks();
        // Two-character operators come first; otherwise "<=5" would match "<" and leave "=5" as
        // the value.
        static const char *ops[] = {"<=", ">=", "<>", "!=", "=", "<", ">"};
        for (const char *op : ops) {
            const QLatin1String o(op);
            if (t_.mid(i_, o.size()) == o) {
                n->op = o == QLatin1String("!=") ? QStringLiteral("<>") : QString(o);
                i_ += int(o.size());
                break;
            }
        }
        if (n->op.isEmpty()) {
            if (keyword("like"))
                n->op = QStringLiteral("LIKE");
            else
                throw badCriteria(t_);
        }
        skipBlanks();
        if (i_ >= t_.size())
            throw badCriteria(t_);
        const QChar c = t_[i_];
        if (c == u'\'' || c == u'"' || c == u'#') {
            const QChar close = c;
            ++i_;
            QString v;
            while (true) {
                if (i_ >= t_.size())
                    throw badCriteria(t_);
                if (t_[i_] == close) {
                    // A doubled quote stands for one quote inside the value: 'O''Brien' gives
                    // O'Brien. Between # marks there is no such escape.
                    if (close != u'#' && i_ + 1 < t_.size() && t_[i_ + 1] == close) {
                        v += close;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                v += t_[i_++];
            }
            n->value = DbValue(v);
        } else if (keyword("null")) {
            n->valueIsNull = true;
        } else {
            QString v;
            // Stopping at a closing parenthesis leaves it for factor(), as in "(a = 1)". The value
            // stays text; the column's type decides later how it compares.
            while (i_ < t_.size() && !t_[i_].isSpace() && t_[i_] != u')')
                v += t_[i_++];
            n->value = DbValue(v);
        }
        if (n->op == QLatin1String("LIKE")) {
            QString pattern;
            for (const QChar ch : n->value.toString()) {
                if (ch == u'*' || ch == u'%')
                    pattern += QLatin1String(".*");
                else if (ch == u'_' || ch == u'?')
                    pattern += u'.';
                else
                    pattern += QRegularExpression::escape(QString(ch));
            }
            // Anchoring makes the pattern cover the whole cell: 'Ab*' becomes "Ab.*", which
            // matches "abc" but not "cab". The dot option lets wildcards span line breaks.
            n->like = QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
        }
        return n;
    }

    const QString &t_;
    const QHash<QString, int> &names_;
    int i_ = 0;
};

bool evaluate(const RowCriteria::Node &n, const std::vector<DbValue> &row, const std::vector<FieldInfo> &fields)
{
    switch (n.kind) {
    case RowCriteria::Node::And:
        return evaluate(*n.left, row, fields) && evaluate(*n.right, row, fields);
    case RowCriteria::Node::Or:
        return evaluate(*n.left, row, fields) || evaluate(*n.right, row, fields);
    case RowCriteria::Node::Not:
        return !evaluate(*n.left, row, fields);
    case RowCriteria::Node::Compare:
        break;
    }
    // Cells must be in the same order as the field list the names were resolved against.
    const DbValue &cell = row[size_t(n.column)];
    if (n.valueIsNull) {
        if (n.op == QLatin1String("="))
            return cell.isNull();
        if (n.op == QLatin1String("<>"))
            return !cell.isNull();
        return false;
    }
    // A null cell fails every comparison with a value, "<>" included. Logic is two-valued, so a
    // NOT around such a comparison yields true.
    if (cell.isNull())
        return false;
    if (n.op == QLatin1String("LIKE"))
        return n.like.match(cell.toString()).hasMatch();
    const int c = RowCriteria::compareValues(cell, n.value, fields[size_t(n.column)].type);
    if (n.op == QLatin1String("="))
        return c == 0;
    if (n.op == QLatin1String("<>"))
        return c != 0;
    if (n.op == QLatin1String("<"))
        return c < 0;
    if (n.op == QLatin1String(">"))
        return c > 0;
    if (n.op == QLatin1String("<="))
        return c <= 0;
    // Only ">=" is left, as comparison() stores no other operator.
    return c >= 0;
}

}  // namespace

// Keeps a pointer to fields, not a copy, so that vector must outlive this object and stay in
// place. Bad text throws DbError from here.
RowCriteria::RowCriteria(const QString &text, const std::vector<FieldInfo> &fields,
                         const QHash<QString, int> &fieldByName)
    : fields_(&fields)
{
    Parser p(text, fieldByName);
    root_ = p.parse();
}

// Defined here, where Node is a complete type, because deleting the tree needs its definition.
RowCriteria::~RowCriteria() = default;
RowCriteria::RowCriteria(RowCriteria &&) noexcept = default;

bool RowCriteria::matches(const std::vector<DbValue> &row) const
{
    return evaluate(*root_, row, *fields_);
}

// Only the sign of the result has meaning. Nulls are equal to each other and come before any
// value. In a number column "10" follows "9", where text order would reverse them; when neither
// side parses as a number, or either date is invalid, the text comparison at the end decides.
int RowCriteria::compareValues(const DbValue &a, const DbValue &b, int type)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (FieldTypes::isNumber(type)) {
        const auto x = Decimal::parse(a.toString());
        const auto y = Decimal::parse(b.toString());
        if (x && y)
            return *x < *y ? -1 : (*y < *x ? 1 : 0);
        if (x || y)  // a number sorts before a text that is none
            return x ? -1 : 1;
    }
    if (FieldTypes::isDate(type)) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (y < x ? 1 : 0);
    }
    // As the server's collation compares: letter case and trailing blanks aside,
    // so a search in memory finds what a query would ("cash" = "CASH  ").
    auto padded = [](QString t) {
        while (t.endsWith(u' '))
            t.chop(1);
        return t;
    };
    return QString::compare(padded(a.toString()), padded(b.toString()), Qt::CaseInsensitive);
}

// Doubles inner quotes so the parser restores the value: O'Brien becomes 'O''Brien'.
QString RowCriteria::literal(const QString &value)
{
    QString v = value;
    v.replace(u'\'', QLatin1String("''"));
    return u'\'' + v + u'\'';
}

// Quoting suits number columns too, since compareValues() parses the text. The column goes in as
// given, so a name containing blanks must arrive already bracketed.
QString RowCriteria::equals(const QString &column, const QString &value)
{
    return column.trimmed() + QStringLiteral(" = ") + literal(value);
}
