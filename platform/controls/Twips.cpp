/*
 * Converts between twips and pixels, part by part for sizes and rectangles, and centres one size
 * over another.
 */
#include "Twips.h"

#include <cmath>

namespace Twips {

int toPixels(int twips)
{
    const double pixels = double(twips) / perPixel;
    // The cast cuts towards zero, so half is added first: 23 twips are 1.53 pixels and give 2, -23
    // give -2.
    return int(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}

QRect toPixels(const QRect &twips)
{
    return QRect(toPixels(twips.x()), toPixels(twips.y()), toPixels(twips.width()), toPixels(twips.height()));
}

QSize toPixels(const QSize &twips)
{
    return QSize(toPixels(twips.width()), toPixels(twips.height()));
}

QSize fromPixels(const QSize &pixels)
{
    return QSize(fromPixels(pixels.width()), fromPixels(pixels.height()));
}

QPoint centredOver(const QSize &outer, const QSize &inner)
{
    // std::nearbyint rounds halves to the even number in the default rounding mode.
    const int left = int(std::nearbyint((outer.width() - inner.width()) / 2.0));
    // Heights 10005 and 5000 leave a half of 2502.5, rounded to 2502, so top is 2477.
    const int top = int(std::nearbyint((outer.height() - inner.height()) / 2.0)) - 25;
    return QPoint(left, top);
}

}  // namespace Twips
