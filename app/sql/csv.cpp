/*
 * Turns a row of text fields into one CSV line: each field is quoted only when it needs it, and
 * the fields are joined with ";".
 */
#include "app/sql/csv.h"

namespace app {

std::string CsvField(const std::string& value) {
    if (value.find_first_of(";\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (const char c : value) {
        // Each quote is doubled, so a"b is written as "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ';';
        line += CsvField(fields[i]);
    }
    line += '\n';
    return line;
}

}  // namespace app
