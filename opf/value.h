#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "opf/datetime.h"
#include "opf/fixed.h"

namespace opf {

class Object;

/// The kinds of property a class can declare.
enum class PropKind { String, Integer, Float, Fixed, DateTime, Boolean, Enum, Object };

/// The name of a property kind, for logs and messages.
const char* PropKindName(PropKind kind);

/// A property value. Enumerations travel as their ordinal in the integer slot;
/// object references are non-owning pointers (nullptr for none).
using Value =
    std::variant<std::monostate, std::string, std::int64_t, double, Fixed, DateTime, bool, Object*>;

/// The value as text: numbers in decimal with "." as separator, Booleans as
/// "True"/"False", dates in "yyyy-mm-dd hh:nn:ss", objects as their OID, empty
/// for none.
std::string ValueToText(const Value& value);

/// Converts a value to the representation of the given kind. Numbers convert
/// among each other (rounding to nearest), text is parsed. Throws EConvertError
/// when the value cannot be represented; an empty value gives the kind's zero.
Value ConvertValue(const Value& value, PropKind kind);

}  // namespace opf
