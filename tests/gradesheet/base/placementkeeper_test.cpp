#include "gradesheet/base/placementkeeper.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>

#include "gradesheet/base/initform.h"
#include "model/settings/config.h"
#include "model/settings/inifile.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace gradesheet {
namespace {

/// A desktop of 1600 by 1000 whose window manager draws a title bar of 30 and
/// borders of 5, told to the program only when `known` says so (before the
/// window manager has framed a window, or after it took the frame away).
class PlacementTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        model::TEnvironment::SetConfigDirOverride(folder.Path().string() + "/");
        model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
    }

    /// A dialog with OK and Cancel, fixed in size unless sizeable.
    static std::unique_ptr<QDialog> Window(bool sizeable) {
        auto w = std::make_unique<QDialog>();
        w->setObjectName("ExportForm");
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, w.get());
        QObject::connect(buttons, &QDialogButtonBox::accepted, w.get(), &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, w.get(), &QDialog::reject);
        if (sizeable) {
            w->setMinimumSize(400, 300);
            w->resize(800, 600);
        } else {
            w->setFixedSize(300, 200);
        }
        InitForm(*w);
        return w;
    }

    /// The stored frame edge.
    QPoint Stored() const {
        const model::IniFile ini(folder.File("scorelon.ini").string());
        return {ini.ReadInteger("TExportForm", "ExportForm_Left", -1),
                ini.ReadInteger("TExportForm", "ExportForm_Top", -1)};
    }

    void Store(const QPoint& edge, const QSize& size) const {
        testsupport::WriteFile(folder.File("scorelon.ini"),
                               "[TExportForm]\nExportForm_Left=" + std::to_string(edge.x()) +
                                   "\nExportForm_Top=" + std::to_string(edge.y()) +
                                   "\nExportForm_Width=" + std::to_string(size.width()) +
                                   "\nExportForm_Height=" + std::to_string(size.height()) + "\n");
    }

    testsupport::TempFolder folder;
    const QRect desktop{0, 0, 1600, 1000};
    const QMargins frame{5, 30, 5, 5};
    const ScopedScreenAreas screens{{desktop}};
    bool known = false;
    const ScopedFrameMargins frames{
        [this](const QWidget&) { return known ? std::optional<QMargins>(frame) : std::nullopt; }};
};

/// Lets a shown window be exposed, then looked at again after that event.
void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

enum class Closing { Escape, Button, CloseEvent, Program };

void Close(QWidget& w, Closing how) {
    switch (how) {
        case Closing::Escape: QTest::keyClick(&w, Qt::Key_Escape); break;
        case Closing::Button:
            w.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            break;
        case Closing::CloseEvent: w.windowHandle()->close(); break;  // as the window manager
        case Closing::Program: w.close(); break;
    }
    ASSERT_FALSE(w.isVisible());
}

/// Whatever is known of the frame when, and however the dialog is closed, it
/// comes back with its frame where it was, reopened as the same window or
/// as a new one (a restart), and the whole frame stays on the desktop: the
/// stored edge is chosen so that the frame touches the desktop's right and
/// bottom edges, one title bar lower would not fit.
TEST_F(PlacementTest, AWindowComesBackWhereItsFrameWasWhateverWasKnownOfTheFrame) {
    const struct {
        const char* what;
        bool atShow, whileShown, atClose;
    } cases[] = {
        {"known throughout", true, true, true},
        {"framed after showing", false, true, true},
        {"unknown at show, known at close", false, false, true},
        {"known at show, gone at close", true, true, false},
        {"never known", false, false, false},
    };
    const Closing closings[] = {Closing::Escape, Closing::Button, Closing::CloseEvent};
    for (const bool sizeable : {false, true}) {
        const QSize size = sizeable ? QSize(800, 600) : QSize(300, 200);
        const QPoint edge =
            desktop.bottomRight() + QPoint(1, 1) - QPoint(size.width() + 10, size.height() + 35);
        for (const auto& c : cases) {
            Store(edge, size);
            int closing = 0;
            for (int object = 0; object < 3; ++object) {
                known = false;
                auto w = Window(sizeable);
                for (int opening = 0; opening < 2; ++opening) {
                    const std::string at = std::string(c.what) + (sizeable ? ", sizeable" : "") +
                                           ", window " + std::to_string(object) + " opening " +
                                           std::to_string(opening);
                    known = c.atShow;
                    w->show();
                    known = c.whileShown;
                    Settle();
                    if (c.whileShown) {
                        const QRect placed = w->geometry().marginsAdded(frame);
                        EXPECT_EQ(placed.topLeft(), edge) << at;
                        EXPECT_TRUE(desktop.contains(placed)) << at;
                    }
                    EXPECT_EQ(w->size(), size) << at;
                    known = c.atClose;
                    Close(*w, closings[closing++ % 3]);
                    EXPECT_EQ(Stored(), edge) << at;
                }
            }
        }
    }
}

/// What the program does with a window after InitForm stands: moved before
/// it shows, it shows there as if nothing were stored; moved while shown,
/// that is where it comes back.
TEST_F(PlacementTest, AWindowTheProgramPlacesItselfKeepsThatPlacement) {
    known = true;
    const auto shownAfterMove = [] {
        auto w = Window(false);
        w->move(500, 400);
        w->show();
        Settle();
        return w;
    };
    const QRect unstored = shownAfterMove()->geometry();
    Store({200, 300}, {300, 200});
    auto w = shownAfterMove();
    EXPECT_EQ(w->geometry(), unstored);

    const QRect client(QPoint(600, 450) + QPoint(frame.left(), frame.top()), QSize(300, 200));
    w->setGeometry(client);
    Close(*w, Closing::Escape);
    EXPECT_EQ(Stored(), QPoint(600, 450));
    w->show();
    Settle();
    EXPECT_EQ(w->geometry(), client);
}

/// A window nothing places (no stored placement, not moved by the program)
/// shows where the platform puts it, its client area near the desktop's
/// top-left corner but its title bar above the desktop, which shows only once
/// its frame is known. Then it is moved so that the whole frame is inside,
/// and what is stored is that edge, never one above the desktop, and the
/// same after every opening, reopened as the same window or as a new one (a
/// restart).
TEST_F(PlacementTest, AWindowNothingPlacesGetsItsWholeFrameOnTheDesktopOnceTheFrameIsKnown) {
    const struct {
        const char* what;
        bool atShow, whileShown, atClose;
    } cases[] = {
        {"known throughout", true, true, true},
        {"framed after showing", false, true, true},
        {"unknown at show, known at close", false, false, true},
        {"known at show, gone at close", true, true, false},
        // The frame guessed from the one the window manager gave before.
        {"never known", false, false, false},
    };
    const Closing closings[] = {Closing::Program, Closing::CloseEvent};
    for (const bool sizeable : {false, true}) {
        const auto make = [sizeable](bool withInitForm) {
            auto w = std::make_unique<QWidget>();
            w->setObjectName("ExportForm");
            if (sizeable) {
                w->setMinimumSize(400, 300);
                w->resize(800, 600);
            } else {
                w->setFixedSize(300, 200);
            }
            if (withInitForm) InitForm(*w);
            return w;
        };
        known = false;
        const QPoint client = [&] {
            const auto unplaced = make(false);
            unplaced->show();
            return unplaced->geometry().topLeft();
        }();
        // The desktop begins half a title bar above and left of that client
        // area: nothing is moved before the frame is known, then only the
        // title bar sticks out.
        const QRect area(client - QPoint(frame.top() / 2, frame.top() / 2), desktop.size());
        const QPoint edge(client.x() - frame.left(), area.top());
        const ScopedScreenAreas screens{{area}};
        for (const auto& c : cases) {
            testsupport::WriteFile(folder.File("scorelon.ini"), "");
            int closing = 0;
            for (int object = 0; object < 3; ++object) {
                known = false;
                const auto w = make(true);
                const QSize size = w->size();
                for (int opening = 0; opening < 2; ++opening) {
                    const std::string at = std::string(c.what) + (sizeable ? ", sizeable" : "") +
                                           ", window " + std::to_string(object) + " opening " +
                                           std::to_string(opening);
                    known = c.atShow;
                    w->show();
                    known = c.whileShown;
                    Settle();
                    if (c.whileShown) {
                        const QRect placed = w->geometry().marginsAdded(frame);
                        EXPECT_EQ(placed.topLeft(), edge) << at;
                        EXPECT_TRUE(area.contains(placed)) << at;
                    }
                    EXPECT_EQ(w->size(), size) << at;
                    known = c.atClose;
                    Close(*w, closings[closing++ % 2]);
                    EXPECT_EQ(Stored(), edge) << at;
                }
            }
        }
    }
}

}  // namespace
}  // namespace gradesheet
