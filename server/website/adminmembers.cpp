/*
 * Reads members of a JSON record by name, each either converting the member, answering a default,
 * or throwing opf::EConvertError. Number64, Text, Flag and DigitsText fall back when the member is
 * absent or of another JSON kind. Value and Value64 only insist that the member exists and leave
 * the conversion, and its failures, to JSONAsInt32 and JSONAsInt64.
 */
#include "server/website/adminmembers.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "model/util/wautils.h"
#include "opf/exceptions.h"
#include "server/web/jsonutil.h"

namespace server::members {

std::int32_t Number(const Json& object, std::string_view name, std::int32_t fallback) {
    return GetInt32(object, name, fallback);
}

std::int64_t Number64(const Json& object, std::string_view name, std::int64_t fallback) {
    const Json* member = FindMember(object, name);
    return member != nullptr && member->is_number() ? JSONAsInt64(*member) : fallback;
}

std::string Text(const Json& object, std::string_view name, const std::string& fallback) {
    return GetString(object, name, fallback);
}

std::int32_t DigitsText(const Json& object, std::string_view name) {
    const Json* member = FindMember(object, name);
    if (member == nullptr || !member->is_string()) return 0;
    const std::string& text = member->get_ref<const std::string&>();
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars accepts a leading '-' but not '+', so a '+' is skipped by hand: "+42" reads
    // as 42.
    if (begin != end && (*begin == '+')) ++begin;
    std::int32_t result = 0;
    const auto [stop, error] = std::from_chars(begin, end, result);
    // An empty text, a lone "+", trailing characters as in "12a", or a value past 32 bits
    // (errc::result_out_of_range) all read as 0, the same as a stored "0".
    if (begin == end || error != std::errc() || stop != end) return 0;
    return result;
}

opf::DateTime ISODate(const Json& object, std::string_view name) {
    // A missing or non-string member reaches ISOToDateTime as the empty text.
    return model::ISOToDateTime(Text(object, name));
}

bool Flag(const Json& object, std::string_view name) {
    const Json* member = FindMember(object, name);
    // Only a real JSON true counts: the string "true" or the number 1 read as false.
    return member != nullptr && member->is_boolean() && member->get<bool>();
}

std::int32_t Value(const Json& object, std::string_view name) {
    const Json* member = FindMember(object, name);
    if (member == nullptr) {
        throw opf::EConvertError("Member \"" + std::string(name) + "\" is missing");
    }
    return JSONAsInt32(*member);
}

std::int64_t Value64(const Json& object, std::string_view name) {
    const Json* member = FindMember(object, name);
    if (member == nullptr) {
        throw opf::EConvertError("Member \"" + std::string(name) + "\" is missing");
    }
    return JSONAsInt64(*member);
}

const Json& AsObject(const Json& element) {
    // Answers the same reference, so this is a check and not a conversion.
    if (!element.is_object()) throw opf::EConvertError("Invalid type cast");
    return element;
}

}  // namespace server::members
