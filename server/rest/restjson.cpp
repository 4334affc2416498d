/*
 * Converts between JSON records and opf object properties, driven by TJSONField entries that each
 * name a member, a property, and separate read and write kinds. ReadJSONFields walks the fields,
 * turns each member into an opf::Value through ReadValue and sets it on the object; the OID field
 * sets the OID instead. WriteJSONFields does the reverse through WriteValue, filtered by verb and
 * by the skip flags. Optional members fall back to the field's fallback or to the kind's zero,
 * while required members must be present and convert. The remaining functions read single typed
 * members, convert fixed-point and date values, look up enumeration names and parse item IDs.
 */
#include "server/rest/restjson.h"
#include "opf/text.h"

#include <charconv>

#include "model/util/wautils.h"
#include "opf/object.h"
#include "server/rest/restmapping.h"
#include "server/web/serverexceptions.h"
#include "server/web/ulvowebclient.h"

namespace server {

namespace {

bool IsNumber(const Json* member) { return member && member->is_number(); }

// Throws instead of returning null, so every caller can use the reference directly.
const opf::PropertyInfo& PropertyOf(const opf::Object& object, std::string_view property) {
    const opf::PropertyInfo* info = object.GetClassInfo().FindProperty(property);
    if (!info) {
        throw opf::Exception("Unknown property \"" + std::string(property) + "\" of " +
                             object.ClassName());
    }
    return *info;
}

// The value of a read: the member's when it is present and of the kind's JSON
// type, the fallback (or the kind's zero) otherwise; required members must
// be present and convert.
opf::Value ReadValue(const Json& json, const opf::Object& object, const TJSONField& field) {
    const Json* member = FindMember(json, field.member);
    // JSONMember is called only for its throw, so the later *member dereferences on required paths
    // are reached only when the member is present.
    if (field.required && !member)
        JSONMember(json, field.member);  // throws the missing-member error
    const Json& fallback = field.fallback;
    switch (field.read) {
        case jkText:
            // A required text member goes through JSONAsString even when it is not a JSON string.
            // An optional one is used only when it is a string.
            if (field.required) return JSONAsString(*member);
            if (member && member->is_string()) return member->get<std::string>();
            return fallback.is_string() ? fallback.get<std::string>() : std::string();
        case jkInteger:
            if (field.required) return JSONAsInt64(*member);
            if (IsNumber(member)) return JSONAsInt64(*member);
            return fallback.is_number() ? JSONAsInt64(fallback) : std::int64_t{0};
        case jkEnumOrdinal: {
            // The valid range comes from the property's enumNames. With three names, ordinals 0 to
            // 2 pass and 3 throws. An ordinal taken from the fallback is range-checked as well.
            const auto count =
                static_cast<std::int64_t>(PropertyOf(object, field.property).enumNames.size());
            std::int64_t ordinal = fallback.is_number() ? JSONAsInt64(fallback) : 0;
            if (field.required || IsNumber(member)) ordinal = JSONAsInt64(*member);
            if (ordinal < 0 || ordinal >= count) {
                throw opf::EConvertError(std::to_string(ordinal) + " is not a value of " +
                                         field.property);
            }
            return ordinal;
        }
        case jkFloat:
            if (field.required) return JSONAsFloat(*member);
            if (IsNumber(member)) return JSONAsFloat(*member);
            return fallback.is_number() ? JSONAsFloat(fallback) : 0.0;
        case jkBoolean:
            // A JSON boolean is taken whether or not the field is required. Only a required member
            // of another type goes through JSONAsBoolean.
            if (member && member->is_boolean()) return member->get<bool>();
            if (field.required) return JSONAsBoolean(*member);
            return fallback.is_boolean() && fallback.get<bool>();
        case jkFixed:
            if (field.required) return opf::Fixed::FromDouble(JSONAsFloat(*member));
            if (IsNumber(member)) return opf::Fixed::FromDouble(JSONAsFloat(*member));
            return fallback.is_number() ? opf::Fixed::FromDouble(JSONAsFloat(fallback))
                                        : opf::Fixed();
        // The date kinds ignore required and fallback. A missing or non-text member gives the
        // conversion of an empty text (ISO), a default DateTime (web), or DateTime(0.0) (number).
        case jkDateISO:
            return model::ISOToDateTime(member && member->is_string() ? member->get<std::string>()
                                                                      : std::string());
        case jkDateWeb:
            return member && member->is_string() ? WebStrToDateTime(member->get<std::string>())
                                                 : opf::DateTime();
        case jkDateNumber: return opf::DateTime(IsNumber(member) ? JSONAsFloat(*member) : 0.0);
        case jkEnumName: {
            const auto& names = PropertyOf(object, field.property).enumNames;
            int index =
                member && member->is_string() ? EnumIndexOf(names, member->get<std::string>()) : -1;
            // A required name that matches none of the names throws. An optional one tries the
            // fallback as a name, then as an ordinal, and otherwise ends at 0. Matching uses
            // EnumIndexOf, so case does not matter.
            if (index < 0 && field.required) {
                throw opf::EConvertError("\"" + JSONAsString(*member) + "\" is not a value of " +
                                         field.property);
            }
            if (index < 0 && fallback.is_string())
                index = EnumIndexOf(names, fallback.get<std::string>());
            if (index < 0 && fallback.is_number()) index = static_cast<int>(JSONAsInt64(fallback));
            return std::int64_t{index < 0 ? 0 : index};
        }
        default:
            throw ERESTMapping("Member \"" + field.member + "\" cannot be read into " +
                               field.property);
    }
}

// The property must hold a non-null object reference. Its OID is sent as a number, so an OID that
// is not a plain integer throws from ParseItemID.
std::int64_t ObjectIDOf(const opf::Object& object, const TJSONField& field) {
    const opf::Value value = object.GetPropValue(field.property);
    const opf::Object* const* target = std::get_if<opf::Object*>(&value);
    if (!target || !*target) {
        throw ERESTMapping(object.ClassName() + "." + field.property + " is not set: \"" +
                           field.member + "\" cannot be sent");
    }
    return ParseItemID((*target)->OID());
}

Json WriteValue(const opf::Object& object, const TJSONField& field, std::int64_t scorelonId) {
    // The two special property names are handled before any property lookup. The book ID comes
    // from the caller, not the object. The OID is sent as text or as a parsed number, depending on
    // the write kind.
    if (field.property == kScorelonIDAttribute) return scorelonId;
    if (field.property == kOIDAttribute) {
        if (field.write == jkText || field.write == jkObjectIDText) return object.OID();
        return ParseItemID(object.OID());
    }
    switch (field.write) {
        case jkObjectID: return ObjectIDOf(object, field);
        case jkObjectIDText: return std::to_string(ObjectIDOf(object, field));
        default: break;
    }
    const opf::PropertyInfo& info = PropertyOf(object, field.property);
    // Each case converts the value with opf::ConvertValue to the requested kind, and std::get
    // takes that kind's alternative.
    const opf::Value value = info.get(object);
    switch (field.write) {
        case jkText: return opf::ValueToText(value);
        case jkInteger:
        case jkEnumOrdinal:
            return std::get<std::int64_t>(opf::ConvertValue(value, opf::PropKind::Integer));
        case jkFloat: return std::get<double>(opf::ConvertValue(value, opf::PropKind::Float));
        case jkBoolean: return std::get<bool>(opf::ConvertValue(value, opf::PropKind::Boolean));
        case jkFixed:
            return FixedToJSON(
                std::get<opf::Fixed>(opf::ConvertValue(value, opf::PropKind::Fixed)));
        case jkDateISO:
        case jkDateWeb:
            // Both date kinds write ISO text, which is why Field gives a jkDateWeb field jkDateISO
            // as its write kind.
            return model::DateTimeToISO(
                std::get<opf::DateTime>(opf::ConvertValue(value, opf::PropKind::DateTime)));
        case jkDateNumber:
            return DateToJSONNumber(
                std::get<opf::DateTime>(opf::ConvertValue(value, opf::PropKind::DateTime)));
        case jkEnumName: {
            const std::int64_t ordinal =
                std::get<std::int64_t>(opf::ConvertValue(value, opf::PropKind::Enum));
            // The ordinal must index enumNames. With two names, 2 throws EConvertError instead of
            // being sent.
            if (ordinal < 0 || ordinal >= static_cast<std::int64_t>(info.enumNames.size())) {
                throw opf::EConvertError(std::to_string(ordinal) + " is not a value of " +
                                         field.property);
            }
            return info.enumNames[static_cast<std::size_t>(ordinal)];
        }
        default:
            throw ERESTMapping("Member \"" + field.member + "\" cannot be written from " +
                               field.property);
    }
}

// whenPositive decides when both flags are set. A non-number counts as 0, so it is skipped under
// either flag. Example: under whenPositive 0.5 is written and -1 is skipped; under whenNotZero -1
// is written.
bool Skipped(const Json& value, const TJSONField& field) {
    if (!field.whenPositive && !field.whenNotZero) return false;
    const double number = value.is_number() ? value.get<double>() : 0.0;
    return field.whenPositive ? !(number > 0) : number == 0;
}

}  // namespace

TJSONField Field(std::string member, std::string_view property, TJSONKind kind) {
    TJSONField field = ReadField(std::move(member), property, kind);
    // Reads and writes the same kind, except that a web date is written back as an ISO date.
    field.write = kind == jkDateWeb ? jkDateISO : kind;
    return field;
}

TJSONField ReadField(std::string member, std::string_view property, TJSONKind kind) {
    // Sets only the read kind; the write kind keeps the field's default.
    TJSONField field;
    field.member = std::move(member);
    field.property = std::string(property);
    field.read = kind;
    return field;
}

TJSONField WriteField(std::string member, std::string_view property, TJSONKind kind) {
    // Sets only the write kind; the read kind keeps the field's default.
    TJSONField field;
    field.member = std::move(member);
    field.property = std::string(property);
    field.write = kind;
    return field;
}

void ReadJSONFields(const Json& json, opf::Object& object, const TJSONFields& fields) {
    for (const TJSONField& field : fields) {
        if (field.read == jkNone) continue;
        const opf::Value value = ReadValue(json, object, field);
        // The OID field is stored through SetOID as the value's text, not set as a property.
        if (field.property == kOIDAttribute) {
            object.SetOID(opf::ValueToText(value));
            continue;
        }
        object.SetPropValue(field.property, value);
        // The integer is read back after setting. If it differs from what was set, the number did
        // not fit the property, and the read fails instead of keeping a changed value.
        if (field.read == jkInteger && object.GetPropValue(field.property) != value) {
            throw opf::EConvertError("\"" + opf::ValueToText(value) + "\" is out of the range of " +
                                     object.ClassName() + "." + field.property);
        }
    }
}

void WriteJSONFields(const opf::Object& object, Json& json, const TJSONFields& fields,
                     TRESTVerb verb, std::int64_t scorelonId) {
    for (const TJSONField& field : fields) {
        if (field.write == jkNone) continue;
        if (field.createOnly && verb != rvPost) continue;
        if (field.updateOnly && verb != rvPut) continue;
        Json value = WriteValue(object, field, scorelonId);
        // Skipping is decided on the converted JSON value, so the flags test what would actually
        // be sent.
        if (Skipped(value, field)) continue;
        // Assigning by member name replaces any earlier value, so a later field with the same
        // member wins.
        json[field.member] = std::move(value);
    }
}

std::int64_t GetInt64(const Json& object, std::string_view name, std::int64_t fallback) {
    const Json* member = FindMember(object, name);
    // A member that is present but not a number counts as absent and gives the fallback.
    // RequiredInt64 instead throws through JSONMember and JSONAsInt64.
    return IsNumber(member) ? JSONAsInt64(*member) : fallback;
}

std::int64_t RequiredInt64(const Json& object, std::string_view name) {
    return JSONAsInt64(JSONMember(object, name));
}

double GetFloat(const Json& object, std::string_view name, double fallback) {
    const Json* member = FindMember(object, name);
    return IsNumber(member) ? JSONAsFloat(*member) : fallback;
}

opf::Fixed GetFixed(const Json& object, std::string_view name, opf::Fixed fallback) {
    const Json* member = FindMember(object, name);
    return IsNumber(member) ? opf::Fixed::FromDouble(JSONAsFloat(*member)) : fallback;
}

Json FixedToJSON(opf::Fixed value) { return value.ToDouble(); }

opf::DateTime GetISODate(const Json& object, std::string_view name) {
    const Json* member = FindMember(object, name);
    return model::ISOToDateTime(member && member->is_string() ? member->get<std::string>()
                                                              : std::string());
}

opf::DateTime GetWebDate(const Json& object, std::string_view name) {
    const Json* member = FindMember(object, name);
    return member && member->is_string() ? WebStrToDateTime(member->get<std::string>())
                                         : opf::DateTime();
}

Json DateToJSONNumber(opf::DateTime value) { return value.Days(); }

int EnumIndexOf(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Comparison uses SameText, so a name in different case finds the same index. The first
        // match wins, and -1 means no match.
        if (opf::SameText(names[i], name)) return static_cast<int>(i);
    }
    return -1;
}

const std::vector<std::string>& EnumNames(const opf::Object& object, std::string_view property) {
    const opf::PropertyInfo& info = PropertyOf(object, property);
    if (info.kind != opf::PropKind::Enum) {
        throw opf::Exception("Property \"" + std::string(property) + "\" of " + object.ClassName() +
                             " is no enumeration");
    }
    return info.enumNames;
}

// Accepts an optional leading '-' followed by digits and nothing else. Examples: "42" gives 42 and
// "-7" gives -7, while "", "-", "+5", " 5" and "12a" all throw EConvertError.
std::int64_t ParseItemID(const std::string& text) {
    std::int64_t id = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* digits = begin != end && *begin == '-' ? begin + 1 : begin;
    const auto [stop, error] = std::from_chars(begin, end, id);
    // A number beyond the int64 range makes from_chars report an error, so it throws too.
    if (digits == end || *digits < '0' || *digits > '9' || error != std::errc() || stop != end) {
        throw opf::EConvertError("\"" + text + "\" is not a valid integer");
    }
    return id;
}

}  // namespace server
