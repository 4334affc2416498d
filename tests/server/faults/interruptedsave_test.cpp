// A save of a new grade book of a few hundred objects that the website
// interrupts at one point: the connection dropped before the request is
// stored, dropped after it is stored, or the reply cut off after it is
// stored. The save must report the failure, and the next save against a
// healthy website must leave every object on it exactly once: none lost,
// none twice.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelonstore.h"
#include "opf/oid.h"
#include "support/gradebook.h"
#include "support/rest_fixture.h"
#include "support/siterecords.h"

namespace {

using server::Json;
using Kind = fakesite::Failure::Kind;

// These sizes fix what a full save sends. 2 groups of 30 pupils give 60 memberships, and 60 pupils
// times 4 columns give 240 marks, so a mark cut point below can let at most 239 mark POSTs through
// before the failing one.
constexpr int kGroups = 2;
constexpr int kPupilsPerGroup = 30;
constexpr int kColumnsPerGroup = 4;

// The resources whose records are counted after a save; each is a key of ExpectedCounts. Pupils
// are left out because they are put on the site before any save and are never posted.
const char* const kResources[] = {"scorelongroep", "scorelonvak",  "ScorelonLid",
                                  "scorelontoets", "ScorelonPunt", "ScorelonParameter"};

class InterruptedSaveTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        FillGradeBook();
    }

    // Two groups of 30 pupils, each with one subject of four columns and a
    // mark for every pupil in every column: 240 marks, 60 memberships, 8
    // columns, 2 subjects, 2 groups and the assessment type, all new.
    void FillGradeBook() {
        model::TScorelon& book = Scorelon();
        // The book itself is marked clean, so that only the objects added below are new;
        // ExpectedCounts has no resource for the book.
        book.SetObjectState(opf::posClean);
        // The one assessment type that every column refers to; it is saved as a ScorelonParameter
        // record.
        model::TTypeBeoordeling* type = book.Configuratie()->TypeBeoordelingen().AddNew(true);
        type->SetCode("TOETS");
        type->SetOmschrijving("Toets");
        int pupil = 0;
        for (int g = 0; g < kGroups; ++g) {
            model::TGroep* groep = book.Groepen().AddNew(true);
            groep->SetOmschrijving("Klas " + std::to_string(g + 1) + "A");
            model::TVak* vak = groep->Vakken().AddNew(true);
            vak->SetGroep(groep);
            vak->SetCode("WIS");
            vak->SetNaam("Wiskunde");
            std::vector<model::TIngaveToets*> toetsen;
            for (int t = 0; t < kColumnsPerGroup; ++t) {
                auto* toets = testsupport::AddToets<model::TIngaveToets>(*groep, vak,
                                                                         "T" + std::to_string(t));
                // Each column gets a fresh OID and is marked for creation explicitly, so the save
                // posts it as a scorelontoets record like the other new objects.
                toets->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
                toets->SetTypeBeoordeling(type);
                toets->SetValueType(model::vtNumerical);
                toets->SetMaximum(opf::Fixed(20));
                toets->SetDatum(opf::DateTime::EncodeDate(2024, 10, t + 1));
                toets->SetObjectState(opf::posCreate);
                toetsen.push_back(toets);
            }
            for (int p = 0; p < kPupilsPerGroup; ++p, ++pupil) {
                const std::string naam = "Leerling" + std::to_string(pupil);
                // Each pupil already exists on the site before the save: its record is added
                // directly, and the local pupil is found or added under the returned ID and then
                // marked clean, so no save posts it.
                const auto id = site->AddRecord("scorelonpersoon",
                                                Json{{"LeerlingID", 5000 + pupil}, {"Naam", naam}});
                model::TLeerling* leerling = book.Leerlingen().FindOrAddByID(id);
                leerling->SetLL_ID(5000 + pupil);
                leerling->SetNaam(naam);
                leerling->SetObjectState(opf::posClean);
                model::TLid* lid = book.Leden().AddNew(true);
                lid->SetGroep(groep);
                lid->SetLeerling(leerling);
                lid->SetKlasNummer(p + 1);
                for (model::TIngaveToets* toets : toetsen) {
                    model::TBasePunt* punt = testsupport::AddPunt(book, leerling, *toets, true);
                    // The mark stays within 0 to 20, inside the maximum of 20 set above. For pupil
                    // 0 and column T0, the character '0' counts as 48, and 48 % 21 gives 6.
                    punt->GetValue()->SetAsFloat(opf::Fixed((pupil + toets->Code().back()) % 21));
                }
            }
        }
    }

    // Counts come from the book's own lists rather than from the constants, keyed by the names in
    // kResources. For the fill above they give 2 groups, 2 subjects, 60 memberships, 8 columns and
    // 240 marks.
    std::map<std::string, std::size_t> ExpectedCounts() {
        model::TScorelon& book = Scorelon();
        std::size_t vakken = 0, toetsen = 0;
        for (int g = 0; g < book.Groepen().Count(); ++g) {
            vakken += static_cast<std::size_t>(book.Groepen().Items(g)->Vakken().Count());
            toetsen += static_cast<std::size_t>(book.Groepen().Items(g)->Toetsen().Count());
        }
        return {{"scorelongroep", book.Groepen().Count()},
                {"scorelonvak", vakken},
                {"ScorelonLid", book.Leden().Count()},
                {"scorelontoets", toetsen},
                {"ScorelonPunt", book.Punten().Count()},
                {"ScorelonParameter", book.Configuratie()->TypeBeoordelingen().Count()}};
    }

    // Every object of the grade book once on the site under its own OID, and
    // no two records of a resource alike apart from their ID.
    void ExpectEveryObjectOnce() {
        testsupport::ExpectEachRecordOnce(*site, kResources, ExpectedCounts());
        model::TScorelon& book = Scorelon();
        // Counts alone would pass a mark posted twice while another was lost. Each mark must also
        // be clean and have a site record under its own OID, so an object stored by the
        // interrupted save must have taken that record's ID.
        for (int i = 0; i < book.Punten().Count(); ++i) {
            const opf::Object& punt = *book.Punten().Items(i);
            ASSERT_EQ(punt.ObjectState(), opf::posClean) << "mark " << i;
            ASSERT_TRUE(site->FindRecord("ScorelonPunt", punt.OIDAsInt64()))
                << "mark " << i << " has no record of its own on the site";
        }
    }

    int Posts() const {
        int posts = 0;
        // rfind at position 0 only tests the prefix, so "POST /REST/..." counts and GET, PUT or
        // DELETE calls do not.
        for (const std::string& call : RESTCalls()) posts += call.rfind("POST ", 0) == 0;
        return posts;
    }
};

TEST_F(InterruptedSaveTest, AnObjectGoneFromTheSiteAlreadyCountsAsDeleted) {
    // The first save stores every object. Mark 7's record is then removed behind the client's
    // back, so the later delete finds nothing on the site.
    model::SaveAllScorelonData();
    model::TBasePunt* punt = Scorelon().Punten().Items(7);
    const std::int64_t id = punt->OIDAsInt64();
    std::vector<Json> left;
    for (const Json& record : site->Records("ScorelonPunt"))
        if (record.at("ID") != id) left.push_back(record);
    site->SetRecords("ScorelonPunt", left);

    punt->MarkForDeletion();
    site->ClearRequests();
    EXPECT_NO_THROW(model::SaveAllScorelonData());
    EXPECT_EQ(punt->ObjectState(), opf::posDeleted);
    // The only write is the DELETE itself: a record already gone ends the delete as done, with no
    // error and no retry.
    EXPECT_EQ(WriteCalls(), std::vector<std::string>{"DELETE ScorelonPunt/" + std::to_string(id)});
}

// One way a save can fail. kind and resource choose the failing POST, name labels the test, and
// stored tells whether the failing POST still leaves its record on the site.
struct CutPoint {
    const char* name;
    Kind kind;
    const char* resource;
    int skip;  // matching POSTs that succeed before the failing one
    bool stored;
};

// Lets gtest print a cut point by its name in failure messages instead of its raw bytes.
void PrintTo(const CutPoint& c, std::ostream* os) { *os << c.name; }

class InterruptedSaveCutTest : public InterruptedSaveTest,
                               public ::testing::WithParamInterface<CutPoint> {};

TEST_P(InterruptedSaveCutTest, TheNextSaveLeavesEveryObjectOnTheSiteExactlyOnce) {
    const CutPoint& cut = GetParam();
    fakesite::Failure failure;
    failure.kind = cut.kind;
    failure.method = "POST";
    // Only POSTs whose path holds /REST/<resource>/ match, so other resources save normally until
    // the cut.
    failure.pathContains = "/REST/" + std::string(cut.resource) + "/";
    site->Inject(failure, cut.skip);
    site->ClearRequests();

    EXPECT_THROW(model::SaveAllScorelonData(), opf::Exception) << "a failure is never success";
    // Nothing of this resource was on the site before, so its count shows how far the save got.
    // With skip 200 and stored, it is 201 marks; with skip 117 and not stored, it is 117. The save
    // must stop at the failure and must not resend the cut POST.
    const std::size_t storedBefore = site->Records(cut.resource).size();
    EXPECT_EQ(storedBefore, static_cast<std::size_t>(cut.skip + (cut.stored ? 1 : 0)))
        << "the interrupted POST went out exactly once";

    // onSite counts what the failed save left behind across all resources, and total counts what
    // the book holds. The next save may post only the difference, so a record stored before a cut
    // reply must be found and taken, not posted again.
    std::size_t onSite = 0, total = 0;
    for (const auto& [resource, count] : ExpectedCounts()) {
        onSite += site->Records(resource).size();
        total += count;
    }
    site->ClearRequests();
    model::SaveAllScorelonData();
    ExpectEveryObjectOnce();
    EXPECT_EQ(static_cast<std::size_t>(Posts()), total - onSite)
        << "only what the site lacks is posted; a stored object is found and taken";

    site->ClearRequests();
    // A third save must find nothing dirty, so every object that the second save matched or posted
    // ended clean.
    model::SaveAllScorelonData();
    EXPECT_EQ(Posts(), 0) << "saved means clean";
}

// Each skip lies inside its resource's range: 2 groups, 60 memberships, 8 columns and 240 marks,
// with skip 239 cutting the very last mark. Only a connection dropped before storing has stored
// false.
INSTANTIATE_TEST_SUITE_P(
    Faults, InterruptedSaveCutTest,
    ::testing::Values(
        CutPoint{"DroppedBeforeStoringTheFirstGroup", Kind::CloseConnection, "scorelongroep", 0,
                 false},
        CutPoint{"DroppedBeforeStoringAMark", Kind::CloseConnection, "ScorelonPunt", 117, false},
        CutPoint{"StoredThenDroppedAMembership", Kind::StoreThenClose, "ScorelonLid", 31, true},
        CutPoint{"StoredThenDroppedAColumn", Kind::StoreThenClose, "scorelontoets", 5, true},
        CutPoint{"StoredThenDroppedAMark", Kind::StoreThenClose, "ScorelonPunt", 200, true},
        CutPoint{"ReplyCutAfterStoringAGroup", Kind::CutReply, "scorelongroep", 1, true},
        CutPoint{"ReplyCutAfterStoringAMark", Kind::CutReply, "ScorelonPunt", 0, true},
        CutPoint{"ReplyCutAfterStoringTheLastMark", Kind::CutReply, "ScorelonPunt", 239, true}),
    [](const ::testing::TestParamInfo<CutPoint>& param) { return std::string(param.param.name); });

}  // namespace
