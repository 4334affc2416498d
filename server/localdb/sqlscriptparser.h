#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "opf/exceptions.h"

namespace localdb {

/// A script that cannot be run as written (an invalid terminator).
class ESQLScript : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "ESQLScript"; }
};

/// One piece of a script up to its terminator (or the end of the script).
struct TSQLScriptChunk {
    /// As written, comments included, without the terminator, trimmed.
    std::string text;
    /// The same without comments (each comment counts as one blank), trimmed.
    std::string stripped;
    /// The line (from 1) where the text starts.
    int line = 0;
};

/// Splits a script at its terminator. The terminator does not count inside
/// quoted texts ('...' and "...", a doubled quote staying inside) nor inside
/// comments (/* ... */ and -- up to the end of the line). A quote or
/// comment left open runs to the end of the script.
class TSQLScriptParser {
public:
    explicit TSQLScriptParser(std::string_view script, std::string terminator = ";");

    /// Raises ESQLScript for an empty terminator or one holding blanks,
    /// quotes or comment marks.
    void SetTerminator(std::string terminator);
    const std::string& Terminator() const { return terminator_; }
    /// Raises ESQLScript for a terminator SetTerminator refuses.
    static void CheckTerminator(const std::string& terminator);

    /// The next piece; false at the end of the script. A piece holding only
    /// blanks and comments has an empty `stripped`.
    bool Next(TSQLScriptChunk& chunk);

private:
    std::string_view script_;
    std::string terminator_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

/// Runs a script statement by statement through three hooks.
///
/// A piece whose text (without comments) starts with a directive, compared
/// as whole words without regard to case or the blanks between them, is a
/// directive; the rest of that text is its argument:
/// - "COMMIT", "COMMIT WORK" and "COMMIT RETAIN" call ExecuteCommit (when
///   UseCommit);
/// - "SET TERM" makes the argument the terminator for the rest of the run
///   (when UseSetTerm);
/// - every directive of Directives calls ExecuteDirective, which may stop
///   the run.
/// Every other piece holding more than comments is a statement for
/// ExecuteStatement, also the last one when its terminator is missing. An
/// exception of a hook ends the run and reaches the caller.
class TCustomSQLScript {
public:
    virtual ~TCustomSQLScript() = default;

    const std::string& Script() const { return script_; }
    void SetScript(std::string script) { script_ = std::move(script); }
    /// The lines joined with line ends.
    void SetScript(const std::vector<std::string>& lines);

    /// The terminator each run starts with; ";" by default.
    const std::string& Terminator() const { return terminator_; }
    /// Raises ESQLScript as TSQLScriptParser::SetTerminator does.
    void SetTerminator(std::string terminator);

    /// Whether statements keep their comments (true by default).
    bool CommentsInSQL = true;
    bool UseCommit = true;
    bool UseSetTerm = true;
    /// Further directives for ExecuteDirective, e.g. "SET AUTODDL".
    std::vector<std::string> Directives;

    /// Runs the script from its start.
    virtual void Execute();
    /// Whether the last run was stopped by a directive.
    bool Aborted() const { return aborted_; }
    /// The line where the piece being (or last) run starts.
    int Line() const { return line_; }

protected:
    virtual void ExecuteStatement(const std::string& statement) = 0;
    virtual void ExecuteDirective(const std::string& directive, const std::string& argument,
                                  bool& stopExecution) = 0;
    virtual void ExecuteCommit() = 0;

private:
    void Process(const TSQLScriptChunk& chunk, TSQLScriptParser& parser);

    std::string script_;
    std::string terminator_ = ";";
    bool aborted_ = false;
    int line_ = 0;
};

}  // namespace localdb
