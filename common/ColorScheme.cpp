/*
 * Holds the colour variables and fills them from the selected scheme or from built-in defaults.
 * One table ties each numeric variable to its column and default, and both the loader and the
 * default setter walk it. The frame colour is kept as text, so each of them sets it separately
 * after the table.
 */
#include "ColorScheme.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

// Until a scheme is loaded or the defaults are set, the numeric colours are 0, which is black, and
// the frame text is empty.
long ClrTitle = 0;
long ClrTitleBack = 0;
long ClrFormBack = 0;
QString ClrFrame;
long ClrGridDeadArea = 0;
long ClrGridHeader = 0;
long ClrCommandFore = 0;
long ClrCommandBack = 0;
long ClrTextFore = 0;
long ClrTextBack = 0;
long ClrTextBackGotFocus = 0;
long ClrLabel = 0;
long ClrGridOddRow = 0;
long ClrLabelBack = 0;

namespace {

struct Slot {
    const char *column;
    long *variable;
    long defaultValue;
};

const Slot slots[] = {
    {"Title", &ClrTitle, 128},
    {"TitleBack", &ClrTitleBack, 255 + 256 * 255 + 65536 * 192},
    {"FormBack", &ClrFormBack, 192 + 256 * 192 + 65536 * 192},
    {"GridDeadArea", &ClrGridDeadArea, 16701145},
    {"GridHeader", &ClrGridHeader, SystemColor | 10},
    {"CommandFore", &ClrCommandFore, 5 + 256 * 54 + 65536 * 126},
    {"CommandBack", &ClrCommandBack, 213 + 256 * 213 + 65536 * 213},
    {"TextFore", &ClrTextFore, SystemColor | 8},
    {"TextBack", &ClrTextBack, SystemColor | 5},
    {"TextBackGotFocus", &ClrTextBackGotFocus, 254 + 256 * 252 + 65536 * 226},
    {"Label", &ClrLabel, 66 + 256 * 1 + 65536 * 69},
    {"GridOddRowColor", &ClrGridOddRow, 238 + 256 * 238 + 65536 * 238},
    {"labelback", &ClrLabelBack, SystemColor | 5},
};

const QString DefaultFrame = QStringLiteral("16701145");

}  // namespace

long colorValue(int red, int green, int blue)
{
    // Each part should lie in 0 to 255, since a larger one would carry into the next: 5, 54, 126
    // gives 5 + 13824 + 8257536 = 8271365.
    return red + 256L * green + 65536L * blue;
}

void setDefaultColors()
{
    for (const Slot &s : slots)
        *s.variable = s.defaultValue;
    ClrFrame = DefaultFrame;
}

void Load_Color_Scheme(Connection &master)
{
    const ResultData selected = master.fetch(QStringLiteral("Select Autotrno,Name from setcolormain Where Sel = 1 "));
    // If several schemes are marked selected, the first row returned decides.
    if (selected.rows.empty()) {
        setDefaultColors();
        return;
    }
    Recordset colours = master.openRecordset(QStringLiteral("Select * from setcolorSub Where MainAuto = ")
                                             + QString::number(selected.rows.front().front().toLongLong()));
    // A scheme without colours paints with the built-in ones rather than black.
    if (colours.recordCount() == 0)
        setDefaultColors();
    // Each row sets every variable again, so with several rows the last one read wins outright;
    // its Null columns give defaults, not the earlier row's colours.
    for (colours.moveFirst(); !colours.eof(); colours.moveNext()) {
        for (const Slot &s : slots) {
            const int column = colours.fieldIndex(QString::fromLatin1(s.column));
            const DbValue v = column >= 0 ? colours.value(column) : DbValue();
            *s.variable = v.isNull() ? s.defaultValue : long(v.toLongLong());
        }
        const int frame = colours.fieldIndex(QStringLiteral("Frame"));
        const DbValue v = frame >= 0 ? colours.value(frame) : DbValue();
        // The text is tested before conversion because a blank frame would otherwise become a
        // number instead of the default.
        ClrFrame = v.isNull() || v.toString().trimmed().isEmpty() ? DefaultFrame : QString::number(v.toLongLong());
    }
}

