/*
 * Reads the text of a report formula into a tree of nodes and works that tree out to a value.
 * Parser cuts the text into tokens as it is made, then goes down one method for each level of
 * precedence, and asks the FormulaScope for the slot of each field and formula named. parse()
 * moves the tree and the parser's findings into a FormulaExpression, so evaluation needs neither
 * parser nor scope. eval() then calls itself on a node's operands and fetches fields and formulas
 * from the FormulaContext, whose slots must be numbered as the scope numbered them. Trouble in
 * either half is thrown as a FormulaError.
 */
#include "FormulaExpression.h"

#include "platform/NumberFormat.h"

// The message is held twice: as UTF-8 in the base class for what(), and as the QString it came in.
FormulaError::FormulaError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

namespace {

// Literal, Field and Formula are leaves; the others work on the node's args. A leading "+" has no
// entry, since unary() drops it.
enum class Op {
    Literal, Field, Formula, Negate, Not, And, Or,
    Add, Subtract, Multiply, Divide, Join,
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, In,
    If, Date, DateTime, ProperCase, Year, Month,
};

// End closes each token list, so the parser can look at the next token without asking whether
// there is one.
enum class Tok { End, Text, Number, Name, Field, FormulaRef, Symbol };

struct Token {
    Tok kind = Tok::End;
    QString text;   // the value of a text, the digits of a number, a name, a symbol
    QString table;  // a field's table
    // Index of the token's first character, counted from 0; fail() adds one for the reader.
    int pos = 0;
};

}  // namespace

// One step of the formula. Op decides which of the other members mean anything and how many args
// there must be.
struct FormulaExpression::Node {
    Op op = Op::Literal;
    FormulaValue value;  // a literal
    // Stays -1 in other nodes; primary() refuses a negative slot, so a Field or Formula node in a
    // finished tree has one of 0 or more.
    int slot = -1;       // a field or formula
    // The operands in the order written. eval() indexes them without checking the count, so
    // whatever builds a node must supply as many as its op reads.
    std::vector<std::unique_ptr<Node>> args;
};

namespace {

using NodePtr = std::unique_ptr<FormulaExpression::Node>;

// A recursive descent parser, from the loosest binding to the tightest: if, or, and, not,
// comparison, "&", "+ -", "* /", sign, primary. Each level takes its operands from the next one
// down, so moving an operator to another level changes what existing formulas mean. It reads its
// tokens once and is good for a single parseAll().
class Parser {
public:
    // The whole text is tokenised first, so a stray character or an open quote is reported before
    // the scope is asked for anything.
    Parser(const QString &text, FormulaScope &scope) : text_(text), scope_(scope) { tokenise(); }

    NodePtr parseAll()
    {
        // A blank formula has no tree; evaluate() answers a null root with a default FormulaValue.
        if (tokens_.front().kind == Tok::End)
            return nullptr;
        NodePtr n = expression();
        // The grammar stops at the first token it cannot use. Without this check "1 2" would pass
        // as 1 and the rest would be lost silently.
        if (peek().kind != Tok::End)
            fail(peek().pos, QStringLiteral("unexpected \"%1\"").arg(peek().text));
        return n;
    }

    // Cleared by the first field read. A reference to another formula leaves it alone and is
    // listed in formulaSlots instead, so the two have to be judged together.
    bool constant = true;
    // One entry for each reference, in the order written; a formula named twice is listed twice.
    std::vector<int> formulaSlots;

private:
    [[noreturn]] void fail(int pos, const QString &what) const
    {
        // The text and the reason go in with one two-argument arg() call. Filled one after the
        // other, a "%3" typed in the formula would be taken for a placeholder.
        throw FormulaError(QStringLiteral("Formula error at character %1 of %2: %3").arg(pos + 1).arg(text_, what));
    }

    void tokenise()
    {
        const int n = int(text_.size());
        int i = 0;
        while (true) {
            while (i < n && text_[i].isSpace())
                ++i;
            Token t;
            t.pos = i;
            // The End token's position is one past the last character, which is where "ends too
            // soon" errors point.
            if (i >= n) {
                tokens_.push_back(t);
                return;
            }
            const QChar c = text_[i];
            // Either quote opens a text and the same one closes it; the other kind is plain
            // inside. 'it''s' and "it's" both give it's.
            if (c == u'\'' || c == u'"') {
                t.kind = Tok::Text;
                ++i;
                while (true) {
                    if (i >= n)
                        fail(t.pos, QStringLiteral("a text without its closing quote"));
                    if (text_[i] == c) {
                        if (i + 1 < n && text_[i + 1] == c) {  // a doubled quote stands for one
                            t.text += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    t.text += text_[i++];
                }
            } else if (c.isDigit() || (c == u'.' && i + 1 < n && text_[i + 1].isDigit())) {
                // Takes digits and points alike, so "1.2.3" is one token that primary() hands to
                // Decimal::parse to judge. A sign is not part of it: "-5" becomes a Negate over 5.
                t.kind = Tok::Number;
                while (i < n && (text_[i].isDigit() || text_[i] == u'.'))
                    t.text += text_[i++];
            } else if (c.isLetter() || c == u'_') {
                // Keywords, functions and unknown words all come out as Name; isWord() and
                // nameOrCall() tell them apart later.
                t.kind = Tok::Name;
                while (i < n && (text_[i].isLetterOrNumber() || text_[i] == u'_'))
                    t.text += text_[i++];
            } else if (c == u'{') {
                // The first closing brace ends the reference, so no table, column or formula name
                // can hold one.
                const int close = int(text_.indexOf(u'}', i));
                if (close < 0)
                    fail(i, QStringLiteral("a field without its closing brace"));
                const QString inner = text_.mid(i + 1, close - i - 1).trimmed();
                if (inner.startsWith(u'@')) {
                    t.kind = Tok::FormulaRef;
                    t.text = inner.mid(1).trimmed();
                } else {
                    // Split at the first point: {a.b.c} is column "b.c" of table "a".
                    const int dot = int(inner.indexOf(u'.'));
                    // Covers a missing point (-1), nothing before it (0) and nothing after it.
                    if (dot <= 0 || dot == inner.size() - 1)
                        fail(i, QStringLiteral("a field must be written {Table.Column}"));
                    t.kind = Tok::Field;
                    t.table = inner.left(dot).trimmed();
                    t.text = inner.mid(dot + 1).trimmed();
                }
                i = close + 1;
            } else {
                t.kind = Tok::Symbol;
                // Pairs are tried before single characters; otherwise "<=" would become "<" and
                // "=", and the parser would stop at the "=".
                const QString two = text_.mid(i, 2);
                if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")) {
                    t.text = two;
                    i += 2;
                } else if (QStringLiteral("=<>+-*/&(),").contains(c)) {
                    t.text = c;
                    ++i;
                } else {
                    fail(i, QStringLiteral("the character \"%1\" has no meaning here").arg(c));
                }
            }
            tokens_.push_back(t);
        }
    }

    // Needs no range check: only primary() can take the End token, and it throws at once, so at_
    // never rests past the end.
    const Token &peek() const { return tokens_[size_t(at_)]; }
    Token take() { return tokens_[size_t(at_++)]; }
    bool isSymbol(const char *s) const { return peek().kind == Tok::Symbol && peek().text == QLatin1String(s); }
    // Letter case is ignored, so IF, If and if are one keyword. A quoted 'if' has kind Text and
    // does not match.
    bool isWord(const char *w) const
    {
        return peek().kind == Tok::Name && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expectSymbol(const char *s)
    {
        if (!isSymbol(s))
            fail(peek().pos, QStringLiteral("\"%1\" expected").arg(QLatin1String(s)));
        ++at_;
    }
    void expectWord(const char *w)
    {
        if (!isWord(w))
            fail(peek().pos, QStringLiteral("\"%1\" expected").arg(QLatin1String(w)));
        ++at_;
    }

    // Operands left null are skipped, not stored as gaps, so a null before a given operand would
    // shift the later ones. Callers fill a, b and c from the left.
    static NodePtr make(Op op, NodePtr a = nullptr, NodePtr b = nullptr, NodePtr c = nullptr)
    {
        auto n = std::make_unique<FormulaExpression::Node>();
        n->op = op;
        for (NodePtr *p : {&a, &b, &c})
            if (*p)
                n->args.push_back(std::move(*p));
        return n;
    }

    // Read at the start of a formula, in parentheses, in function arguments and in the parts of
    // another "if". Elsewhere "if" is refused: "1 + if ..." needs parentheses. The branches are
    // full expressions, so an "else" belongs to the nearest "if" still open.
    NodePtr expression()
    {
        if (isWord("if")) {
            ++at_;
            NodePtr cond = expression();
            expectWord("then");
            NodePtr yes = expression();
            NodePtr no;
            if (isWord("else")) {
                ++at_;
                no = expression();
            } else {
                // A missing "else" becomes a literal with the default value, so an If node has
                // three args in each case and eval() can index the third.
                no = make(Op::Literal);
            }
            return make(Op::If, std::move(cond), std::move(yes), std::move(no));
        }
        return orExpr();
    }

    // "and" binds tighter: "a or b and c" becomes Or(a, And(b, c)).
    NodePtr orExpr()
    {
        NodePtr left = andExpr();
        while (isWord("or")) {
            ++at_;
            left = make(Op::Or, std::move(left), andExpr());
        }
        return left;
    }

    NodePtr andExpr()
    {
        NodePtr left = notExpr();
        while (isWord("and")) {
            ++at_;
            left = make(Op::And, std::move(left), notExpr());
        }
        return left;
    }

    // Sits above comparison, so "not {T.C} = 1" denies the whole comparison and not just the
    // field.
    NodePtr notExpr()
    {
        if (isWord("not")) {
            ++at_;
            return make(Op::Not, notExpr());
        }
        return comparison();
    }

    // Takes at most one operator. In "1 < 2 < 3" the second "<" is left over, and parseAll()
    // reports it as unexpected.
    NodePtr comparison()
    {
        NodePtr left = joined();
        static const std::pair<const char *, Op> ops[] = {
            {"=", Op::Equal}, {"<>", Op::NotEqual}, {"<", Op::Less},
            {"<=", Op::LessEqual}, {">", Op::Greater}, {">=", Op::GreaterEqual},
        };
        for (const auto &[s, op] : ops) {
            if (isSymbol(s)) {
                ++at_;
                return make(op, std::move(left), joined());
            }
        }
        if (isWord("in")) {
            ++at_;
            return make(Op::In, std::move(left), joined());
        }
        return left;
    }

    // "&" binds looser than "+": "1 + 2 & 3" joins the sum to 3.
    NodePtr joined()
    {
        NodePtr left = additive();
        while (isSymbol("&")) {
            ++at_;
            left = make(Op::Join, std::move(left), additive());
        }
        return left;
    }

    // The loop groups from the left: "10 - 4 - 3" is (10 - 4) - 3 = 3. Calling itself for the
    // right side would give 9.
    NodePtr additive()
    {
        NodePtr left = multiplicative();
        while (isSymbol("+") || isSymbol("-")) {
            const Op op = take().text == QLatin1String("+") ? Op::Add : Op::Subtract;
            left = make(op, std::move(left), multiplicative());
        }
        return left;
    }

    NodePtr multiplicative()
    {
        NodePtr left = unary();
        while (isSymbol("*") || isSymbol("/")) {
            const Op op = take().text == QLatin1String("*") ? Op::Multiply : Op::Divide;
            left = make(op, std::move(left), unary());
        }
        return left;
    }

    // A sign binds tighter than "*", and signs may be repeated. "+" leaves no node, so its
    // operand's type is not checked, while "-" before a text throws when evaluated.
    NodePtr unary()
    {
        if (isSymbol("-")) {
            ++at_;
            return make(Op::Negate, unary());
        }
        if (isSymbol("+")) {
            ++at_;
            return unary();
        }
        return primary();
    }

    NodePtr primary()
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::End:
            // fail() does not return, so this case cannot run into the next.
            fail(t.pos, QStringLiteral("the formula ends too soon"));
        case Tok::Text: {
            NodePtr n = make(Op::Literal);
            n->value = FormulaValue::text(t.text);
            return n;
        }
        case Tok::Number: {
            const auto d = Decimal::parse(t.text);
            if (!d)
                fail(t.pos, QStringLiteral("\"%1\" is no number").arg(t.text));
            NodePtr n = make(Op::Literal);
            n->value = FormulaValue::number(*d);
            return n;
        }
        case Tok::Field: {
            NodePtr n = make(Op::Field);
            // Names are resolved while parsing, so an unknown field stops the formula here and not
            // at the first row.
            n->slot = scope_.fieldSlot(t.table, t.text);
            if (n->slot < 0)
                fail(t.pos, QStringLiteral("the report has no field {%1.%2}").arg(t.table, t.text));
            constant = false;
            return n;
        }
        case Tok::FormulaRef: {
            NodePtr n = make(Op::Formula);
            n->slot = scope_.formulaSlot(t.text);
            if (n->slot < 0)
                fail(t.pos, QStringLiteral("the report has no formula {@%1}").arg(t.text));
            formulaSlots.push_back(n->slot);
            return n;
        }
        case Tok::Name:
            return nameOrCall(t);
        case Tok::Symbol:
            if (t.text == QLatin1String("(")) {
                // Parentheses leave no node of their own; the shape of the tree carries the
                // grouping.
                NodePtr inner = expression();
                expectSymbol(")");
                return inner;
            }
            fail(t.pos, QStringLiteral("unexpected \"%1\"").arg(t.text));
        }
        fail(t.pos, QStringLiteral("unexpected text"));
    }

    // Handles the words that are not operators or part of an "if". True and false return before
    // the call syntax is read, so they take no parentheses.
    NodePtr nameOrCall(const Token &t)
    {
        const QString word = t.text.toLower();
        if (word == QLatin1String("true") || word == QLatin1String("false")) {
            NodePtr n = make(Op::Literal);
            n->value = FormulaValue::boolean(word == QLatin1String("true"));
            return n;
        }
        Op op;
        int arity;
        if (word == QLatin1String("date")) {
            op = Op::Date;
            arity = 3;
        } else if (word == QLatin1String("datetime")) {
            op = Op::DateTime;
            arity = 6;
        } else if (word == QLatin1String("propercase")) {
            op = Op::ProperCase;
            arity = 1;
        } else if (word == QLatin1String("year")) {
            op = Op::Year;
            arity = 1;
        } else if (word == QLatin1String("month")) {
            op = Op::Month;
            arity = 1;
        } else {
            fail(t.pos, QStringLiteral("\"%1\" is no function of the formula language").arg(t.text));
        }
        expectSymbol("(");
        NodePtr n = make(op);
        // The count is exact: Date(2024,4) fails at the ")" where a comma is expected, and a
        // seventh DateTime argument fails where the ")" should be.
        for (int i = 0; i < arity; ++i) {
            if (i > 0)
                expectSymbol(",");
            n->args.push_back(expression());
        }
        expectSymbol(")");
        return n;
    }

    // A reference to the caller's text, which must outlive the parser, as must the scope.
    const QString &text_;
    FormulaScope &scope_;
    std::vector<Token> tokens_;
    int at_ = 0;
};

// ---- Working a formula out -------------------------------------------------------------

[[noreturn]] void typeFail(const char *what, const FormulaValue &a, const FormulaValue &b)
{
    throw FormulaError(QStringLiteral("Formula error: %1 a %2 and a %3")
                           .arg(QLatin1String(what), QLatin1String(FormulaValue::typeName(a.type())),
                                QLatin1String(FormulaValue::typeName(b.type()))));
}

bool isDateKind(const FormulaValue &v) { return v.isDate() || v.isDateTime(); }

// -1, 0 or 1; both values are not Null.
int compareValues(const FormulaValue &a, const FormulaValue &b, bool orderWanted)
{
    if (a.isNumber() && b.isNumber())
        return a.asNumber() < b.asNumber() ? -1 : (a.asNumber() == b.asNumber() ? 0 : 1);
    if (a.isText() && b.isText()) {
        // Compares character codes, so letter case counts: 'Z' comes before 'a', and 'Road' is not
        // equal to 'ROAD'.
        const int c = a.asText().compare(b.asText());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (isDateKind(a) && isDateKind(b))
        return FormulaValue::compareMoments(a, b);
    // Here 1 means only "different", not "greater", which is why an ordering of booleans is passed
    // on to typeFail().
    if (a.isBoolean() && b.isBoolean() && !orderWanted)
        return a.asBoolean() == b.asBoolean() ? 0 : 1;
    // Mixed kinds, such as a number and a text, throw even for "=" and "<>"; they do not count as
    // unequal.
    typeFail("cannot compare", a, b);
}

bool truth(const FormulaValue &v, const char *where)
{
    // Null counts as False in a condition, so "not" over a Null gives True.
    if (v.isNull())
        return false;
    if (!v.isBoolean())
        throw FormulaError(QStringLiteral("Formula error: %1 needs True or False, not a %2")
                               .arg(QLatin1String(where), QLatin1String(FormulaValue::typeName(v.type()))));
    return v.asBoolean();
}

int wholeNumber(const FormulaValue &v, const char *function)
{
    if (!v.isNumber())
        throw FormulaError(QStringLiteral("Formula error: %1 takes numbers, not a %2")
                               .arg(QLatin1String(function), QLatin1String(FormulaValue::typeName(v.type()))));
    // Fractions are cut off, not rounded: 4.9 becomes 4.
    return int(v.asNumber().toLongLong(RoundingFor::Truncation));
}

// Types are checked here and not while parsing, so a mistake in a branch shows only when that
// branch is worked out. Null passes through arithmetic as Null, but makes a comparison or "in"
// False.
FormulaValue eval(const FormulaExpression::Node &n, const FormulaContext &cx)
{
    switch (n.op) {
    case Op::Literal:
        return n.value;
    case Op::Field:
        return cx.field(n.slot);
    case Op::Formula:
        return cx.formula(n.slot);
    case Op::Negate: {
        const FormulaValue v = eval(*n.args[0], cx);
        if (v.isNull())
            return v;
        if (!v.isNumber())
            throw FormulaError(QStringLiteral("Formula error: only a number can be negated"));
        return FormulaValue::number(-v.asNumber());
    }
    case Op::Not:
        return FormulaValue::boolean(!truth(eval(*n.args[0], cx), "not"));
    case Op::And:
        // The right side is not worked out once the left is False, so "{T.C} <> 0 and 10 / {T.C} >
        // 1" does not divide by zero.
        if (!truth(eval(*n.args[0], cx), "and"))
            return FormulaValue::boolean(false);
        return FormulaValue::boolean(truth(eval(*n.args[1], cx), "and"));
    case Op::Or:
        if (truth(eval(*n.args[0], cx), "or"))
            return FormulaValue::boolean(true);
        return FormulaValue::boolean(truth(eval(*n.args[1], cx), "or"));
    case Op::If:
        // Only the chosen branch is worked out, so an error lying in the other one does not arise.
        return truth(eval(*n.args[0], cx), "if") ? eval(*n.args[1], cx) : eval(*n.args[2], cx);
    case Op::Join:
        // Takes values of any type by their display text. There is no Null check, so a Null
        // operand does not make the whole result Null as it does with "+".
        return FormulaValue::text(eval(*n.args[0], cx).displayText() + eval(*n.args[1], cx).displayText());
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide: {
        const FormulaValue a = eval(*n.args[0], cx);
        const FormulaValue b = eval(*n.args[1], cx);
        // Comes before the type and zero checks: Null divided by 0 is Null, not an error.
        if (a.isNull() || b.isNull())
            return {};
        if (a.isNumber() && b.isNumber()) {
            switch (n.op) {
            case Op::Add:
                return FormulaValue::number(a.asNumber() + b.asNumber());
            case Op::Subtract:
                return FormulaValue::number(a.asNumber() - b.asNumber());
            case Op::Multiply:
                return FormulaValue::number(a.asNumber() * b.asNumber());
            default:
                if (b.asNumber().isZero())
                    throw FormulaError(QStringLiteral("Formula error: division by zero"));
                return FormulaValue::number(a.asNumber().dividedBy(b.asNumber(), 10, RoundingFor::Working));
            }
        }
        // "+" joins two texts but refuses a text and a number; "&" is the operator for mixed
        // types.
        if (n.op == Op::Add && a.isText() && b.isText())
            return FormulaValue::text(a.asText() + b.asText());
        // The date must stand on the left: a number plus a date is refused. A fraction of a day is
        // cut off, so Date(2024,1,31) + 1.9 is 1 February.
        if ((n.op == Op::Add || n.op == Op::Subtract) && a.isDate() && b.isNumber()) {
            const qint64 days = b.asNumber().toLongLong(RoundingFor::Truncation);
            return FormulaValue::date(a.asDate().addDays(n.op == Op::Add ? days : -days));
        }
        // Positive when the left date is the later: Date(2024,3,1) - Date(2024,2,28) is 2, the
        // leap day counted.
        if (n.op == Op::Subtract && a.isDate() && b.isDate())
            return FormulaValue::number(Decimal(b.asDate().daysTo(a.asDate())));
        typeFail("cannot work out arithmetic on", a, b);
    }
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual: {
        const FormulaValue a = eval(*n.args[0], cx);
        const FormulaValue b = eval(*n.args[1], cx);
        // Holds for "<>" too: with a Null field "{T.C} <> 1" is False, while "not ({T.C} = 1)" is
        // True.
        if (a.isNull() || b.isNull())
            return FormulaValue::boolean(false);
        const bool ordered = n.op != Op::Equal && n.op != Op::NotEqual;
        const int c = compareValues(a, b, ordered);
        switch (n.op) {
        case Op::Equal:
            return FormulaValue::boolean(c == 0);
        case Op::NotEqual:
            return FormulaValue::boolean(c != 0);
        case Op::Less:
            return FormulaValue::boolean(c < 0);
        case Op::LessEqual:
            return FormulaValue::boolean(c <= 0);
        case Op::Greater:
            return FormulaValue::boolean(c > 0);
        default:
            return FormulaValue::boolean(c >= 0);
        }
    }
    case Op::In: {
        const FormulaValue a = eval(*n.args[0], cx);
        const FormulaValue b = eval(*n.args[1], cx);
        if (a.isNull() || b.isNull())
            return FormulaValue::boolean(false);
        if (!a.isText() || !b.isText())
            typeFail("\"in\" looks for a text in a text, not", a, b);
        // The left text is sought in the right one, letter case counting: 'MG' in '12 MG Road' is
        // True, 'mg' is not. An empty left text is found in any text.
        return FormulaValue::boolean(b.asText().contains(a.asText()));
    }
    case Op::Date: {
        const int y = wholeNumber(eval(*n.args[0], cx), "Date");
        const int m = wholeNumber(eval(*n.args[1], cx), "Date");
        const int d = wholeNumber(eval(*n.args[2], cx), "Date");
        const QDate date(y, m, d);
        // Days past a month's end are refused, not carried over: Date(2024,2,30) throws.
        if (!date.isValid())
            throw FormulaError(QStringLiteral("Formula error: Date(%1,%2,%3) is no date").arg(y).arg(m).arg(d));
        return FormulaValue::date(date);
    }
    case Op::DateTime: {
        // Year, month, day, hour, minute, second, in the order of the arguments.
        int p[6];
        for (int i = 0; i < 6; ++i)
            p[i] = wholeNumber(eval(*n.args[size_t(i)], cx), "DateTime");
        const QDateTime dt(QDate(p[0], p[1], p[2]), QTime(p[3], p[4], p[5]));
        if (!dt.isValid())
            throw FormulaError(QStringLiteral("Formula error: DateTime(%1,%2,%3,%4,%5,%6) is no date and time")
                                   .arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]).arg(p[4]).arg(p[5]));
        return FormulaValue::dateTime(dt);
    }
    case Op::ProperCase: {
        const FormulaValue v = eval(*n.args[0], cx);
        if (v.isNull())
            return v;
        // Works on the display text, so a value that is not a text is accepted too.
        return FormulaValue::text(formulaProperCase(v.displayText()));
    }
    case Op::Year:
    case Op::Month: {
        // A date's year or month as a number, as the monthly analyses group their bills.
        const FormulaValue v = eval(*n.args[0], cx);
        if (v.isNull())
            return v;
        if (!isDateKind(v))
            throw FormulaError(QStringLiteral("Formula error: %1 takes a date, not a %2")
                                   .arg(n.op == Op::Year ? QStringLiteral("Year") : QStringLiteral("Month"),
                                        QLatin1String(FormulaValue::typeName(v.type()))));
        const QDate d = v.isDate() ? v.asDate() : v.asDateTime().date();
        return FormulaValue::number(Decimal(n.op == Op::Year ? d.year() : d.month()));
    }
    }
    return {};
}

}  // namespace

// The special members are defaulted here, where Node is a complete type, as destroying or
// replacing the tree needs.
FormulaExpression::FormulaExpression() = default;
FormulaExpression::~FormulaExpression() = default;
FormulaExpression::FormulaExpression(FormulaExpression &&) noexcept = default;
FormulaExpression &FormulaExpression::operator=(FormulaExpression &&) noexcept = default;

// Throws FormulaError for a bad text, so the caller never receives a half-read expression. The
// expression keeps its own copy of the text, as the parser only refers to the caller's.
FormulaExpression FormulaExpression::parse(const QString &text, FormulaScope &scope)
{
    Parser p(text, scope);
    FormulaExpression e;
    e.text_ = text;
    e.root_ = p.parseAll();
    // Read after parseAll(), which is what sets constant and fills formulaSlots.
    e.constant_ = p.constant;
    e.formulaSlots_ = std::move(p.formulaSlots);
    return e;
}

FormulaValue FormulaExpression::evaluate(const FormulaContext &context) const
{
    return root_ ? eval(*root_, context) : FormulaValue();
}

bool FormulaExpression::isTrue(const FormulaContext &context) const
{
    // A Null result counts as False; a result that is neither Null nor a boolean throws.
    return truth(evaluate(context), "a selection formula");
}

// Works through the text one comma-separated part at a time: "12 MG ROAD, PUNE" gives "12 Mg Road,
// Pune", while "12 MG Road, PUNE" keeps its MG and changes only the second part. Letters are
// replaced one for one, so the positions found stay valid.
QString formulaProperCase(const QString &text)
{
    QString out = text;
    qsizetype partStart = 0;
    // "<=" lets an empty text or an empty part after a last comma pass through once; partStart
    // then goes beyond the size and ends the loop.
    while (partStart <= out.size()) {
        qsizetype partEnd = out.indexOf(u',', partStart);
        if (partEnd < 0)
            partEnd = out.size();
        // A part the operator wrote in capitals throughout is set in proper case;
        // one with small letters keeps the capitals typed in it ("12 MG Road").
        bool hasSmall = false;
        for (qsizetype i = partStart; i < partEnd && !hasSmall; ++i)
            hasSmall = out[i].isLower();
        bool wordStart = true;
        for (qsizetype i = partStart; i < partEnd; ++i) {
            const QChar c = out[i];
            if (c.isLetter()) {
                // The first letter of a word is raised in both kinds of part: "mg road" becomes
                // "Mg Road".
                if (wordStart)
                    out[i] = c.toUpper();
                else if (!hasSmall)
                    out[i] = c.toLower();
                wordStart = false;
            } else {
                // A digit or apostrophe does not begin a new word, so "5TH" becomes "5th" and
                // "D'SOUZA" becomes "D'souza". Other characters that are not letters, such as a
                // blank, hyphen or point, do.
                wordStart = !(c.isDigit() || c == u'\'');
            }
        }
        partStart = partEnd + 1;
    }
    return out;
}
