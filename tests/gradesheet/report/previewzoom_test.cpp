// The preview's zoom: the menu's choices, the fitting zooms for a viewport,
// and what the preview window shows of them.

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "gradesheet/report/afdrukform.h"
#include "gradesheet/report/previewzoom.h"

namespace gradesheet {
namespace {

// The whole list is compared, pairing each caption with its tag: the fixed percentages use their
// own value as tag, and the three fitting zooms use 1, 2 and 3.
TEST(PreviewZoomTest, TheMenuHoldsTheChoicesInOrder) {
    std::vector<std::pair<QString, int>> choices;
    for (const ZoomChoice& choice : ZoomChoices()) choices.emplace_back(choice.caption, choice.tag);
    const std::vector<std::pair<QString, int>> expected{
        {"200%", 200},         {"150%", 150},       {"100%", 100}, {"75%", 75},
        {"50%", 50},           {"25%", 25},         {"10%", 10},   {"&Pagina breedte", 1},
        {"&Gehele pagina", 2}, {"&Twee paginas", 3}};
    EXPECT_EQ(choices, expected);
}

TEST(PreviewZoomTest, FittingChoicesFollowTheViewport) {
    // A4 portrait at 96 dpi is 793.7 x 1122.5 pixels at 100%.
    const double width = 210 / 25.4 * 96;
    struct Case {
        int tag;
        QSizeF viewport;
        const char* label;
    };
    // Worked example for the page-width row at 2 * width + 20.01: (1607.41 - 20) / 793.7 is just
    // over 2, shown as 200%. Two pages at 2000 x 600 take the smaller of (2000 - 30) / 2 / 793.7 =
    // 1.24 and (600 - 20) / 1122.5 = 0.517, shown as 51%.
    const std::vector<Case> cases{
        {150, {800, 600}, "150%"},
        {kZoomPageWidth, {800, 600}, "98%"},  // (800 - 20) / 793.7
        {kZoomPageWidth, {2 * width + 20.01, 600}, "200%"},
        {kZoomWholePage, {800, 600}, "51%"},   // (600 - 20) / 1122.5
        {kZoomWholePage, {300, 2000}, "35%"},  // the width limits
        {kZoomTwoPages, {800, 600}, "48%"},    // (800 - 30) / 2 / 793.7
        {kZoomTwoPages, {2000, 600}, "51%"},
        {kZoomWholePage, {10, 10}, "5%"},  // never below 5%
    };
    for (const Case& c : cases) {
        // A fresh zoom for each case keeps an earlier choice from carrying into the next.
        PreviewZoom zoom(QSizeF(210, 297), 96);
        zoom.Choose(c.tag, c.viewport);
        EXPECT_EQ(zoom.Label(), QString::fromUtf8(c.label)) << c.tag << " " << c.viewport.width();
        EXPECT_EQ(zoom.Tag(), c.tag);
        EXPECT_EQ(zoom.TwoPages(), c.tag == kZoomTwoPages);
    }
}

TEST(PreviewZoomTest, OnlyFittingZoomsFollowAResize) {
    PreviewZoom zoom(QSizeF(297, 210), 96);  // landscape: 1122.5 pixels wide
    const double width = 297 / 25.4 * 96;
    // The viewport is exactly 20 pixels wider than the landscape page, so (width + 20 - 20) /
    // width gives 100%, and PagePixels is the page at that scale.
    zoom.Choose(kZoomPageWidth, {width + 20, 500});
    EXPECT_DOUBLE_EQ(zoom.Percent(), 100);
    EXPECT_DOUBLE_EQ(zoom.PagePixels().width(), width);
    // Resizing refits the page-width choice: (width / 2 + 0.01) / width gives 50%.
    zoom.Resize({width / 2 + 20.01, 500});
    EXPECT_EQ(zoom.Label(), QStringLiteral("50%"));
    // A fixed percentage keeps its value through Resize, even to a much larger viewport.
    zoom.Choose(75, {width / 2 + 20, 500});
    zoom.Resize({2000, 2000});
    EXPECT_EQ(zoom.Label(), QStringLiteral("75%"));
}

TEST(PreviewWindowTest, TheZoomMenuDrivesTheButtonText) {
    PreparedReport report;
    report.pages.push_back({QSizeF(210, 297), {}});
    report.pages.push_back({QSizeF(210, 297), {}});
    TAfdrukForm form(report);
    EXPECT_FALSE(form.FindBtn->isVisibleTo(&form));
    EXPECT_EQ(form.ZoomBtn->text(), QStringLiteral("200%"));
    ASSERT_EQ(form.ProcMenu->actions().size(), 10);
    for (QAction* item : form.ProcMenu->actions()) EXPECT_TRUE(item->isCheckable());
    ASSERT_NE(form.CheckedItem(), nullptr);
    EXPECT_EQ(form.CheckedItem()->text(), QStringLiteral("100%"));

    // Index 8 follows the order of ZoomChoices, where the fitting zooms come after the seven
    // percentages.
    form.ProcMenu->actions()[8]->trigger();  // "&Gehele pagina"
    EXPECT_EQ(form.CheckedItem()->data().toInt(), kZoomWholePage);
    EXPECT_EQ(form.Zoom().Tag(), kZoomWholePage);
    EXPECT_EQ(form.ZoomBtn->text(), form.Zoom().Label());

    form.DoZoom(50);
    EXPECT_EQ(form.CheckedItem()->text(), QStringLiteral("50%"));
    EXPECT_EQ(form.ZoomBtn->text(), QStringLiteral("50%"));

    // Showing the form resets the zoom to 100%, replacing the 50% chosen just before.
    form.show();  // showing zooms through the 100% item
    EXPECT_EQ(form.CheckedItem()->text(), QStringLiteral("100%"));
    EXPECT_EQ(form.ZoomBtn->text(), QStringLiteral("100%"));
    form.ExitBtn->click();
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace gradesheet
