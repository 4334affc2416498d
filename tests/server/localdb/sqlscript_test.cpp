/*
 * Checks how TCustomSQLScript cuts script text into statements, commits and directives, and how
 * TtiOPFSQLscript runs them on a database. A recording subclass captures each hook call as a
 * tagged string, so the split tests compare one event list per script. The run tests use an
 * in-memory SQLite connection and read table counts back to see which statements took effect.
 * Every test calls SetScript before Execute, and sets the option fields, SetTerminator and
 * SetDatabase before the Execute they affect.
 */
#include "server/localdb/sqlscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opf/nullobject.h"
#include "opf/sqlite.h"

namespace localdb {
namespace {

/// Records what the script hands to its hooks.
class RecordingScript final : public TCustomSQLScript {
public:
    // Events in call order: "S:" plus the statement text, "D:" plus directive and argument joined
    // by "|", and "C" for each commit the script recognised.
    std::vector<std::string> events;

protected:
    void ExecuteStatement(const std::string& statement) override {
        events.push_back("S:" + statement);
    }
    // The stop flag is left untouched, so a recorded directive never ends the run.
    void ExecuteDirective(const std::string& directive, const std::string& argument,
                          bool&) override {
        events.push_back("D:" + directive + "|" + argument);
    }
    void ExecuteCommit() override { events.push_back("C"); }
};

struct SplitCase {
    const char* what;
    const char* script;
    std::vector<std::string> events;
};

TEST(SQLScriptSplitTest, StatementsCommentsQuotesAndDirectives) {
    // Each case runs on a fresh script. Statements come out without surrounding whitespace or
    // terminator. A terminator inside single or double quotes, after a doubled quote, or in a
    // comment is plain text. A piece holding only comments is dropped. COMMIT, COMMIT WORK and
    // COMMIT RETAIN, in any case and even after a comment, become commits, while "committed" stays
    // a statement. SET TERM lines change the terminator and give no event. A quote left open
    // swallows the rest of the script, its final terminator included.
    const SplitCase cases[] = {
        {"plain",
         "create table a (x);\n insert into a values (1) ;",
         {"S:create table a (x)", "S:insert into a values (1)"}},
        {"terminator in quotes",
         "insert into a values ('x;y', \"a;b\", 'it''s;');",
         {"S:insert into a values ('x;y', \"a;b\", 'it''s;')"}},
        {"comments kept, their terminators ignored",
         "/* a; */ select 1; -- b; c\nselect 2;",
         {"S:/* a; */ select 1", "S:-- b; c\nselect 2"}},
        {"comment only pieces skipped", "select 1;\n/* end */ ;\n-- bye", {"S:select 1"}},
        {"last statement without terminator",
         "select 1;\nselect 2\n",
         {"S:select 1", "S:select 2"}},
        {"commits",
         "commit;\nCOMMIT   work;\n/* x */ Commit Retain;\ncommitted;",
         {"C", "C", "C", "S:committed"}},
        {"set term",
         "SET TERM ^ ;\ncreate trigger t as begin a; b; end^\nset term ; ^\nselect 1;",
         {"S:create trigger t as begin a; b; end", "S:select 1"}},
        {"terminator left open in a quote", "select ';\nselect 2;", {"S:select ';\nselect 2;"}},
    };
    for (const SplitCase& c : cases) {
        RecordingScript script;
        script.SetScript(c.script);
        script.Execute();
        EXPECT_EQ(script.events, c.events) << c.what;
    }
}

TEST(SQLScriptSplitTest, OptionsChangeWhatCountsAsDirectiveOrComment) {
    RecordingScript script;
    script.SetScript("set autoddl on ;\ncommit;\nset term ^;\n/* c */ select 1 -- d\n;");
    // Directive names are matched ignoring case and extra spaces, and reported in capitals with
    // single spaces: "SET  AutoDDL" matches "set autoddl on" and yields "SET AUTODDL" with
    // argument "on".
    script.Directives = {"SET  AutoDDL"};
    script.UseCommit = false;
    script.UseSetTerm = false;
    script.CommentsInSQL = false;
    script.Execute();
    EXPECT_EQ(script.events, (std::vector<std::string>{"D:SET AUTODDL|on", "S:commit",
                                                       "S:set term ^", "S:select 1"}));

    // A terminator must be non-empty and free of whitespace; a multi-character one such as "!!" is
    // accepted.
    EXPECT_THROW(script.SetTerminator("a b"), ESQLScript);
    EXPECT_THROW(script.SetTerminator(""), ESQLScript);
    script.SetTerminator("!!");
    script.UseSetTerm = true;
    script.events.clear();
    // The second SET TERM names "a b", which the same rule rejects during the run: the statement
    // before it has already run, and the one after it never does.
    script.SetScript("select 1!! set term a b!!select 2");
    EXPECT_THROW(script.Execute(), ESQLScript);
    EXPECT_EQ(script.events, (std::vector<std::string>{"S:select 1"}));
}

/// A script run on an in-memory SQLite database.
class SQLScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a new fixture and so its own empty in-memory database.
        database_.Connect(":memory:", "", "", "");
        script_.SetDatabase(&database_);
    }
    std::int64_t Count(const std::string& table) {
        const std::unique_ptr<opf::Query> query = database_.CreateQuery();
        query->SetSQLText("select count(*) as N from " + table);
        query->Open();
        // Throws opf::ESQLite when the table does not exist, which the directive test uses to show
        // that a statement never ran.
        return query->FieldAsInteger("N");
    }

    opf::TtiDatabaseSQLite database_;
    TtiOPFSQLscript script_;
};

TEST_F(SQLScriptRunTest, FailingStatementStopsTheScript) {
    script_.SetScript(
        "create table A (X integer);\ninsert into A values (1);\n\n"
        "insert into NOPE values (2);\ninsert into A values (3);");
    try {
        script_.Execute();
        ADD_FAILURE() << "the failing statement went unnoticed";
    } catch (const opf::ESQLite& e) {
        EXPECT_NE(std::string(e.what()).find("no such table: NOPE"), std::string::npos);
    }
    EXPECT_EQ(script_.Line(), 4);
    EXPECT_EQ(Count("A"), 1);
}

TEST_F(SQLScriptRunTest, DirectivesReachTheEventWhichMayStop) {
    std::vector<std::string> seen;
    script_.Directives = {"SET AUTODDL", "ECHO"};
    script_.OnDirective = [&](TtiSQLScript& script, const std::string& directive,
                              const std::string& argument, bool& stop) {
        EXPECT_EQ(&script, &script_);
        seen.push_back(directive + "=" + argument);
        // Only ECHO sets stop. SET AUTODDL lets the run go on to ECHO, after which nothing more
        // runs, so A exists but is empty and B was never made.
        stop = directive == "ECHO";
    };
    script_.SetScript(
        "create table A (X integer);\nset autoddl off;\necho stop here;\ncreate table B (X);");
    script_.Execute();
    EXPECT_TRUE(script_.Aborted());
    EXPECT_EQ(seen, (std::vector<std::string>{"SET AUTODDL=off", "ECHO=stop here"}));
    EXPECT_EQ(Count("A"), 0);
    EXPECT_THROW(Count("B"), opf::ESQLite);

    // Without a handler, an ECHO directive, even one with no argument, does not stop the script.
    script_.OnDirective = nullptr;
    script_.SetScript("echo;\ncreate table B (X);");
    script_.Execute();
    EXPECT_FALSE(script_.Aborted());
    EXPECT_EQ(Count("B"), 0);
}

TEST_F(SQLScriptRunTest, CommitInTheScriptKeepsWorkDoneBeforeIt) {
    script_.SetScript(
        "create table A (X integer);\ninsert into A values (1);\nCommit;\n"
        "insert into A values (2);\ninsert into A values ('x', 'y');");
    // The script's Commit keeps row 1, and the connection is in a transaction again afterwards. So
    // after the two-value insert fails, Rollback undoes row 2 and the count is 1.
    database_.StartTransaction();
    EXPECT_THROW(script_.Execute(), opf::ESQLite);
    ASSERT_TRUE(database_.InTransaction());
    database_.Rollback();
    EXPECT_EQ(Count("A"), 1);

    // Outside a transaction every statement stands on its own.
    script_.SetScript("insert into A values (5);\ncommit;\ninsert into A values (6);");
    script_.Execute();
    EXPECT_FALSE(database_.InTransaction());
    // One row from before, plus 5 and 6.
    EXPECT_EQ(Count("A"), 3);
}

TEST(SQLScriptNoDatabaseTest, RefusesToRunAndNullObjectRefusesSql) {
    TtiOPFSQLscript script;
    script.SetScript("select 1;");
    try {
        script.Execute();
        ADD_FAILURE() << "ran without a database";
    } catch (const opf::Exception& e) {
        EXPECT_STREQ(e.what(), "No database assigned to script");
    }

    opf::TtiDatabaseNullObject nullDatabase;
    nullDatabase.Connect("scorelon", "", "", "");
    script.SetDatabase(&nullDatabase);
    script.SetScript("/* first */\ncreate table A (X integer);\ncreate table B (X integer);");
    try {
        script.Execute();
        ADD_FAILURE() << "the no-op layer took SQL";
    } catch (const opf::EAssertion& e) {
        EXPECT_STREQ(e.what(), "TtiQueryNullObject.SetSQL not implemented");
    }
    EXPECT_EQ(script.Line(), 1);
}

}  // namespace
}  // namespace localdb
