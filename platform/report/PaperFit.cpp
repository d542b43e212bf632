/*
 * Works out how a laid-out page goes onto the chosen paper. paperFor picks the paper, place turns
 * the two sizes into a scale and an offset, and refusal asks place whether that scale is large
 * enough before it words a message. No state is kept between calls.
 */
#include "PaperFit.h"

#include "platform/report/PrinterSettings.h"

#include <QRectF>
#include <QSizeF>
#include <algorithm>

namespace PaperFit {

QPageLayout paperFor(const QPageLayout &page, const PrinterSettings &settings)
{
    return QPageLayout(settings.paperSize.value_or(page.pageSize()), settings.orientation.value_or(page.orientation()),
                       QMarginsF(0, 0, 0, 0));
}

PrinterSettings settingsToOpen(const QPageLayout &page, const PrinterSettings &settings)
{
    PrinterSettings open = settings;
    const QPageLayout paper = paperFor(page, settings);
    open.paperSize = paper.pageSize();
    open.orientation = paper.orientation();
    return open;
}

Placement place(const QPageLayout &page, const QPageLayout &paper)
{
    // In millimetres: the paper sizes are given in them, so A6 is exactly half of A5
    // landscape, where Qt's whole points would make it a little less.
    const QSizeF from = page.fullRect(QPageLayout::Millimeter).size();
    const QSizeF onto = paper.fullRect(QPageLayout::Millimeter).size();
    Placement p;
    if (from.isEmpty() || onto.isEmpty()) {
        // An empty size cannot be divided by; scale 0 makes fits() false, so refusal reports it.
        p.scale = 0;
        return p;
    }
    // A4 portrait (210 x 297) on A5 landscape (210 x 148) gives min(1, 1, 0.498), just under the
    // limit, so it is refused.
    p.scale = std::min({1.0, onto.width() / from.width(), onto.height() / from.height()});
    // Half the spare width, in points: A5 landscape on A4 landscape leaves 87 mm, so 43.5 mm or
    // about 123 points.
    p.offset = QPointF((onto.width() - from.width() * p.scale) / 2 * 72 / 25.4, 0);
    return p;
}

QString refusal(const QPageLayout &page, const QPageLayout &paper)
{
    if (place(page, paper).fits())
        return QString();
    return QStringLiteral("The report is laid out on %1 paper; on %2 it would be printed at less than half its size. "
                          "Choose a larger paper or turn it.")
        .arg(describe(page), describe(paper));
}

QString describe(const QPageLayout &paper)
{
    return paper.pageSize().name() + (paper.orientation() == QPageLayout::Landscape ? QStringLiteral(" landscape")
                                                                                     : QStringLiteral(" portrait"));
}

}  // namespace PaperFit
