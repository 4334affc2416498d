#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "opf/datetime.h"
#include "opf/fixed.h"
#include "server/web/jsonutil.h"

namespace opf {
class Object;
}

namespace server {

/// The kind of REST call an update visitor makes for an object.
enum class TRESTVerb { rvNone, rvPost, rvPut, rvDelete };
using enum TRESTVerb;

/// How a JSON member and a property value convert into each other.
enum class TJSONKind {
    jkNone,          ///< not read (or not written)
    jkText,          ///< a text
    jkInteger,       ///< a whole number
    jkFloat,         ///< a number
    jkBoolean,       ///< true or false
    jkFixed,         ///< a number: the four-decimal value divided by 10000
    jkDateISO,       ///< text "yyyy-mm-dd hh:nn:ss": DateTimeToISO, ISOToDateTime
    jkDateWeb,       ///< text read with WebStrToDateTime (written as jkDateISO)
    jkDateNumber,    ///< a number: days since 30 December 1899, time as fraction
    jkEnumName,      ///< text: the value name of the enumeration
    jkEnumOrdinal,   ///< a number: the ordinal of the enumeration
    jkObjectID,      ///< written only: the referenced object's OID as a number
    jkObjectIDText,  ///< written only: the referenced object's OID as a text
};
using enum TJSONKind;

/// Property name standing for the object's OID in a field table.
inline constexpr std::string_view kOIDAttribute = "OID";
/// Property name standing for the current grade book's ID (written only).
inline constexpr std::string_view kScorelonIDAttribute = "#ScorelonID";

/// One member of a mapping's field table. Built with Field, ReadField or
/// WriteField and the modifiers below:
///   Field("Maximum", "Maximum", jkFixed)
///   ReadField("Rowheight", "RowHeight", jkInteger).Default(20)
///   WriteField("ScorelonID", kScorelonIDAttribute, jkInteger).CreateOnly()
struct TJSONField {
    std::string member;
    std::string property;
    TJSONKind read = jkNone;
    TJSONKind write = jkNone;
    bool required = false;
    bool createOnly = false;
    bool updateOnly = false;
    bool whenPositive = false;
    bool whenNotZero = false;
    /// The value a read takes when the member is missing or of another JSON
    /// type; null means the kind's own zero (empty text, 0, false, the zero
    /// date, the first enumeration value).
    Json fallback;

    /// Read: the member must be present (a number may come as a text that
    /// holds one); a missing one throws EJSON, a wrong one EConvertError.
    TJSONField& Required() {
        required = true;
        return *this;
    }
    TJSONField& Default(Json value) {
        fallback = std::move(value);
        return *this;
    }
    /// Written only in a POST, or only in a PUT.
    TJSONField& CreateOnly() {
        createOnly = true;
        return *this;
    }
    TJSONField& UpdateOnly() {
        updateOnly = true;
        return *this;
    }
    /// Written only when the number is greater than 0, or not 0.
    TJSONField& WhenPositive() {
        whenPositive = true;
        return *this;
    }
    TJSONField& WhenNotZero() {
        whenNotZero = true;
        return *this;
    }
    /// Another kind for the write than for the read ("PublicatieDatum" is read
    /// as jkDateWeb text and written as jkDateNumber).
    TJSONField& WriteAs(TJSONKind kind) {
        write = kind;
        return *this;
    }
};
using TJSONFields = std::vector<TJSONField>;

/// Read and written with the same kind (jkDateWeb is written as jkDateISO).
TJSONField Field(std::string member, std::string_view property, TJSONKind kind);
TJSONField ReadField(std::string member, std::string_view property, TJSONKind kind);
TJSONField WriteField(std::string member, std::string_view property, TJSONKind kind);

/// Sets the properties of the table's readable fields from the object, in
/// table order, through the setters (so a clean object becomes changed:
/// the caller sets the final state). Throws EJSON for a missing required
/// member, opf::EConvertError for a value that does not convert and
/// opf::Exception for a property the class does not have.
void ReadJSONFields(const Json& json, opf::Object& object, const TJSONFields& fields);

/// Adds the table's writable fields for the verb, in table order, after the
/// members the JSON object already has. `scorelonId` is the value of
/// kScorelonIDAttribute. Throws ERESTMapping for a reference that is not
/// set and opf::EConvertError for an OID that is not a whole number.
void WriteJSONFields(const opf::Object& object, Json& json, const TJSONFields& fields,
                     TRESTVerb verb, std::int64_t scorelonId);

// Single conversions, for hooks that map a member by hand -----------------

/// The member as a 64-bit number; the fallback when it is missing or no number.
std::int64_t GetInt64(const Json& object, std::string_view name, std::int64_t fallback);
/// The member, present, as a 64-bit number (a text holding one is accepted).
std::int64_t RequiredInt64(const Json& object, std::string_view name);
double GetFloat(const Json& object, std::string_view name, double fallback);
/// Fixed point: the number times 10000, rounded to the nearest unit, exact
/// halves to even; the fallback when the member is missing or no number.
opf::Fixed GetFixed(const Json& object, std::string_view name, opf::Fixed fallback);
/// The value as a JSON number (the value divided by 10000).
Json FixedToJSON(opf::Fixed value);
/// ISOToDateTime of the member's text (missing or no text: the zero date).
opf::DateTime GetISODate(const Json& object, std::string_view name);
/// WebStrToDateTime of the member's text (missing or no text: 0).
opf::DateTime GetWebDate(const Json& object, std::string_view name);
/// The date-time as a number of days (time as fraction).
Json DateToJSONNumber(opf::DateTime value);

/// The position of the name among the value names, ignoring ASCII case; -1
/// when it is not one of them.
int EnumIndexOf(const std::vector<std::string>& names, std::string_view name);
/// The value names of an enumeration property of a class; throws
/// opf::Exception when the class has no such enumeration property.
const std::vector<std::string>& EnumNames(const opf::Object& object, std::string_view property);

/// The text as an ID for an address: an optional "-" and decimal digits
/// only, in the 64-bit range. Throws opf::EConvertError ("\"x\" is not a
/// valid integer") for anything else, the empty text included.
std::int64_t ParseItemID(const std::string& text);

}  // namespace server
