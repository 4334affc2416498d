/*
 * Checks IDs and numbers in website records before a read uses them. WholeNumber accepts integers,
 * unsigned numbers, floats and decimal texts as one signed 64-bit whole number. RecordID and
 * OptionalRecordInt32 add their own rules on top of it. Every failure goes through RaiseBadRecord,
 * which throws.
 */
#include "server/visitors/recordcheck.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "model/scorelon.h"
#include "server/web/jsonutil.h"

namespace server {

namespace {

std::string Quoted(std::string_view member) { return "\"" + std::string(member) + "\""; }

// The whole number a JSON value stands for, when it is one.
bool WholeNumber(const Json& value, std::int64_t& number) {
    switch (value.type()) {
        case Json::value_t::number_integer: number = value.get<std::int64_t>(); return true;
        case Json::value_t::number_unsigned: {
            const auto unsigned_number = value.get<std::uint64_t>();
            // An unsigned value above the int64 maximum, such as 9223372036854775808, is refused
            // instead of wrapping to a negative number.
            if (unsigned_number >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return false;
            number = static_cast<std::int64_t>(unsigned_number);
            return true;
        }
        case Json::value_t::number_float: {
            // 2^63 itself does not fit: the bound is exclusive.
            const double real = value.get<double>();
            // A float counts only when it is whole: 42.0 gives 42, while 42.5, NaN or infinity are
            // refused. The lower bound, -2^63, is exact as a double, so it stays inclusive.
            if (!std::isfinite(real) || real != std::floor(real) || real < -9.2233720368547758e18 ||
                real >= 9.2233720368547758e18)
                return false;
            number = static_cast<std::int64_t>(real);
            return true;
        }
        case Json::value_t::string: {
            const std::string& text = value.get_ref<const std::string&>();
            // Empty text is refused before from_chars sees it.
            if (text.empty()) return false;
            const char* end = text.data() + text.size();
            const auto [stop, ec] = std::from_chars(text.data(), end, number);
            // stop == end refuses trailing characters: "12" gives 12, but "12a" or " 12" fails.
            // "-5" parses here and is refused later by RecordID.
            return ec == std::errc() && stop == end && text.front() != '+';
        }
        default: return false;
    }
}

}  // namespace

void RaiseBadRecord(std::string_view resource, const Json& record, const std::string& reason) {
    const Json* id = FindMember(record, "ID");
    // Without an "ID" member the message says "onbekend".
    const std::string idText = id ? JSONText(*id) : std::string("onbekend");
    model::RaiseScorelonError("De website gaf een ongeldig record in \"" + std::string(resource) +
                              "\" (ID " + idText + "): " + reason);
}

std::int64_t RecordID(const Json& record, std::string_view resource, std::string_view member) {
    const Json* value = FindMember(record, member);
    if (!value) RaiseBadRecord(resource, record, Quoted(member) + " ontbreekt.");
    std::int64_t id = 0;
    // The checks run in order: missing, then not whole, then not positive. Each raises its own
    // reason, and RaiseBadRecord never returns.
    if (!WholeNumber(*value, id)) {
        RaiseBadRecord(resource, record,
                       Quoted(member) + " is geen geheel getal: " + JSONText(*value) + ".");
    }
    if (id <= 0) {
        RaiseBadRecord(resource, record,
                       Quoted(member) + " is geen geldig ID: " + std::to_string(id) + ".");
    }
    return id;
}

std::int32_t OptionalRecordInt32(const Json& record, std::string_view resource,
                                 std::string_view member, std::int32_t fallback) {
    const Json* value = FindMember(record, member);
    if (!value) return fallback;
    std::int64_t number = 0;
    // is_number comes first, so a text "5", which RecordID would take, is refused here. A number
    // such as 3000000000 fails the 32-bit range check.
    if (!value->is_number() || !WholeNumber(*value, number) ||
        number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        RaiseBadRecord(resource, record,
                       Quoted(member) + " is geen bruikbaar getal: " + JSONText(*value) + ".");
    }
    return static_cast<std::int32_t>(number);
}

}  // namespace server
