#include "gradesheet/base/statusform.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QExposeEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "model/util/statusstack.h"
#include "support/stateguard.h"

namespace gradesheet {
namespace {

class ProcessingFormTest : public testsupport::IsolatedTest {
protected:
    void TearDown() override {
        HideProcessingForm();
        IsolatedTest::TearDown();
    }
};

TEST_F(ProcessingFormTest, TakesOverTheStatusDisplayAndGivesItBack) {
    std::vector<std::string> mainWindow;
    model::InitStatusStack();
    model::SetOnStatus([&](const std::string& t) { mainWindow.push_back(t); });

    TStatusForm* form = ShowProcessingForm("Bezig met opslaan");
    ASSERT_TRUE(ProcessingFormShown());
    EXPECT_EQ(form->Message(), "Bezig met opslaan");
    EXPECT_EQ(form->StatusText(), "Bezig met opslaan");

    model::PushStatus("Groepen: verwerking 1/3");
    EXPECT_EQ(form->StatusText(), "Groepen: verwerking 1/3");
    EXPECT_TRUE(mainWindow.empty());  // the main window's display waits

    HideProcessingForm();
    EXPECT_FALSE(ProcessingFormShown());
    model::SetStatus("Klaar");
    EXPECT_EQ(mainWindow, std::vector<std::string>{"Klaar"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(ProcessingFormTest, ARepaintDuringATransferPaintsOnlyTheBusyWindow) {
    RepaintProcessingForm();  // nothing shown: nothing happens

    TStatusForm* form = ShowProcessingForm("Scorelonje openen");
    PaintCounter counter;
    form->installEventFilter(&counter);
    bool posted = false;
    QMetaObject::invokeMethod(
        form, [&posted] { posted = true; }, Qt::QueuedConnection);
    RepaintProcessingForm();
    EXPECT_GE(counter.paints, 1);
    EXPECT_FALSE(posted) << "no event of the queue runs in the middle of a transfer";
    form->removeEventFilter(&counter);
}

/// A window manager that frames the busy window late: its first exposure
/// reaches it `delayMs` after the platform gave it, as a real one may, or
/// never when `delayMs` is negative.
class LateWindowManager : public QObject {
public:
    explicit LateWindowManager(int delayMs) : delayMs_(delayMs) { qApp->installEventFilter(this); }
    ~LateWindowManager() override { qApp->removeEventFilter(this); }
    int held = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() != QEvent::Expose || !window || window == framed_) return false;
        if (window == waiting_) return true;
        const TStatusForm* busy = qobject_cast<TStatusForm*>(QApplication::activeModalWidget());
        if (!busy || busy->windowHandle() != window) return false;
        waiting_ = window;
        ++held;
        if (delayMs_ < 0) return true;
        QTimer::singleShot(delayMs_, this, [this] {
            framed_ = waiting_;
            waiting_ = nullptr;
            if (!framed_) return;
            QExposeEvent exposed(QRegion(QRect(QPoint(0, 0), framed_->size())));
            QCoreApplication::sendEvent(framed_.data(), &exposed);
        });
        return true;
    }

private:
    int delayMs_;
    QPointer<QWindow> waiting_;
    QPointer<QWindow> framed_;
};

/// The screen at the window's place shows what the window paints.
bool OnTheScreen(QWidget& window) {
    const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = window.screen()
                             ->grabWindow(window.winId(), 0, 0, window.width(), window.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return !painted.isNull() && painted == shown;
}

TEST_F(ProcessingFormTest, IsOnTheScreenBeforeTheWorkStartsAlsoWhenFramedLate) {
    QWidget main;
    main.show();
    LateWindowManager windowManager(50);
    TStatusForm* form = ShowProcessingForm("Leerlingen in de groepen plaatsen");
    ASSERT_EQ(windowManager.held, 1) << "the window manager never saw the busy window";
    // The work blocks the event loop now: only a repaint reaches the screen.
    RepaintProcessingForm();
    EXPECT_TRUE(OnTheScreen(*form)) << "the teacher sees what lay under the busy window";
    model::InitStatusStack();
    model::PushStatus("Leerling 1/3");
    EXPECT_TRUE(OnTheScreen(*form));
    EXPECT_EQ(form->StatusText(), "Leerling 1/3");
}

TEST_F(ProcessingFormTest, AWindowManagerThatNeverFramesItDoesNotHoldTheWorkUp) {
    LateWindowManager windowManager(-1);
    TStatusForm* form = ShowProcessingForm("Bewaren van het scorelonje");
    ASSERT_EQ(windowManager.held, 1);
    EXPECT_TRUE(ProcessingFormShown());
    model::InitStatusStack();
    model::PushStatus("Groepen 1/2");
    EXPECT_EQ(form->StatusText(), "Groepen 1/2");
}

TEST_F(ProcessingFormTest, ASecondShowKeepsTheFirstWindowAndMessage) {
    TStatusForm* first = ShowProcessingForm("Eerste");
    TStatusForm* second = ShowProcessingForm("Tweede");
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Message(), "Eerste");
    HideProcessingForm();
    HideProcessingForm();  // harmless when none is shown
    EXPECT_FALSE(ProcessingFormShown());
}

TEST_F(ProcessingFormTest, KeepsUserInputOutOfEveryOtherWindow) {
    QWidget main;
    main.show();
    TStatusForm* form = ShowProcessingForm("Bezig");
    EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), form);
    HideProcessingForm();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProcessingFormTest, ScopeHidesOnlyWhatItOpened) {
    {
        ProcessingScope outer("Buiten");
        { ProcessingScope inner("Binnen"); }
        EXPECT_TRUE(ProcessingFormShown());
    }
    EXPECT_FALSE(ProcessingFormShown());
}

}  // namespace
}  // namespace gradesheet
