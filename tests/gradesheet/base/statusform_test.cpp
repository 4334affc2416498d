#include "gradesheet/base/statusform.h"

#include <gtest/gtest.h>
#include <QApplication>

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
