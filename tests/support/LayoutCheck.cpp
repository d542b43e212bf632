/*
 * Walks the widgets below a window and compares measured text with the room the style or the
 * geometry leaves for it. Grid headers go to a check of their own; other widgets are first tested
 * against their parent's edges, and the controls among them then by kind: label, button or group
 * box. Each helper answers with an empty string or list when nothing is wrong, and the window's
 * name is put before the collected lines at the end. Sizes are read as they stand, so the window
 * must be laid out before the call.
 */
#include "LayoutCheck.h"

#include "platform/controls/ControlBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextDocument>
#include <QWidget>

namespace LayoutCheck {

namespace {

// The index tells apart controls that share an object name: "txtRate" with index 2 reads
// "txtRate(2)". The class name stands in when there is neither name nor index.
QString nameOf(const QWidget *w)
{
    QString name = w->objectName();
    if (const auto *control = dynamic_cast<const ControlBase *>(w); control && control->index() >= 0)
        name += QStringLiteral("(%1)").arg(control->index());
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

// A button's caption as drawn: "&Save" shows "Save", "&&" one ampersand.
QString withoutMnemonics(const QString &text)
{
    QString shown;
    // The character after an ampersand is taken whatever it is, which is how "&&" leaves one. An
    // ampersand at the very end has nothing after it and is kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The widest line of the text and the height of its lines.
QSize textSize(const QFontMetrics &fm, const QString &text)
{
    // Line breaks alone split the text here; nothing is wrapped. "Net\nAmount" is as wide as
    // "Amount" and two lines high, and an empty text still counts as one line high.
    int width = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines)
        width = qMax(width, fm.horizontalAdvance(line));
    return {width, int(lines.size()) * fm.height()};
}

bool fits(const QSize &text, const QRect &room)
{
    return text.width() <= room.width() && text.height() <= room.height();
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2 px").arg(size.width()).arg(size.height());
}

QString labelFault(const QLabel *label)
{
    QString text = label->text();
    // Rich text is passed over, because measuring its source would count the tags as visible
    // characters. With AutoText, Qt's own guess decides whether the text is rich.
    if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return {};
    // Blanks after a caption that starts at the left show nothing.
    if (label->alignment() & Qt::AlignLeft || !(label->alignment() & (Qt::AlignHCenter | Qt::AlignRight)))
        while (text.endsWith(u' '))
            text.chop(1);
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics fm = label->fontMetrics();
    // Wrapped text is laid out in the room's width, so too much of it shows up as excess height;
    // the width is exceeded only by a piece that cannot be broken.
    QSize needed;
    if (label->wordWrap())
        needed = fm.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text).size();
    else
        needed = textSize(fm, text);
    if (fits(needed, room))
        return {};
    return QStringLiteral("the text \"%1\" (%2) does not fit %3 (%4)")
        .arg(text, sizeText(needed), nameOf(label), sizeText(room.size()));
}

QString buttonFault(const QAbstractButton *button)
{
    const QString text = withoutMnemonics(button->text());
    if (text.trimmed().isEmpty())
        return {};
    // The style works out the caption's room from this option, so it must carry the button's
    // state, text and icon; for a check box or radio button the indicator's space is then already
    // taken off.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // The kind of button picks the style element to ask for. Buttons of other kinds, such as tool
    // buttons, have no element here and are not checked.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton *>(button))
        return {};
    const QRect room = button->style()->subElementRect(contents, &option, button);
    QSize needed = textSize(button->fontMetrics(), text);
    // A push button's contents hold icon and caption together, so the icon's width and a gap of 4
    // are added: a 16 px icon asks for 20 px more.
    if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
        needed.rwidth() += button->iconSize().width() + 4;
    if (fits(needed, room))
        return {};
    return QStringLiteral("the caption \"%1\" (%2) does not fit %3 (%4)")
        .arg(text, sizeText(needed), nameOf(button), sizeText(room.size()));
}

QString frameFault(const QGroupBox *box)
{
    if (box->title().isEmpty())
        return {};
    // Filled by hand because QGroupBox keeps its own initStyleOption protected. The style needs
    // the title, alignment and flatness to place the label.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    // The title fits as long as the rectangle the style gives it stays wholly within the box.
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (box->rect().contains(label))
        return {};
    return QStringLiteral("the title \"%1\" does not fit %2").arg(box->title(), nameOf(box));
}

QStringList headingFaults(const QHeaderView *header)
{
    QStringList faults;
    if (header->orientation() != Qt::Horizontal || !header->isVisible() || !header->model())
        return faults;
    const QFontMetrics fm(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        // A hidden or zero-width column shows no heading, so there is nothing to be cut.
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const QString caption = header->model()->headerData(section, Qt::Horizontal).toString();
        if (caption.trimmed().isEmpty())
            continue;
        // Height and width are judged separately, so one heading can give two faults.
        const QSize text = textSize(fm, caption);
        if (text.height() > header->height())
            faults << QStringLiteral("the heading \"%1\" (%2 px high) is cut by the height of the headings of %3 (%4 px)")
                          .arg(caption)
                          .arg(text.height())
                          .arg(nameOf(header->parentWidget()))
                          .arg(header->height());
        // The style's margin counts on both sides: a 50 px caption with a margin of 4 needs a
        // column of 58 px.
        const int needed = text.width() + 2 * margin;
        if (needed > header->sectionSize(section))
            faults << QStringLiteral("the heading \"%1\" (%2 px) does not fit its column in %3 (%4 px)")
                          .arg(caption)
                          .arg(needed)
                          .arg(nameOf(header->parentWidget()))
                          .arg(header->sectionSize(section));
    }
    return faults;
}

// The system's controls, and the captions and buttons of the boxes Qt makes.
bool isControl(const QWidget *w)
{
    return dynamic_cast<const ControlBase *>(w) || qobject_cast<const QLabel *>(w)
           || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QGroupBox *>(w);
}

// Inside a control the system did not make (a grid's corner, a calendar), a
// widget is the control's own business; the frames and the tab pages hold the
// window's own controls.
bool insideAnotherControl(const QWidget *w, const QWidget *window)
{
    // The climb stops below the window, so a window that is itself a ControlBase does not rule out
    // its own contents.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (dynamic_cast<const ControlBase *>(p) && !qobject_cast<const QGroupBox *>(p) && !qobject_cast<const QTabWidget *>(p))
            return true;
    return false;
}

}  // namespace

QStringList faults(QWidget *window)
{
    QStringList found;
    const QString title = window->windowTitle();
    if (!title.isEmpty() && !window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // The title is drawn by the title bar, not the window, hence that class's font. A title
        // 200 px wide needs a window of at least 320 px.
        const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
        if (fm.horizontalAdvance(title) + TitleBarRoom > window->width())
            found << QStringLiteral("the title \"%1\" does not fit its title bar").arg(title);
    }
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Visibility is asked relative to the window, which leaves out the pages of a tab that are
        // not in front. Child dialogs are windows of their own, with positions not relative to
        // this one.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        // Must come before the next test, which would drop a header for sitting inside a grid.
        if (auto *header = qobject_cast<QHeaderView *>(w)) {
            found << headingFaults(header);
            continue;
        }
        if (insideAnotherControl(w, window) || w->width() <= 0 || w->height() <= 0)
            continue;
        // Anything shown lies within its frame and window: a widget past the
        // window's edge shows as a sliver of its top (or side) there.
        const QWidget *parent = w->parentWidget();
        // Geometry is in the parent's coordinates, so the parent's rectangle starts at 0,0. A
        // child at x 150 and 60 wide overhangs a parent of 200. Plain containers are tested too,
        // as the control test follows.
        if (!QRect(QPoint(), parent->size()).contains(w->geometry()))
            found << QStringLiteral("%1 lies outside %2").arg(nameOf(w), parent == window ? QStringLiteral("the window")
                                                                                          : nameOf(parent));
        if (!isControl(w))
            continue;
        // Controls of other kinds, such as text boxes, get the position test alone.
        QString fault;
        if (auto *label = qobject_cast<QLabel *>(w))
            fault = labelFault(label);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            fault = buttonFault(button);
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            fault = frameFault(box);
        if (!fault.isEmpty())
            found << fault;
    }
    const QString where = nameOf(window) + (title.isEmpty() ? QString() : QStringLiteral(" \"") + title + u'"');
    for (QString &f : found)
        f.prepend(where + QStringLiteral(": "));
    return found;
}

}  // namespace LayoutCheck
