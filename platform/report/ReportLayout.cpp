/*
 * Turns a report's JSON definition into a ReportLayout, stopping at the first fault with a
 * ReportError. fromFile hands the file's bytes to fromJson, which checks the syntax and passes the
 * top object to LayoutReader::report. That method walks the entries and calls itself for
 * sub-reports, passing down a path such as report.sections[2] that the messages quote. Missing
 * optional entries take defaults, while unknown ones are refused. Formulas, conditions and queries
 * are kept as plain text and not examined here, so a layout that reads without error may still
 * hold a formula that cannot be evaluated.
 */
#include "ReportLayout.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// Reads one definition file; every fault names the file and where in it.
class LayoutReader {
public:
    explicit LayoutReader(const QString &fileName) : file_(fileName) {}

    // Reads one report level. The order matters: the font and the groups come before the sections,
    // which need the default font and the group count, and checkNames runs last because it
    // compares sections, groups and sub-reports with each other.
    ReportLayout report(const QJsonObject &o, const QString &where)
    {
        // Checked before anything is read, so a misspelt optional entry is reported instead of
        // quietly leaving its default in place.
        allowOnly(o, where, {"name", "page", "title", "font", "tables", "formulas", "selection", "groups", "sort",
                             "sections", "subreports"});
        ReportLayout r;
        r.name = string(o, "name", where, true);
        if (o.contains(QLatin1String("page")))
            page(object(o, "page", where), where + QStringLiteral(".page"), r);
        r.title = string(o, "title", where);
        // The default font for the objects of this report, starting from LayoutFont's own values.
        // A sub-report starts from those values again and does not take over the font of the
        // report around it.
        LayoutFont font;
        if (o.contains(QLatin1String("font")))
            font = readFont(object(o, "font", where), where + QStringLiteral(".font"), font);
        const QJsonArray tables = array(o, "tables", where);
        // The index tells table() which table comes first, because that one has no earlier table
        // to be linked to.
        for (qsizetype i = 0; i < tables.size(); ++i)
            r.tables.push_back(table(asObject(tables[i], where, "tables", i), at(where, "tables", i), i == 0));
        const QJsonArray formulas = array(o, "formulas", where);
        // Holds the names in lower case, so "Total" and "total" count as the same formula and the
        // second is refused. The layout itself keeps the spelling of the file.
        QSet<QString> names;
        for (qsizetype i = 0; i < formulas.size(); ++i) {
            const QString w = at(where, "formulas", i);
            const QJsonObject f = asObject(formulas[i], where, "formulas", i);
            allowOnly(f, w, {"name", "text"});
            LayoutFormula lf{string(f, "name", w, true), string(f, "text", w)};
            if (names.contains(lf.name.toLower()))
                fail(w, QStringLiteral("a second formula named %1").arg(lf.name));
            names.insert(lf.name.toLower());
            r.formulas.push_back(lf);
        }
        r.selection = string(o, "selection", where);
        const QJsonArray groups = array(o, "groups", where);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QString w = at(where, "groups", i);
            const QJsonObject g = asObject(groups[i], where, "groups", i);
            allowOnly(g, w, {"condition", "order"});
            LayoutGroup lg;
            lg.condition = string(g, "condition", w, true);
            const QString order = string(g, "order", w);
            // One entry sets both flags, so a group is never both in original order and
            // descending. With no order, or "ascending", both stay false.
            if (order == QLatin1String("original"))
                lg.originalOrder = true;
            else if (order == QLatin1String("descending"))
                lg.descending = true;
            else if (!order.isEmpty() && order != QLatin1String("ascending"))
                fail(w, QStringLiteral("order must be ascending, descending or original"));
            r.groups.push_back(lg);
        }
        const QJsonArray sort = array(o, "sort", where);
        for (qsizetype i = 0; i < sort.size(); ++i) {
            const QString w = at(where, "sort", i);
            const QJsonObject s = asObject(sort[i], where, "sort", i);
            allowOnly(s, w, {"expression", "order"});
            LayoutSort ls;
            ls.expression = string(s, "expression", w, true);
            const QString order = string(s, "order", w);
            // Sorting has no "original" order as groups have; that word is refused here.
            if (order == QLatin1String("descending"))
                ls.descending = true;
            else if (!order.isEmpty() && order != QLatin1String("ascending"))
                fail(w, QStringLiteral("order must be ascending or descending"));
            r.sort.push_back(ls);
        }
        const QJsonArray sections = array(o, "sections", where);
        for (qsizetype i = 0; i < sections.size(); ++i)
            r.sections.push_back(section(asObject(sections[i], where, "sections", i), at(where, "sections", i), font,
                                         int(r.groups.size())));
        const QJsonArray subreports = array(o, "subreports", where);
        for (qsizetype i = 0; i < subreports.size(); ++i)
            r.subreports.push_back(std::make_shared<ReportLayout>(
                report(asObject(subreports[i], where, "subreports", i), at(where, "subreports", i))));
        // Covers this level only. Sub-reports were checked by their own call to report(), so a
        // name may occur both in a report and in its sub-report.
        checkNames(r, where);
        return r;
    }

private:
    // Being noreturn, it can end a function that must return a value, as in string(), and code
    // after a failed check can rely on the check having held.
    [[noreturn]] void fail(const QString &where, const QString &what) const
    {
        // One arg call with all three texts fills the places in a single pass, so a percent sign
        // and digit inside a file name or message is not taken for another place.
        throw ReportError(QStringLiteral("The report layout %1 cannot be read (%2): %3").arg(file_, where, what));
    }

    // Extends the path by a list element, counted from 0: at("report.sections[2]", "objects", 0)
    // gives "report.sections[2].objects[0]".
    static QString at(const QString &where, const char *key, qsizetype i)
    {
        return QStringLiteral("%1.%2[%3]").arg(where, QLatin1String(key)).arg(i);
    }

    // Compares the keys exactly, case included, so "Name" is refused where "name" is expected. An
    // entry added to the format must be added to the list at the call as well, or files using it
    // no longer load.
    void allowOnly(const QJsonObject &o, const QString &where, std::initializer_list<const char *> keys) const
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char *k : keys)
                known = known || it.key() == QLatin1String(k);
            if (!known)
                fail(where, QStringLiteral("unknown entry \"%1\"").arg(it.key()));
        }
    }

    // Returns an empty string for a missing optional entry, so callers cannot tell missing from
    // empty and treat both as the default. With required set, the entry must be present, but its
    // text is not examined.
    QString string(const QJsonObject &o, const char *key, const QString &where, bool required = false) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // Undefined means that the key is absent. A JSON null is a value of its own and goes on to
        // the failure at the end; number(), flag() and array() make the same distinction.
        if (v.isUndefined()) {
            if (required)
                fail(where, QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
            return QString();
        }
        if (v.isString())
            return v.toString();
        // Long queries may be written as a list of lines, joined with blanks.
        if (v.isArray()) {
            // ["SELECT a", "FROM t"] becomes "SELECT a FROM t", and an empty list becomes an empty
            // string. This holds for each entry read through string(), not just for queries.
            QStringList parts;
            for (const QJsonValue &p : v.toArray()) {
                if (!p.isString())
                    fail(where, QStringLiteral("\"%1\" must be a text or a list of texts").arg(QLatin1String(key)));
                parts << p.toString();
            }
            return parts.join(u' ');
        }
        fail(where, QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
    }

    // The fallback stands in for a missing entry only; a value of another type, such as "12" in
    // quotes, is a fault.
    double number(const QJsonObject &o, const char *key, const QString &where, double fallback) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            fail(where, QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        return v.toDouble();
    }

    // A missing entry reads as false. A caller whose default may be true, such as readFont, has to
    // test for the entry first.
    bool flag(const QJsonObject &o, const char *key, const QString &where) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            fail(where, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    // Unlike the other readers it has no default: a missing entry fails too, so callers handling
    // an optional object ask contains() beforehand.
    QJsonObject object(const QJsonObject &o, const char *key, const QString &where) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isObject())
            fail(where, QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key)));
        return v.toObject();
    }

    // A missing list reads as an empty one, so the loops over it simply do nothing and need no
    // test of their own.
    QJsonArray array(const QJsonObject &o, const char *key, const QString &where) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(where, QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
        return v.toArray();
    }

    // The element is already taken out of its list; key and i only serve to name its place in the
    // message.
    QJsonObject asObject(const QJsonValue &v, const QString &where, const char *key, qsizetype i) const
    {
        if (!v.isObject())
            fail(at(where, key, i), QStringLiteral("must be an object"));
        return v.toObject();
    }

    // Writes straight into the report. It is called only when a page entry exists, so otherwise
    // ReportLayout's own page defaults stand.
    void page(const QJsonObject &o, const QString &where, ReportLayout &r) const
    {
        allowOnly(o, where, {"size", "orientation", "margins"});
        const QString size = string(o, "size", where);
        if (size.isEmpty() || size == QLatin1String("A4"))
            r.pageSize = QPageSize(QPageSize::A4);
        else if (size == QLatin1String("A5"))
            r.pageSize = QPageSize(QPageSize::A5);
        else if (size == QLatin1String("Letter"))
            r.pageSize = QPageSize(QPageSize::Letter);
        else if (size == QLatin1String("Legal"))
            r.pageSize = QPageSize(QPageSize::Legal);
        else
            fail(where, QStringLiteral("unknown page size %1").arg(size));
        const QString orientation = string(o, "orientation", where);
        if (orientation == QLatin1String("landscape"))
            r.orientation = QPageLayout::Landscape;
        else if (!orientation.isEmpty() && orientation != QLatin1String("portrait"))
            fail(where, QStringLiteral("orientation must be portrait or landscape"));
        const QJsonArray m = array(o, "margins", where);
        // An empty list counts as no margins given and keeps the default of 15, 12, 15 and 12 mm.
        // Any other length than four is refused before the elements are read by index.
        if (!m.isEmpty()) {
            if (m.size() != 4)
                fail(where, QStringLiteral("margins are four numbers: left, top, right, bottom"));
            r.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
        }
    }

    // Takes the base font by value and replaces only what the entry names. From a bold 9 point
    // base, {"size": 12} gives the same family in bold at 12 points.
    LayoutFont readFont(const QJsonObject &o, const QString &where, LayoutFont base) const
    {
        allowOnly(o, where, {"family", "size", "bold", "italic", "underline"});
        if (o.contains(QLatin1String("family")))
            base.family = string(o, "family", where);
        base.size = number(o, "size", where, base.size);
        // The test keeps the style of the base font: flag() gives false for a missing entry and
        // would turn an inherited bold off. An explicit false does turn it off, and the same goes
        // for italic and underline.
        if (o.contains(QLatin1String("bold")))
            base.bold = flag(o, "bold", where);
        if (o.contains(QLatin1String("italic")))
            base.italic = flag(o, "italic", where);
        if (o.contains(QLatin1String("underline")))
            base.underline = flag(o, "underline", where);
        // Zero and negative sizes are stopped here because the fonts for drawing are made from
        // this number.
        if (base.size <= 0)
            fail(where, QStringLiteral("a font needs a size above 0"));
        return base;
    }

    // Reads one table and checks that its entries agree with each other. Whether the connection
    // exists is not asked here, since a layout is read without access to connections.
    LayoutTable table(const QJsonObject &o, const QString &where, bool first) const
    {
        allowOnly(o, where, {"name", "connection", "query", "columns", "link"});
        LayoutTable t;
        t.name = string(o, "name", where, true);
        t.connection = string(o, "connection", where);
        t.query = string(o, "query", where);
        if (o.contains(QLatin1String("columns"))) {
            const QJsonArray columns = array(o, "columns", where);
            for (qsizetype i = 0; i < columns.size(); ++i) {
                // The columns keep the order of the file, because a group may be set on a column
                // by its position; an empty name is refused rather than skipped, which would shift
                // the later ones.
                if (!columns[i].isString() || columns[i].toString().isEmpty())
                    fail(at(where, "columns", i), QStringLiteral("a column is a name"));
                t.columns << columns[i].toString();
            }
        }
        // Both empty is allowed and describes a table fed by a recordset. Only one of them filled
        // in is a fault: a query without a connection could not be run, and a connection alone has
        // nothing to read.
        if (t.query.isEmpty() != t.connection.isEmpty())
            fail(where, QStringLiteral("a table's query and its connection go together"));
        if (o.contains(QLatin1String("link"))) {
            if (first)
                fail(where, QStringLiteral("the first table is linked to no other"));
            const QJsonObject l = object(o, "link", where);
            const QString w = where + QStringLiteral(".link");
            allowOnly(l, w, {"from", "to", "join"});
            // Once a link is given, both its ends must be there. A table without the link entry
            // keeps linkFrom and linkTo empty, which marks it as unlinked.
            t.linkFrom = string(l, "from", w, true);
            t.linkTo = string(l, "to", w, true);
            const QString join = string(l, "join", w);
            // A left join is the default, so innerJoin stays false for "left" and for no entry.
            if (join == QLatin1String("inner"))
                t.innerJoin = true;
            else if (!join.isEmpty() && join != QLatin1String("left"))
                fail(w, QStringLiteral("join must be left or inner"));
        }
        return t;
    }

    // Reads one section with its objects. The font is the report's default, and groupCount is the
    // number of groups in the same report.
    LayoutSection section(const QJsonObject &o, const QString &where, const LayoutFont &font, int groupCount) const
    {
        allowOnly(o, where, {"name", "kind", "group", "height", "suppress", "suppressIf", "newPageBefore",
                             "newPageAfter", "objects"});
        LayoutSection s;
        s.name = string(o, "name", where, true);
        // Static, so the table is built once and shared by the calls. A new section kind needs a
        // line here before a file can name it.
        static const std::pair<const char *, LayoutSection::Kind> kinds[] = {
            {"reportHeader", LayoutSection::Kind::ReportHeader}, {"pageHeader", LayoutSection::Kind::PageHeader},
            {"groupHeader", LayoutSection::Kind::GroupHeader},   {"details", LayoutSection::Kind::Details},
            {"groupFooter", LayoutSection::Kind::GroupFooter},   {"pageFooter", LayoutSection::Kind::PageFooter},
            {"reportFooter", LayoutSection::Kind::ReportFooter},
        };
        const QString kind = string(o, "kind", where, true);
        bool known = false;
        for (const auto &[k, v] : kinds) {
            if (kind == QLatin1String(k)) {
                s.kind = v;
                known = true;
            }
        }
        if (!known)
            fail(where, QStringLiteral("unknown section kind %1").arg(kind));
        // A number with decimals is cut to a whole one, so 2.7 becomes 2. The range is checked
        // just below, and only for group headers and footers; other kinds keep the value
        // unchecked.
        s.group = int(number(o, "group", where, 0));
        const bool grouped = s.kind == LayoutSection::Kind::GroupHeader || s.kind == LayoutSection::Kind::GroupFooter;
        // Groups count from 1 here, so a missing entry, read as 0, fails. In a report without
        // groups no number passes, and group sections are refused altogether.
        if (grouped && (s.group < 1 || s.group > groupCount))
            fail(where, QStringLiteral("a group section names a group from 1 to %1").arg(groupCount));
        s.height = number(o, "height", where, 0);
        s.suppress = flag(o, "suppress", where);
        s.suppressIf = string(o, "suppressIf", where);
        s.newPageBefore = flag(o, "newPageBefore", where);
        s.newPageAfter = flag(o, "newPageAfter", where);
        const QJsonArray objects = array(o, "objects", where);
        for (qsizetype i = 0; i < objects.size(); ++i)
            s.objects.push_back(reportObject(asObject(objects[i], where, "objects", i), at(where, "objects", i), font));
        return s;
    }

    // Reads the same entries for each kind of object, then checks what the kind needs. An entry
    // that the kind has no use for, such as an expression on a line, is accepted and kept.
    LayoutObject reportObject(const QJsonObject &o, const QString &where, const LayoutFont &font) const
    {
        allowOnly(o, where, {"kind", "name", "rect", "font", "align", "text", "expression", "format", "blankWhenZero",
                             "operation", "group", "width", "subreport", "suppress", "suppressIf"});
        LayoutObject b;
        static const std::pair<const char *, LayoutObject::Kind> kinds[] = {
            {"text", LayoutObject::Kind::Text},       {"field", LayoutObject::Kind::Field},
            {"summary", LayoutObject::Kind::Summary}, {"runningTotal", LayoutObject::Kind::RunningTotal},
            {"line", LayoutObject::Kind::Line},       {"box", LayoutObject::Kind::Box},
            {"pageNumber", LayoutObject::Kind::PageNumber}, {"title", LayoutObject::Kind::Title},
            {"subreport", LayoutObject::Kind::Subreport},
        };
        const QString kind = string(o, "kind", where, true);
        bool known = false;
        for (const auto &[k, v] : kinds) {
            if (kind == QLatin1String(k)) {
                b.kind = v;
                known = true;
            }
        }
        if (!known)
            fail(where, QStringLiteral("unknown object kind %1").arg(kind));
        b.name = string(o, "name", where);
        const QJsonArray rect = array(o, "rect", where);
        // A missing rect reads as an empty list and fails here as well, so an object of any kind
        // must give its position.
        if (rect.size() != 4)
            fail(where, QStringLiteral("rect is four numbers: x, y, width, height"));
        b.rect = QRectF(rect[0].toDouble(), rect[1].toDouble(), rect[2].toDouble(), rect[3].toDouble());
        // An object's font entry needs to name only what differs from the report's font.
        b.font = o.contains(QLatin1String("font")) ? readFont(object(o, "font", where), where + QStringLiteral(".font"), font)
                                                   : font;
        const QString align = string(o, "align", where);
        if (align == QLatin1String("center"))
            b.alignment = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            b.alignment = Qt::AlignRight;
        else if (!align.isEmpty() && align != QLatin1String("left"))
            fail(where, QStringLiteral("align must be left, center or right"));
        b.text = string(o, "text", where);
        b.expression = string(o, "expression", where);
        b.format = string(o, "format", where);
        b.blankWhenZero = flag(o, "blankWhenZero", where);
        // The operation is accepted on any kind, and stays Sum when the entry is missing.
        const QString op = string(o, "operation", where);
        if (op == QLatin1String("count"))
            b.operation = LayoutObject::Operation::Count;
        else if (!op.isEmpty() && op != QLatin1String("sum"))
            fail(where, QStringLiteral("operation must be sum or count"));
        // The number of groups is not known in this method, so checkNames tests the range later,
        // for summaries and running totals.
        b.group = int(number(o, "group", where, 0));
        b.penWidth = number(o, "width", where, 0.5);
        b.subreport = string(o, "subreport", where);
        b.suppress = flag(o, "suppress", where);
        b.suppressIf = string(o, "suppressIf", where);
        // These three kinds show a computed value and would have nothing to show without an
        // expression. The others may leave it out.
        const bool needsExpression = b.kind == LayoutObject::Kind::Field || b.kind == LayoutObject::Kind::Summary
                                     || b.kind == LayoutObject::Kind::RunningTotal;
        if (needsExpression && b.expression.isEmpty())
            fail(where, QStringLiteral("a %1 object needs an expression").arg(kind));
        if (b.kind == LayoutObject::Kind::Subreport && b.subreport.isEmpty())
            fail(where, QStringLiteral("a subreport object names its sub-report"));
        return b;
    }

    // Checks what can only be seen with the whole report read: names used twice, references to
    // sub-reports and group numbers of summed objects.
    void checkNames(const ReportLayout &r, const QString &where) const
    {
        // Sections and objects share this one set, so an object may not carry a section's name
        // either. The comparison is exact, unlike that of formula names: "Total" and "total" may
        // stand side by side.
        QSet<QString> seen;
        auto once = [&](const QString &name, const char *what) {
            // Objects may go unnamed, and any number of them can, so the empty name is not counted
            // as a duplicate.
            if (name.isEmpty())
                return;
            if (seen.contains(name))
                fail(where, QStringLiteral("two %1 named %2").arg(QLatin1String(what), name));
            seen.insert(name);
        };
        for (const LayoutSection &s : r.sections) {
            once(s.name, "sections or objects");
            for (const LayoutObject &o : s.objects) {
                once(o.name, "sections or objects");
                if (o.kind == LayoutObject::Kind::Subreport) {
                    bool found = false;
                    // Only the sub-reports listed directly in this report are searched; one nested
                    // inside another sub-report is not found from here.
                    for (const auto &sub : r.subreports)
                        found = found || sub->name == o.subreport;
                    if (!found)
                        fail(where, QStringLiteral("no sub-report named %1").arg(o.subreport));
                }
                const bool summed = o.kind == LayoutObject::Kind::Summary || o.kind == LayoutObject::Kind::RunningTotal;
                // Here 0 is allowed, unlike in group sections, because it stands for the whole
                // report. With two groups, 0, 1 and 2 pass and 3 fails.
                if (summed && (o.group < 0 || o.group > int(r.groups.size())))
                    fail(where, QStringLiteral("object %1 names group %2, which the report lacks").arg(o.name).arg(o.group));
            }
        }
    }

    QString file_;
};

}  // namespace

// The file name is used for messages only, so text from any source can be read under a name of the
// caller's choice.
ReportLayout ReportLayout::fromJson(const QByteArray &json, const QString &fileName)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ReportError(QStringLiteral("The report layout %1 cannot be read (at byte %2): %3")
                              .arg(fileName).arg(error.offset).arg(error.errorString()));
    // A list at the top level is valid JSON and passes the syntax check, so it has to be turned
    // away separately.
    if (!doc.isObject())
        throw ReportError(QStringLiteral("The report layout %1 cannot be read: it holds no report").arg(fileName));
    return LayoutReader(fileName).report(doc.object(), QStringLiteral("report"));
}

ReportLayout ReportLayout::fromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report layout %1 cannot be opened: %2").arg(path, f.errorString()));
    return fromJson(f.readAll(), path);
}

QPageLayout ReportLayout::pageLayout() const
{
    // The unit is given because QPageLayout otherwise takes margins as points, which would shrink
    // 15 mm to about 5 mm.
    return QPageLayout(pageSize, orientation, margins, QPageLayout::Millimeter);
}
