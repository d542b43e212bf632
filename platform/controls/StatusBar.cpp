/*
 * Builds the bar from sunken labels kept in panels_ in the order they were added. Calls by panel
 * number go through labelOf(), and one timer shared by the date and time panels rewrites their
 * texts through showClock().
 */
#include "StatusBar.h"

#include "platform/DateCheckingObject.h"
#include "platform/controls/Twips.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent), ControlBase(this)
{
    setSizeGripEnabled(false);
}

int StatusBar::addPanel(PanelStyle style, const QString &text, int widthTwips)
{
    auto *label = new QLabel(this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setText(text);
    if (style == PanelStyle::CapsLock && text.isEmpty())
        label->setText(QStringLiteral("CAPS"));
    if (style == PanelStyle::NumLock && text.isEmpty())
        label->setText(QStringLiteral("NUM"));
    if (widthTwips > 0)
        label->setFixedWidth(Twips::toPixels(widthTwips));
    // A panel of fixed width gets no stretch; those without one share the remaining room equally.
    addPermanentWidget(label, widthTwips > 0 ? 0 : 1);
    panels_.push_back({style, label});
    // The timer starts with the first date or time panel, so a bar without either runs none.
    if ((style == PanelStyle::Date || style == PanelStyle::Time) && !clock_) {
        clock_ = new QTimer(this);
        connect(clock_, &QTimer::timeout, this, &StatusBar::showClock);
        clock_->start(1000);
    }
    // Fills a new date or time panel at once instead of a second later, replacing any text passed
    // for it.
    showClock();
    return panelCount();
}

QLabel *StatusBar::labelOf(int number) const
{
    // Panel 1 is panels_[0]. Number 0 or one past the last gives null, on which reading answers an
    // empty text and setting does nothing.
    return number >= 1 && number <= panelCount() ? panels_[size_t(number - 1)].label : nullptr;
}

QString StatusBar::panelText(int number) const
{
    const QLabel *label = labelOf(number);
    return label ? label->text() : QString();
}

void StatusBar::setPanelText(int number, const QString &text)
{
    if (QLabel *label = labelOf(number))
        label->setText(text);
}

void StatusBar::setPanelWidthTwips(int number, int width)
{
    if (QLabel *label = labelOf(number))
        label->setFixedWidth(Twips::toPixels(width));
}

void StatusBar::showClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const Panel &panel : panels_) {
        if (panel.style == PanelStyle::Date)
            panel.label->setText(DateCheckingObject::text(now.date()));
        else if (panel.style == PanelStyle::Time)
            panel.label->setText(now.toString(QStringLiteral("hh:mm AP")));
    }
}
