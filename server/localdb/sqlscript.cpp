/*
 * Runs a parsed script on a persistence-framework connection: Execute creates one query, the base
 * run feeds each statement into it, and commits restart the transaction.
 */
#include "server/localdb/sqlscript.h"

namespace localdb {

void TtiSQLScript::Execute() {
    if (!database_) throw opf::Exception("No database assigned to script");
    query_ = database_->CreateQuery();
    // The guard resets query_ on every way out of Execute, including when a statement throws, so
    // no query is left over after a run.
    struct FreeQuery {
        std::unique_ptr<opf::Query>& query;
        ~FreeQuery() { query.reset(); }
    } freeQuery{query_};
    TCustomSQLScript::Execute();
}

void TtiSQLScript::ExecuteStatement(const std::string& statement) {
    query_->SetSQLText(statement);
    query_->ExecSQL();
}

void TtiSQLScript::ExecuteDirective(const std::string& directive, const std::string& argument,
                                    bool& stopExecution) {
    if (OnDirective) OnDirective(*this, directive, argument, stopExecution);
}

void TtiSQLScript::ExecuteCommit() {
    if (!database_->InTransaction()) return;
    database_->Commit();
    database_->StartTransaction();
}

}  // namespace localdb
