/*
 * Paints a caption with a shadow over a left-to-right colour gradient and repaints when the
 * caption changes.
 */
#include "FormEffects.h"

#include <QLinearGradient>
#include <QPainter>

FormEffects::FormEffects(QWidget *parent) : QWidget(parent), caption_(QStringLiteral("Company Name"))
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(18);
    f.setBold(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FormEffects::setCaption(const QString &caption)
{
    caption_ = caption;
    update();
}

QSize FormEffects::sizeHint() const
{
    // The height is two text lines plus 8, so a font height of 30 gives 68; the Fixed vertical
    // policy makes a layout keep to it.
    return {400, fontMetrics().height() * 2 + 8};
}

void FormEffects::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor(0x1F, 0x3A, 0x68));
    band.setColorAt(1, QColor(0xE0, 0xE0, 0xE0));
    p.fillRect(rect(), band);
    // The caption with a light shadow a pixel below and to the right.
    const QRect text = rect().adjusted(16, 0, -16, 0);
    p.setPen(QColor(0, 0, 0, 120));
    // The shadow goes first, offset by 2 both ways, so that the white caption covers it.
    p.drawText(text.translated(2, 2), Qt::AlignVCenter | Qt::AlignLeft, caption_);
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, caption_);
}
