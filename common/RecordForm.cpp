#include "RecordForm.h"

#include "common/DocumentSave.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/InputChecks.h"
#include "common/RecordLookups.h"
#include "common/RecordValues.h"
#include "common/SqlLiterals.h"
#include "common/TextLimits.h"
#include "platform/NumberFormat.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"

#include <QDateTime>
#include <QHash>

#include <optional>
#include <vector>

namespace {

enum class Link { Plain, Number, Lookup };

Link linkKind(const ControlBase *c)
{
    const QString kind = c->LinkItem().left(3).toUpper();
    if (c->LinkItem().isEmpty())
        return Link::Plain;
    if (kind == QLatin1String("NUM") || kind == QLatin1String("DEC"))
        return Link::Number;
    return Link::Lookup;
}

// The display format after "½" in a LinkItem such as "DEC½0.00", or empty.
QString displayFormat(const ControlBase *c)
{
    const int at = c->LinkItem().indexOf(QChar(0x00BD));
    return at < 0 ? QString() : c->LinkItem().mid(at + 1);
}

bool isMarker(const QString &tag)
{
    return tag == QLatin1String("T") || tag == QLatin1String("F") || tag == QLatin1String("N");
}

// A code combo takes as its chosen entry the first entry whose text equals its
// text, letter case aside; with none, the choice stays as it was.
void chooseEntryByText(ComboBox *combo)
{
    const QString text = combo->currentText();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            if (combo->currentIndex() != i)
                combo->setCurrentIndex(i);
            return;
        }
}

// The value a bound control holds, as the record stores it; none for a control
// that only shows a looked-up name, or a code choice with nothing chosen.
std::optional<FieldValue> valueOf(ControlBase *c)
{
    const QString column = c->Tag().trimmed();
    QWidget *w = c->asWidget();
    using Kind = FieldValue::Kind;
    auto value = [&column](Kind kind, const QString &text) { return FieldValue{column, kind, text}; };
    if (auto *picker = qobject_cast<DatePicker *>(w))
        return value(Kind::Moment, DateCheckingObject::text(picker->value()));
    if (auto *date = qobject_cast<MaskedDateBox *>(w))
        return value(Kind::Date, date->isBlank() ? QString() : date->text());
    if (auto *check = qobject_cast<CheckBox *>(w))
        return value(Kind::Whole, QString::number(check->value()));
    if (auto *option = qobject_cast<OptionButton *>(w))
        return value(Kind::Whole, option->value() ? QStringLiteral("1") : QStringLiteral("0"));
    if (auto *text = qobject_cast<TextBox *>(w)) {
        switch (linkKind(c)) {
        case Link::Plain:
            return value(Kind::Text, text->text());
        case Link::Number:
            return value(Kind::Figure, text->text());
        case Link::Lookup:
            return std::nullopt;
        }
    }
    if (auto *combo = qobject_cast<ComboBox *>(w)) {
        if (c->WhatsThisHelpID() != 1)
            return value(Kind::Label, combo->currentText());
        chooseEntryByText(combo);
        if (combo->currentIndex() < 0)
            return std::nullopt;
        return value(Kind::Whole, QString::number(combo->ItemData(combo->currentIndex())));
    }
    if (auto *label = qobject_cast<Label *>(w)) {
        switch (linkKind(c)) {
        case Link::Plain:
            return value(Kind::Label, label->text());
        case Link::Number:
            return value(Kind::Figure, label->text());
        case Link::Lookup:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A stored value as the window shows it: numbers without trailing zeros, dates
// day first.
QString shownText(const DbValue &v, int type)
{
    if (v.isNull())
        return QString();
    if (FieldTypes::isNumber(type) && type != FieldTypes::Boolean) {
        const auto d = Decimal::parse(v.toString());
        return d ? d->toString() : v.toString();
    }
    if (FieldTypes::isDate(type)) {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return QString();
        return dt.time() == QTime(0, 0) ? DateCheckingObject::text(dt.date())
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return v.toString();
}

// A number in a display format such as "0.00" or "#,##0.00".
QString formatted(const DbValue &v, const QString &format)
{
    return formatNumber(v.toDecimal(), format);
}

// What a lookup control asks to show a stored id: the name column of the table
// row with that id (a Null id asks for 0).
struct NameLookup {
    QString table, column, key;
    QString id() const { return table.toLower() + u'\n' + column.toLower() + u'\n' + key; }
};

std::optional<NameLookup> nameLookupOf(const ControlBase *c, const DbValue &v)
{
    const QStringList parts = c->LinkItem().split(QChar(0x00BB));
    if (parts.size() < 2)
        return std::nullopt;
    return NameLookup{parts[0], parts[1], v.isNull() ? QStringLiteral("0") : v.toString()};
}

// The names a record's lookup controls show, asked in one query when they are
// several: each distinct table, column and id once, as Get_Field_Value would ask
// it. By NameLookup::id(); empty when there is nothing to share or the query
// failed: each control then asks on its own.
using KnownNames = QHash<QString, QString>;

KnownNames namesInOneQuery(const std::vector<NameLookup> &lookups, Connection &connection)
{
    QStringList ids, columns;
    for (const NameLookup &l : lookups) {
        // Get_Field_Value answers these without asking; a name that is no plain
        // name is left to it.
        if (l.table.isEmpty() || l.column.isEmpty() || l.key.isEmpty() || !SqlText::isPlainName(l.table)
            || !SqlText::isPlainName(l.column) || ids.contains(l.id()))
            continue;
        ids << l.id();
        columns << QStringLiteral("(Select ") + l.column + QStringLiteral(" from ") + l.table
                       + QStringLiteral(" WHERE autotrno = ") + SqlText::quote(l.key) + QStringLiteral(" limit 1)");
    }
    KnownNames names;
    if (ids.size() < 2)
        return names;
    ResultData r;
    try {
        r = connection.fetch(QStringLiteral("Select ") + columns.join(QStringLiteral(", ")));
    } catch (const DbError &) {
        return names;
    }
    if (r.rows.empty() || r.rows.front().size() != size_t(ids.size()))
        return names;
    for (qsizetype i = 0; i < ids.size(); ++i)
        names.insert(ids[i], r.rows.front()[size_t(i)].toString());
    return names;
}

QString lookedUp(const ControlBase *c, const DbValue &v, Connection &connection, const QString &keyColumn,
                 const KnownNames &known)
{
    const std::optional<NameLookup> l = nameLookupOf(c, v);
    if (!l)
        return QString();
    if (const auto found = known.constFind(l->id()); found != known.constEnd())
        return *found;
    return Get_Field_Value(l->table, connection, keyColumn, l->key, l->column);
}

// Puts one column's value into a bound control.
void show(ControlBase *c, const DbValue &v, int type, Connection &connection, const KnownNames &known)
{
    QWidget *w = c->asWidget();
    if (auto *picker = qobject_cast<DatePicker *>(w)) {
        const QDate d = v.toDate();
        picker->setValue(d.isValid() ? d : QDate(1980, 1, 1));
    } else if (auto *date = qobject_cast<MaskedDateBox *>(w)) {
        const QDate d = v.toDate();
        date->setText(d.isValid() ? DateCheckingObject::text(d) : date->emptyText());
    } else if (auto *check = qobject_cast<CheckBox *>(w)) {
        check->setValue(v.isNull() ? 0 : v.toInt());
    } else if (auto *option = qobject_cast<OptionButton *>(w)) {
        option->setValue(!v.isNull() && v.toLongLong() != 0);
    } else if (auto *text = qobject_cast<TextBox *>(w)) {
        const QString format = displayFormat(c);
        if (linkKind(c) == Link::Lookup)
            text->setText(lookedUp(c, v, connection, QStringLiteral("autotrno"), known));
        else if (!format.isEmpty() && linkKind(c) == Link::Number)
            text->setText(v.isNull() ? QString() : formatted(v, format));
        else
            text->setText(shownText(v, type));
    } else if (auto *combo = qobject_cast<ComboBox *>(w)) {
        if (c->WhatsThisHelpID() == 1) {
            if (v.isNull()) {
                combo->setCurrentIndex(-1);  // a record without a code shows no code
                return;
            }
            const int code = v.toInt();
            int chosen = -1;
            for (int i = 0; i < combo->count(); ++i)
                if (combo->ItemData(i) == code)
                    chosen = i;  // with equal codes the last one stays chosen
            if (chosen >= 0)
                combo->setCurrentIndex(chosen);
        } else {
            // Only a true Null shows empty: a stored text "NULL" is a text like any other.
            const QString t = shownText(v, type);
            combo->setEditText(t);
            if (!combo->isEditable()) {
                const int i = combo->findText(t);
                combo->setCurrentIndex(i);
            }
        }
    } else if (auto *label = qobject_cast<Label *>(w)) {
        switch (linkKind(c)) {
        case Link::Number: {
            const QString format = displayFormat(c);
            const DbValue n = v.isNull() ? DbValue(0) : v;
            label->setText(format.isEmpty() ? shownText(n, FieldTypes::Numeric) : formatted(n, format));
            break;
        }
        case Link::Lookup:
            label->setText(lookedUp(c, v, connection, QStringLiteral("Autotrno"), known));
            break;
        case Link::Plain:
            label->setText(shownText(v, type));
            break;
        }
    }
}

// Clears a bound control when there is no record to show.
void clear(ControlBase *c)
{
    QWidget *w = c->asWidget();
    if (auto *picker = qobject_cast<DatePicker *>(w))
        picker->setValue(QDate(1980, 1, 1));
    else if (auto *date = qobject_cast<MaskedDateBox *>(w))
        date->setText(date->emptyText());
    else if (auto *check = qobject_cast<CheckBox *>(w))
        check->setValue(0);
    else if (auto *option = qobject_cast<OptionButton *>(w))
        option->setValue(false);
    else if (auto *text = qobject_cast<TextBox *>(w))
        text->setText(QString());
    else if (auto *label = qobject_cast<Label *>(w))
        label->setText(linkKind(c) == Link::Number ? QStringLiteral("0") : QString());
    else if (auto *combo = qobject_cast<ComboBox *>(w); combo && c->WhatsThisHelpID() == 1)
        combo->setCurrentIndex(-1);
}

}  // namespace

bool isBoundControl(const ControlBase *control)
{
    const QString tag = control->Tag().trimmed();
    if (tag.isEmpty())
        return false;
    return !(qobject_cast<const Label *>(control->asWidget()) && isMarker(tag));
}

RecordValues recordValuesOf(Form *form)
{
    RecordValues values;
    for (ControlBase *c : form->controls()) {
        if (!isBoundControl(c))
            continue;
        if (const std::optional<FieldValue> v = valueOf(c))
            values.set(v->column, v->kind, v->text);
    }
    return values;
}

long Save_Record(Form *form, const QString &table, long key, Connection &connection, const YearContext::User &user,
                 bool &isNew, bool keepId)
{
    (void)keepId;
    const RecordValues values = recordValuesOf(form);
    if (const std::optional<QString> problem = RecordWrite::problem(values, table, connection)) {
        // Inside a document's save the refusal ends the whole unit, which
        // tells the operator once; on its own the record is refused here.
        if (DocumentSave::current(connection))
            throw DocumentRefused(*problem);
        msgBox(*problem, Msg::Exclamation);
        return 0;
    }
    try {
        Transaction t(connection);
        // A record said to be new that exists already is updated; one said to
        // exist needs no look: its update finds it or fails below.
        if (isNew
            && !connection.fetch(QStringLiteral("Select * from ") + table + QStringLiteral(" where autotrno = ")
                                 + QString::number(key))
                    .rows.empty())
            isNew = false;
        if (isNew) {
            connection.execute(QStringLiteral("Insert into ") + table + QStringLiteral(" (autotrno) values (null)"));
            key = long(connection.lastInsertId());
        }
        const QString sql = QStringLiteral(" Update ") + table + QStringLiteral(" set ")
                            + RecordWrite::assignments(values, user, isNew) + QStringLiteral(" where autotrno = ")
                            + QString::number(key);
        // The update finds no row when another workstation deleted the record
        // meanwhile: that is no save.
        if (connection.execute(sql) == 0)
            return 0;
        t.commit();
        return key;
    } catch (const std::exception &e) {
        // A lost connection or the year's turn not had is the caller's to tell in
        // its own words; any other failure is no save.
        if (toldFailure(e))
            throw;
        return 0;
    }
}

namespace {

// Puts a record's columns into the window's bound controls: the names the lookup
// controls show are asked first, together, so a figure looked up by the record's
// id (a party's balance beside its name) is the one stored now.
template <typename ColumnOf, typename ValueAt, typename TypeAt>
void showColumns(Form *form, Connection &connection, ColumnOf columnOf, ValueAt valueAt, TypeAt typeAt)
{
    const QList<ControlBase *> controls = form->controls();
    std::vector<NameLookup> lookups;
    for (ControlBase *c : controls) {
        if (!isBoundControl(c) || linkKind(c) != Link::Lookup
            || !(qobject_cast<TextBox *>(c->asWidget()) || qobject_cast<Label *>(c->asWidget())))
            continue;
        const int column = columnOf(c->Tag().trimmed());
        if (column >= 0)
            if (const auto l = nameLookupOf(c, valueAt(column)))
                lookups.push_back(*l);
    }
    const KnownNames known = namesInOneQuery(lookups, connection);
    for (ControlBase *c : controls) {
        if (!isBoundControl(c))
            continue;
        const int column = columnOf(c->Tag().trimmed());
        if (column < 0)
            continue;
        try {
            show(c, valueAt(column), typeAt(column), connection, known);
        } catch (const DbError &) {
            // A name that cannot be looked up leaves the control as it was.
        }
    }
}

}  // namespace

bool Show_Record(Form *form, const QString &table, long &key, Connection &connection)
{
    Recordset rs;
    try {
        rs.open(QStringLiteral("Select * from ") + table + QStringLiteral(" where autotrno = ") + QString::number(key),
                connection);
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical, QStringLiteral("Velmor Technology"));
        return false;
    }
    if (rs.recordCount() == 0) {
        key = 0;
        for (ControlBase *c : form->controls())
            if (isBoundControl(c))
                clear(c);
        return true;
    }
    showColumns(
        form, connection, [&rs](const QString &tag) { return rs.fieldIndex(tag); },
        [&rs](int column) { return rs.value(column); }, [&rs](int column) { return rs.fieldInfo(column).type; });
    return true;
}

void Show_Record_Row(Form *form, const std::vector<FieldInfo> &fields, const std::vector<DbValue> &row,
                     Connection &connection)
{
    showColumns(
        form, connection,
        [&](const QString &tag) {
            const int column = fieldIndex(fields, tag);
            return column >= 0 && size_t(column) < row.size() ? column : -1;
        },
        [&row](int column) { return row[size_t(column)]; }, [&fields](int column) { return fields[size_t(column)].type; });
}

long Move_Record(const QString &table, int direction, long currentKey, Connection &connection, Form *form,
                 const QString &filter)
{
    const QString t = table.toUpper();
    const QString k = QStringLiteral("AUTOTRNO");
    const QString f = filter.toUpper();
    const QString column = t + u'.' + k;
    const QString join = f.contains(QLatin1String("WHERE")) ? QStringLiteral(" And ") : QStringLiteral(" where ");
    QString sql;
    switch (direction) {
    case 1:
        sql = QStringLiteral("Select min(") + column + QStringLiteral(") from ") + t + f;
        break;
    case 2:
        sql = QStringLiteral("Select max(") + column + QStringLiteral(") from ") + t + f + join + column + QStringLiteral(" < ")
              + QString::number(currentKey);
        break;
    case 3:
        sql = QStringLiteral("Select min(") + column + QStringLiteral(") from ") + t + f + join + column + QStringLiteral(" > ")
              + QString::number(currentKey);
        break;
    default:
        sql = QStringLiteral("Select max(") + column + QStringLiteral(") from ") + t + f;
        break;
    }
    try {
        const long found = long(connection.scalar(sql).toLongLong());
        switch (direction) {
        case 1:
            Set_Cmd_Buttons(form, true, false, 1);
            break;
        case 2:
        case 3: {
            const bool previous = direction == 2;
            if (found == 0) {
                Set_Cmd_Buttons(form, true, false, previous ? 1 : 2);
                return 0;
            }
            const long bound = long(connection
                                        .scalar(QStringLiteral("Select ") + (previous ? QStringLiteral("min(") : QStringLiteral("max("))
                                                + table + QStringLiteral(".Autotrno) from ") + table)
                                        .toLongLong());
            Set_Cmd_Buttons(form, true, false, found == bound ? (previous ? 1 : 2) : 3);
            break;
        }
        default:
            Set_Cmd_Buttons(form, true, false, 2);
            break;
        }
        return found;
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical, QStringLiteral("Velmor Technology"));
        return currentKey;
    }
}
