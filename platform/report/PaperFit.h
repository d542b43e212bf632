#pragma once

#include <QPageLayout>
#include <QPointF>
#include <QString>

struct PrinterSettings;

// How a report laid out on its own page goes onto the paper the printer set-up
// chose. The report is always laid out on its layout's page, so the viewer, the
// printer and a PDF file show the same pages; on another paper each page is
// drawn whole, shrunk where the paper is smaller or turned, never cut. A paper
// that would shrink the page below half its size is refused in words.
namespace PaperFit {

// The least part of its size a page is printed at; below it the type of the
// half-page invoices can no longer be read.
constexpr double SmallestScale = 0.5;

// The paper a print of a page goes on: the size and the turn chosen in the
// set-up, each the page's own where none was chosen. No margins: the page's
// own margins are drawn inside it.
QPageLayout paperFor(const QPageLayout &page, const PrinterSettings &settings);

// The settings the printer set-up opens on: those chosen, holding the paper the
// next print goes on (the page's own until the operator chose another).
PrinterSettings settingsToOpen(const QPageLayout &page, const PrinterSettings &settings);

// Where a page goes on a paper, in points of the paper: drawn at `scale` (1 at
// most: a page is never enlarged) with its top left corner at `offset`, at the
// top of the paper and in the middle of its width.
struct Placement {
    double scale = 1;
    QPointF offset;
    bool fits() const { return scale >= SmallestScale - 1e-9; }
};
Placement place(const QPageLayout &page, const QPageLayout &paper);

// Why the page cannot go on the paper, in words; empty when it can.
QString refusal(const QPageLayout &page, const QPageLayout &paper);

// A paper in words: "A5 landscape", "A4 portrait".
QString describe(const QPageLayout &paper);

}  // namespace PaperFit
