/*
 * Lists, reads, stores and selects colour schemes in the master database. A scheme is a named row
 * of setcolormain, and its colours lie in setcolorsub rows that point to it through MainAuto.
 * Reading and writing share one column table indexed by slot, with the frame colour handled apart
 * as text. Storing or selecting a scheme changes the database only; the variables the windows are
 * painted from follow when Load_Color_Scheme runs afterwards.
 */
#include "ColorSchemes.h"

#include "common/ColorScheme.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"

namespace {

// Indexed by slot number, so the order must stay that of SchemeColors::Slot and of the variables
// in variableOf; a swap would store one colour under another's column.
const char *const Columns[SchemeColors::SlotCount] = {
    "Title",       "TitleBack", "FormBack", "GridDeadArea",     "GridHeader", "CommandFore",     "CommandBack",
    "TextFore",    "TextBack",  "TextBackGotFocus", "Label",    "GridOddRowColor", "labelback",
};

long *variableOf(SchemeColors::Slot slot)
{
    static long *const variables[SchemeColors::SlotCount] = {
        &ClrTitle,    &ClrTitleBack, &ClrFormBack,         &ClrGridDeadArea, &ClrGridHeader,
        &ClrCommandFore, &ClrCommandBack, &ClrTextFore,    &ClrTextBack,     &ClrTextBackGotFocus,
        &ClrLabel,    &ClrGridOddRow, &ClrLabelBack,
    };
    return variables[slot];
}

// A colour is a signed 32-bit value: a system colour (top bit set) is negative.
QString colourDigits(long value)
{
    // Going through 32 unsigned bits gives the same digits whatever the width of long: SystemColor
    // | 5 is written as -2147483643.
    return QString::number(static_cast<qint32>(static_cast<quint32>(value)));
}

QString colourAssignments(const SchemeColors &colors)
{
    // Builds the SET list shared by new and changed schemes, so both write the same columns; the
    // numbers stand bare and the frame is quoted as text.
    QStringList parts;
    for (int s = 0; s < SchemeColors::SlotCount; ++s) {
        parts << QString::fromLatin1(Columns[s]) + QStringLiteral(" = ") + colourDigits(colors.colors[size_t(s)]);
        if (s == SchemeColors::GridDeadArea)
            parts << QStringLiteral("Frame = ") + SqlText::quote(colors.frame);
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

const char *SchemeColors::columnName(Slot slot)
{
    return Columns[slot];
}

SchemeColors SchemeColors::applied()
{
    SchemeColors c;
    for (int s = 0; s < SlotCount; ++s)
        c.colors[size_t(s)] = *variableOf(Slot(s));
    c.frame = ClrFrame;
    return c;
}

std::vector<ColorSchemeEntry> colorSchemes(Connection &master)
{
    std::vector<ColorSchemeEntry> list;
    for (const auto &row : master.fetch(QStringLiteral("Select Autotrno,Name from setcolormain Order by Name")).rows)
        list.push_back({long(row[0].toLongLong()), row[1].toString()});
    return list;
}

std::optional<SchemeColors> schemeColors(Connection &master, long schemeId)
{
    Recordset rs = master.openRecordset(QStringLiteral("Select * from setcolorSub Where MainAuto = ")
                                        + QString::number(schemeId) + QStringLiteral(" order by Autotrno"));
    if (rs.recordCount() == 0)
        return std::nullopt;
    // With several colour rows the one with the highest Autotrno is used.
    rs.moveLast();
    // Starts from the colours now in use, so a Null column keeps the current colour here, whereas
    // Load_Color_Scheme gives it the built-in default.
    SchemeColors c = SchemeColors::applied();
    for (int s = 0; s < SchemeColors::SlotCount; ++s) {
        const DbValue v = rs.value(QString::fromLatin1(Columns[s]));
        if (!v.isNull())
            c.colors[size_t(s)] = long(v.toLongLong());
    }
    const DbValue frame = rs.value(QStringLiteral("Frame"));
    if (!frame.isNull() && !frame.toString().trimmed().isEmpty())
        c.frame = QString::number(frame.toLongLong());
    return c;
}

std::optional<long> findColorScheme(Connection &master, const QString &name)
{
    // Both sides are upper-cased, so names differing only in case count as the same scheme; the
    // oldest id answers when several match.
    const ResultData data = master.fetch(QStringLiteral("Select Autotrno from setcolorMain where Ucase(Name) = Ucase(")
                                         + SqlText::quote(name) + QStringLiteral(") order by Autotrno limit 1"));
    if (data.rows.empty())
        return std::nullopt;
    return long(data.rows.front().front().toLongLong());
}

long saveNewColorScheme(Connection &master, const QString &name, const SchemeColors &colors)
{
    // The name, the colour row and its colours are committed together, so a failure between the
    // steps leaves no scheme without colours.
    Transaction t(master);
    master.execute(QStringLiteral("Insert into setcolorMain (Autotrno,Name) Values (NULL,") + SqlText::quote(name)
                   + QStringLiteral(")"));
    // Each new id must be read before the next insert replaces it: this one links the colour row,
    // the second one addresses the update.
    const long scheme = long(master.lastInsertId());
    master.execute(QStringLiteral("Insert into setcolorsub (Autotrno,MAinAuto) Values (NULL,") + QString::number(scheme)
                   + QStringLiteral(")"));
    const long row = long(master.lastInsertId());
    master.execute(QStringLiteral("Update setcolorsub set ") + colourAssignments(colors)
                   + QStringLiteral(" Where Autotrno = ") + QString::number(row));
    t.commit();
    return scheme;
}

void updateColorScheme(Connection &master, long schemeId, const SchemeColors &colors)
{
    // Matches on MainAuto rather than the row's own id, so every colour row of the scheme receives
    // the same values.
    master.execute(QStringLiteral("Update setcolorsub set ") + colourAssignments(colors)
                   + QStringLiteral(" Where MainAuto = ") + QString::number(schemeId));
}

bool applyColorScheme(Connection &master, long schemeId)
{
    // One statement sets every row: two workstations applying at once take their
    // turns on the rows, and the later one's choice is the only one selected.
    Transaction t(master);
    // With schemes 1, 2 and 3, applying 2 sets Sel to 0, 1, 0, clearing the former choice in the
    // same statement.
    master.execute(QStringLiteral("Update setcolorMAin set Sel = If(Autotrno = ") + QString::number(schemeId)
                   + QStringLiteral(", 1, 0)"));
    // A scheme deleted meanwhile would leave none selected: keep the old choice.
    if (master.scalar(QStringLiteral("Select count(*) from setcolorMAin where Sel = 1")).toLongLong() != 1)
        return false;
    t.commit();
    return true;
}
