/*
 * Tests the busy window that ShowProcessingForm opens while blocking work runs. While it stands,
 * it takes over the status display from the main window's status callback and gives it back on
 * hiding. It also repaints itself without running queued events and reaches the screen even when
 * its first exposure is held back. Only one busy window stands at a time, and it is application
 * modal. Further tests post user input while the work blocks and check that none of it acts after
 * the window has gone, while a question opened over it still gets its clicks. ProcessingFormHook
 * and ProcessingScope are the entry points that run work under the window.
 */
#include "gradesheet/base/statusform.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QExposeEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "model/util/statusstack.h"
#include "support/stateguard.h"

namespace gradesheet {
namespace {

// Hiding in TearDown closes a form that a test ended by a failed ASSERT left open, before
// IsolatedTest's own TearDown runs, so the next test starts with none shown.
class ProcessingFormTest : public testsupport::IsolatedTest {
protected:
    void TearDown() override {
        HideProcessingForm();
        IsolatedTest::TearDown();
    }
};

/// How many labels of the window show the text.
int LabelsShowing(const QWidget& window, const QString& text) {
    // Only visible labels count, so a hidden copy of the text does not turn an expected 1 into 2.
    int count = 0;
    for (const QLabel* label : window.findChildren<QLabel*>())
        count += label->isVisible() && label->text() == text;
    return count;
}

TEST_F(ProcessingFormTest, TakesOverTheStatusDisplayAndGivesItBack) {
    std::vector<std::string> mainWindow;
    model::InitStatusStack();
    // mainWindow collects what the main window's status callback receives; it should stay empty
    // while the form stands.
    model::SetOnStatus([&](const std::string& t) { mainWindow.push_back(t); });

    TStatusForm* form = ShowProcessingForm("Bezig met opslaan");
    ASSERT_TRUE(ProcessingFormShown());
    EXPECT_EQ(form->Message(), "Bezig met opslaan");
    // StatusText stays empty until the work reports a status.
    EXPECT_EQ(form->StatusText(), "");
    EXPECT_EQ(LabelsShowing(*form, "Bezig met opslaan"), 1) << "the sentence stands once";

    model::PushStatus("Groepen: verwerking 1/3");
    EXPECT_EQ(form->StatusText(), "Groepen: verwerking 1/3");
    EXPECT_EQ(LabelsShowing(*form, "Groepen: verwerking 1/3"), 1);
    EXPECT_TRUE(mainWindow.empty());  // the main window's display waits
    // Back at the message (the work's own status popped): not twice again.
    model::SetStatus("Bezig met opslaan");
    EXPECT_EQ(form->StatusText(), "");
    EXPECT_EQ(LabelsShowing(*form, "Bezig met opslaan"), 1);
    // A status of several lines is read whole.
    const QString lang =
        "Ophalen leerlingen voor Klasgroep 5 Economie-Moderne Talen en "
        "Wetenschappen-Wiskunde met een lange naam (5EMTWW)";
    model::SetStatus(lang.toStdString());
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->text() != lang) continue;
        // A label shorter than heightForWidth at its width would clip the wrapped lines of a long
        // status.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the status is cut";
    }
    EXPECT_EQ(LabelsShowing(*form, lang), 1);

    HideProcessingForm();
    EXPECT_FALSE(ProcessingFormShown());
    // Once the form is hidden, statuses reach the main window's callback again, and no override
    // cursor is left set.
    model::SetStatus("Klaar");
    EXPECT_EQ(mainWindow, std::vector<std::string>{"Klaar"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets every event, Paint included, still reach the form; the filter only
    // counts.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(ProcessingFormTest, ARepaintDuringATransferPaintsOnlyTheBusyWindow) {
    // With no form shown, a repaint does nothing and must not fail.
    RepaintProcessingForm();  // nothing shown: nothing happens

    TStatusForm* form = ShowProcessingForm("Scorelonje openen");
    PaintCounter counter;
    form->installEventFilter(&counter);
    bool posted = false;
    // A queued call that sets `posted`: if RepaintProcessingForm ran the event queue, this call
    // would run too.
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
    // Installed on the whole application, so it sees the Expose events of every window; the
    // destructor removes it again.
    explicit LateWindowManager(int delayMs) : delayMs_(delayMs) { qApp->installEventFilter(this); }
    ~LateWindowManager() override { qApp->removeEventFilter(this); }
    int held = 0;

protected:
    // Holds back the first Expose of the busy form's window and, after delayMs_, sends one
    // exposing the whole window. waiting_ and framed_ are QPointers, so a window destroyed in the
    // meantime reads as null.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        // A window already framed passes unfiltered, so the resent Expose is not held a second
        // time.
        if (event->type() != QEvent::Expose || !window || window == framed_) return false;
        // Further exposures that arrive while the window waits are held too.
        if (window == waiting_) return true;
        const TStatusForm* busy = qobject_cast<TStatusForm*>(QApplication::activeModalWidget());
        if (!busy || busy->windowHandle() != window) return false;
        waiting_ = window;
        ++held;
        // A negative delay holds the window back for good: no timer is started.
        if (delayMs_ < 0) return true;
        QTimer::singleShot(delayMs_, this, [this] {
            framed_ = waiting_;
            waiting_ = nullptr;
            // The window may have been destroyed during the delay; then nothing is sent.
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
    // Compares the widget's own rendering with the screen pixels at its place. Both are converted
    // to RGB32 so a difference in format cannot make them unequal, and a null grab never counts as
    // shown.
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
    // held is 1 when the manager held back exactly one exposure of the busy window during
    // ShowProcessingForm.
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
    // The busy window is never framed, yet ShowProcessingForm must still return and statuses still
    // reach the form.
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
    // A second show returns the same window and keeps the first message, "Eerste".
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

/// A window that shows a plan: Return or a click on its default button
/// runs it.
class PlanWindow {
public:
    // `run` is a child of the dialog, which deletes it. As the default button, it is what Return
    // activates.
    PlanWindow() : run(new QPushButton("Synchroniseren", &dialog)) {
        run->setDefault(true);
        run->setFocus();
        QObject::connect(run, &QPushButton::clicked, [this] { ++runs; });
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
    }

    /// Return, as the window system queues it for the window.
    void QueueReturn() {
        // Posted to the QWindow rather than the widget, the events wait in the queue and are
        // delivered as platform input would be.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(dialog.windowHandle(),
                                        new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, "\r"));
    }
    /// A click on the plan's button, as the window system queues it.
    void QueueClick() {
        // The button's centre in dialog coordinates, plus the same point in global coordinates for
        // the mouse events.
        const QPointF at = run->mapTo(&dialog, run->rect().center());
        const QPointF global = dialog.mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                dialog.windowHandle(),
                new QMouseEvent(type, at, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
    }

    // `dialog` must stay declared before `run`: members are constructed in declaration order, and
    // run's initializer passes &dialog.
    QDialog dialog;
    QPushButton* run;
    int runs = 0;
};

// Each way of giving input is tried once before and once after a status push inside the blocking
// call. None of that input may run the plan once the busy window has gone; input given afterwards
// must run it exactly once.
TEST_F(ProcessingFormTest, KeysAndClicksMadeWhileItStandsDoNotActAfterIt) {
    struct Way {
        const char* what;
        std::function<void(PlanWindow&)> input;
    };
    const Way ways[] = {
        {"Return queued for the window", [](PlanWindow& plan) { plan.QueueReturn(); }},
        {"a click queued for the window", [](PlanWindow& plan) { plan.QueueClick(); }},
        {"Return sent to the button",
         [](PlanWindow& plan) { QTest::keyClick(plan.run, Qt::Key_Return); }},
        {"a click sent to the button",
         [](PlanWindow& plan) { QTest::mouseClick(plan.run, Qt::LeftButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        PlanWindow plan;
        model::InitStatusStack();
        // The blocking call: the teacher types or clicks while it waits,
        // once before a status the work reports and once after the last.
        ProcessingFormHook()("Ophalen groepen en leerlingen", [&] {
            way.input(plan);
            model::PushStatus("Ophalen leerlingen voor klas 5A");
            way.input(plan);
        });
        EXPECT_FALSE(ProcessingFormShown());
        // Several passes let any input still queued be delivered, so a late click would show up in
        // runs.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(plan.runs, 0) << "the plan ran on input made before it showed";

        // Input made once the busy window has gone acts as usual.
        way.input(plan);
        QCoreApplication::processEvents();
        // Exactly one run: the input given after the busy window acts as usual.
        EXPECT_EQ(plan.runs, 1);
    }
}

TEST_F(ProcessingFormTest, AQuestionOpenedOverItTakesItsInput) {
    QDialog question;
    auto* yes = new QPushButton("Ja", &question);
    int answered = 0;
    QObject::connect(yes, &QPushButton::clicked, [&answered] { ++answered; });
    // A modal question opened during the work must receive its click while the busy window stands.
    ProcessingFormHook()("Aanmaken van de groepen", [&] {
        question.setWindowModality(Qt::ApplicationModal);
        question.show();
        QTest::mouseClick(yes, Qt::LeftButton);
        question.hide();
    });
    EXPECT_EQ(answered, 1);
}

// The inner scope finds a form already shown, so closing it leaves the form up; only the outer
// scope, which opened it, hides it.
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
