#include "ColorScheme.h"

#include "common/Globals.h"
#include "platform/db/Recordset.h"

#include "platform/controls/CellArray.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Form.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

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

constexpr long SystemColor = long(0x80000000);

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
    return red + 256L * green + 65536L * blue;
}

void setDefaultColors()
{
    for (const Slot &s : slots)
        *s.variable = s.defaultValue;
    ClrFrame = DefaultFrame;
}

void Load_Color_Scheme()
{
    const ResultData selected = Conn.fetch(QStringLiteral("Select Autotrno,Name from setcolormain Where Sel = 1 "));
    if (selected.rows.empty()) {
        setDefaultColors();
        return;
    }
    Recordset colours = Conn.openRecordset(QStringLiteral("Select * from setcolorSub Where MainAuto = ")
                                           + QString::number(selected.rows.front().front().toLongLong()));
    // A scheme without colours paints with the built-in ones rather than black.
    if (colours.recordCount() == 0)
        setDefaultColors();
    for (colours.moveFirst(); !colours.eof(); colours.moveNext()) {
        for (const Slot &s : slots) {
            const int column = colours.fieldIndex(QString::fromLatin1(s.column));
            const DbValue v = column >= 0 ? colours.value(column) : DbValue();
            *s.variable = v.isNull() ? s.defaultValue : long(v.toLongLong());
        }
        const int frame = colours.fieldIndex(QStringLiteral("Frame"));
        const DbValue v = frame >= 0 ? colours.value(frame) : DbValue();
        ClrFrame = v.isNull() || v.toString().trimmed().isEmpty() ? DefaultFrame : QString::number(v.toLongLong());
    }
}

QColor colorFromValue(long value)
{
    if (value & SystemColor) {
        const QPalette p = QApplication::palette();
        switch (value & 0xff) {
        case 5:  // window background
            return p.color(QPalette::Base);
        case 8:  // window text
            return p.color(QPalette::Text);
        case 10:  // active border
            return p.color(QPalette::Mid);
        case 15:  // button face
            return p.color(QPalette::Button);
        case 18:  // button text
            return p.color(QPalette::ButtonText);
        default:
            return p.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

namespace {

void setWindowBack(Form *form, const QColor &color)
{
    QPalette p = form->palette();
    p.setColor(QPalette::Window, color);
    form->setPalette(p);
    form->setAutoFillBackground(true);
}

QColor frameColor()
{
    return colorFromValue(ClrFrame.toLong());
}

void paint(ControlBase *c)
{
    QWidget *w = c->asWidget();
    const QString tag = c->Tag();
    if (qobject_cast<Label *>(w)) {
        if (tag == QLatin1String("T")) {
            c->setBackColor(colorFromValue(ClrTitle));
            c->setForeColor(colorFromValue(ClrTitleBack));
        } else if (tag != QLatin1String("N")) {
            c->setForeColor(colorFromValue(ClrLabel));
        }
    } else if (auto *grid = qobject_cast<LineGrid *>(w)) {
        grid->setDeadAreaBackColor(colorFromValue(ClrGridDeadArea));
        grid->setHeadBackColor(colorFromValue(ClrGridHeader));
        c->setBackColor(colorFromValue(ClrTextBack));
        grid->setEditBackColor(colorFromValue(ClrTextBackGotFocus));
        c->setForeColor(colorFromValue(ClrTextFore));
    } else if (qobject_cast<CommandButton *>(w)) {
        c->setBackColor(colorFromValue(ClrCommandBack));
    } else if (qobject_cast<TextBox *>(w) || qobject_cast<ComboBox *>(w) || qobject_cast<MaskedDateBox *>(w)) {
        c->setBackColor(colorFromValue(ClrTextBack));
        c->setForeColor(colorFromValue(ClrTextFore));
    } else if (qobject_cast<Frame *>(w) || qobject_cast<OptionButton *>(w) || qobject_cast<CheckBox *>(w)) {
        if (tag != QLatin1String("N"))
            c->setBackColor(frameColor());
    }
}

void setState(ControlBase *c, bool clear, bool enable, CellArray *cells, bool rebind)
{
    QWidget *w = c->asWidget();
    if (auto *label = qobject_cast<Label *>(w)) {
        if (!c->LinkItem().isEmpty() && clear)
            label->setText(c->LinkItem().compare(QLatin1String("NUM"), Qt::CaseInsensitive) == 0 ? QStringLiteral("0")
                                                                                                 : QString());
    } else if (auto *grid = qobject_cast<LineGrid *>(w)) {
        grid->setEnabled(true);
        grid->setAllowUpdate(enable);
        if (clear && rebind) {
            if (cells)
                cells->clear();
            grid->reBind();
        }
    } else if (auto *text = qobject_cast<TextBox *>(w)) {
        text->setEnabled(enable);
        if (clear)
            text->setText(QString());
    } else if (auto *combo = qobject_cast<ComboBox *>(w)) {
        combo->setEnabled(enable);
        if (clear)
            combo->setCurrentIndex(-1);
    } else if (auto *check = qobject_cast<CheckBox *>(w)) {
        if (clear)
            check->setValue(0);
        check->setEnabled(enable);
    } else if (auto *picker = qobject_cast<DatePicker *>(w)) {
        if (clear)
            picker->setValue(QDate::currentDate());
        picker->setEnabled(enable);
    } else if (auto *date = qobject_cast<MaskedDateBox *>(w)) {
        if (clear)
            date->setText(date->emptyText());
        date->setEnabled(enable);
    }
}

}  // namespace

void Set_Form_Colors(Form *form, bool paintMode, bool clear, bool enable, CellArray *cells, bool rebind)
{
    if (!form)
        return;
    setWindowBack(form, colorFromValue(ClrFormBack));
    for (ControlBase *c : form->controls()) {
        if (paintMode)
            paint(c);
        else
            setState(c, clear, enable, cells, rebind);
    }
}

void Paint_Gradient(Form *form, int red, int green, int blue, bool reverse)
{
    auto component = [](int v) { return std::abs(v % 256); };
    const int r = component(red), g = component(green), b = component(blue);
    const int count = form->height();
    QPixmap bands(qMax(1, form->width()), qMax(1, count));
    bands.fill(colorFromValue(ClrFormBack));
    QPainter painter(&bands);
    // Bands 30 twips apart and 15 twips high: every other row of pixels.
    for (int j = 0; j <= count && 2 * j < count; ++j) {
        const int offset = reverse ? count - j : j;
        painter.fillRect(0, 2 * j, bands.width(), 1, QColor(r, g, qMin(255, b + offset)));
    }
    painter.end();
    QPalette p = form->palette();
    p.setBrush(QPalette::Window, QBrush(bands));
    form->setPalette(p);
    form->setAutoFillBackground(true);
}
