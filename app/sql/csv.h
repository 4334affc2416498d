#pragma once

// The CSV form of a result: fields separated by ";", one line per row.

#include <ostream>
#include <string>
#include <vector>

namespace app {

/// The field as it stands in a CSV line: a field holding ";", a double quote
/// or a line break is put between double quotes, its quotes doubled, so that
/// every reader gets the same columns back; any other field stands as it is.
std::string CsvField(const std::string& value);

/// The fields separated by ";" and ended by a line break.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace app
