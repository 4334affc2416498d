#include "app/core/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <stdexcept>

#include "app/core/exceptionhandler.h"
#include "appcore_fixture.h"
#include "gradesheet/base/scriptedprompts.h"

namespace {

using apptest::AppCoreTest;

/// Throws from its event handler, as a slot or event handler with a bug would.
class Throwing : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw std::runtime_error("Kan de toets niet bewaren");
        if (event->type() == QEvent::User + 1) throw 42;
        return QObject::event(event);
    }
};

class ApplicationTest : public AppCoreTest {
protected:
    void SetUp() override {
        AppCoreTest::SetUp();
        app::SetExceptionPrompts(&prompts);
        app::InstallExceptionHandler().SetLauncher(
            [](const std::string&, const std::vector<std::string>&) { return true; });
    }
    void TearDown() override {
        app::SetExceptionPrompts(nullptr);
        app::FreeExceptionHandler();
        AppCoreTest::TearDown();
    }

    gradesheet::ScriptedPrompts prompts;
};

TEST_F(ApplicationTest, AnExceptionInAnEventHandlerIsShownAndLoggedAndTheLoopGoesOn) {
    int argc = 1;
    char name[] = "application_test";
    char* argv[] = {name, nullptr};
    app::ScorelonApplication application(argc, argv);
    Throwing target;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(static_cast<QEvent::Type>(QEvent::User + 1)));
    bool ranAfter = false;
    QTimer::singleShot(0, [&] {
        ranAfter = true;
        QCoreApplication::quit();
    });
    EXPECT_EQ(application.exec(), 0);

    EXPECT_TRUE(ranAfter);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"Kan de toets niet bewaren",
                                        "Er is een onbekende fout opgetreden."}));
    EXPECT_EQ(prompts.History()[0].kind, gradesheet::MessageKind::Error);
    EXPECT_TRUE(log.Contains(opf::lsError, "message \"Kan de toets niet bewaren\""));
}

TEST_F(ApplicationTest, GuardedKeepsAnExceptionInsideAndReportsIt) {
    bool after = false;
    app::Guarded([] { throw std::logic_error("Ongeldige kolom"); });
    app::Guarded([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Ongeldige kolom"});
    EXPECT_TRUE(log.Contains(opf::lsError, "Handled exception type \"std::logic_error\""));
}

}  // namespace
