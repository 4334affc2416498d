/*
 * Turns JSON text into ordered values with a nesting limit, and reads values leniently as
 * integers, floating point, texts and Booleans. ParseJSON runs the library's SAX parser over a
 * builder subclass that counts open containers, and turns library exceptions into EJSONParser
 * without their bracketed prefix. The JSONAs* readers switch on the value's kind, send texts
 * through from_chars helpers and floating point through a range-checked rounding step, and throw
 * opf::EConvertError. The Get* readers convert a member only when it has the expected kind, and
 * otherwise return the fallback.
 */
#include "server/web/jsonutil.h"
#include "opf/text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "server/web/serverexceptions.h"

namespace server {

namespace {

// Only space, tab, CR and LF count as blank, and an empty view is blank, so ParseJSON returns
// nullopt for it instead of a parse error.
bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

/// nlohmann prefixes its messages with "[json.exception.<kind>.<id>] ".
std::string StripPrefix(const std::string& message) {
    if (!message.empty() && message.front() == '[') {
        const auto end = message.find("] ");
        if (end != std::string::npos) return message.substr(end + 2);
    }
    return message;
}

[[noreturn]] void CannotConvert(const Json& value, const char* target) {
    throw opf::EConvertError(std::string("Cannot convert data from ") + JSONKindName(value) +
                             " value to " + target);
}

[[noreturn]] void OutOfRange(const Json& value, const char* target) {
    throw opf::EConvertError("Value " + JSONText(value) + " is out of range for " + target);
}

std::int64_t TextToInt64(const Json& value) {
    const std::string text(opf::TrimBlanks(value.get_ref<const std::string&>()));
    std::int64_t result = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars refuses a leading '+', so one is skipped: " +42 " reads 42. "4.0" stops at
    // '.', which leaves p short of end, and a value past the int64 range gives
    // result_out_of_range; both are refused, quoting the untrimmed text.
    if (begin != end && *begin == '+') ++begin;
    auto [p, ec] = std::from_chars(begin, end, result);
    if (begin == end || ec != std::errc() || p != end) {
        throw opf::EConvertError("\"" + value.get_ref<const std::string&>() +
                                 "\" is not a valid integer");
    }
    return result;
}

double TextToFloat(const Json& value) {
    const std::string text(opf::TrimBlanks(value.get_ref<const std::string&>()));
    double result = 0;
    // from_chars also accepts "inf" and "nan", which the isfinite test then refuses, and "1e400"
    // fails with result_out_of_range. No '+' is skipped here, so "+1.5" is refused.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() ||
        !std::isfinite(result)) {
        throw opf::EConvertError("\"" + value.get_ref<const std::string&>() +
                                 "\" is not a valid number");
    }
    return result;
}

std::int64_t FloatToInt64(const Json& value, double number) {
    // 2^63 is exactly representable; everything at or above it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(number)) OutOfRange(value, "an integer");
    // Rounds in the current rounding mode, by default to nearest with halves to even: 2.5 gives 2
    // and 3.5 gives 4.
    const double rounded = std::nearbyint(number);
    // The accepted range is [-2^63, 2^63), so -2^63 itself fits. 9.3e18 is refused before the
    // cast, where an out-of-range conversion would be undefined.
    if (rounded >= kLimit || rounded < -kLimit) OutOfRange(value, "an integer");
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

namespace {

/// The library's own tree builder, refusing a container inside
/// kMaxJSONDepth others. A callback parser could do the same, but costs a
/// call per value and keeps bookkeeping of its own for every container: a
/// year's marks are read noticeably slower through it.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    // The second argument makes the base throw library exceptions on errors, which ParseJSON then
    // rewraps.
    explicit DepthLimitedBuilder(Json& result) : Base(result, true) {}

    // sax_parse is a template over the handler's type, so these functions hide the base's rather
    // than override them, and they are still the ones called.
    bool start_object(std::size_t elements) {
        Enter();
        return Base::start_object(elements);
    }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool start_array(std::size_t elements) {
        Enter();
        return Base::start_array(elements);
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }

private:
    // With kMaxJSONDepth at 256, 256 nested containers are accepted. Opening the 257th finds
    // depth_ already at 256 and throws. EJSONParser is not a library exception, so it passes
    // ParseJSON's catch unchanged.
    void Enter() {
        // Counts the containers around the one that opens.
        if (depth_ >= kMaxJSONDepth) throw EJSONParser("JSON nesting is too deep");
        ++depth_;
    }
    int depth_ = 0;
};

}  // namespace

// The builder fills result in place. Non-blank text after the one value is a parse error.
std::optional<Json> ParseJSON(std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    Json result;
    DepthLimitedBuilder builder(result);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& error) {
        throw EJSONParser(StripPrefix(error.what()));
    }
    return result;
}

std::string JSONText(const Json& value) {
    // Indent -1 gives compact output, and false keeps non-ASCII characters as UTF-8. replace
    // writes U+FFFD for invalid UTF-8 instead of throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string JSONText(const std::optional<Json>& value) { return value ? JSONText(*value) : ""; }

const char* JSONKindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "Null";
        case Json::value_t::boolean: return "Boolean";
        case Json::value_t::string: return "String";
        case Json::value_t::array: return "Array";
        case Json::value_t::object: return "Object";
        default: return "Number";
    }
}

const Json* FindMember(const Json& value, std::string_view name) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(name);
    return it == value.end() ? nullptr : &*it;
}

const Json& JSONMember(const Json& value, std::string_view name) {
    const Json* member = FindMember(value, name);
    if (member == nullptr) throw EJSON("Unknown object member: \"" + std::string(name) + "\"");
    return *member;
}

std::int64_t JSONAsInt64(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_integer: return value.get<std::int64_t>();
        case Json::value_t::number_unsigned: {
            const auto number = value.get<std::uint64_t>();
            // 18446744073709551615 is refused here instead of wrapping to -1.
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                OutOfRange(value, "an integer");
            }
            return static_cast<std::int64_t>(number);
        }
        case Json::value_t::number_float: return FloatToInt64(value, value.get<double>());
        case Json::value_t::boolean: return value.get<bool>() ? 1 : 0;
        case Json::value_t::string: return TextToInt64(value);
        // CannotConvert never returns, so no return is needed after the switch; Null, arrays and
        // objects end here.
        default: CannotConvert(value, "an integer");
    }
}

std::int32_t JSONAsInt32(const Json& value) {
    // All of JSONAsInt64's conversions apply first: the text "3000000000" reads as 3000000000 and
    // is then refused as outside the 32-bit range.
    const std::int64_t number = JSONAsInt64(value);
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        OutOfRange(value, "a 32-bit integer");
    }
    return static_cast<std::int32_t>(number);
}

double JSONAsFloat(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return value.get<double>();
        case Json::value_t::boolean: return value.get<bool>() ? 1 : 0;
        case Json::value_t::string: return TextToFloat(value);
        default: CannotConvert(value, "a number");
    }
}

std::string JSONAsString(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string: return value.get<std::string>();
        case Json::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return JSONText(value);
        default: CannotConvert(value, "a text");
    }
}

bool JSONAsBoolean(const Json& value) {
    switch (value.type()) {
        case Json::value_t::boolean: return value.get<bool>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return value.get<double>() != 0;
        case Json::value_t::string: {
            // Case and surrounding blanks are ignored, so " TRUE " is true. Any other text must
            // read as a finite number: "0.0" is false, "2" is true, and "yes" throws "not a valid
            // number".
            const std::string text =
                opf::AsciiLowerCase(std::string(opf::TrimBlanks(value.get<std::string>())));
            if (text == "true") return true;
            if (text == "false") return false;
            return TextToFloat(value) != 0;
        }
        default: CannotConvert(value, "a Boolean");
    }
}

std::int32_t GetInt32(const Json& object, std::string_view name, std::int32_t fallback) {
    const Json* member = FindMember(object, name);
    // Only a JSON number is converted. The text "5" gives the fallback, 2.5 gives 2, and a number
    // outside the 32-bit range throws instead of falling back.
    return member != nullptr && member->is_number() ? JSONAsInt32(*member) : fallback;
}

std::string GetString(const Json& object, std::string_view name, const std::string& fallback) {
    const Json* member = FindMember(object, name);
    return member != nullptr && member->is_string() ? member->get<std::string>() : fallback;
}

bool GetBoolean(const Json& object, std::string_view name, bool fallback) {
    const Json* member = FindMember(object, name);
    return member != nullptr && member->is_boolean() ? member->get<bool>() : fallback;
}

}  // namespace server
