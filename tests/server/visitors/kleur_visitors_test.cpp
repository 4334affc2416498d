// The three code tables on "ScorelonParameter" against the fake website:
// members both ways for colours, absence codes and assessment types, the
// colours' look-up by code, and "SaveAllConfiguratie".

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/configuratie.h"
#include "opf/visitor.h"
#include "server/visitors/afwezigcode_visitors.h"
#include "server/visitors/kleur_visitors.h"
#include "server/visitors/typebeoordeling_visitors.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// One row per code table stored in ScorelonParameter: its ParameterType key, the names of its read
// and save groups, the accessor of its list in the configuration, and a factory for its entries.
struct TableCase {
    const char* key;
    const char* readGroup;
    const char* saveGroup;
    std::function<model::TCodeKleurList&(model::TConfiguratie&)> list;
    /// Adds a plain entry of the table's own class.
    std::function<model::TCodeKleur*(model::TConfiguratie&)> add;
};

// Rows are indexed directly by later tests: 0 is colours, 1 is absence codes, 2 is assessment
// types.
const TableCase kTables[] = {
    {"KLEUR", "ReadKleurList", "SaveKleur",
     [](model::TConfiguratie& c) -> model::TCodeKleurList& { return c.Colors(); },
     [](model::TConfiguratie& c) -> model::TCodeKleur* { return c.Colors().AddNew(false); }},
    {"AFWCO", "ReadAfwezigCodeList", "SaveAfwezigCode",
     [](model::TConfiguratie& c) -> model::TCodeKleurList& { return c.AfwezigCodes(); },
     [](model::TConfiguratie& c) -> model::TCodeKleur* { return c.AfwezigCodes().AddNew(false); }},
    {"TPBEO", "ReadTypeBeoordelingList", "SaveTypeBeoordeling",
     [](model::TConfiguratie& c) -> model::TCodeKleurList& { return c.TypeBeoordelingen(); },
     [](model::TConfiguratie& c) -> model::TCodeKleur* {
         return c.TypeBeoordelingen().AddNew(false);
     }},
};

class CodeTableTest : public testsupport::RESTTest {
protected:
    // All three tables' visitors are registered, along with their groups and SaveAllConfiguratie,
    // so every test can use any table.
    void SetUp() override {
        RESTTest::SetUp();
        server::RegisterKleurVisitors();
        server::RegisterAfwezigCodeVisitors();
        server::RegisterTypeBeoordelingVisitors();
        RegisterGroups({"ReadKleurList", "SaveKleur", "ReadAfwezigCodeList", "SaveAfwezigCode",
                        "ReadTypeBeoordelingList", "SaveTypeBeoordeling", "SaveAllConfiguratie"});
    }

    // Dereferenced without a check: the grade book must hold a configuration.
    model::TConfiguratie& Config() { return *Scorelon().Configuratie(); }

    // Adds an entry of the table's own class in the given state.
    model::TCodeKleur* AddEntry(const TableCase& table, const std::string& oid,
                                opf::TPerObjectState state, const std::string& code,
                                std::int32_t kleur) {
        // Created through the table's own factory so its class matches the list. The description
        // "omschrijving " + code is what the tests compare against.
        model::TCodeKleur* entry = table.add(Config());
        entry->SetOID(oid);
        entry->SetCode(code);
        entry->SetOmschrijving("omschrijving " + code);
        entry->SetKleur(kleur);
        entry->SetObjectState(state);
        return entry;
    }

    // Extra carries the colour. A scorelon of 0 means the fixture's own grade book, so a non-zero
    // value puts the record under another book.
    std::int64_t Seed(const std::string& key, const std::string& code, Json extra,
                      std::int64_t scorelon = 0) {
        return site->AddRecord("ScorelonParameter",
                               Json{{"Code", code},
                                    {"Omschrijving", "omschrijving " + code},
                                    {"Extra", std::move(extra)},
                                    {"ParameterType", key},
                                    {"ScorelonID", scorelon ? scorelon : scorelonId}});
    }

    // Runs the named visitor group on a single object, bypassing the object's own Save.
    void Run(const std::string& group, opf::Object& object) {
        opf::GVisitorManager().Execute(group, object);
    }

    // The JSON bodies the site got, in order.
    std::vector<Json> Bodies() const {
        // Only REST requests with a non-empty body are kept, in the order they were recorded.
        std::vector<Json> bodies;
        for (const auto& request : site->Requests())
            if (request.path.find("/REST/") != std::string::npos && !request.body.empty())
                bodies.push_back(Json::parse(request.body));
        return bodies;
    }
};

class CodeTableKindTest : public CodeTableTest, public testing::WithParamInterface<TableCase> {};

// The entry is followed from create through update to delete, using the same site ID throughout.
TEST_P(CodeTableKindTest, WritesMembersInOrderAndFollowsTheEntryThroughItsStates) {
    const TableCase& table = GetParam();
    // Created with the negative OID "-3" and colour 255; after the save the OID must be the site's
    // ID.
    model::TCodeKleur* entry = AddEntry(table, "-3", opf::posCreate, "A", 255);
    site->ClearRequests();
    Run(table.saveGroup, *entry);

    const std::string id = entry->OID();
    ASSERT_NE(id, "-3");
    EXPECT_EQ(entry->ObjectState(), opf::posClean);
    ASSERT_EQ(Bodies().size(), 1u);
    // The colour goes out as Extra, and ParameterType is the table's key. The expected string also
    // fixes the member order.
    EXPECT_EQ(Bodies()[0].dump(), Json({{"Code", "A"},
                                        {"Omschrijving", "omschrijving A"},
                                        {"Extra", 255},
                                        {"ParameterType", table.key},
                                        {"ScorelonID", scorelonId}})
                                      .dump());
    // Before each write the book is checked, and the table read: an entry
    // with the same code is written over, never made twice.
    const std::string book = "GET scorelon/" + std::to_string(scorelonId) + "?Limit=0";
    const std::string tableRead = "GET ScorelonParameter?ParameterType=" + std::string(table.key) +
                                  "&Scorelon=" + std::to_string(scorelonId) + "&Limit=0";
    EXPECT_EQ(RESTCallsBookFirst(),
              (std::vector<std::string>{book, tableRead, "POST ScorelonParameter"}));

    // The entry, clean after the create, is saved again after two setter calls. A PUT to the same
    // ID is expected, preceded by the book check and the table read.
    entry->SetOmschrijving("anders");
    entry->SetKleur(0);
    site->ClearRequests();
    Run(table.saveGroup, *entry);
    EXPECT_EQ(RESTCallsBookFirst(),
              (std::vector<std::string>{book, tableRead, "PUT ScorelonParameter/" + id}));
    const auto stored = site->FindRecord("ScorelonParameter", std::stoll(id));
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["Omschrijving"], "anders");
    // Colour 0 is stored as Extra 0.
    EXPECT_EQ((*stored)["Extra"], 0);
    EXPECT_EQ((*stored)["ParameterType"], table.key);

    // A delete is expected to need only the book check, with no table read, before the DELETE.
    entry->MarkForDeletion();
    site->ClearRequests();
    Run(table.saveGroup, *entry);
    EXPECT_EQ(RESTCalls(), (std::vector<std::string>{book, "DELETE ScorelonParameter/" + id}));
    EXPECT_EQ(entry->ObjectState(), opf::posDeleted);
    EXPECT_FALSE(site->FindRecord("ScorelonParameter", std::stoll(id)));
}

TEST_P(CodeTableKindTest, ReadsOnlyItsOwnTypeOfTheGradeBookWithMemberConversions) {
    const TableCase& table = GetParam();
    struct ReadCase {
        Json extra;
        std::int32_t kleur;
    };
    // A numeric Extra becomes Kleur unchanged. The string "12" and null both give 0.
    const ReadCase cases[] = {{Json(16711680), 16711680}, {Json("12"), 0}, {Json(nullptr), 0}};
    std::vector<std::int64_t> ids;
    // Codes C0, C1, C2 follow the order of cases, which the checks below rely on.
    for (const ReadCase& c : cases)
        ids.push_back(Seed(table.key, "C" + std::to_string(ids.size()), c.extra));
    // Same key under another grade book (scorelonId + 100): must not be read.
    Seed(table.key, "ANDER", 1, scorelonId + 100);
    // Another table's key under this book: must not be read either.
    Seed(std::string(table.key) == "KLEUR" ? "AFWCO" : "KLEUR", "X", 1);
    // A record holding only ParameterType and ScorelonID; SetRecords then strips Code,
    // Omschrijving and Extra from it so that it reads as empty.
    const std::int64_t bare = site->AddRecord(
        "ScorelonParameter", Json{{"ParameterType", table.key}, {"ScorelonID", scorelonId}});
    site->SetRecords("ScorelonParameter", [&] {
        std::vector<Json> records = site->Records("ScorelonParameter");
        for (Json& record : records)
            if (record["ID"] == bare)
                record.erase("Code"), record.erase("Omschrijving"), record.erase("Extra");
        return records;
    }());

    model::TCodeKleurList& list = table.list(Config());
    site->ClearRequests();
    list.Read();
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{
                               "GET ScorelonParameter?ParameterType=" + std::string(table.key) +
                               "&Scorelon=" + std::to_string(scorelonId) + "&Limit=0"});
    // Four entries are expected: the three cases plus the stripped record. The other book's and
    // the other table's records are left out.
    ASSERT_EQ(list.Count(), 4);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const model::TCodeKleur* entry = list.Items(static_cast<int>(i));
        EXPECT_EQ(entry->OID(), std::to_string(ids[i]));
        EXPECT_EQ(entry->Code(), "C" + std::to_string(i));
        EXPECT_EQ(entry->Omschrijving(), "omschrijving C" + std::to_string(i));
        EXPECT_EQ(entry->Kleur(), cases[i].kleur) << "Extra " << cases[i].extra.dump();
        EXPECT_EQ(entry->ObjectState(), opf::posClean);
        // Each read entry has the list's own item class.
        EXPECT_EQ(&entry->GetClassInfo(), &list.ItemClass());
    }
    const model::TCodeKleur* empty = list.Items(3);
    EXPECT_EQ(empty->Code(), "");
    EXPECT_EQ(empty->Omschrijving(), "");
    EXPECT_EQ(empty->Kleur(), 0);
    EXPECT_EQ(list.ObjectState(), opf::posClean);
}

TEST_P(CodeTableKindTest, GradeBookWithoutIDSendsNoScorelonID) {
    const TableCase& table = GetParam();
    // With the grade book's OID "0", the body is expected to leave ScorelonID out while still
    // sending ParameterType.
    Scorelon().SetOID("0");
    model::TCodeKleur* entry = AddEntry(table, "-1", opf::posCreate, "Z", 1);
    site->ClearRequests();
    Run(table.saveGroup, *entry);
    ASSERT_EQ(Bodies().size(), 1u);
    EXPECT_FALSE(Bodies()[0].contains("ScorelonID"));
    EXPECT_EQ(Bodies()[0]["ParameterType"], table.key);
}

// One instance per table, named after its key.
INSTANTIATE_TEST_SUITE_P(Tables, CodeTableKindTest, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<TableCase>& param) {
                             return std::string(param.param.key);
                         });

TEST_F(CodeTableTest, ColourFoundByCodeKeepsItsOIDAndReadsLandInTheGradeBooksList) {
    // A local clean colour with code "TRIM1" and OID 900. The site holds "trim1" under a different
    // ID, plus "RAPPU".
    model::TCodeKleur* local = AddEntry(kTables[0], "900", opf::posClean, "TRIM1", 5);
    const std::int64_t id = Seed("KLEUR", "trim1", 77);
    const std::int64_t other = Seed("KLEUR", "RAPPU", 88);

    model::TKleurList visited;
    // Reading a standalone colour list leaves it empty; the read entries go into the grade book's
    // own colour list instead.
    visited.Read();
    EXPECT_EQ(visited.Count(), 0) << "colours go to the grade book's own list";
    ASSERT_EQ(Config().Colors().Count(), 2);
    // The local colour is matched by code despite the difference in case. It takes the site's code
    // and colour but keeps OID 900, and RAPPU is appended at index 1.
    EXPECT_EQ(local->OID(), "900");
    EXPECT_EQ(local->Code(), "trim1");
    EXPECT_EQ(local->Kleur(), 77);
    EXPECT_EQ(local->ObjectState(), opf::posClean);
    EXPECT_EQ(Config().Colors().Items(1)->OID(), std::to_string(other));
    EXPECT_NE(std::to_string(id), local->OID());
}

TEST_F(CodeTableTest, AbsenceCodeWithUnknownIDIsAddedBesideOneWithTheSameCode) {
    AddEntry(kTables[1], "900", opf::posClean, "Z", 5);
    // Unlike colours, an absence code is not matched by code. The site's "Z" under an unknown ID
    // is added as a second entry, and the local one keeps colour 5.
    const std::int64_t id = Seed("AFWCO", "Z", 6);
    Config().AfwezigCodes().Read();
    ASSERT_EQ(Config().AfwezigCodes().Count(), 2);
    EXPECT_EQ(Config().AfwezigCodes().Items(0)->Kleur(), 5);
    EXPECT_EQ(Config().AfwezigCodes().Items(1)->OID(), std::to_string(id));
    EXPECT_EQ(Config().AfwezigCodes().Items(1)->Kleur(), 6);
}

TEST_F(CodeTableTest, SaveAllConfiguratieSendsAllDeletesThenUpdatesThenCreates) {
    std::vector<std::string> expected;
    // The outer loop runs over verbs and the inner one over tables, so expected lists all three
    // DELETEs, then all PUTs, then all POSTs. For POST the OID is "-5" and the URL has no ID.
    for (const char* verb : {"DELETE", "PUT", "POST"}) {
        for (const TableCase& table : kTables) {
            const std::string v = verb;
            const std::string oid = v == "POST" ? "-5" : std::to_string(Seed(table.key, v, 1));
            const auto state = v == "DELETE" ? opf::posDelete
                               : v == "PUT"  ? opf::posUpdate
                                             : opf::posCreate;
            AddEntry(table, oid, state, v + table.key, 2);
            expected.push_back(v + " ScorelonParameter" + (v == "POST" ? "" : "/" + oid));
        }
    }
    // The configuration itself is marked posUpdate, yet only the parameter writes are expected.
    Config().SetObjectState(opf::posUpdate);
    site->ClearRequests();
    Config().SaveAllConfiguratie();
    EXPECT_EQ(WriteCalls(), expected) << "the configuration itself is not sent";
    for (const TableCase& table : kTables) {
        model::TCodeKleurList& list = table.list(Config());
        // Items 0, 1 and 2 are the delete, update and create entries in the order they were added.
        // The create's OID must no longer be "-5".
        EXPECT_EQ(list.Items(0)->ObjectState(), opf::posDeleted);
        EXPECT_EQ(list.Items(1)->ObjectState(), opf::posClean);
        EXPECT_EQ(list.Items(2)->ObjectState(), opf::posClean);
        EXPECT_NE(list.Items(2)->OID(), "-5");
    }
}

}  // namespace
