/*
 * Turns stored colour numbers into Qt colours and puts them on a window and its controls.
 * Set_Form_Colors fills the window's background, then walks the form's controls, sending each
 * either to paint, which colours it by kind and tag, or to setState, which empties and enables it.
 * Paint_Gradient sets the same palette brush for the background, so whichever of the two ran last
 * decides what shows behind the controls.
 */
#include "FormColors.h"

#include "common/ColorScheme.h"
#include "common/PressWords.h"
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

// A stored number is either a system colour, marked by the SystemColor bit and picked by its low
// byte, or three bytes with red lowest: 0x0080FF gives red 255, green 128, blue 0, the reverse of
// the usual RRGGBB order.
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
        // The tag N leaves a frame, option button or check box in the background it has; on text
        // boxes, grids and command buttons the tag changes nothing.
        if (tag != QLatin1String("N"))
            c->setBackColor(frameColor());
    }
}

void setState(ControlBase *c, bool clear, bool enable, CellArray *cells, bool rebind)
{
    QWidget *w = c->asWidget();
    if (auto *label = qobject_cast<Label *>(w)) {
        // Only a label with a LinkItem is emptied, so plain captions keep their text. NUM, in any
        // case, becomes 0 instead of blank.
        if (!c->LinkItem().isEmpty() && clear)
            label->setText(c->LinkItem().compare(QLatin1String("NUM"), Qt::CaseInsensitive) == 0 ? QStringLiteral("0")
                                                                                                 : QString());
    } else if (auto *grid = qobject_cast<LineGrid *>(w)) {
        grid->setEnabled(true);
        grid->setAllowUpdate(enable);
        // The array is emptied before reBind, so that the grid does not read the old rows back.
        // Without an array the grid is only bound again, and clear without rebind leaves its rows
        // alone.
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
    // Every window is painted as it is made: from the first one on, a lost
    // connection its handlers meet is told in the words of the press.
    static const bool pressWords = (PressWords::install(), true);
    // The variable exists only for its initialiser, which runs once, at the first call, even when
    // that call has no form.
    Q_UNUSED(pressWords);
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
    // Brings any number into the 0 to 255 that QColor takes: 300 becomes 44 and -20 becomes 20.
    auto component = [](int v) { return std::abs(v % 256); };
    const int r = component(red), g = component(green), b = component(blue);
    const int count = form->height();
    QPixmap bands(qMax(1, form->width()), qMax(1, count));
    bands.fill(colorFromValue(ClrFormBack));
    QPainter painter(&bands);
    // Bands 30 twips apart and 15 twips high: every other row of pixels.
    for (int j = 0; j <= count && 2 * j < count; ++j) {
        // With a height of 200 and blue 100, j runs from 0 to 99 and the bands go from blue 100 to
        // 199; reversed, they start at 300, capped to 255, and end at 201.
        const int offset = reverse ? count - j : j;
        painter.fillRect(0, 2 * j, bands.width(), 1, QColor(r, g, qMin(255, b + offset)));
    }
    painter.end();
    QPalette p = form->palette();
    // The brush tiles a pixmap of the form's present size, so a form that grows later repeats the
    // bands from their start until this runs again.
    p.setBrush(QPalette::Window, QBrush(bands));
    form->setPalette(p);
    form->setAutoFillBackground(true);
}
