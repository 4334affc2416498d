#include "gradesheet/base/initform.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QToolButton>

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

TEST_F(InitFormTest, FixedDialogKeepsOnlyItsPositionUnderTheLegacyNames) {
    testsupport::WriteFile(folder.File("scorelon.ini"), "[Other]\nKey=1\n");
    {
        auto w = Window("IngavePuntenForm", false);
        InitForm(*w);
        w->show();
        w->move(120, 80);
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
    EXPECT_TRUE(again->testAttribute(Qt::WA_Moved));  // not centred when shown
}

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
    EXPECT_EQ(IniText(), "");
}

TEST_F(InitFormTest, ToolButtonsAreFlatAndLoseTheirCaptionOutsideTheMainWindow) {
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
    EXPECT_THROW(InitForm(*std::make_unique<QDialog>()), std::logic_error);  // no name
}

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
    EXPECT_EQ(MulDiv(7, 3, 0), 7);
}

TEST(DpiScale, WithoutSettingsDesignSizesStayAsTheyAre) {
    testsupport::StateGuard guard;
    model::ReplaceEnvironment(nullptr);
    const ScopedScreenDpi screen(144);
    EXPECT_EQ(DesignScaleX(200), 200);
}

TEST(FormState, SessionPropertiesAndKeys) {
    EXPECT_EQ(SessionProperties("", false), "Left;Top");
    EXPECT_EQ(SessionProperties("", true), "Left;Top;Height;Width");
    EXPECT_EQ(SessionProperties("Tag", false), "Tag;Left;Top");
    EXPECT_EQ(FormStateKey("IngavePuntenForm", "Left"), "IngavePuntenForm_Left");
}

TEST(FormState, AnUnwritableFileIsReportedNotThrown) {
    testsupport::TempFolder folder;
    const std::string file = (folder.Path() / "missing" / "sub" / "scorelon.ini").string();
    EXPECT_FALSE(StoreFormPlacement(file, {"TX", "X"}, TFormPlacement{1, 2, {}, {}}));
    EXPECT_FALSE(LoadFormPlacement(file, {"TX", "X"}, true).HasPosition());
}

}  // namespace
}  // namespace gradesheet
