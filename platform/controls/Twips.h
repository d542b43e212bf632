#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Sizes and positions of windows, controls and grid columns are given in twips,
// 1440 to the inch; the screens the system was laid out on have 15 twips to the
// pixel.
namespace Twips {

constexpr int perPixel = 15;

// To whole pixels, a half pixel away from zero.
int toPixels(int twips);
constexpr int fromPixels(int pixels) { return pixels * perPixel; }
QRect toPixels(const QRect &twips);
QSize toPixels(const QSize &twips);
QSize fromPixels(const QSize &pixels);

// Where a window of size `inner` sits over a main window of size `outer`, both in
// twips: half of each difference rounded to a whole twip with halves to the even
// number, and 25 twips above the middle. The answer is a screen position: the main
// window is shown maximised, so its own left and top are not added.
QPoint centredOver(const QSize &outer, const QSize &inner);

}  // namespace Twips
