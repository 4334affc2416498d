#pragma once

// The zoom rules of the report preview, without widgets: the menu's choices
// and their tags, the zoom each choice gives for a viewport, and the zoom
// button's text.

#include <QSizeF>
#include <QString>
#include <vector>

namespace gradesheet {

struct ZoomChoice {
    QString caption;
    /// A percentage, or one of the tags below.
    int tag;
};

/// Tags of the menu items that zoom to fit.
inline constexpr int kZoomPageWidth = 1;
inline constexpr int kZoomWholePage = 2;
inline constexpr int kZoomTwoPages = 3;

/// The menu's items in order: "200%" 200 ... "10%" 10, "&Pagina breedte" 1,
/// "&Gehele pagina" 2, "&Twee paginas" 3.
const std::vector<ZoomChoice>& ZoomChoices();

class PreviewZoom {
public:
    /// The room kept around the pages in the view, in pixels.
    static constexpr double kGap = 10;

    /// `pageSizeMm` is the sheet, `dpi` the screen's resolution at 100%.
    PreviewZoom(QSizeF pageSizeMm, double dpi);

    /// Applies a menu item's tag for a viewport of `viewport` pixels: a
    /// percentage as is, page width, whole page or two pages side by side.
    void Choose(int tag, QSizeF viewport);
    /// Recomputes a fitting zoom after the viewport changed size.
    void Resize(QSizeF viewport);

    int Tag() const { return tag_; }
    /// The zoom in percent (not rounded).
    double Percent() const { return percent_; }
    /// Whether pages stand two side by side.
    bool TwoPages() const { return tag_ == kZoomTwoPages; }
    /// The zoom button's text: the percentage truncated, followed by "%".
    QString Label() const;
    /// One page's size in pixels at the current zoom.
    QSizeF PagePixels() const;

private:
    double PercentFor(int tag, QSizeF viewport) const;

    QSizeF pageSizeMm_;
    double dpi_;
    int tag_ = 100;
    double percent_ = 100;
};

}  // namespace gradesheet
