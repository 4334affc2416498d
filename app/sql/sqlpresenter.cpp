/*
 * Carries out the SQL window's actions on a SqlConnection and reports failures through Prompts and
 * the log. Execute opens a transaction when none is open and leaves it open. EndTransaction backs
 * Commit, Rollback and CloseQuery, while Closed, also called from the destructor, rolls back
 * whatever is left. Changes to the transaction, page or grid end in Changed, which forwards to
 * onChanged when it is set.
 */
#include "app/sql/sqlpresenter.h"

#include <exception>
#include <fstream>
#include <memory>

#include "app/sql/sqlconnection.h"
#include "gradesheet/base/prompts.h"
#include "opf/log.h"

namespace app {

using gradesheet::MessageKind;

SQLPresenter::SQLPresenter(SqlConnection& connection, gradesheet::Prompts& prompts)
    : connection_(connection), prompts_(prompts) {}

SQLPresenter::~SQLPresenter() { Closed(); }

void SQLPresenter::Changed() {
    if (onChanged) onChanged();
}

void SQLPresenter::ReportError(const std::string& what, const std::exception& error) {
    opf::Log(opf::lsError, what + ": " + error.what());
    prompts_.Message(MessageKind::Error, what + "\n" + error.what());
}

bool SQLPresenter::Execute(const std::string& sql) {
    // started records whether this call opened the transaction, so a failure rolls back only a
    // transaction it began.
    bool started = false;
    try {
        if (!connection_.InTransaction()) {
            connection_.StartTransaction();
            started = true;
        }
        std::unique_ptr<SqlResult> result = connection_.Run(sql);
        if (result->ColumnCount() > 0) {
            grid_.Load(*result);
            page_ = SqlPage::Result;
            Changed();
        } else {
            const std::string text = std::to_string(result->RowsAffected()) + " rows affected.";
            // The result is released before the message is shown, so its query is not held while
            // the message is up.
            result.reset();
            Changed();
            prompts_.Message(MessageKind::Information, text);
        }
        return true;
    } catch (const std::exception& error) {
        if (started) {
            try {
                // InTransaction is asked again because the failed statement may already have ended
                // the transaction. A rollback error is only logged, so the statement's own error
                // is still the one reported.
                if (connection_.InTransaction()) connection_.Rollback();
            } catch (const std::exception& rollback) {
                opf::Log(opf::lsError,
                         std::string("Rolling back after a failed statement: ") + rollback.what());
            }
        }
        Changed();
        ReportError("De SQL-opdracht kon niet uitgevoerd worden.", error);
        return false;
    }
}

bool SQLPresenter::InTransaction() const {
    try {
        return connection_.InTransaction();
    } catch (const std::exception& error) {
        opf::Log(opf::lsError, std::string("Asking for the transaction: ") + error.what());
        // A failing check counts as no transaction, which disables Commit and Rollback and lets
        // CloseQuery close.
        return false;
    }
}

bool SQLPresenter::EndTransaction(bool commit) {
    bool ended = false;
    try {
        if (connection_.InTransaction()) {
            if (commit)
                connection_.Commit();
            else
                connection_.Rollback();
        }
        // ended is also true when no transaction was open.
        ended = true;
    } catch (const std::exception& error) {
        ReportError(commit ? "De transactie kon niet bevestigd worden."
                           : "De transactie kon niet teruggedraaid worden.",
                    error);
    }
    Changed();
    return ended;
}

void SQLPresenter::Commit() { EndTransaction(true); }

void SQLPresenter::Rollback() { EndTransaction(false); }

bool SQLPresenter::CanExport() const { return !grid_.Rows().empty(); }

bool SQLPresenter::ExportCsv(const std::string& fileName) {
    if (!CanExport()) return false;
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (out) grid_.WriteCsv(out);
    out.close();
    // The check comes after close, so a failed flush or a file that never opened is reported too.
    if (!out) {
        opf::Log(opf::lsError, "Could not write the CSV file " + fileName);
        prompts_.Message(MessageKind::Error,
                         "Het bestand \"" + fileName + "\" kon niet geschreven worden.");
        return false;
    }
    return true;
}

bool SQLPresenter::CloseQuery() {
    if (!InTransaction()) return true;
    // The answer is the button's index (0 stay, 1 commit, 2 roll back); any other answer keeps the
    // window open.
    const int answer = prompts_.Choose(MessageKind::Warning, kCloseCaption, kCloseText,
                                       {kCloseStay, kCloseCommit, kCloseRollback}, 0);
    if (answer == 1) return EndTransaction(true);
    if (answer == 2) return EndTransaction(false);
    return false;
}

void SQLPresenter::Closed() {
    try {
        // Errors are only logged here because this also runs from the destructor.
        if (connection_.InTransaction()) connection_.Rollback();
    } catch (const std::exception& error) {
        opf::Log(opf::lsError,
                 std::string("Rolling back when the SQL window closed: ") + error.what());
    }
}

void SQLPresenter::SetPage(SqlPage page) {
    if (page == page_) return;
    page_ = page;
    Changed();
}

}  // namespace app
