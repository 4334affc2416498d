/*
 * Turns a zoom menu tag into a percentage and a page size in screen pixels. The three fitting tags
 * are recomputed from the page's millimetres, the dpi and the viewport, and any other tag is taken
 * as a percentage as it stands. Choose stores the tag so that Resize can apply it again when the
 * viewport changes. Label and PagePixels read only the stored percentage.
 */
#include "gradesheet/report/previewzoom.h"

#include <algorithm>
#include <cmath>

namespace gradesheet {

namespace {

/// The least zoom a fitting choice gives, however small the viewport.
constexpr double kMinPercent = 5;

}  // namespace

const std::vector<ZoomChoice>& ZoomChoices() {
    // Built once, on the first call; the order here is the menu's order, and the fitting tags 1 to
    // 3 lie below the smallest percentage, 10.
    static const std::vector<ZoomChoice> choices{
        {QStringLiteral("200%"), 200},
        {QStringLiteral("150%"), 150},
        {QStringLiteral("100%"), 100},
        {QStringLiteral("75%"), 75},
        {QStringLiteral("50%"), 50},
        {QStringLiteral("25%"), 25},
        {QStringLiteral("10%"), 10},
        {QStringLiteral("&Pagina breedte"), kZoomPageWidth},
        {QStringLiteral("&Gehele pagina"), kZoomWholePage},
        {QStringLiteral("&Twee paginas"), kZoomTwoPages},
    };
    return choices;
}

PreviewZoom::PreviewZoom(QSizeF pageSizeMm, double dpi) : pageSizeMm_(pageSizeMm), dpi_(dpi) {}

double PreviewZoom::PercentFor(int tag, QSizeF viewport) const {
    // Any tag other than the three fitting ones is already a percentage, so 100 gives 100 whatever
    // the viewport.
    if (tag != kZoomPageWidth && tag != kZoomWholePage && tag != kZoomTwoPages) return tag;
    // Converts millimetres to pixels at 100%: dividing by 25.4 gives inches, multiplying by dpi
    // gives pixels. A 210 mm width at 96 dpi gives about 793.7 px.
    const double pageWidth = pageSizeMm_.width() / 25.4 * dpi_;
    const double pageHeight = pageSizeMm_.height() / 25.4 * dpi_;
    // Guards the divisions below against an empty page size or a zero dpi.
    if (pageWidth <= 0 || pageHeight <= 0) return 100;
    const double byHeight = (viewport.height() - 2 * kGap) / pageHeight * 100;
    double percent = 0;
    if (tag == kZoomPageWidth) {
        percent = (viewport.width() - 2 * kGap) / pageWidth * 100;
    } else if (tag == kZoomWholePage) {
        percent = std::min((viewport.width() - 2 * kGap) / pageWidth * 100, byHeight);
    } else {
        // Two pages share the width with three gaps (left, between, right), and each page gets
        // half of the rest. For a viewport 1600 wide: (1600 - 30) / 2 = 785 px, which is about
        // 98.9% of a 793.7 px page.
        percent = std::min((viewport.width() - 3 * kGap) / 2 / pageWidth * 100, byHeight);
    }
    // A viewport narrower than its gaps gives a negative percentage; the floor keeps the pages
    // drawable.
    return std::max(kMinPercent, percent);
}

void PreviewZoom::Choose(int tag, QSizeF viewport) {
    tag_ = tag;
    percent_ = PercentFor(tag, viewport);
}

// Keeps the stored tag, so a plain percentage stays the same and only the fitting tags follow the
// new size.
void PreviewZoom::Resize(QSizeF viewport) { percent_ = PercentFor(tag_, viewport); }

QString PreviewZoom::Label() const {
    // Truncates rather than rounds, so 98.9 is shown as 98%.
    return QString::number(static_cast<long long>(std::trunc(percent_))) + QLatin1Char('%');
}

QSizeF PreviewZoom::PagePixels() const {
    // Reverses PercentFor's conversion: at 50% and 96 dpi, 210 mm gives 210 * 96 / 25.4 * 0.5 ≈
    // 396.9 px.
    const double factor = dpi_ / 25.4 * percent_ / 100;
    return {pageSizeMm_.width() * factor, pageSizeMm_.height() * factor};
}

}  // namespace gradesheet
