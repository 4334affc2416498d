// The member conversions of the REST field tables, both ways.

#include <gtest/gtest.h>

#include <string>

#include "opf/objectlist.h"
#include "server/rest/restjson.h"
#include "server/rest/restmapping.h"
#include "server/web/serverexceptions.h"

namespace {

using namespace server;

// Three values whose ordinals 0, 1 and 2 are what the jkEnumOrdinal cases read and write; ordinal
// 3 is out of range and is refused.
enum class TSoort { sEen, sTwee, sDrie };

// One property of each kind a field table converts: text, 32-bit, 64-bit, fixed point, date, enum,
// boolean and object reference. The fields are public so the write test can set them without going
// through the setters.
class TRecord : public opf::Object {
    OPF_CLASS(TRecord)
public:
    std::string naam;
    std::int32_t aantal = 0;
    std::int64_t groot = 0;
    opf::Fixed bedrag;
    opf::DateTime datum;
    TSoort soort = TSoort::sEen;
    bool actief = false;
    TRecord* ref = nullptr;

    const std::string& Naam() const { return naam; }
    void SetNaam(std::string v) { naam = std::move(v); }
    std::int32_t Aantal() const { return aantal; }
    void SetAantal(std::int32_t v) { aantal = v; }
    std::int64_t Groot() const { return groot; }
    void SetGroot(std::int64_t v) { groot = v; }
    opf::Fixed Bedrag() const { return bedrag; }
    void SetBedrag(opf::Fixed v) { bedrag = v; }
    opf::DateTime Datum() const { return datum; }
    void SetDatum(opf::DateTime v) { datum = v; }
    TSoort Soort() const { return soort; }
    void SetSoort(TSoort v) { soort = v; }
    bool Actief() const { return actief; }
    void SetActief(bool v) { actief = v; }
    TRecord* Ref() const { return ref; }
    void SetRef(TRecord* v) { ref = v; }
};

// The field tables find properties by these registered names through GetPropValue. The enum's name
// list is in ordinal order, so jkEnumName reads "sTwee" as 1 and writes sDrie as "sDrie".
const opf::ClassInfo& TRecord::StaticClassInfo() {
    using C = TRecord;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TRecord", &opf::Object::StaticClassInfo())
            .Prop("Naam", &C::Naam, &C::SetNaam)
            .Prop("Aantal", &C::Aantal, &C::SetAantal)
            .Prop("Groot", &C::Groot, &C::SetGroot)
            .Prop("Bedrag", &C::Bedrag, &C::SetBedrag)
            .Prop("Datum", &C::Datum, &C::SetDatum)
            .Enum("Soort", &C::Soort, &C::SetSoort, {"sEen", "sTwee", "sDrie"})
            .Prop("Actief", &C::Actief, &C::SetActief)
            .Prop("Ref", &C::Ref, &C::SetRef)
            .Build();
    return info;
}

// A moment with a non-zero time part, so the jkDateWeb write is seen to keep the time, while
// jkDateNumber sends only kDay.Days().
const opf::DateTime kDay = opf::DateTime::Encode(2025, 3, 14, 9, 26, 53);

struct ReadCase {
    const char* name;
    TJSONField field;
    Json json;
    // Compared with ValueToText of the property, or with the OID itself when the field targets
    // kOIDAttribute.
    std::string expected;  // the property as text afterwards
};

// A member of the wrong JSON type gives the field's Default: "7" for a plain integer gives 20, but
// a Required integer parses the text to 7. 9007199254740993 is 2^53+1, which a double cannot hold,
// so it must pass as a 64-bit integer. 6.123449 keeps four decimals, 6.1234. "STWEE" matches sTwee
// despite case; the number 1 sent to a name field leaves the default 0.
TEST(RESTJson, MembersReadIntoProperties) {
    const ReadCase cases[] = {
        {"text", ReadField("Naam", "Naam", jkText), Json{{"Naam", "Jan"}}, "Jan"},
        {"text of another type", ReadField("Naam", "Naam", jkText).Default("?"), Json{{"Naam", 5}},
         "?"},
        {"missing number", ReadField("Aantal", "Aantal", jkInteger).Default(20), Json::object(),
         "20"},
        {"number as text", ReadField("Aantal", "Aantal", jkInteger).Default(20),
         Json{{"Aantal", "7"}}, "20"},
        {"required number as text", ReadField("Aantal", "Aantal", jkInteger).Required(),
         Json{{"Aantal", "7"}}, "7"},
        {"64-bit", ReadField("ID", "Groot", jkInteger).Required(), Json{{"ID", 9007199254740993}},
         "9007199254740993"},
        {"fixed point", ReadField("Maximum", "Bedrag", jkFixed), Json{{"Maximum", 7.5}}, "7.5"},
        {"fixed point rounds", ReadField("Maximum", "Bedrag", jkFixed), Json{{"Maximum", 6.123449}},
         "6.1234"},
        {"ISO date", ReadField("D", "Datum", jkDateISO), Json{{"D", "2025-03-14 09:26:53"}},
         "2025-03-14 09:26:53"},
        {"ISO zero date", ReadField("D", "Datum", jkDateISO), Json{{"D", "0000-00-00 00:00:00"}},
         "0000-00-00 00:00:00"},
        {"missing ISO date", ReadField("D", "Datum", jkDateISO), Json::object(),
         "0000-00-00 00:00:00"},
        {"web date", ReadField("D", "Datum", jkDateWeb), Json{{"D", "2025-03-14"}},
         "2025-03-14 00:00:00"},
        {"web date as number", ReadField("D", "Datum", jkDateWeb), Json{{"D", 45000.5}},
         "0000-00-00 00:00:00"},
        {"enum by name", ReadField("S", "Soort", jkEnumName), Json{{"S", "STWEE"}}, "1"},
        {"unknown enum name", ReadField("S", "Soort", jkEnumName).Default("sDrie"),
         Json{{"S", "sVier"}}, "2"},
        {"enum as number", ReadField("S", "Soort", jkEnumName), Json{{"S", 1}}, "0"},
        {"enum ordinal", ReadField("S", "Soort", jkEnumOrdinal), Json{{"S", 2}}, "2"},
        {"boolean", ReadField("B", "Actief", jkBoolean), Json{{"B", true}}, "True"},
        {"OID", ReadField("ID", kOIDAttribute, jkInteger).Required(), Json{{"ID", 42}}, "42"},
    };
    // Each case starts from a fresh record with OID "1", so the OID case shows the read replaced
    // it with "42".
    for (const ReadCase& c : cases) {
        TRecord record;
        record.SetOID("1");
        ReadJSONFields(c.json, record, {c.field});
        const std::string actual = c.field.property == kOIDAttribute
                                       ? record.OID()
                                       : opf::ValueToText(record.GetPropValue(c.field.property));
        EXPECT_EQ(actual, c.expected) << c.name;
    }
}

// A missing Required member raises EJSON naming the JSON member. 3000000000 exceeds the 32-bit
// maximum 2147483647, so it throws instead of wrapping. A slashed date is not ISO, ordinal 3 has
// no name, and an unregistered property fails.
TEST(RESTJson, ReadErrors) {
    TRecord record;
    try {
        ReadJSONFields(Json{{"X", 1}}, record, {ReadField("ID", "Groot", jkInteger).Required()});
        FAIL();
    } catch (const EJSON& error) {
        EXPECT_STREQ(error.what(), "Unknown object member: \"ID\"");
    }
    EXPECT_THROW(
        ReadJSONFields(Json{{"ID", "x"}}, record, {ReadField("ID", "Groot", jkInteger).Required()}),
        opf::EConvertError);
    EXPECT_THROW(
        ReadJSONFields(Json{{"A", 3000000000}}, record, {ReadField("A", "Aantal", jkInteger)}),
        opf::EConvertError)
        << "a 32-bit property does not wrap";
    EXPECT_THROW(
        ReadJSONFields(Json{{"D", "14/03/2025"}}, record, {ReadField("D", "Datum", jkDateISO)}),
        opf::EConvertError);
    EXPECT_THROW(ReadJSONFields(Json{{"S", 3}}, record, {ReadField("S", "Soort", jkEnumOrdinal)}),
                 opf::EConvertError);
    EXPECT_THROW(ReadJSONFields(Json{{"N", "x"}}, record, {ReadField("N", "Onbekend", jkText)}),
                 opf::Exception);
}

// Members come out in table order. Raw 62500 is written as 6.25, so the raw unit is a
// ten-thousandth. rvPost adds the CreateOnly ScorelonID from the last argument (8) and drops the
// UpdateOnly ID. WhenPositive drops Aantal 0, while WhenNotZero keeps Groot 5. The reference is
// sent as the other record's OID, as the number 77 and as the text "77".
TEST(RESTJson, PropertiesWrittenAsMembersInTableOrder) {
    TRecord other;
    other.SetOID("77");
    TRecord record;
    record.SetOID("12");
    record.naam = "Jan";
    record.aantal = 0;
    record.groot = 5;
    record.bedrag = opf::Fixed::FromRaw(62500);
    record.datum = kDay;
    record.soort = TSoort::sDrie;
    record.actief = true;
    record.ref = &other;
    const TJSONFields fields = {
        WriteField("ScorelonID", kScorelonIDAttribute, jkInteger).CreateOnly(),
        Field("Naam", "Naam", jkText),
        Field("Aantal", "Aantal", jkInteger).WhenPositive(),
        Field("Groot", "Groot", jkInteger).WhenNotZero(),
        Field("Bedrag", "Bedrag", jkFixed),
        Field("Datum", "Datum", jkDateWeb),
        Field("DatumGetal", "Datum", jkDateWeb).WriteAs(jkDateNumber),
        Field("Soort", "Soort", jkEnumName),
        Field("SoortGetal", "Soort", jkEnumOrdinal),
        Field("Actief", "Actief", jkBoolean),
        WriteField("RefID", "Ref", jkObjectID),
        WriteField("RefText", "Ref", jkObjectIDText),
        WriteField("ID", kOIDAttribute, jkInteger).UpdateOnly(),
    };
    Json created = Json::object();
    WriteJSONFields(record, created, fields, rvPost, 8);
    EXPECT_EQ(
        created.dump(),
        R"({"ScorelonID":8,"Naam":"Jan","Groot":5,"Bedrag":6.25,"Datum":"2025-03-14 09:26:53",)"
        R"("DatumGetal":)" +
            Json(kDay.Days()).dump() +
            R"(,"Soort":"sDrie","SoortGetal":2,"Actief":true,"RefID":77,"RefText":"77"})");
    // rvPut does the reverse: ScorelonID is left out and ID is the record's OID "12" sent as a
    // number.
    Json updated = Json::object();
    WriteJSONFields(record, updated, fields, rvPut, 8);
    EXPECT_FALSE(updated.contains("ScorelonID"));
    EXPECT_EQ(updated["ID"], 12);

    // A null reference with jkObjectID raises ERESTMapping naming the class, the property and the
    // member, rather than sending an empty ID.
    record.ref = nullptr;
    try {
        Json json = Json::object();
        WriteJSONFields(record, json, {WriteField("RefID", "Ref", jkObjectID)}, rvPost, 8);
        FAIL();
    } catch (const ERESTMapping& error) {
        EXPECT_STREQ(error.what(), "TRecord.Ref is not set: \"RefID\" cannot be sent");
    }
    // An empty OID cannot become the integer ID, so the write throws EConvertError.
    record.SetOID("");
    Json json = Json::object();
    EXPECT_THROW(
        WriteJSONFields(record, json, {WriteField("ID", kOIDAttribute, jkInteger)}, rvPut, 8),
        opf::EConvertError);
}

TEST(RESTJson, FixedPointTravelsExactly) {
    for (const std::int64_t raw : {0LL, 1LL, 75000LL, 62500LL, 99999LL, -12345LL, 9000000LL}) {
        const Json sent = FixedToJSON(opf::Fixed::FromRaw(raw));
        const Json received = Json::parse(sent.dump());
        EXPECT_EQ(GetFixed(Json{{"M", received}}, "M", opf::Fixed()).Raw(), raw) << sent.dump();
    }
}

// Only an optional minus followed by digits within the int64 range is accepted. A leading space, a
// plus sign, a decimal point, trailing letters, a lone minus and INT64_MAX+1 are all refused.
TEST(RESTJson, ItemIDs) {
    EXPECT_EQ(ParseItemID("12"), 12);
    EXPECT_EQ(ParseItemID("-3"), -3);
    EXPECT_EQ(ParseItemID("9223372036854775807"), INT64_MAX);
    for (const char* bad : {"", "-", "12a", " 1", "+1", "1.0", "9223372036854775808"}) {
        EXPECT_THROW(ParseItemID(bad), opf::EConvertError) << bad;
    }
}

// The class starts with one OID map. Mapping Naam a second time replaces its member instead of
// adding a map, which is why there are two maps and the second names "Name". A mapping under a
// resource other than the class's own is refused.
TEST(RESTMappings, ResourcesByClassAndCollection) {
    TRESTMappings mappings;
    mappings.RegisterClass("TRecord", "records", {{"OID", "ID", true}});
    mappings.RegisterMapping("TRecord", "records", "Naam", "Naam");
    mappings.RegisterMapping("TRecord", "records", "Naam", "Name");
    EXPECT_THROW(mappings.RegisterMapping("TRecord", "andere", "Aantal", "Aantal"), ERESTMapping);
    EXPECT_THROW(mappings.RegisterClass("TLeeg", "", {}), ERESTMapping)
        << "an empty resource addresses the REST root";
    ASSERT_EQ(mappings.FindClass("TRecord")->maps.size(), 2u);
    EXPECT_EQ(mappings.FindClass("TRecord")->maps[1].member, "Name");

    // MapsFor looks up an object's maps by its class. A list has none until its class is
    // registered as a collection of TRecord, and registering that twice still keeps one item
    // class.
    TRecord record;
    EXPECT_EQ(mappings.MapsFor(record).resource, "records");
    opf::ObjectList list;
    EXPECT_THROW(mappings.MapsFor(list), ERESTMapping);
    mappings.RegisterCollection("TtiObjectList", "TRecord");
    mappings.RegisterCollection("TtiObjectList", "TRecord");
    EXPECT_EQ(mappings.CollectionItems("TtiObjectList").size(), 1u);
    EXPECT_EQ(mappings.MapsFor(list).className, "TRecord");
    // Once TRecord itself is registered as a collection of an unregistered class, MapsFor on a
    // TRecord throws.
    mappings.RegisterCollection("TRecord", "TOnbekend");
    EXPECT_THROW(mappings.MapsFor(record), ERESTMapping);
}

}  // namespace
