// The website password through the real windows, as a teacher types and
// clicks: the login dialog shown by the login entry (a mistyped password,
// "Opnieuw proberen", the right one), then the configuration window as the
// main window opens it (another user typed on "Programma instellingen").
// What the keyring holds is checked after each.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>

#include "app/config/configuratieform.h"
#include "gradesheet/login/websiteloginform.h"
#include "keyring_fixture.h"

namespace {

using configtest::Keys;

/// Plays the teacher at whatever modal window shows: each window gets the
/// next step once; a step types and clicks in it.
class Teacher {
public:
    using Step = std::function<void(QWidget&)>;

    explicit Teacher(std::deque<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Act(); });
        timer_.start();
    }

    std::size_t Left() const { return steps_.size(); }

private:
    void Act() {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window->property("handled").toBool() || steps_.empty()) return;
        window->setProperty("handled", true);
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(*window);
    }

    std::deque<Step> steps_;
    QTimer timer_;
};

void Type(QLineEdit* edit, const std::string& text) {
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
}

/// The login dialog: the password typed, OK clicked.
Teacher::Step LogInWith(const std::string& password) {
    return [password](QWidget& window) {
        auto* dialog = qobject_cast<gradesheet::TWebsiteLoginForm*>(&window);
        ASSERT_NE(dialog, nullptr);
        Type(dialog->PasswordEdit(), password);
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    };
}

using KeyringWindowsTest = configtest::KeyringTest;

TEST_F(KeyringWindowsTest, TheLoginDialogAndTheConfigurationWindowKeepOnlyWhatTheWebsiteAccepted) {
    SiteAccepts("docent", "geheim");
    env->SetSyncWebSite(site.BaseUrl());
    env->SetSyncUser("docent");
    const std::string docent = model::TEnvironment::PasswordKey("docent", site.BaseUrl());

    // A mistyped password first; the question is answered "Opnieuw proberen".
    prompts.AnswerChoose(0);
    Teacher atTheDialog({LogInWith("fuot"), LogInWith("geheim")});
    server::TWebSiteComm comm;
    EXPECT_TRUE(gradesheet::TryConnectToWebSite(comm, "Scorelon openen", false, *env, prompts,
                                                gradesheet::QtLoginDialog(prompts)));
    EXPECT_EQ(atTheDialog.Left(), 0u);
    EXPECT_EQ(keyring.SecretKeys(), Keys{docent});
    EXPECT_EQ(keyring.items[docent], "geheim");
    EXPECT_EQ(keyring.writes[docent], 1) << "written once, and never the mistyped one";

    // The configuration window: another user typed, the window closed.
    Teacher atTheWindow({[](QWidget& window) {
        Type(window.findChild<QLineEdit*>("ESyncUsername"), "jan");
        QTest::mouseClick(window.findChild<QPushButton*>("BClose"), Qt::LeftButton);
    }});
    app::ShowConfiguratie(nullptr, prompts);
    EXPECT_EQ(atTheWindow.Left(), 0u);
    EXPECT_EQ(env->SyncUser(), "jan");
    EXPECT_TRUE(keyring.SecretKeys().empty()) << "the former user's password is gone";

    // The next start asks for jan's password: none is kept for him.
    NewRun();
    EXPECT_EQ(env->SyncUser(), "jan");
    EXPECT_EQ(env->SyncPassword(), "");
    const std::string file = SettingsText();
    for (const char* password : {"geheim", "fuot"})
        EXPECT_EQ(file.find(password), std::string::npos) << password;
    EXPECT_EQ(prompts.Pending(), 0u);
}

}  // namespace
