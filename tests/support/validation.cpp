/*
 * Runs the object's IsValid into a fresh ErrorList. Each error becomes a (property, message) pair
 * or a "property: message" line, in the order of the list.
 */
#include "support/validation.h"

#include "opf/errorlist.h"
#include "opf/object.h"

namespace testsupport {

ValidationErrors CollectErrors(const opf::Object& object) {
    opf::ErrorList list;
    object.IsValid(list);
    ValidationErrors errors;
    for (const opf::ObjectError& error : list) errors.emplace_back(error.property, error.message);
    return errors;
}

std::vector<std::string> ErrorLines(const opf::Object& object) {
    std::vector<std::string> lines;
    for (const auto& [property, message] : CollectErrors(object))
        lines.push_back(property + ": " + message);
    return lines;
}

}  // namespace testsupport
