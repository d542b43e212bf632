// The formula language: the texts the bindings and openers write, and what they
// give for one record.

#include "platform/report/FormulaExpression.h"
#include "tests/support/Printers.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// One record of a voucher, a register and an outstanding report at once.
class Record : public FormulaScope, public FormulaContext {
public:
    // The expected results in the tables below rest on these values: a bill of 15 June 2024 with
    // bill type 1 and branch text AB, inside the DATE1 to DATE2 range. Changing one here means
    // working the cases out again.
    Record()
    {
        addField(QStringLiteral("MAST_TRA.TypeTra"), FormulaValue::text(QStringLiteral("BR")));
        addField(QStringLiteral("MAST_TRA.AutoTrno"), FormulaValue::text(QStringLiteral("24A0000123")));
        addField(QStringLiteral("Command.BillDate"), FormulaValue::date(QDate(2024, 6, 15)));
        addField(QStringLiteral("Command.Branchstr"), FormulaValue::text(QStringLiteral("AB")));
        addField(QStringLiteral("Command.billtype"), FormulaValue::number(1));
        // The empty value: arithmetic on it gives empty, and a comparison with it is false
        // whichever operator is used.
        addField(QStringLiteral("Ledger.AdvPay"), FormulaValue());
        addField(QStringLiteral("Master.BranchStr"), FormulaValue::text(QStringLiteral("XA")));
        addField(QStringLiteral("Mast_trm.amount"), FormulaValue::number(Decimal::fromText(QStringLiteral("1250.50"))));
        addFormula(QStringLiteral("f3AUTONO"), QStringLiteral("'24A0000123'"));
        addFormula(QStringLiteral("DATE1"), QStringLiteral("Date(2024,4,1)"));
        // The small initial, the space and the leading zero in the month must still read as 31
        // March 2025; the 364 days expected of {@DATE2} - {@DATE1} depend on it.
        addFormula(QStringLiteral("DATE2"), QStringLiteral("date( 2025,03,31)"));
        // Only the text is stored here, so the self-reference does no harm until a case evaluates
        // {@Loop}.
        addFormula(QStringLiteral("Loop"), QStringLiteral("{@Loop} + 1"));
    }

    int fieldSlot(const QString &table, const QString &column) override
    {
        // Table and column are joined and lower-cased to match the keys addField stores, so
        // {mast_tra.typetra} finds MAST_TRA.TypeTra. An unknown name gives -1.
        return fieldSlots_.value(table.toLower() + u'.' + column.toLower(), -1);
    }
    int formulaSlot(const QString &name) override { return formulaSlots_.value(name.toLower(), -1); }
    // The slot is used unchecked, so it must be one that fieldSlot found, not its -1.
    FormulaValue field(int slot) const override { return fields_[size_t(slot)]; }
    // Parses the stored text anew on each call and evaluates it against this same record, so a
    // formula naming another formula comes back here one level deeper.
    FormulaValue formula(int slot) const override
    {
        // Ends a self-reference as a FormulaError instead of a stack overflow: {@Loop} passes 20
        // nested calls and throws on the 21st. The count goes down only on a normal return, so a
        // record that has thrown is not used again.
        if (++depth_ > 20)
            throw FormulaError(QStringLiteral("refers to itself"));
        // Parsing wants a scope whose lookups are not const, while this method is const for the
        // context. The lookups change nothing in the record.
        Record &self = const_cast<Record &>(*this);
        const FormulaValue v = FormulaExpression::parse(formulaTexts_[size_t(slot)], self).evaluate(*this);
        --depth_;
        return v;
    }

    // The record serves twice: as the scope that turns names into slots while parsing, then as the
    // context that supplies the values of those slots.
    FormulaValue eval(const QString &text) { return FormulaExpression::parse(text, *this).evaluate(*this); }
    bool select(const QString &text) { return FormulaExpression::parse(text, *this).isTrue(*this); }

private:
    void addField(const QString &name, const FormulaValue &v)
    {
        // The slot is the size before the push, so the insert has to come first: the first field
        // gets 0, the second 1.
        fieldSlots_.insert(name.toLower(), int(fields_.size()));
        fields_.push_back(v);
    }
    void addFormula(const QString &name, const QString &text)
    {
        // Formulas are numbered apart from fields, so slot 0 exists in both lists.
        formulaSlots_.insert(name.toLower(), int(formulaTexts_.size()));
        formulaTexts_.push_back(text);
    }

    QHash<QString, int> fieldSlots_;
    std::vector<FormulaValue> fields_;
    QHash<QString, int> formulaSlots_;
    std::vector<QString> formulaTexts_;
    mutable int depth_ = 0;
};

FormulaValue text(const char *t) { return FormulaValue::text(QString::fromUtf8(t)); }
FormulaValue number(const char *n) { return FormulaValue::number(Decimal::fromText(QString::fromLatin1(n))); }

struct ValueCase {
    const char *formula;
    FormulaValue expected;
};

// MG stays in '12 MG Road' but becomes Mg in '12 MG ROAD', where the stretch up to the comma has
// no small letters. An if whose condition fails and that has no else gives the empty value, as
// bill type 1 does when tested for 2.
TEST(Formula, ValuesOfTheTextsTheReportsAreGiven)
{
    const ValueCase cases[] = {
        {"'VELMOR TRADERS'", text("VELMOR TRADERS")},
        {"'Shah''s Traders'", text("Shah's Traders")},
        {"\"He said \"\"yes\"\"\"", text("He said \"yes\"")},
        {"''", text("")},
        {"'(YEAR -  2024/25)'", text("(YEAR -  2024/25)")},
        {"'ADMIN '", text("ADMIN ")},
        {"5", number("5")},
        {"0", number("0")},
        {"15230.5", number("15230.5")},
        {"True", FormulaValue::boolean(true)},
        {"false", FormulaValue::boolean(false)},
        {"Date(2024,4,5)", FormulaValue::date(QDate(2024, 4, 5))},
        {"date( 2024,04,05)", FormulaValue::date(QDate(2024, 4, 5))},
        {"DateTime(2024,4,5,00,00,00)", FormulaValue::dateTime(QDateTime(QDate(2024, 4, 5), QTime(0, 0)))},
        {"ProperCase('SHOP NO. 4, RING ROAD,surat')", text("Shop No. 4, Ring Road,Surat")},
        {"ProperCase('')", text("")},
        // Capitals typed among small letters are the operator's: an abbreviation stays.
        {"ProperCase('12 MG Road,surat')", text("12 MG Road,Surat")},
        {"ProperCase('12 MG ROAD, Near GPO')", text("12 Mg Road, Near GPO")},
        {"ProperCase('o''brien lane')", text("O'brien Lane")},
        {"{@f3AUTONO}", text("24A0000123")},
        {"{mast_tra.typetra}", text("BR")},
        {"{Mast_trm.amount} * 2 - 1", number("2500.00")},
        {"1 + 2 * 3", number("7")},
        {"(1 + 2) * 3", number("9")},
        {"10 / 4", number("2.5")},
        {"-{Mast_trm.amount}", number("-1250.50")},
        {"'Bill ' & {Command.billtype}", text("Bill 1")},
        {"'A' + 'B'", text("AB")},
        {"Date(2024,3,31) + 1", FormulaValue::date(QDate(2024, 4, 1))},
        {"{@DATE2} - {@DATE1}", number("364")},
        {"if {Command.billtype} = 1 then 'Retail' else 'Taxable'", text("Retail")},
        {"if {Command.billtype} = 2 then 'Taxable'", FormulaValue()},
        {"{Ledger.AdvPay} + 1", FormulaValue()},
        {"", FormulaValue()},
    };
    for (const ValueCase &c : cases) {
        Record r;
        EXPECT_EQ(r.eval(QString::fromUtf8(c.formula)), c.expected) << c.formula;
    }
}

struct SelectionCase {
    const char *formula;
    bool kept;
};

// Field names ignore case but texts do not: 'A' is found in XA, 'a' is not. A date equals midnight
// of its day, so the bill of 15 June passes >= DateTime(2024,6,15,00,00,00). The empty formula
// keeps nothing.
TEST(Formula, SelectionFormulasKeepOrDropTheRecord)
{
    const SelectionCase cases[] = {
        {"{MAST_TRA.TypeTra} = 'BR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}", true},
        {"{MAST_TRA.TypeTra} = 'CR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}", false},
        {"({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'A' in {Command.Branchstr}", true},
        {"({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'C' in {Command.Branchstr}", false},
        {"({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'A' in {Command.Branchstr} and {Command.billtype}=1", true},
        {"({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'A' in {Command.Branchstr} and {Command.billtype}=2", false},
        {"{command.BillDate} >= DateTime(2024,6,15,00,00,00)", true},
        {"{command.BillDate} > Date(2024,6,15)", false},
        {"'A' in {Master.BranchStr}", true},
        {"'a' in {Master.BranchStr}", false},
        {"not ('Z' in {Command.Branchstr})", true},
        {"NOT 'A' in {Command.Branchstr} OR {Command.billtype} <> 1", false},
        // An empty field compares as false: the record is dropped, not an error.
        {" {Ledger.AdvPay} <> 1 And  'A' in {Master.BranchStr}", false},
        {"{Ledger.AdvPay} = 1", false},
        {"'A' in {Ledger.AdvPay}", false},
        {"True", true},
        {"", false},
    };
    for (const SelectionCase &c : cases) {
        Record r;
        EXPECT_EQ(r.select(QString::fromUtf8(c.formula)), c.kept) << c.formula;
    }
}

TEST(Formula, FaultsAreReportedWithTheFormula)
{
    // Some of these can fail while parsing and others only once evaluated, such as {@Loop}; eval
    // does both in one call, so either way the fault must arrive as a FormulaError.
    const char *faulty[] = {
        "'ACME",                        // a quote left open, as an apostrophe in a name left unescaped leaves it
        "'Shah's Traders'",             // the same apostrophe, unescaped
        "Date(2024,2,30)",              // no such day
        "{Nope.Column}",                // no such field
        "{@Missing}",                   // no such formula
        "{Command.billtype} = '1'",     // a number and a text
        "'x' in 5",
        "Sum({Command.billtype})",      // no such function
        "1 / 0",
        "{@Loop}",
        "{Command.Branchstr",
        "1 +",
    };
    for (const char *f : faulty) {
        // A new record for each formula, so the depth left by one throw cannot reach the next
        // case.
        Record r;
        EXPECT_THROW(r.eval(QString::fromUtf8(f)), FormulaError) << f;
    }
    Record r;
    // A number is not taken as a condition, even though the field holds 1. This goes through
    // select because eval would simply return the number.
    EXPECT_THROW(r.select(QStringLiteral("{Command.billtype}")), FormulaError);
}

}  // namespace
