#pragma once
// Checks on the records a read gets from the website: a record whose ID or
// reference is unusable must end the read with a clear message, never be
// dropped in silence or turned into an object the website does not have.

#include <cstdint>
#include <string>
#include <string_view>

#include "server/web/jsonfwd.h"

namespace server {

/// Throws model::EScorelon "De website gaf een ongeldig record in
/// \"<resource>\" (ID <id>): <reason>", the ID being the record's "ID"
/// member as the website sent it ("onbekend" when it has none).
[[noreturn]] void RaiseBadRecord(std::string_view resource, const Json& record,
                                 const std::string& reason);

/// The member as an ID: a whole positive number, sent as a JSON number or
/// as a text of decimal digits, in the 64-bit range. Anything else (missing,
/// null, true or false, a fraction, another text, 0 or less) throws through
/// RaiseBadRecord with the member's name and value.
std::int64_t RecordID(const Json& record, std::string_view resource, std::string_view member);

/// The member as a whole number in the 32-bit range when the record holds it
/// as a JSON number; `fallback` when it is missing. A member of another type
/// or out of range throws through RaiseBadRecord.
std::int32_t OptionalRecordInt32(const Json& record, std::string_view resource,
                                 std::string_view member, std::int32_t fallback);

}  // namespace server
