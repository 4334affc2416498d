// Broken records in the website's replies: every ID and reference of every
// record type that a read maps, given a wrong JSON type, a bad value or a
// reference the grade book does not hold. Each read ends in an error that
// names the resource and the record, and the broken record leaves no object
// behind and sends nothing to the website.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/bron.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/puntlist.h"
#include "model/scorelonstore.h"
#include "model/toets.h"
#include "support/gradebook.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// What the grade book holds before each read.
constexpr std::int64_t kGroep = 100;
constexpr std::int64_t kVak = 200;
constexpr std::int64_t kToets = 300;
constexpr std::int64_t kSymboolToets = 301;
constexpr std::int64_t kLeerling = 600;
// An ID that no object made in SetUp has. The reference cases expect it back in their text, as in
// "groep 999 is onbekend."
constexpr std::int64_t kUnknown = 999;

// Holds one count per list a read can add to. Comparing a Counts taken before a read with one
// taken after shows whether a broken record left an object in any list, not only in the list that
// was read.
struct Counts {
    int groepen, leerlingen, leden, vakken, toetsen, punten, bronnen;
    // The defaulted comparison checks all seven members, so EXPECT_EQ on two Counts fails if any
    // one count differs.
    bool operator==(const Counts&) const = default;
};

// Lets gtest print both Counts in full when an EXPECT_EQ on them fails.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << c.groepen << " groups, " << c.leerlingen << " pupils, " << c.leden
               << " memberships, " << c.vakken << " subjects, " << c.toetsen << " columns, "
               << c.punten << " marks, " << c.bronnen << " sources";
}

class BrokenRepliesTest : public testsupport::RESTTest {
protected:
    // Every OID is set from the constants above, so the GroepID, VakID, ToetsID and PersoonID
    // values in the valid records resolve to these objects.
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::TScorelon& book = Scorelon();
        groep = testsupport::AddGroep(book, "3A");
        groep->SetOID(std::to_string(kGroep));
        model::TVak* vak = testsupport::AddVak(*groep, "WIS");
        vak->SetOID(std::to_string(kVak));
        // T1 takes numbers and is the column of the valid ScorelonPunt record. S1 takes symbols
        // and is the column the SymboolID case moves its mark to.
        auto* toets = testsupport::AddToets<model::TIngaveToets>(*groep, vak, "T1");
        toets->SetOID(std::to_string(kToets));
        toets->SetValueType(model::vtNumerical);
        auto* symbool = testsupport::AddToets<model::TIngaveToets>(*groep, vak, "S1");
        symbool->SetOID(std::to_string(kSymboolToets));
        symbool->SetValueType(model::vtSymbol);
        testsupport::AddLeerling(book, "Peeters")->SetOID(std::to_string(kLeerling));
        // Columns read their assessment type from a list that is not empty.
        book.Configuratie()->TypeBeoordelingen().AddNew(false)->SetOID("400");
    }

    // Subjects and columns are counted on the group and the other lists on the book. Sources are
    // counted on the book, while the scorelonbron read goes through the group's list.
    Counts Count() {
        model::TScorelon& book = Scorelon();
        return {book.Groepen().Count(),  book.Leerlingen().Count(), book.Leden().Count(),
                groep->Vakken().Count(), groep->Toetsen().Count(),  book.Punten().Count(),
                book.Bronnen().Count()};
    }

    /// Serves the records as the whole reply of the resource, whatever the query.
    void Serve(const std::string& resource, const Json& records) {
        // The reply lambda keeps its own copy of the records, so the Json passed in need not
        // outlive this call.
        site->AddResource(
            resource, [records](fakesite::RestCall&) { return fakesite::Reply::List(records); });
    }

    // Set in SetUp. The subject, column and source lists of the table hang off this group.
    model::TGroep* groep = nullptr;
};

struct Resource {
    const char* name;
    Json valid;                        // a record the read takes as it is
    // Only these keys get the missing and bad-value cases. Every other key of the valid record
    // stays as it is in each case.
    std::vector<const char*> members;  // its IDs and references
    // Returns the model list whose Read fetches this resource. The group argument is there for the
    // lists that belong to the group.
    std::function<model::TBaseObjectList&(model::TScorelon&, model::TGroep&)> list;
};

struct BrokenCase {
    std::string label;
    const Resource* resource;
    Json record;
    std::string message;  // the start of the error's text
};

// Builds the prefix that every record error starts with. The ID is written with dump, so an ID of
// 101 gives (ID 101), "abc" gives (ID "abc") and null gives (ID null). Only a record without the
// key gives (ID onbekend).
std::string BadRecordText(const char* resource, const Json& record) {
    const std::string id = record.contains("ID") ? record["ID"].dump() : "onbekend";
    return std::string("De website gaf een ongeldig record in \"") + resource + "\" (ID " + id +
           "): ";
}

TEST_F(BrokenRepliesTest, EveryBrokenIDOrReferenceEndsTheReadWithoutLeavingAnObject) {
    const Resource resources[] = {
        {"scorelongroep",
         {{"ID", 101}, {"Omschrijving", "3B"}},
         {"ID"},
         [](model::TScorelon& b, model::TGroep&) -> model::TBaseObjectList& {
             return b.Groepen();
         }},
        {"scorelonpersoon",
         {{"ID", 601}, {"Naam", "Aerts"}, {"LeerlingID", 5}},
         {"ID"},
         [](model::TScorelon& b, model::TGroep&) -> model::TBaseObjectList& {
             return b.Leerlingen();
         }},
        {"ScorelonLid",
         {{"ID", 700}, {"GroepID", kGroep}, {"PersoonID", kLeerling}},
         {"ID", "GroepID", "PersoonID"},
         [](model::TScorelon& b, model::TGroep&) -> model::TBaseObjectList& { return b.Leden(); }},
        {"scorelonvak",
         {{"ID", 201}, {"GroepID", kGroep}, {"Naam", "Frans"}},
         {"ID", "GroepID"},
         [](model::TScorelon&, model::TGroep& g) -> model::TBaseObjectList& { return g.Vakken(); }},
        {"scorelontoets",
         {{"ID", 302}, {"GroepID", kGroep}, {"VakID", kVak}, {"BronType", "btIngave"}},
         {"ID"},
         [](model::TScorelon&, model::TGroep& g) -> model::TBaseObjectList& {
             return g.Toetsen();
         }},
        {"scorelonbron",
         {{"ID", 500}, {"ExterneID", 7}, {"SubType", "bstKlas"}, {"Code", "3A"}},
         {"ID"},
         [](model::TScorelon&, model::TGroep& g) -> model::TBaseObjectList& {
             return g.Bronnen();
         }},
        {"ScorelonPunt",
         {{"ID", 800}, {"PersoonID", kLeerling}, {"ToetsID", kToets}, {"Numeriek", 5}},
         {"ID", "PersoonID", "ToetsID"},
         [](model::TScorelon& b, model::TGroep&) -> model::TBaseObjectList& { return b.Punten(); }},
    };
    // Ten values are tried on each member: wrong JSON types, strings that are not whole numbers, a
    // fraction, and zero and negative IDs.
    const Json badValues[] = {nullptr,          true,          "abc", "", "12x", 1.5, 0, -3,
                              Json::array({1}), Json::object()};

    std::vector<BrokenCase> cases;
    // Each member gets one case with the key removed and one case per bad value, eleven in all.
    // The seven resources have twelve members, which makes 132 cases before the six reference
    // cases below.
    for (const Resource& resource : resources) {
        for (const char* member : resource.members) {
            Json missing = resource.valid;
            missing.erase(member);
            // With ID removed, BadRecordText finds no ID, so the expected text reads (ID
            // onbekend): "ID" ontbreekt.
            cases.push_back(
                {std::string(member) + " missing", &resource, missing,
                 BadRecordText(resource.name, missing) + "\"" + member + "\" ontbreekt."});
            for (const Json& bad : badValues) {
                Json record = resource.valid;
                record[member] = bad;
                // A bad value only has to be named, so the expected text stops at the quoted
                // member and is matched as a prefix.
                cases.push_back({std::string(member) + " = " + bad.dump(), &resource, record,
                                 BadRecordText(resource.name, record) + "\"" + member + "\""});
            }
        }
    }
    // Indexes into the table above: membership, subject and mark.
    const Resource& lid = resources[2];
    const Resource& vak = resources[3];
    const Resource& punt = resources[6];
    // Takes the record by value, so each call returns a changed copy and the valid record stays
    // whole.
    const auto with = [](Json record, const char* member, const Json& value) {
        record[member] = value;
        return record;
    };
    // The ID is left as it was, so the prefix built from the valid record matches the one the read
    // reports.
    cases.push_back({"membership of an unknown group", &lid, with(lid.valid, "GroepID", kUnknown),
                     BadRecordText("ScorelonLid", lid.valid) + "groep 999 is onbekend."});
    cases.push_back({"membership of an unknown pupil", &lid, with(lid.valid, "PersoonID", kUnknown),
                     BadRecordText("ScorelonLid", lid.valid) + "leerling 999 is onbekend."});
    cases.push_back({"subject of an unknown group", &vak, with(vak.valid, "GroepID", kUnknown),
                     BadRecordText("scorelonvak", vak.valid) + "groep 999 is onbekend."});
    // The two unknown-reference cases for marks expect texts that do not start with the record
    // prefix.
    cases.push_back({"mark of an unknown pupil", &punt, with(punt.valid, "PersoonID", kUnknown),
                     "Ongekend persoon: 999"});
    cases.push_back({"mark of an unknown column", &punt, with(punt.valid, "ToetsID", kUnknown),
                     "Ongekende toets: 999"});
    // The mark is moved to the symbol column and given a SymboolID that is a string, not a number.
    cases.push_back({"symbol that is no number", &punt,
                     with(with(punt.valid, "ToetsID", kSymboolToets), "SymboolID", "ster"),
                     BadRecordText("ScorelonPunt", punt.valid) + "\"SymboolID\""});

    // Taken once for the whole loop. An object made by any case would therefore show up in every
    // later comparison.
    const Counts before = Count();
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(std::string(c.resource->name) + ": " + c.label);
        Serve(c.resource->name, Json::array({c.record}));
        model::TBaseObjectList& list = c.resource->list(Scorelon(), *groep);
        // The list is set back to empty before each read, so the state check afterwards sees only
        // what this read left.
        list.SetObjectState(opf::posEmpty);
        // Cleared so that the GET check below sees only the calls made by this read.
        site->ClearRequests();
        try {
            list.Read();
            ADD_FAILURE() << "read as a success";
        } catch (const model::EScorelon& error) {
            // rfind from position 0 returns 0 only when the message starts with the expected text.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "not a Dutch message: " << error.what();
        }
        // A failed read must not leave the list marked as read.
        EXPECT_NE(list.ObjectState(), opf::posClean) << "the list stays unread";
        EXPECT_EQ(Count(), before) << "the broken record made an object";
        // Every call must start with GET, which shows the broken read sent no write to the
        // website.
        for (const std::string& call : RESTCalls())
            EXPECT_EQ(call.rfind("GET ", 0), 0u) << "sent: " << call;
    }

    // The same records, whole, read as they should: the table tests the members.
    for (const Resource& resource : resources) {
        SCOPED_TRACE(resource.name);
        Serve(resource.name, Json::array({resource.valid}));
        model::TBaseObjectList& list = resource.list(Scorelon(), *groep);
        list.SetObjectState(opf::posEmpty);
        EXPECT_NO_THROW(list.Read());
        EXPECT_EQ(list.ObjectState(), opf::posClean);
    }
    // Counts from SetUp plus one object per valid read: groups 1+1, pupils 1+1, memberships 0+1,
    // subjects 1+1, columns 2+1, marks 0+1 and sources 0+1.
    EXPECT_EQ(Count(), (Counts{2, 2, 1, 2, 3, 1, 1}));
}

// A broken record met while the grade book is opened fails the open as a
// whole: the caller gets the error, never a grade book that looks read.
TEST_F(BrokenRepliesTest, ABrokenRecordFailsTheOpeningOfTheGradeBook) {
    // The first pupil is whole and the second has no ID. The open therefore meets the broken
    // record only after a good one, and it must still fail.
    Serve("scorelonpersoon",
          Json::array({{{"ID", 601}, {"Naam", "Aerts"}}, {{"Naam", "Goossens"}}}));
    // SetScorelon(nullptr) clears the current book before the open is tried.
    model::SetScorelon(nullptr);
    try {
        model::CreateScorelonObject("scorelon", "", "", "", scorelonId);
        ADD_FAILURE() << "opened";
    } catch (const model::EScorelon& error) {
        // The ID reads onbekend because the broken record is the one without an ID.
        EXPECT_EQ(std::string(error.what()),
                  "De website gaf een ongeldig record in \"scorelonpersoon\" (ID onbekend): "
                  "\"ID\" ontbreekt.");
    }
}

// IDs on the wire are 64 bits wide: records whose IDs are 2^31 or more are
// read, linked and found again like any other. (The column keeps a smaller
// ID, and the mark is looked at by its OID: the model's column and mark
// lists look up by a 32-bit ID.)
TEST_F(BrokenRepliesTest, IDsBeyond32BitsAreReadAndFoundAgain) {
    // One past the largest 32-bit signed value, 2147483647.
    constexpr std::int64_t kHigh = 2147483648;  // 2^31
    const std::int64_t groepId = kHigh + 1, vakId = kHigh + 2, toetsId = 5003,
                       leerlingId = kHigh + 4, lidId = kHigh + 5, puntId = kHigh + 6;
    Serve("scorelongroep", Json::array({{{"ID", groepId}, {"Omschrijving", "6A"}}}));
    Serve("scorelonvak", Json::array({{{"ID", vakId}, {"GroepID", groepId}}}));
    Serve("scorelontoets", Json::array({{{"ID", toetsId},
                                         {"GroepID", groepId},
                                         {"VakID", vakId},
                                         {"BronType", "btIngave"},
                                         {"ValueType", "vtNumerical"}}}));
    Serve("scorelonpersoon", Json::array({{{"ID", leerlingId}, {"Naam", "Wouters"}}}));
    Serve("ScorelonLid",
          Json::array({{{"ID", lidId}, {"GroepID", groepId}, {"PersoonID", leerlingId}}}));
    // The mark's PersoonID is sent as a digit string. The test expects the read to resolve it in
    // the same way as a number.
    Serve("ScorelonPunt", Json::array({{{"ID", puntId},
                                        {"PersoonID", std::to_string(leerlingId)},
                                        {"ToetsID", toetsId},
                                        {"Numeriek", 7}}}));
    model::TScorelon& book = Scorelon();
    // Each read starts from an empty state so that Read goes to the website.
    const auto read = [](model::TBaseObjectList& list) {
        list.SetObjectState(opf::posEmpty);
        list.Read();
    };
    // Groups are read first. Subjects are read before columns so that VakID resolves, and pupils
    // before memberships and marks, which refer to them.
    read(book.Groepen());
    model::TGroep* groot = book.Groepen().FindByID(groepId);
    ASSERT_NE(groot, nullptr);
    read(groot->Vakken());
    read(groot->Toetsen());
    read(book.Leerlingen());
    read(book.Leden());
    // The second read gets the same reply. A count of one afterwards shows the mark was matched by
    // its ID and not made a second time.
    for (int pass = 0; pass < 2; ++pass) read(book.Punten());

    ASSERT_NE(groot->Vakken().FindByID(vakId), nullptr);
    model::TBaseToets* toets = groot->Toetsen().FindByID(toetsId);
    ASSERT_NE(toets, nullptr);
    EXPECT_EQ(toets->Vak(), groot->Vakken().FindByID(vakId));
    const model::TLid* lid = book.Leden().FindByID(lidId);
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->Groep(), groot);
    EXPECT_EQ(lid->Leerling(), book.Leerlingen().FindByID(leerlingId));
    ASSERT_EQ(book.Punten().Count(), 1) << "found again by its ID, not made twice";
    const model::TBasePunt* punt = book.Punten().GetItems(0);
    EXPECT_EQ(punt->OID(), std::to_string(puntId));
    EXPECT_EQ(punt->Toets(), toets);
    // The numeric value 7 comes back as a fixed-point value.
    EXPECT_EQ(punt->Value()->GetAsFloat(), opf::Fixed(7));
}

}  // namespace
