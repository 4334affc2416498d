/*
 * Tests the SQL window TSQLForm over the fixture's console. The toolbar actions follow the
 * console's open transaction and result grid. Closing asks a question while a transaction is open.
 * ShowSQLWindow shows a message and opens nothing when no database is connected. With a database,
 * it opens modally on the layers' default database and hands the connection back afterwards.
 */
#include "app/sql/sqlform.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <memory>

#include "gradesheet/base/dpiscale.h"
#include "model/settings/config.h"
#include "opf/nullobject.h"
#include "opf/persistence.h"
#include "sqlpresenter_fixture.h"
#include "support/stateguard.h"

namespace sqltest {
namespace {

/// Window tests keep their placements in a folder of their own.
class SQLFormTest : public SQLPresenterTest {
protected:
    // Window placements are written to the temporary folder, not the user's config directory.
    void SetUp() override {
        SQLPresenterTest::SetUp();
        model::TEnvironment::SetConfigDirOverride(folder_.Path().string() + "/");
    }
    void TearDown() override {
        // The base tear-down runs first, then guard_ restores the state it holds.
        SQLPresenterTest::TearDown();
        guard_.Restore();
    }

    QAction& Action(QWidget& window, const char* name) {
        auto* action = window.findChild<QAction*>(name);
        // A missing action throws, so a renamed object fails the test instead of dereferencing
        // null.
        if (!action) throw std::logic_error(std::string("no action ") + name);
        return *action;
    }

    testsupport::StateGuard guard_;
};

TEST_F(SQLFormTest, ActionsFollowTheTransactionAndTheGrid) {
    AddPupils(12);
    app::TSQLForm window(*console_);
    window.show();
    auto* pages = window.findChild<QTabWidget*>("PCSQL");
    auto* grid = window.findChild<QTableView*>("SGResult");
    ASSERT_TRUE(pages && grid);
    // Before anything runs there is no transaction and no result, so all three actions are off.
    EXPECT_FALSE(Action(window, "TBCommit").isEnabled());
    EXPECT_FALSE(Action(window, "TBRollback").isEnabled());
    EXPECT_FALSE(Action(window, "TBExport").isEnabled());

    window.Memo().setPlainText("SELECT id, klas FROM leerling");
    Action(window, "TBExecute").trigger();

    // Page 1 is the result tab. Executing, even a SELECT, opens the transaction that enables
    // Commit and Rollback.
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_TRUE(Action(window, "TBCommit").isEnabled());
    EXPECT_TRUE(Action(window, "TBRollback").isEnabled());
    EXPECT_TRUE(Action(window, "TBExport").isEnabled());
    EXPECT_EQ(grid->model()->columnCount(), 2);
    // The id column has no declared size, so it gets 40 design pixels scaled for the screen.
    EXPECT_EQ(grid->columnWidth(0), gradesheet::DesignScaleX(40));

    Action(window, "TBRollback").trigger();
    EXPECT_FALSE(Action(window, "TBCommit").isEnabled());
    EXPECT_FALSE(Action(window, "TBRollback").isEnabled());
}

TEST_F(SQLFormTest, ClosingAsksWhileTheTransactionIsOpen) {
    AddPupils(1);
    app::TSQLForm window(*console_);
    window.show();
    window.Memo().setPlainText("DELETE FROM leerling");
    Action(window, "TBExecute").trigger();
    ASSERT_EQ(prompts_.Messages(), (std::vector<std::string>{"1 rows affected."}));

    // Answer 0 keeps the window open with the transaction. Answer 2 closes it and drops the
    // DELETE, so the pupil stays.
    prompts_.AnswerChoose(0);
    window.reject();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(console_->InTransaction());

    prompts_.AnswerChoose(2);
    window.reject();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(console_->InTransaction());
    EXPECT_EQ(CommittedPupils(), 1);
}

TEST_F(SQLFormTest, WithoutAConnectedDatabaseNothingOpens) {
    struct Case {
        const char* name;
        bool withLayer;
    };
    for (const Case c : {Case{"no layer", false}, Case{"layer without database", true}}) {
        SCOPED_TRACE(c.name);
        opf::PersistenceLayers layers;
        if (c.withLayer) layers.Register(std::make_unique<opf::TtiPersistenceLayerNullObject>());
        gradesheet::ScriptedPrompts prompts;
        bool opened = false;
        // A zero-delay timer closes and records any modal window that opened. Neither case should
        // open one.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });

        app::ShowSQLWindow(nullptr, prompts, layers);
        // No modal loop ran, so processEvents is what lets the timer fire here.
        QApplication::processEvents();

        EXPECT_FALSE(opened);
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_NE(prompts.Messages()[0].find("Er is geen verbonden databank"), std::string::npos);
    }
}

TEST_F(SQLFormTest, OpensOnTheDefaultDatabaseAndHandsItBack) {
    AddPupils(3);
    opf::PersistenceLayers layers;
    layers.Register(std::make_unique<opf::TtiPersistenceLayerSQLite>());
    layers.ConnectDatabase(file_, "", "", "");
    gradesheet::ScriptedPrompts prompts;
    std::string title;
    // The timer runs inside the modal window's loop. It updates all three pupils and queues answer
    // 1 to commit on close.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<app::TSQLForm*>(QApplication::activeModalWidget());
        if (!window) return;
        title = window->windowTitle().toStdString();
        window->Memo().setPlainText("UPDATE leerling SET klas = '6A'");
        window->Execute();
        prompts.AnswerChoose(1);
        window->close();
    });

    app::ShowSQLWindow(nullptr, prompts, layers);

    EXPECT_NE(title.find("Execute SQL"), std::string::npos);
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{"3 rows affected."}));
    const auto pool = layers.Get().DBConnectionPools().Find(file_);
    ASSERT_TRUE(pool);
    // No connection of the pool is still locked, so the window handed its lease back.
    EXPECT_EQ(pool->LockedCount(), 0u);
    // A fresh lease on the same layers sees the three committed updates.
    opf::DatabaseLease lease = layers.LockDatabase();
    auto query = lease->CreateQuery();
    query->SetSQLText("SELECT count(*) FROM leerling WHERE klas = '6A'");
    query->Open();
    EXPECT_EQ(query->FieldAsIntegerByIndex(0), 3);
}

}  // namespace
}  // namespace sqltest
