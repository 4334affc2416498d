/*
 * Tests how InitForm keeps a window's placement in scorelon.ini and applies it again. Position is
 * stored always, size only for sizeable windows, under a section "T"+name with keys name_Left and
 * so on. A stored placement is restored by the next InitForm and fitted by the whole frame onto
 * the screen the window belongs to, and windows are scaled from the design resolution and
 * captioned with the open grade book's name. Fixture tests point the config folder at a temporary
 * folder, and scoped overrides supply the screen areas, DPI and frame margins. The placement,
 * scaling and form-state helpers are also checked directly with worked numbers.
 */
#include "gradesheet/base/initform.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QToolButton>
#include <QWindow>
#include <optional>

#include "gradesheet/base/dpiscale.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/settings/inifile.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace gradesheet {
namespace {

/// A settings object whose "scorelon.ini" lives in a folder of the test.
class InitFormTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        // The config folder is redirected before a fresh environment is installed, so the settings
        // file read and written is this test's own.
        model::TEnvironment::SetConfigDirOverride(folder.Path().string() + "/");
        model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
    }
    std::string IniText() const { return testsupport::ReadFile(folder.File("scorelon.ini")); }
    model::IniFile Ini() const { return model::IniFile(folder.File("scorelon.ini").string()); }

    /// A window named name; fixed-size unless sizeable.
    static std::unique_ptr<QDialog> Window(const char* name, bool sizeable) {
        auto w = std::make_unique<QDialog>();
        w->setObjectName(name);
        if (sizeable) {
            w->resize(300, 200);
        } else {
            w->setFixedSize(300, 200);
        }
        return w;
    }

    testsupport::TempFolder folder;
};

// A fixed dialog writes only Left and Top, under section TIngavePuntenForm, once it is hidden
// after being moved, and the file's other sections survive.
TEST_F(InitFormTest, FixedDialogKeepsOnlyItsPositionUnderTheLegacyNames) {
    testsupport::WriteFile(folder.File("scorelon.ini"), "[Other]\nKey=1\n");
    {
        auto w = Window("IngavePuntenForm", false);
        InitForm(*w);
        w->show();
        w->move(120, 80);
        // Hiding the window is what writes its placement here; InitForm itself wrote nothing.
        w->hide();
    }
    const model::IniFile ini = Ini();
    EXPECT_EQ(ini.ReadInteger("TIngavePuntenForm", "IngavePuntenForm_Left", -1), 120);
    EXPECT_EQ(ini.ReadInteger("TIngavePuntenForm", "IngavePuntenForm_Top", -1), 80);
    EXPECT_FALSE(ini.ValueExists("TIngavePuntenForm", "IngavePuntenForm_Width"));
    EXPECT_FALSE(ini.ValueExists("TIngavePuntenForm", "IngavePuntenForm_Height"));
    EXPECT_EQ(ini.ReadString("Other", "Key", ""), "1");  // the rest of the file stays

    auto again = Window("IngavePuntenForm", false);
    InitForm(*again);
    EXPECT_EQ(again->pos(), QPoint(120, 80));
    // WA_Moved marks an explicit position, so Qt will not centre the window when it is shown.
    EXPECT_TRUE(again->testAttribute(Qt::WA_Moved));  // not centred when shown
}

// Closing a sizeable window stores its size as well, and the next InitForm restores both position
// and size.
TEST_F(InitFormTest, SizeableWindowAlsoKeepsItsSize) {
    {
        auto w = Window("MainForm", true);
        InitForm(*w, TFormNames{"TMainForm", "MainForm"});
        w->show();
        w->move(10, 20);
        w->resize(640, 480);
        w->close();
    }
    auto again = Window("MainForm", true);
    InitForm(*again, TFormNames{"TMainForm", "MainForm"});
    EXPECT_EQ(again->pos(), QPoint(10, 20));
    EXPECT_EQ(again->size(), QSize(640, 480));
}

TEST_F(InitFormTest, NothingStoredOrDamagedKeepsTheDesignedPlacement) {
    // An empty file and non-numeric or empty values are both ignored; neither moves the window nor
    // changes its 300 by 200 size.
    for (const char* text : {"", "[TSelectForm]\nSelectForm_Left=abc\nSelectForm_Top=\n"}) {
        testsupport::WriteFile(folder.File("scorelon.ini"), text);
        auto w = Window("SelectForm", true);
        InitForm(*w);
        EXPECT_FALSE(w->testAttribute(Qt::WA_Moved)) << text;
        EXPECT_EQ(w->size(), QSize(300, 200)) << text;
    }
}

TEST_F(InitFormTest, AWindowNeverShownWritesNothing) {
    {
        auto w = Window("SelectForm", false);
        InitForm(*w);
    }
    // InitForm alone does not touch the file; only showing and then hiding or closing stores a
    // placement.
    EXPECT_EQ(IniText(), "");
}

TEST_F(InitFormTest, ToolButtonsAreFlatAndLoseTheirCaptionOutsideTheMainWindow) {
    // Every tool button becomes flat and gets its caption as tooltip; only in MainForm does it
    // keep its text beside the icon.
    for (const auto& [name, keepsText] : {std::pair{"MainForm", true}, {"GroepForm", false}}) {
        auto w = Window(name, true);
        auto* b = new QToolButton(w.get());
        b->setText("Nieuw");
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        InitForm(*w);
        EXPECT_TRUE(b->autoRaise()) << name;
        EXPECT_EQ(b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon, keepsText) << name;
        EXPECT_EQ(b->toolTip(), "Nieuw") << name;
    }
}

// The caption becomes "[" + book name + "] : " + the given caption; an empty caption leaves the
// current one as it is.
TEST_F(InitFormTest, CaptionCarriesTheOpenGradeBooksName) {
    auto book = std::make_unique<model::TScorelon>();
    book->SetName("2025-2026");
    model::SetScorelon(std::move(book));
    auto w = Window("VakForm", false);
    w->setWindowTitle("oud");
    InitForm(*w, "Eigenschappen puntenblad");
    EXPECT_EQ(w->windowTitle(), "[2025-2026] : Eigenschappen puntenblad");
    SetFormCaption(*w, "");
    EXPECT_EQ(w->windowTitle(), "[2025-2026] : Eigenschappen puntenblad");
    // A window without an object name has nothing to store under, so InitForm refuses it.
    EXPECT_THROW(InitForm(*std::make_unique<QDialog>()), std::logic_error);  // no name
}

// Design DPI 96 on a screen of 144 gives a factor of 1.5: 200 by 100 becomes 300 by 150, and the
// child 10,20,60,30 becomes 15,30,90,45.
TEST_F(InitFormTest, DesignResolutionScalesTheWindow) {
    model::GetEnvironment()->SetDesignDPI(96);
    const ScopedScreenDpi screen(144);
    auto w = std::make_unique<QWidget>();
    w->setObjectName("PrintForm");
    w->setGeometry(0, 0, 200, 100);
    auto* child = new QWidget(w.get());
    child->setGeometry(10, 20, 60, 30);
    InitForm(*w);
    EXPECT_EQ(w->size(), QSize(300, 150));
    EXPECT_EQ(child->geometry(), QRect(15, 30, 90, 45));
    EXPECT_EQ(DesignScaleX(60), 90);
    EXPECT_EQ(DesignScaleY(30), 45);
}

// The stored left 1900 and top -40 lie off the 1280 by 770 screen, so the window is moved before
// its Show event until its frame ends on the right edge and starts at the top.
TEST_F(InitFormTest, AStoredPositionBeyondTheScreenIsMovedOnScreenBeforeShowing) {
    const QRect screen(0, 0, 1280, 770);
    const ScopedScreenAreas screens({screen});
    testsupport::WriteFile(folder.File("scorelon.ini"),
                           "[TLeerlingForm]\nLeerlingForm_Left=1900\nLeerlingForm_Top=-40\n");
    auto w = Window("LeerlingForm", false);
    // Where the window stands when it appears (filters installed later run
    // earlier, so this one sees the window after InitForm's).
    QRect shownAt;
    // Records the frame at the moment of showing, to prove the correction happened before the
    // window appeared rather than after.
    struct Watch : QObject {
        QRect* at;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show) *at = static_cast<QWidget*>(o)->frameGeometry();
            return false;
        }
    } watch;
    watch.at = &shownAt;
    w->installEventFilter(&watch);
    InitForm(*w);
    w->show();
    EXPECT_TRUE(screen.contains(shownAt)) << shownAt.x() << "," << shownAt.y();
    EXPECT_EQ(shownAt.right(), screen.right());  // moved no further than needed
    EXPECT_EQ(shownAt.top(), screen.top());
    EXPECT_EQ(w->frameGeometry(), shownAt);
    EXPECT_EQ(w->size(), QSize(300, 200));  // a fixed dialog keeps its size
}

// A sizeable 1200 by 900 window on a 1024 by 570 area starting at y 30 is shrunk and moved until
// its frame equals the area.
TEST_F(InitFormTest, AScreenSmallerThanTheDesignedSizeShrinksASizeableWindow) {
    const QRect screen(0, 30, 1024, 570);
    const ScopedScreenAreas screens({screen});
    auto w = Window("PuntenForm", true);
    w->resize(1200, 900);
    InitForm(*w);
    w->show();
    EXPECT_EQ(w->frameGeometry(), screen);

    // A fixed dialog cannot shrink: its top-left edge stays in view.
    auto fixed = Window("IngaveToetsForm", false);
    fixed->setFixedSize(1100, 700);
    InitForm(*fixed);
    // Moved to -50,400, the fixed 1100 by 700 dialog overflows both ways; with no room to fit, its
    // top-left edge is pinned to 0,30.
    fixed->move(-50, 400);
    fixed->show();
    EXPECT_EQ(fixed->frameGeometry().topLeft(), screen.topLeft());
    EXPECT_EQ(fixed->size(), QSize(1100, 700));
}

// Each window is judged against the screen it stands on: VakForm lies inside the second screen and
// stays put.
TEST_F(InitFormTest, EachScreenKeepsTheWindowsPlacedOnIt) {
    const QRect second(1920, 0, 1280, 994);
    const ScopedScreenAreas screens({QRect(0, 0, 1920, 1050), second});
    testsupport::WriteFile(folder.File("scorelon.ini"),
                           "[TVakForm]\nVakForm_Left=2400\nVakForm_Top=100\n"
                           "[TSelectForm]\nSelectForm_Left=3100\nSelectForm_Top=900\n");
    auto onSecond = Window("VakForm", false);
    InitForm(*onSecond);
    onSecond->show();
    EXPECT_EQ(onSecond->pos(), QPoint(2400, 100));  // inside: left alone

    auto beyondSecond = Window("SelectForm", false);
    InitForm(*beyondSecond);
    beyondSecond->show();
    // SelectForm at 3100,900 runs past the second screen's right and bottom, so it is moved back
    // until its frame ends at 3199,993.
    EXPECT_EQ(beyondSecond->frameGeometry().bottomRight(), second.bottomRight());
}

/// A desktop of 1600 by 1000 whose window manager draws a title bar of 30
/// and borders of 5, and a sizeable window of 800 by 600 stored with its
/// frame's top-left edge at 200, 390: its client area alone would fit
/// (390 + 600 < 1000), its frame would end 25 below the desktop.
class FramedDesktopTest : public InitFormTest {
protected:
    void SetUp() override {
        InitFormTest::SetUp();
        testsupport::WriteFile(folder.File("scorelon.ini"),
                               "[TLeerlingForm]\nLeerlingForm_Left=200\nLeerlingForm_Top=390\n"
                               "LeerlingForm_Width=800\nLeerlingForm_Height=600\n"
                               "[TPuntenForm]\nPuntenForm_Left=200\nPuntenForm_Top=390\n"
                               "PuntenForm_Width=800\nPuntenForm_Height=600\n");
    }
    /// The client area whose frame ends on the desktop's bottom edge: moved
    /// up by 25, no further.
    const QRect fits{205, 1000 - 5 - 600, 800, 600};

    const QMargins frame{5, 30, 5, 5};
    const ScopedScreenAreas screens{{QRect(0, 0, 1600, 1000)}};
};

// With the margins known, the client area is placed so that the frame, not the client area, fits:
// 205,395.
TEST_F(FramedDesktopTest, AWindowIsPlacedByItsFrameNotItsClientArea) {
    const ScopedFrameMargins frames(frame);
    auto w = Window("LeerlingForm", true);
    InitForm(*w);
    w->show();
    EXPECT_EQ(w->geometry(), fits);
}

// The sheet's own frame is never known, so the margins of the already shown main window are used
// for it.
TEST_F(FramedDesktopTest, BeforeItsFrameIsKnownAWindowTakesTheFrameOfAShownWindow) {
    const QWidget* framed = nullptr;
    const ScopedFrameMargins frames([&](const QWidget& w) {
        return &w == framed ? std::optional<QMargins>(frame) : std::nullopt;
    });
    auto main = Window("MainForm", true);
    main->show();
    framed = main.get();
    auto sheet = Window("PuntenForm", true);
    InitForm(*sheet);
    sheet->show();
    EXPECT_EQ(sheet->geometry(), fits);
}

TEST_F(FramedDesktopTest, AWindowShownBeforeAnyFrameWasKnownIsPlacedAgainOnceItIs) {
    bool known = false;
    const ScopedFrameMargins frames(
        [&](const QWidget&) { return known ? std::optional<QMargins>(frame) : std::nullopt; });
    auto w = Window("LeerlingForm", true);
    InitForm(*w);
    w->show();
    EXPECT_EQ(w->pos(), QPoint(200, 390));  // nothing known to go by
    // The window manager has framed it; meanwhile it put the window
    // elsewhere for a moment, which the look again does not go by.
    known = true;
    w->windowHandle()->setPosition(0, 0);
    // It is exposed, then looked at again after that event.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(w->geometry(), fits);
}

// Traced: 420+600+5 ends at 1025, so the window moves up 25 to 395; 10-30 leaves the title bar
// above, so y becomes 30; 1000+600+5 is 1605, so x becomes 995; an oversize window is cut to
// 1600-10 by 1000-35 at 5,30; a minimum width of 1650 wins over 1590.
TEST(ScreenPlacement, TheWholeFrameIsFittedNotOnlyTheClientArea) {
    const QRect desktop(0, 0, 1600, 1000);
    const QMargins frame(5, 30, 5, 5);
    const struct {
        const char* what;
        QRect client;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {"frame 25 below", {205, 420, 800, 600}, {}, {205, 395, 800, 600}},
        {"inside with its frame", {205, 395, 800, 600}, {}, {205, 395, 800, 600}},
        {"title bar above the top", {100, 10, 800, 600}, {}, {100, 30, 800, 600}},
        {"border beyond the right", {1000, 100, 600, 400}, {}, {995, 100, 600, 400}},
        {"larger than the desktop", {0, 0, 1700, 1100}, {}, {5, 30, 1590, 965}},
        {"minimum too wide", {0, 0, 1700, 1100}, {1650, 500}, {5, 30, 1650, 965}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitClientIntoArea(c.client, frame, desktop, c.minimum), c.expected) << c.what;
    // An empty area means no screen is known, and the rectangle is returned unchanged.
    EXPECT_EQ(FitClientIntoArea({1, 2, 3, 4}, frame, QRect()), QRect(1, 2, 3, 4));  // no screen
}

TEST(ScreenPlacement, FitIntoAreaAndTheScreenAWindowBelongsTo) {
    const QRect area(0, 0, 1000, 800);
    EXPECT_EQ(FitIntoArea({100, 100, 300, 200}, area), QRect(100, 100, 300, 200));
    // 900+300 passes 1000 and 700+200 passes 800, so the rectangle is moved to 700,600; it is
    // clipped only when larger than the area, and never below its minimum.
    EXPECT_EQ(FitIntoArea({900, 700, 300, 200}, area), QRect(700, 600, 300, 200));
    EXPECT_EQ(FitIntoArea({-80, -10, 300, 200}, area), QRect(0, 0, 300, 200));
    EXPECT_EQ(FitIntoArea({50, 50, 1200, 900}, area), QRect(0, 0, 1000, 800));
    EXPECT_EQ(FitIntoArea({50, 50, 1200, 900}, area, {1100, 500}), QRect(0, 0, 1100, 800));
    EXPECT_EQ(FitIntoArea({5, 5, 10, 10}, QRect()), QRect(5, 5, 10, 10));  // no screen

    const std::vector<QRect> areas{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    EXPECT_EQ(ScreenAreaFor({2000, 10, 300, 200}, areas), areas[1]);
    EXPECT_EQ(ScreenAreaFor({1700, 10, 300, 200}, areas), areas[0]);  // centre decides
    // The centre 3300 lies on no screen, so the screen with the most overlap (the second, by 50)
    // is chosen; with no overlap at all, the first screen is used; with no screens, an empty
    // rectangle.
    EXPECT_EQ(ScreenAreaFor({3150, 10, 300, 200}, areas), areas[1]);  // overlaps most
    EXPECT_EQ(ScreenAreaFor({9000, 9000, 300, 200}, areas), areas[0]);
    EXPECT_EQ(ScreenAreaFor({0, 0, 1, 1}, {}), QRect());
}

// The result is size times screen DPI over design DPI, rounded half away from zero, e.g.
// 60*144/120 = 72; a design DPI of zero, a negative one or one equal to the screen's leaves the
// size as it is.
TEST(DpiScale, ScalesOnlyWhenTheResolutionsDiffer) {
    const ScopedScreenDpi screen(144);
    struct Case {
        int size, design, expected;
    };
    const Case cases[] = {
        {60, 96, 90},   {60, 0, 60}, {60, 144, 60}, {60, 120, 72}, {5, 96, 8},  // 7.5 rounds up
        {-5, 96, -8},  // halves away from zero
        {100, -1, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleFromDesign(c.size, c.design), c.expected) << c.size << " @" << c.design;
    }
    // A zero divisor returns the first argument instead of dividing.
    EXPECT_EQ(MulDiv(7, 3, 0), 7);
}

TEST(DpiScale, WithoutSettingsDesignSizesStayAsTheyAre) {
    testsupport::StateGuard guard;
    // With no environment there is no design DPI, so nothing is scaled even on a 144 screen.
    model::ReplaceEnvironment(nullptr);
    const ScopedScreenDpi screen(144);
    EXPECT_EQ(DesignScaleX(200), 200);
}

TEST(FormState, SessionPropertiesAndKeys) {
    // An optional prefix comes first, then Left;Top, then Height;Width only for sizeable windows.
    EXPECT_EQ(SessionProperties("", false), "Left;Top");
    EXPECT_EQ(SessionProperties("", true), "Left;Top;Height;Width");
    EXPECT_EQ(SessionProperties("Tag", false), "Tag;Left;Top");
    EXPECT_EQ(FormStateKey("IngavePuntenForm", "Left"), "IngavePuntenForm_Left");
}

// Folders that do not exist make the store report false and the load come back without a position,
// with no exception thrown.
TEST(FormState, AnUnwritableFileIsReportedNotThrown) {
    testsupport::TempFolder folder;
    const std::string file = (folder.Path() / "missing" / "sub" / "scorelon.ini").string();
    EXPECT_FALSE(StoreFormPlacement(file, {"TX", "X"}, TFormPlacement{1, 2, {}, {}}));
    EXPECT_FALSE(LoadFormPlacement(file, {"TX", "X"}, true).HasPosition());
}

}  // namespace
}  // namespace gradesheet
