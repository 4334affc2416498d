/*
 * Tests SQLPresenter on the fixture's SQLite console. A query fills a ResultGrid that grows in
 * steps of ten, with column widths taken from declared sizes. A statement without result columns
 * reports its affected rows instead. The first accepted statement opens one transaction that spans
 * later executions until Commit or Rollback. A refused statement changes neither grid, page nor
 * transaction. Closing with an open transaction asks a three-answer question, and destroying the
 * console rolls back.
 */
#include "sqlpresenter_fixture.h"

#include <QSignalSpy>

#include <vector>

#include "app/sql/resultgrid.h"
#include "opf/nullobject.h"
#include "support/logcapture.h"

namespace sqltest {
namespace {

using app::SqlPage;
using gradesheet::ScriptedPrompts;

TEST_F(SQLPresenterTest, QueryRowsReachTheGridInStepsOfTen) {
    AddPupils(25);
    ASSERT_TRUE(console_->Execute("SELECT id, naam FROM leerling ORDER BY id"));

    EXPECT_EQ(console_->Page(), SqlPage::Result);
    app::ResultGrid& grid = console_->Grid();
    ASSERT_EQ(grid.Rows().size(), 25u);
    // After Execute the grid shows 10 rows. Each fetchMore adds up to 10: 10, 20, then 25.
    std::vector<int> counts{grid.rowCount()};
    while (grid.canFetchMore({})) {
        grid.fetchMore({});
        counts.push_back(grid.rowCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{10, 20, 25}));
    EXPECT_EQ(grid.data(grid.index(24, 1)).toString(), "Leerling 25");
    // Vertical headers count from 1, so row index 24 shows 25.
    EXPECT_EQ(grid.headerData(24, Qt::Vertical).toInt(), 25);
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), "naam");
    EXPECT_TRUE(prompts_.History().empty());
}

TEST_F(SQLPresenterTest, ColumnWidthsFollowTheDeclaredSizes) {
    AddPupils(1);
    ASSERT_TRUE(
        console_->Execute("SELECT id, naam, klas, opmerking, id * 2 AS dubbel FROM leerling"));

    std::vector<int> widths;
    for (const app::ResultColumn& column : console_->Grid().Columns())
        widths.push_back(column.width);
    // INTEGER and TEXT and an expression have no size: 40; VARCHAR(30) is
    // 240 pixels, kept at 200; VARCHAR(3) is 24.
    EXPECT_EQ(widths, (std::vector<int>{40, 200, 24, 40, 40}));
}

// The result page is chosen by whether result columns exist, not by the first word. A lowercase
// SELECT, a WITH and a DELETE ... RETURNING give rows. The table named returning_select does not,
// and a SELECT matching nothing still gives columns.
TEST_F(SQLPresenterTest, AStatementReturnsRowsExactlyWhenItHasResultColumns) {
    struct Case {
        const char* sql;
        bool rows;
        const char* message;
    };
    const Case cases[] = {
        {"UPDATE leerling SET klas = '5B' WHERE id <= 3", false, "3 rows affected."},
        {"UPDATE leerling SET opmerking = 'selected for the trip' WHERE id = 4", false,
         "1 rows affected."},
        {"UPDATE leerling SET klas = (SELECT 'X') WHERE id IN (SELECT id FROM leerling WHERE id > "
         "8)",
         false, "2 rows affected."},
        {"CREATE TABLE returning_select (x INTEGER)", false, "0 rows affected."},
        {"  select id FROM leerling WHERE id = 1", true, nullptr},
        {"WITH t AS (SELECT 1 AS a) SELECT a FROM t", true, nullptr},
        {"DELETE FROM leerling WHERE id = 10 RETURNING naam", true, nullptr},
        {"SELECT naam FROM leerling WHERE id = 999", true, nullptr},
    };
    AddPupils(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Each case gets a fresh console, so Messages holds only its own text.
        ScriptedPrompts fresh;
        app::SQLPresenter console(*connection_, fresh);

        ASSERT_TRUE(console.Execute(c.sql));

        EXPECT_EQ(console.Page(), c.rows ? SqlPage::Result : SqlPage::Sql);
        EXPECT_EQ(console.Grid().columnCount() > 0, c.rows);
        if (c.message)
            EXPECT_EQ(fresh.Messages(), (std::vector<std::string>{c.message}));
        else
            EXPECT_TRUE(fresh.History().empty());
        // Rolling back keeps the ten pupils for the next case. That is why id > 8 finds exactly 9
        // and 10.
        console.Rollback();
    }
}

TEST_F(SQLPresenterTest, OneTransactionSpansSeveralExecutionsUntilCommitOrRollback) {
    AddPupils(2);
    EXPECT_FALSE(console_->InTransaction());

    ASSERT_TRUE(console_->Execute("INSERT INTO leerling (id, naam) VALUES (3, 'Drie')"));
    EXPECT_TRUE(console_->InTransaction());
    ASSERT_TRUE(console_->Execute("INSERT INTO leerling (id, naam) VALUES (4, 'Vier')"));
    ASSERT_TRUE(console_->Execute("SELECT * FROM leerling"));
    EXPECT_EQ(console_->Grid().Rows().size(), 4u);
    EXPECT_TRUE(console_->InTransaction());
    // The grid sees 4 pupils inside the transaction, while the second connection still sees the 2
    // committed ones.
    EXPECT_EQ(CommittedPupils(), 2);

    console_->Rollback();
    EXPECT_FALSE(console_->InTransaction());
    EXPECT_EQ(CommittedPupils(), 2);

    ASSERT_TRUE(console_->Execute("INSERT INTO leerling (id, naam) VALUES (3, 'Drie')"));
    ASSERT_TRUE(console_->Execute("DELETE FROM leerling WHERE id = 1"));
    console_->Commit();
    EXPECT_FALSE(console_->InTransaction());
    // Pupil 3 is added and pupil 1 deleted, so 2 remain: ids 2 and 3.
    EXPECT_EQ(CommittedPupils(), 2);
    ASSERT_TRUE(console_->Execute("SELECT id FROM leerling ORDER BY id"));
    EXPECT_EQ(console_->Grid().Rows(), (std::vector<std::vector<std::string>>{{"2"}, {"3"}}));
}

TEST_F(SQLPresenterTest, RefusedStatementLeavesTransactionGridAndPageAsTheyWere) {
    testsupport::LogCapture log;
    AddPupils(3);
    ASSERT_TRUE(console_->Execute("SELECT naam FROM leerling ORDER BY id"));
    ASSERT_TRUE(console_->Execute("INSERT INTO leerling (id, naam) VALUES (4, 'Vier')"));
    console_->SetPage(SqlPage::Sql);
    const auto rowsBefore = console_->Grid().Rows();
    QSignalSpy resets(&console_->Grid(), &QAbstractItemModel::modelReset);

    // The three refusals are a syntax error, an unknown column and a duplicate key.
    for (const char* bad : {"SELEC naam FROM leerling", "SELECT nope FROM leerling",
                            "INSERT INTO leerling (id, naam) VALUES (1, 'Dubbel')"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(console_->Execute(bad));
        EXPECT_TRUE(console_->InTransaction());
        EXPECT_EQ(console_->Page(), SqlPage::Sql);
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(console_->Grid().Rows(), rowsBefore);
    // There are four messages: "1 rows affected." from the earlier insert, then one per refused
    // statement.
    ASSERT_EQ(prompts_.Messages().size(), 4u);
    EXPECT_NE(prompts_.Messages()[1].find("kon niet uitgevoerd worden"), std::string::npos);
    EXPECT_NE(prompts_.Messages()[1].find("syntax error"), std::string::npos);
    EXPECT_NE(prompts_.Messages()[3].find("UNIQUE constraint failed"), std::string::npos);
    EXPECT_TRUE(log.Contains(opf::lsError, "syntax error"));

    // The pupil added before the errors is still in the transaction.
    console_->Commit();
    EXPECT_EQ(CommittedPupils(), 4);
}

TEST_F(SQLPresenterTest, RefusedStatementOpensNoTransaction) {
    // A statement that fails first leaves no transaction, so closing asks nothing.
    EXPECT_FALSE(console_->Execute("DROP TABLE nergens"));
    EXPECT_FALSE(console_->InTransaction());
    EXPECT_TRUE(console_->CloseQuery());
}

TEST_F(SQLPresenterTest, CloseQuestionOffersThreeAnswers) {
    struct Case {
        int answer;  // -1: the box closed with Escape
        bool closes;
        bool stillOpen;
        long long committed;
    };
    // Answers -1 and 0 keep the console open with pupil 2 uncommitted. Answer 1 commits it (2
    // pupils), and answer 2 rolls back (1 pupil).
    const Case cases[] = {
        {-1, false, true, 1}, {0, false, true, 1}, {1, true, false, 2}, {2, true, false, 1}};
    AddPupils(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedPrompts prompts;
        app::SQLPresenter console(*connection_, prompts);
        ASSERT_TRUE(console.Execute("INSERT INTO leerling (id, naam) VALUES (2, 'Twee')"));
        prompts.AnswerChoose(c.answer);

        EXPECT_EQ(console.CloseQuery(), c.closes);

        // The first entry is the insert's "1 rows affected." and the second is the close question.
        ASSERT_EQ(prompts.History().size(), 2u);
        const ScriptedPrompts::Shown& question = prompts.History()[1];
        EXPECT_EQ(question.caption, "Transaction still active");
        EXPECT_EQ(question.text,
                  "The transaction is still active.\nYou will lose any changes you made.\n"
                  "Close anyway ?");
        EXPECT_EQ(question.buttonCaptions,
                  (std::vector<std::string>{"Do not close window", "Close window, commit changes",
                                            "Close window, lose changes"}));
        EXPECT_EQ(console.InTransaction(), c.stillOpen);
        EXPECT_EQ(CommittedPupils(), c.committed);
        // The committed pupil 2 is removed, so the next case can insert id 2 again.
        if (c.committed == 2) Direct("DELETE FROM leerling WHERE id = 2");
        console.Closed();
    }
}

TEST_F(SQLPresenterTest, ClosingWithoutTransactionAsksNothing) {
    AddPupils(1);
    ASSERT_TRUE(console_->Execute("SELECT * FROM leerling"));
    console_->Commit();
    EXPECT_TRUE(console_->CloseQuery());
    EXPECT_EQ(prompts_.History().size(), 0u);
}

TEST_F(SQLPresenterTest, ConsoleGoneRollsBackWhatIsStillOpen) {
    AddPupils(1);
    ASSERT_TRUE(console_->Execute("DELETE FROM leerling"));
    // Destroying the console rolls back the DELETE, so the one pupil remains committed.
    console_.reset();
    EXPECT_FALSE(database_.InTransaction());
    EXPECT_EQ(CommittedPupils(), 1);
}

TEST(SQLPresenterNullObject, ShowsTheLayersOwnErrorAndKeepsNoTransaction) {
    opf::TtiDatabaseNullObject database;
    database.Connect("http://localhost:80/", "", "", "");
    const auto connection = app::MakeLayerConnection(database);
    ScriptedPrompts prompts;
    app::SQLPresenter console(*connection, prompts);

    // The null-object layer refuses the query, and its own error text is what the message shows.
    EXPECT_FALSE(console.Execute("SELECT * FROM leerling"));

    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0].find("TtiQueryNullObject.SetSQL not implemented"),
              std::string::npos);
    EXPECT_FALSE(console.InTransaction());
    EXPECT_EQ(console.Page(), SqlPage::Sql);
    EXPECT_TRUE(console.CloseQuery());
}

}  // namespace
}  // namespace sqltest
