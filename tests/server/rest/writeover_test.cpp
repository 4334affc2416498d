// A new record of this program (A) that the website holds already: the other
// computer (B, played by the test on the website's records) made it too, or
// A's own earlier POST was stored without a reply. A goes over the website's
// record as any PUT does: named by its "ID" where the resource sends it, with
// only A's own changes on top. And a group is the same record only with the
// same name and the same sources.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "model/bron.h"
#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/madeelsewhere.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "newestcopy_fixture.h"
#include "opf/datetime.h"
#include "opf/exceptions.h"

namespace {

using server::Json;

class WriteOverTest : public resttest::TwoComputersBook {
protected:
    /// The bodies of the PUTs on the resource since the last ClearRequests.
    std::vector<Json> PutBodies(const std::string& resource) const {
        std::vector<Json> bodies;
        for (const fakesite::RecordedRequest& request : site->Requests())
            if (request.method == "PUT" &&
                request.path.find("/REST/" + resource + "/") != std::string::npos)
                bodies.push_back(Json::parse(request.body));
        return bodies;
    }

    /// The memberships the website holds of the pupil in the group.
    std::vector<Json> Memberships(std::int64_t groepId, std::int64_t persoon) const {
        std::vector<Json> found;
        for (const Json& record : site->Records("ScorelonLid"))
            if (record.value("GroepID", std::int64_t{0}) == groepId &&
                record.value("PersoonID", std::int64_t{0}) == persoon)
                found.push_back(record);
        return found;
    }

    /// A new group of A's drawing on the given classes, not saved yet.
    model::TGroep* NewGroep(const std::string& naam, const std::vector<std::int64_t>& klassen) {
        model::TGroep* nieuw = Scorelon().Groepen().AddNew(true);
        nieuw->SetOmschrijving(naam);
        for (const std::int64_t klas : klassen) {
            model::TBron* bron = nieuw->Bronnen().AddNew(true);
            bron->SetBronSubType(model::bstKlas);
            bron->SetBronType(model::btLesverdeling);
            bron->SetCode("K" + std::to_string(klas));
            bron->SetBronID(klas);
            Scorelon().Bronnen().Add(bron);
        }
        return nieuw;
    }
};

// Both typed a mark in the same empty cell and B saved first: A's POST finds
// B's mark and goes over it as a PUT that names the mark, which the website
// takes at once; A's value is the later save's, B's comment stays unless A
// gave one.
TEST_F(WriteOverTest, AMarkTypedInTheSameEmptyCellGoesOverTheOtherComputersMark) {
    struct Case {
        const char* what;
        int pupil;
        const char* commentHere;
        const char* commentKept;
    };
    const Case cases[] = {
        {"only a mark typed here", 1, "", "ziek"},
        {"a comment typed here too", 2, "knap", "knap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model::TBasePunt* punt = NewMark("T5", c.pupil, opf::Fixed(4));
        punt->SetCommentaar(c.commentHere);
        const std::int64_t bMark =
            site->AddRecord("ScorelonPunt", Json{{"ToetsID", ID(*Column("T5"))},
                                                 {"PersoonID", leerlingen[c.pupil]},
                                                 {"Numeriek", 6},
                                                 {"EmptyValue", false},
                                                 {"Commentaar", "ziek"},
                                                 {"ScorelonID", scorelonId}});
        site->ClearRequests();

        EXPECT_NO_THROW(model::SaveAllScorelonData()) << "no PUT refused, nothing to tell";
        EXPECT_FALSE(model::AnyGone());
        EXPECT_EQ(Calls("POST", "ScorelonPunt"), 0);
        const std::vector<Json> puts = PutBodies("ScorelonPunt");
        ASSERT_EQ(puts.size(), 1u) << "one PUT, taken at once";
        EXPECT_EQ(puts[0].value("ID", std::int64_t{0}), bMark) << "the PUT names its mark";
        EXPECT_EQ(Marks(ID(*Column("T5")), leerlingen[c.pupil]), 1);
        const Json stored = Record("ScorelonPunt", bMark);
        EXPECT_EQ(stored["Numeriek"], 4);
        EXPECT_EQ(stored["Commentaar"], c.commentKept);
        EXPECT_EQ(ID(*punt), bMark);
        EXPECT_EQ(punt->ObjectState(), opf::posClean);
        EXPECT_EQ(punt->Commentaar(), c.commentKept) << "A shows what the website holds";
    }
}

// A's POST of a membership got no reply. A record the website holds as
// that POST sent it is A's own: only what A changed since is written over
// it (nothing, when A changed nothing). A record it holds otherwise (B
// changed the one A's POST stored, or stored its own when A's was lost) is
// one A cannot tell from B's: what A set is A's own change and goes over it,
// as A's POST would have gone over B's membership without the lost reply.
// Nothing is made twice.
TEST_F(WriteOverTest, APostSentAgainTakesItsOwnRecordOrWritesWhatWasSetHereOverIt) {
    struct Case {
        const char* what;
        fakesite::Failure::Kind kind;
        int status;
        bool stored;
        bool bChanges;
        bool aChanges;
        int puts;
    };
    const Case cases[] = {
        {"stored, the reply lost", fakesite::Failure::Kind::StoreThenClose, 0, true, false, false,
         0},
        {"stored, changed here since", fakesite::Failure::Kind::StoreThenClose, 0, true, false,
         true, 1},
        {"stored, changed there since", fakesite::Failure::Kind::StoreThenClose, 0, true, true,
         true, 1},
        {"not stored, made there since", fakesite::Failure::Kind::Status, 502, false, true, true,
         1},
    };
    int pupil = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t persoon = site->AddRecord(
            "scorelonpersoon", Json{{"LeerlingID", 7000 + pupil}, {"Naam", "Nieuw"}});
        model::TLeerling* leerling = Scorelon().Leerlingen().FindOrAddByID(persoon);
        leerling->SetNaam("Nieuw");
        leerling->SetLL_ID(7000 + pupil++);
        leerling->SetObjectState(opf::posClean);
        model::TLid* lid = Scorelon().Leden().AddNew(true);
        lid->SetGroep(groep);
        lid->SetLeerling(leerling);
        lid->SetVan(opf::DateTime::EncodeDate(2024, 9, 1));
        lid->SetKlas("3A");
        lid->SetKlasNummer(4);
        fakesite::Failure failure;
        failure.kind = c.kind;
        failure.status = c.status;
        failure.method = "POST";
        failure.pathContains = "/REST/ScorelonLid/";
        site->Inject(failure);
        EXPECT_THROW(model::SaveAllScorelonData(), opf::Exception);
        ASSERT_EQ(Memberships(ID(*groep), persoon).size(), c.stored ? 1u : 0u);

        const Json bHolds{
            {"GroepID", ID(*groep)},   {"PersoonID", persoon}, {"KlasCode", "3B"},
            {"KlasNummer", 12},        {"Flags", 2},           {"DatumIn", "2024-09-02 00:00:00"},
            {"ScorelonID", scorelonId}};
        std::int64_t id = 0;
        if (c.stored) {
            id = Memberships(ID(*groep), persoon)[0].value("ID", std::int64_t{0});
            if (c.bChanges)
                OtherComputer("ScorelonLid", id, [&](Json& record) { record.update(bHolds); });
        } else {
            id = site->AddRecord("ScorelonLid", bHolds);
        }
        if (c.aChanges) lid->SetTot(opf::DateTime::EncodeDate(2025, 1, 31));
        site->ClearRequests();

        model::SaveAllScorelonData();
        EXPECT_EQ(Calls("POST", "ScorelonLid"), 0) << "looked up, not made again";
        EXPECT_EQ(Calls("PUT", "ScorelonLid"), c.puts);
        const std::vector<Json> held = Memberships(ID(*groep), persoon);
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0]["ID"], id);
        EXPECT_EQ(held[0]["KlasCode"], "3A");
        EXPECT_EQ(held[0]["KlasNummer"], 4);
        EXPECT_EQ(held[0]["Flags"], 0);
        EXPECT_EQ(held[0]["DatumIn"], "2024-09-01 00:00:00");
        EXPECT_EQ(held[0]["DatumUit"] == "2025-01-31 00:00:00", c.aChanges);
        EXPECT_EQ(ID(*lid), id);
        EXPECT_EQ(lid->ObjectState(), opf::posClean);
        EXPECT_EQ(lid->KlasNummer(), 4);
        EXPECT_FALSE(lid->Verbergen()) << "A shows what the website holds";
    }
}

// A group is the same record as one of the book on the website only with
// the same name and the same classes: B's "5A Wiskunde" on class 77 is not
// made again, any other group is made (two groups of a book may share a
// class).
TEST_F(WriteOverTest, AGroupIsTheSameRecordByItsNameAndItsSources) {
    const std::int64_t bGroep = site->AddRecord(
        "scorelongroep", Json{{"Omschrijving", "5A Wiskunde"}, {"ScorelonID", scorelonId}});
    site->AddRecord("scorelonbron", Json{{"Source", std::to_string(bGroep)},
                                         {"SubType", "bstKlas"},
                                         {"BronType", "btLesverdeling"},
                                         {"ExterneID", 77},
                                         {"Code", "K77"},
                                         {"ScorelonID", scorelonId}});
    struct Case {
        const char* naam;
        std::vector<std::int64_t> klassen;
        bool made;
    };
    const Case cases[] = {
        {"5A Wiskunde", {77}, false},
        {"5A Fysica", {77}, true},
        {"5A Wiskunde", {78}, true},
        {"5A Wiskunde", {77, 79}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.naam + std::string(" on ") + std::to_string(c.klassen.size()));
        model::TGroep* nieuw = NewGroep(c.naam, c.klassen);
        const std::size_t before = site->Records("scorelongroep").size();
        site->ClearRequests();
        if (c.made) {
            EXPECT_NO_THROW(model::SaveAllScorelonData());
            EXPECT_EQ(site->Records("scorelongroep").size(), before + 1);
            EXPECT_NE(ID(*nieuw), bGroep);
            EXPECT_EQ(Record("scorelongroep", ID(*nieuw))["Omschrijving"], c.naam);
            EXPECT_EQ(Calls("POST", "scorelonbron"), static_cast<int>(c.klassen.size()));
        } else {
            // Not made twice: the group made here takes B's record.
            EXPECT_NO_THROW(model::SaveAllScorelonData());
            EXPECT_EQ(site->Records("scorelongroep").size(), before);
            EXPECT_EQ(Calls("POST", "scorelongroep"), 0);
            EXPECT_EQ(ID(*nieuw), bGroep);
            EXPECT_NE(model::SettleMadeElsewhere(&Scorelon())
                          .find("De groep \"5A Wiskunde\" werd intussen"),
                      std::string::npos);
        }
    }
}

}  // namespace
