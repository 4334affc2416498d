#pragma once

#include <functional>
#include <memory>
#include <string>

#include "opf/database.h"
#include "server/localdb/sqlscriptparser.h"

namespace localdb {

/// Runs a script statement by statement against a database connection of
/// the persistence framework. Statement texts go to the database as they
/// are written in the script: run only scripts you trust (or that the user
/// typed to be run); values belong in parameters of single queries.
class TtiSQLScript : public TCustomSQLScript {
public:
    /// Called for every directive of Directives; setting the flag stops the
    /// run after this directive.
    using TDirectiveEvent = std::function<void(TtiSQLScript& script, const std::string& directive,
                                               const std::string& argument, bool& stopExecution)>;

    /// The connection the script runs on; not owned, and must outlive every
    /// run.
    opf::Database* Database() const { return database_; }
    void SetDatabase(opf::Database* database) { database_ = database; }

    TDirectiveEvent OnDirective;

    /// Raises opf::Exception "No database assigned to script" before
    /// anything runs when no database is set. Runs every statement through
    /// one query of the database, freed after the run, also after a failure;
    /// a failing statement ends the run with the database's exception (the
    /// statements before it stay done unless the caller rolls back).
    void Execute() override;

protected:
    /// The statement as the query's SQL text, executed.
    void ExecuteStatement(const std::string& statement) override;
    void ExecuteDirective(const std::string& directive, const std::string& argument,
                          bool& stopExecution) override;
    /// Commits the open transaction and starts the next one, so the rest of
    /// the script keeps running in a transaction. Outside a transaction each
    /// statement commits on its own and nothing is done.
    void ExecuteCommit() override;

private:
    opf::Database* database_ = nullptr;
    std::unique_ptr<opf::Query> query_;
};

/// The script runner of the persistence framework.
class TtiOPFSQLscript : public TtiSQLScript {};

}  // namespace localdb
