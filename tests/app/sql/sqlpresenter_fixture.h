#pragma once

// A console on a SQLite database file in a temporary folder, holding a table
// of pupils, and a second connection that sees only what was committed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/sql/sqlconnection.h"
#include "app/sql/sqlpresenter.h"
#include "gradesheet/base/scriptedprompts.h"
#include "opf/sqlite.h"
#include "support/tempfolder.h"

namespace sqltest {

class SQLPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = folder_.File("console.db").string();
        database_.CreateDatabase(file_, "", "", "");
        database_.Connect(file_, "", "", "");
        Direct(
            "CREATE TABLE leerling (id INTEGER PRIMARY KEY, naam VARCHAR(30), "
            "klas VARCHAR(3), opmerking TEXT)");
        connection_ = app::MakeLayerConnection(database_);
        console_ = std::make_unique<app::SQLPresenter>(*connection_, prompts_);
    }

    void TearDown() override {
        console_.reset();
        connection_.reset();
    }

    /// Runs a statement outside the console, on a connection of its own.
    void Direct(const std::string& sql) {
        opf::TtiDatabaseSQLite other;
        other.Connect(file_, "", "", "");
        auto query = other.CreateQuery();
        query->SetSQLText(sql);
        query->ExecSQL();
    }

    /// Adds pupils 1 to count ("Leerling 1", ... in class "5A").
    void AddPupils(int count) {
        std::string sql = "INSERT INTO leerling (id, naam, klas) VALUES ";
        for (int i = 1; i <= count; ++i)
            sql += (i > 1 ? ", (" : "(") + std::to_string(i) + ", 'Leerling " + std::to_string(i) +
                   "', '5A')";
        Direct(sql);
    }

    /// The pupils another connection sees: only committed ones.
    long long CommittedPupils() {
        opf::TtiDatabaseSQLite other;
        other.Connect(file_, "", "", "");
        auto query = other.CreateQuery();
        query->SetSQLText("SELECT count(*) FROM leerling");
        query->Open();
        return query->FieldAsIntegerByIndex(0);
    }

    testsupport::TempFolder folder_{"sqlconsole"};
    std::string file_;
    opf::TtiDatabaseSQLite database_;
    gradesheet::ScriptedPrompts prompts_;
    std::unique_ptr<app::SqlConnection> connection_;
    std::unique_ptr<app::SQLPresenter> console_;
};

}  // namespace sqltest
