/*
 * Splits SQL script text into chunks at a changeable terminator and runs them. TSQLScriptParser
 * walks the text once, skipping quoted texts and comments while searching for the terminator, and
 * returns each chunk both with and without comments. TCustomSQLScript::Execute pulls chunks from a
 * parser built for that run. Process matches each chunk's comment-free text against the directive
 * words, longest first, and either handles it (commit, terminator change, custom directive) or
 * passes it to ExecuteStatement.
 */
#include "server/localdb/sqlscriptparser.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace localdb {

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string Upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

/// The words of a directive in capitals ("set  term" gives "SET", "TERM").
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) words.push_back(Upper(text.substr(start, i - start)));
    }
    return words;
}

/// When `text` starts with the words of the directive, the rest of it.
std::optional<std::string> MatchDirective(std::string_view text,
                                          const std::vector<std::string>& words) {
    // An empty word list, for example from an empty entry in Directives, never matches.
    if (words.empty()) return std::nullopt;
    std::size_t i = 0;
    for (const std::string& word : words) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        // The size check comes first, so a text shorter than the word is refused before substr
        // could cut it.
        if (text.size() - i < word.size() || Upper(text.substr(i, word.size())) != word)
            return std::nullopt;
        i += word.size();
        // A word must end at a blank or at the end, so "COMMITTED" does not match "COMMIT"; "set
        // term ^" against SET, TERM gives "^".
        if (i < text.size() && !IsBlank(text[i])) return std::nullopt;
    }
    return Trim(text.substr(i));
}

}  // namespace

TSQLScriptParser::TSQLScriptParser(std::string_view script, std::string terminator)
    : script_(script) {
    SetTerminator(std::move(terminator));
}

void TSQLScriptParser::CheckTerminator(const std::string& terminator) {
    const bool valid = !terminator.empty() &&
                       std::none_of(terminator.begin(), terminator.end(),
                                    [](char c) { return IsBlank(c) || c == '\'' || c == '"'; }) &&
                       terminator.find("--") == std::string::npos &&
                       terminator.find("/*") == std::string::npos;
    if (!valid) throw ESQLScript("\"" + terminator + "\" cannot be a statement terminator");
}

void TSQLScriptParser::SetTerminator(std::string terminator) {
    CheckTerminator(terminator);
    terminator_ = std::move(terminator);
}

bool TSQLScriptParser::Next(TSQLScriptChunk& chunk) {
    const std::string_view s = script_;
    // Leading blanks are skipped here, counting line ends, so chunk.line is the line where the
    // first non-blank character stands.
    while (pos_ < s.size() && IsBlank(s[pos_])) {
        if (s[pos_] == '\n') ++line_;
        ++pos_;
    }
    if (pos_ >= s.size()) return false;
    chunk = TSQLScriptChunk{};
    chunk.line = line_;
    std::string text, stripped;
    // Copies s[pos_, end) to the texts and moves on, counting lines.
    const auto take = [&](std::size_t end, bool comment) {
        end = std::min(end, s.size());
        const std::string_view part = s.substr(pos_, end - pos_);
        line_ += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
        text.append(part);
        if (!comment) stripped.append(part);
        pos_ = end;
    };
    const auto after = [&](std::string_view closing, std::size_t from) {
        const std::size_t found = s.find(closing, from);
        return found == std::string_view::npos ? s.size() : found + closing.size();
    };

    while (pos_ < s.size()) {
        const char c = s[pos_];
        // The terminator is tested before quotes and comments; this works because CheckTerminator
        // refuses terminators holding quotes or comment marks.
        if (s.compare(pos_, terminator_.size(), terminator_) == 0) {
            pos_ += terminator_.size();
            break;
        }
        if (c == '\'' || c == '"') {
            // The text runs to the next identical quote. A doubled quote closes the text and opens
            // it again at once, so in 'a;''b' the ';' stays quoted.
            take(after(std::string_view(&s[pos_], 1), pos_ + 1), false);
        } else if (s.compare(pos_, 2, "/*") == 0) {
            take(after("*/", pos_ + 2), true);
            stripped += ' ';
        } else if (s.compare(pos_, 2, "--") == 0) {
            const std::size_t end = s.find('\n', pos_);
            // Stops before the line end, which is then taken as an ordinary character, so the
            // stripped text keeps the line break.
            take(end == std::string_view::npos ? s.size() : end, true);
        } else {
            take(pos_ + 1, false);
        }
    }
    chunk.text = Trim(text);
    chunk.stripped = Trim(stripped);
    return true;
}

void TCustomSQLScript::SetScript(const std::vector<std::string>& lines) {
    script_.clear();
    for (const std::string& line : lines) script_ += line + "\n";
}

void TCustomSQLScript::SetTerminator(std::string terminator) {
    TSQLScriptParser::CheckTerminator(terminator);
    terminator_ = std::move(terminator);
}

// Each run starts with the terminator set on the script; a SET TERM only changes the parser's copy
// for this run. The parser views script_, so the script must not be replaced while a run is going.
void TCustomSQLScript::Execute() {
    aborted_ = false;
    line_ = 0;
    TSQLScriptParser parser(script_, terminator_);
    TSQLScriptChunk chunk;
    while (!aborted_ && parser.Next(chunk)) {
        line_ = chunk.line;
        // Chunks holding only blanks and comments are skipped without calling any hook.
        if (!chunk.stripped.empty()) Process(chunk, parser);
    }
}

void TCustomSQLScript::Process(const TSQLScriptChunk& chunk, TSQLScriptParser& parser) {
    // Longer directives first, so "COMMIT WORK" is not taken for "COMMIT".
    std::vector<std::vector<std::string>> directives;
    // The list is rebuilt for each chunk, so changes to Directives or the Use flags made by a hook
    // apply to the next chunk.
    for (const std::string& directive : Directives) directives.push_back(Words(directive));
    if (UseSetTerm) directives.push_back({"SET", "TERM"});
    if (UseCommit)
        directives.insert(directives.end(), {{"COMMIT", "WORK"}, {"COMMIT", "RETAIN"}, {"COMMIT"}});
    // Sorting is stable, so among directives with the same word count the user's Directives are
    // tried first, in their own order.
    std::stable_sort(directives.begin(), directives.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });

    for (const std::vector<std::string>& words : directives) {
        const std::optional<std::string> argument = MatchDirective(chunk.stripped, words);
        if (!argument) continue;
        std::string name;
        for (const std::string& word : words) name += (name.empty() ? "" : " ") + word;
        // The name is checked, not the list entry it came from, so a user directive spelled like
        // COMMIT or SET TERM is still handled as the built-in one while its flag is on.
        if (UseCommit && (name == "COMMIT" || name == "COMMIT WORK" || name == "COMMIT RETAIN"))
            ExecuteCommit();
        else if (UseSetTerm && name == "SET TERM")
            parser.SetTerminator(*argument);
        else
            ExecuteDirective(name, *argument, aborted_);
        return;
    }
    // A chunk that matched no directive goes to ExecuteStatement, with its comments or without
    // them as CommentsInSQL says.
    ExecuteStatement(CommentsInSQL ? chunk.text : chunk.stripped);
}

}  // namespace localdb
