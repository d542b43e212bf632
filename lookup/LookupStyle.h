#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// What the multi-select lookups share of their look: the grid's highlighted row
// takes one colour while View or Cancel has the focus and another when either
// loses it.
namespace LookupStyle {

inline const QColor ButtonFocusHighlight(0xD2, 0xDD, 0xFB);
inline const QColor ButtonBlurHighlight(0xFF, 0xC0, 0xFF);

inline void setHighlight(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Active, QPalette::Highlight, colour);
    p.setColor(QPalette::Inactive, QPalette::Highlight, colour);
    p.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    w->setPalette(p);
}

}  // namespace LookupStyle
