#pragma once

// What an object's validation reports, in forms that compare in one
// expectation.

#include <string>
#include <utility>
#include <vector>

namespace opf {
class Object;
}

namespace testsupport {

/// (property, message) of each error, in the order the validation found them.
using ValidationErrors = std::vector<std::pair<std::string, std::string>>;

/// The errors IsValid reports for the object; empty when it is valid.
ValidationErrors CollectErrors(const opf::Object& object);

/// The same errors as "property: message" lines.
std::vector<std::string> ErrorLines(const opf::Object& object);

}  // namespace testsupport
