// The SQL window, with the rows of a small table of pupils in its result grid.

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/sql/sqlconnection.h"
#include "app/sql/sqlform.h"
#include "app/sql/sqlpresenter.h"
#include "gradesheet/base/scriptedprompts.h"
#include "opf/sqlite.h"
#include "pictures.h"

namespace {

// Creates an SQLite database in a temporary folder and fills a table with six pupils. It wraps the
// database in a layer connection for the SQL presenter and its window, runs a query from the memo
// and draws the window. It then rolls back through the presenter. The picture only counts if no
// scripted prompt was asked.
bool DrawSql(pictures::Context& context) {
    QTemporaryDir folder;
    // The folder and the database file in it are removed when `folder` goes out of scope at the
    // end of the function.
    if (!folder.isValid()) return false;
    const std::string file = folder.filePath("scorelon.db").toStdString();
    opf::TtiDatabaseSQLite database;
    database.CreateDatabase(file, "", "", "");
    database.Connect(file, "", "", "");
    for (const char* sql :
         {"CREATE TABLE leerling (id INTEGER PRIMARY KEY, naam VARCHAR(30), klas VARCHAR(4), "
          "klasnummer INTEGER, opmerking VARCHAR(12))",
          "INSERT INTO leerling VALUES (1, 'Peeters Jan', '5A', 1, NULL), "
          "(2, 'Janssens An', '5A', 2, 'wiskunde'), (3, 'Maes Lotte', '5A', 3, NULL), "
          "(4, 'Claes Bram', '5B', 1, 'nieuw'), (5, 'Wouters Sara', '5B', 2, NULL), "
          "(6, 'Goossens Tim', '5B', 3, NULL)"}) {
        auto query = database.CreateQuery();
        query->SetSQLText(sql);
        query->ExecSQL();
    }
    const auto connection = app::MakeLayerConnection(database);
    gradesheet::ScriptedPrompts prompts;
    app::SQLPresenter console(*connection, prompts);
    app::TSQLForm window(console);
    window.Memo().setPlainText("SELECT * FROM leerling ORDER BY klas, klasnummer");
    // With ORDER BY klas, klasnummer, the grid lists the three 5A pupils numbered 1 to 3 and then
    // the three 5B pupils.
    window.Execute();
    const bool written = pictures::Render(window, context, "sql");
    // Rollback runs while the console and its connection still exist, before they are destroyed in
    // reverse order.
    console.Rollback();
    return written && prompts.History().empty();
}

const pictures::Registration sqlRegistration{{"sql"}, DrawSql};

}  // namespace
