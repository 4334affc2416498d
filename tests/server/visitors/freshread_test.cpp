// The fresh read of a group's sheet on the demo grade book. This program (A)
// read the group as the grade sheet does when it is chosen; then the other
// computer (B, played by the test on the website's records) changes the
// book; then A reads the group afresh. What B made is taken in whatever it
// depends on, what B changed is A's too, what B deleted is let go with what
// depends on it and told once, and each list costs one request.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/freshread.h"
#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelonstore.h"
#include "model/toets.h"
#include "model/vak.h"
#include "support/demosite.h"
#include "support/othercomputer.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

class FreshReadTest : public testsupport::RESTTest {
protected:
    fakesite::Options SiteOptions() override { return testsupport::DemoSiteOptions(); }

    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::CreateScorelonObject("scorelon", "", env.SyncUser(), env.SyncPassword(),
                                    testsupport::kDemoBook);
        // The group as the grade sheet reads it when it is chosen.
        for (model::TGroep* g : Scorelon().Groepen())
            if (g->Omschrijving() == testsupport::kDemoGroep) groep = g;
        ASSERT_NE(groep, nullptr);
        groep->Vakken().Read();
        for (model::TVak* vak : groep->Vakken()) vak->Bronnen().Read();
        groep->Bronnen().Read();
        groep->Leden().Read();
        groep->Toetsen().Read();
        groep->Punten().Read();
        site->ClearRequests();
    }

    model::TBaseToets* Column(const std::string& code) const {
        for (model::TBaseToets* toets : groep->Toetsen())
            if (toets->Code() == code) return toets;
        return nullptr;
    }

    static std::int64_t IDOf(const Json& record) { return record.value("ID", std::int64_t{0}); }

    /// The website's records of a resource that `which` picks.
    std::vector<Json> Stored(const std::string& resource,
                             const std::function<bool(const Json&)>& which) const {
        std::vector<Json> found;
        for (const Json& record : site->Records(resource))
            if (which(record)) found.push_back(record);
        return found;
    }
    std::vector<Json> MarksOf(const model::TBaseToets& toets) const {
        return Stored("ScorelonPunt", [&](const Json& r) {
            return r.value("ToetsID", std::int64_t{0}) == toets.OIDAsInt64();
        });
    }

    /// The other computer changes, deletes or makes a record.
    void OtherComputer(const std::string& resource, std::int64_t id,
                       const std::function<void(Json&)>& change) {
        testsupport::OtherComputerChanges(*site, resource, id, change);
    }
    void OtherComputerDeletes(const std::string& resource,
                              const std::function<bool(const Json&)>& which) {
        testsupport::OtherComputerDeletes(*site, resource, which);
    }
    /// A copy of a stored record without its ID, changed, stored anew.
    std::int64_t OtherComputerMakes(const std::string& resource, Json like,
                                    const std::function<void(Json&)>& change) {
        return testsupport::OtherComputerMakes(*site, resource, std::move(like), change);
    }

    model::TBasePunt* MarkOf(const model::TBaseToets& toets, std::int64_t persoon) const {
        for (model::TBasePunt* punt : groep->Punten())
            if (punt->Toets() == &toets && punt->Leerling() &&
                punt->Leerling()->OIDAsInt64() == persoon)
                return punt;
        return nullptr;
    }

    std::string Query(const std::string& text) const { return text + "&Limit=0"; }

    model::TGroep* groep = nullptr;
};

// B made a subject sheet with a column and its marks, put a new pupil in the
// group with a mark, changed T1 and one of its marks, and deleted T2 (with
// its marks, after taking it out of the total), a membership and the
// group's source. Mark entry on T1 reads the group afresh: all of it is A's.
TEST_F(FreshReadTest, WhatTheOtherComputerDidIsReadInTheOrderItDependsOn) {
    model::TBaseToets* t1 = Column("T1");
    model::TBaseToets* t2 = Column("T2");
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    const Json t1Record = *site->FindRecord("scorelontoets", t1->OIDAsInt64());
    const std::vector<Json> t1Marks = MarksOf(*t1);
    ASSERT_GE(t1Marks.size(), 2u);

    const std::int64_t fysica = OtherComputerMakes(
        "scorelonvak", *site->FindRecord("scorelonvak", groep->Vakken().Items(0)->OIDAsInt64()),
        [](Json& r) {
            r["Naam"] = "Fysica";
            r["Code"] = "FYS";
        });
    const std::int64_t f1 = OtherComputerMakes("scorelontoets", t1Record, [&](Json& r) {
        r["VakID"] = fysica;
        r["Code"] = "F1";
    });
    const std::int64_t nina =
        site->AddRecord("scorelonpersoon", Json{{"LeerlingID", 99001},
                                                {"Naam", "Nieuw"},
                                                {"Voornaam", "Nina"},
                                                {"Geslacht", "V"},
                                                {"Geboortedatum", "2010-03-04 00:00:00"}});
    const Json lidRecord = Stored("ScorelonLid", [&](const Json& r) {
                               return r.value("GroepID", std::int64_t{0}) == groep->OIDAsInt64();
                           }).front();
    OtherComputerMakes("ScorelonLid", lidRecord, [&](Json& r) { r["PersoonID"] = nina; });
    OtherComputerMakes("ScorelonPunt", t1Marks[0], [&](Json& r) {
        r["PersoonID"] = nina;
        r["Numeriek"] = 8;
    });
    OtherComputerMakes("ScorelonPunt", t1Marks[0], [&](Json& r) {
        r["ToetsID"] = f1;
        r["Numeriek"] = 6;
    });
    OtherComputer("scorelontoets", t1->OIDAsInt64(), [](Json& r) { r["Maximum"] = 25; });
    OtherComputer("ScorelonPunt", IDOf(t1Marks[1]), [](Json& r) { r["Numeriek"] = 3; });
    OtherComputer("scorelontoets", Column("TOT")->OIDAsInt64(),
                  [](Json& r) { r["Formule"] = "'T1' + 'T3' + 'EX1'"; });
    const std::int64_t t2Id = t2->OIDAsInt64();
    OtherComputerDeletes(
        "ScorelonPunt", [&](const Json& r) { return r.value("ToetsID", std::int64_t{0}) == t2Id; });
    OtherComputerDeletes("scorelontoets", [&](const Json& r) { return IDOf(r) == t2Id; });
    const std::int64_t lidWeg = IDOf(lidRecord);
    model::TLid* weg = Scorelon().Leden().FindByID(lidWeg);
    ASSERT_NE(weg, nullptr);
    model::TLeerling* wegLeerling = weg->Leerling();
    const std::string wegNaam = wegLeerling->Voornaam() + " " + wegLeerling->Naam();
    OtherComputerDeletes("ScorelonLid", [&](const Json& r) { return IDOf(r) == lidWeg; });
    ASSERT_EQ(groep->Bronnen().Count(), 1);
    const std::string bron = groep->Bronnen().Items(0)->Omschrijving();
    OtherComputerDeletes("scorelonbron",
                         [&](const Json& r) { return r.value("Source", "") == groep->OID(); });
    const int punten = Scorelon().Punten().Count();
    int t2Marks = 0;
    for (model::TBasePunt* punt : Scorelon().Punten()) t2Marks += punt->Toets() == t2 ? 1 : 0;
    const std::string t2Naam = t2->Omschrijving();

    const model::TGoneRecords told = model::ReadGroepAfresh(*groep, {t1});

    // In the order the records depend on each other, one request per list.
    const std::string book = "Scorelon=" + std::to_string(testsupport::kDemoBook);
    EXPECT_EQ(RESTCalls(), (std::vector<std::string>{
                               "GET scorelongroep/" + groep->OID() + "?Limit=0",
                               "GET scorelonvak?" + Query(book),
                               "GET scorelonbron?" + Query(book),
                               "GET scorelonpersoon?" + Query(book),
                               "GET ScorelonLid?" + Query(book),
                               "GET scorelontoets?" + Query("Groep=" + groep->OID()),
                               "GET ScorelonPunt?" + Query("Groep=" + groep->OID()),
                           }));
    // Made elsewhere: the subject, its column and the column's mark; the
    // pupil, the membership and the mark.
    model::TVak* vak = groep->Vakken().FindByID(fysica);
    ASSERT_NE(vak, nullptr);
    EXPECT_EQ(vak->Naam(), "Fysica");
    model::TBaseToets* f1Here = Column("F1");
    ASSERT_NE(f1Here, nullptr);
    EXPECT_EQ(f1Here->Vak(), vak);
    ASSERT_NE(MarkOf(*f1Here, t1Marks[0].value("PersoonID", std::int64_t{0})), nullptr);
    EXPECT_EQ(
        MarkOf(*f1Here, t1Marks[0].value("PersoonID", std::int64_t{0}))->GetValue()->GetAsString(),
        "6");
    model::TLeerling* ninaHere = Scorelon().Leerlingen().FindByID(nina);
    ASSERT_NE(ninaHere, nullptr);
    EXPECT_EQ(ninaHere->Voornaam(), "Nina");
    EXPECT_NE(groep->Leden().FindByLeerling(ninaHere), nullptr);
    ASSERT_NE(MarkOf(*t1, nina), nullptr);
    EXPECT_EQ(MarkOf(*t1, nina)->GetValue()->GetAsString(), "8");
    // Changed elsewhere: the same objects, brought up to date.
    EXPECT_EQ(t1->Maximum(), opf::Fixed(25));
    EXPECT_EQ(t1->ObjectState(), opf::posClean);
    EXPECT_EQ(
        MarkOf(*t1, t1Marks[1].value("PersoonID", std::int64_t{0}))->GetValue()->GetAsString(),
        "3");
    EXPECT_EQ(static_cast<model::TBerekenToets*>(Column("TOT"))->Formule(), "'T1' + 'T3' + 'EX1'");
    // Deleted elsewhere: let go with what depends on it; the pupil stays.
    EXPECT_EQ(Column("T2"), nullptr);
    EXPECT_EQ(Scorelon().Leden().FindByID(lidWeg), nullptr);
    EXPECT_NE(Scorelon().Leerlingen().FindByID(wegLeerling->OIDAsInt64()), nullptr);
    EXPECT_EQ(groep->Bronnen().Count(), 0);
    EXPECT_EQ(Scorelon().Punten().Count(), punten - t2Marks + 2);
    EXPECT_EQ(told.Message(),
              "Deze gegevens werden elders verwijderd en staan niet meer op de website:\n"
              "- kolom T2 \"" +
                  t2Naam + "\"\n- bron \"" + bron + "\" van groep \"5A Wiskunde\"\n- leerling \"" +
                  wegNaam + "\" in groep \"5A Wiskunde\"");
    for (model::TBasePunt* punt : Scorelon().Punten())
        EXPECT_NE(punt->Toets(), nullptr) << "no mark is left without its column";

    // Read again: nothing more is gone.
    EXPECT_TRUE(model::ReadGroepAfresh(*groep, {t1}).Empty());
}

// What A changed and did not save yet stays A's: a renamed subject, a new
// mark for a pupil whose mark B made meanwhile (it goes over B's record, not
// beside it) and a changed mark whose record B cleared (it is made again).
TEST_F(FreshReadTest, ChangesNotSavedYetStayAndTheLaterSaveWins) {
    model::TBaseToets* t1 = Column("T1");
    ASSERT_NE(t1, nullptr);
    const std::vector<Json> t1Marks = MarksOf(*t1);
    ASSERT_GE(t1Marks.size(), 2u);
    model::TVak* vak = groep->Vakken().Items(0);
    OtherComputer("scorelonvak", vak->OIDAsInt64(), [](Json& r) { r["Naam"] = "Wiskunde B"; });
    vak->SetNaam("Wiskunde A");
    // A new mark here for the first pupil (A never read the pupil's mark,
    // which B changes).
    const std::int64_t eerste = t1Marks[0].value("PersoonID", std::int64_t{0});
    model::TBasePunt* oud = MarkOf(*t1, eerste);
    ASSERT_NE(oud, nullptr);
    groep->Punten().Remove(oud);
    Scorelon().Punten().Remove(oud);
    model::TBasePunt* nieuw = Scorelon().Punten().CreatePunt(t1, true);
    nieuw->SetLeerling(Scorelon().Leerlingen().FindByID(eerste));
    groep->Punten().Add(nieuw);
    nieuw->GetValue()->SetAsString("7");
    OtherComputer("ScorelonPunt", IDOf(t1Marks[0]), [](Json& r) { r["Numeriek"] = 5; });
    // A changed the second pupil's mark; B cleared it.
    const std::int64_t tweede = t1Marks[1].value("PersoonID", std::int64_t{0});
    model::TBasePunt* gewijzigd = MarkOf(*t1, tweede);
    ASSERT_NE(gewijzigd, nullptr);
    gewijzigd->GetValue()->SetAsString("9");
    gewijzigd->SetObjectState(opf::posUpdate);
    OtherComputerDeletes("ScorelonPunt",
                         [&](const Json& r) { return IDOf(r) == IDOf(t1Marks[1]); });

    EXPECT_TRUE(model::ReadGroepAfresh(*groep, {t1}).Empty()) << "a mark is not told";

    EXPECT_EQ(vak->Naam(), "Wiskunde A");
    EXPECT_EQ(vak->ObjectState(), opf::posUpdate);
    EXPECT_EQ(nieuw->OIDAsInt64(), IDOf(t1Marks[0])) << "the new mark takes B's record";
    EXPECT_EQ(nieuw->ObjectState(), opf::posUpdate);
    EXPECT_EQ(nieuw->GetValue()->GetAsString(), "7");
    EXPECT_EQ(MarkOf(*t1, tweede), gewijzigd) << "kept, to be made again";
    EXPECT_EQ(gewijzigd->ObjectState(), opf::posCreate);
    EXPECT_EQ(gewijzigd->GetValue()->GetAsString(), "9");

    nieuw->Save();
    gewijzigd->Save();
    for (const std::int64_t persoon : {eerste, tweede}) {
        const std::vector<Json> stored = Stored("ScorelonPunt", [&](const Json& r) {
            return r.value("ToetsID", std::int64_t{0}) == t1->OIDAsInt64() &&
                   r.value("PersoonID", std::int64_t{0}) == persoon;
        });
        ASSERT_EQ(stored.size(), 1u) << "one mark per pupil and column";
        EXPECT_EQ(stored[0]["Numeriek"], persoon == eerste ? 7 : 9);
    }
}

// B deleted the group itself. Its sheet is let go with everything of it,
// told once; the pupils stay, and nothing more is read.
TEST_F(FreshReadTest, AGroupDeletedElsewhereGoesWithEverythingOfIt) {
    const std::int64_t id = groep->OIDAsInt64();
    const int leden = Scorelon().Leden().Count() - groep->Leden().Count();
    const int punten = Scorelon().Punten().Count() - groep->Punten().Count();
    const int leerlingen = Scorelon().Leerlingen().Count();
    const int groepen = Scorelon().Groepen().Count();
    OtherComputerDeletes("scorelongroep", [&](const Json& r) { return IDOf(r) == id; });

    const model::TGoneRecords told = model::ReadGroepAfresh(*groep, {Column("T1")});

    EXPECT_EQ(told.Message(),
              "Deze gegevens werden elders verwijderd en staan niet meer op de "
              "website:\n- groep \"5A Wiskunde\"");
    EXPECT_EQ(RESTCalls().size(), 1u);
    EXPECT_EQ(Scorelon().Groepen().Count(), groepen - 1);
    EXPECT_EQ(Scorelon().Groepen().FindByID(id), nullptr);
    EXPECT_EQ(Scorelon().Leden().Count(), leden);
    EXPECT_EQ(Scorelon().Punten().Count(), punten);
    EXPECT_EQ(Scorelon().Leerlingen().Count(), leerlingen);
}

// A window that writes one column's marks computed from what they hold reads
// the column with its marks: two requests; B's changed and new marks are A's,
// the one B cleared is let go. A window about to make a column reads the
// group's columns alone: one request, and for a total B made its sources and
// marks; a column B deleted is noted gone for the window to let go.
TEST_F(FreshReadTest, AColumnWithItsMarksAndTheGroupsColumnsAlone) {
    model::TBaseToets* t1 = Column("T1");
    const std::vector<Json> marks = MarksOf(*t1);
    ASSERT_GE(marks.size(), 3u);
    const std::int64_t changed = marks[0].value("PersoonID", std::int64_t{0});
    const std::int64_t cleared = marks[1].value("PersoonID", std::int64_t{0});
    OtherComputer("ScorelonPunt", IDOf(marks[0]), [](Json& r) { r["Numeriek"] = 3; });
    OtherComputerDeletes("ScorelonPunt", [&](const Json& r) { return IDOf(r) == IDOf(marks[1]); });
    const int punten = Scorelon().Punten().Count();

    EXPECT_TRUE(model::ReadToetsAfresh(*t1, true));
    EXPECT_EQ(RESTCalls(), (std::vector<std::string>{
                               "GET scorelontoets/" + t1->OID() + "?Limit=0",
                               "GET ScorelonPunt?" + Query("Toets=" + t1->OID()),
                           }));
    EXPECT_EQ(MarkOf(*t1, changed)->GetValue()->GetAsString(), "3");
    EXPECT_EQ(MarkOf(*t1, cleared), nullptr);
    EXPECT_EQ(Scorelon().Punten().Count(), punten - 1);

    site->ClearRequests();
    model::TBaseToets* t2 = Column("T2");
    const std::int64_t t2Id = t2->OIDAsInt64();
    OtherComputerDeletes("scorelontoets", [&](const Json& r) { return IDOf(r) == t2Id; });
    model::ReadToetsenAfresh(*groep);
    EXPECT_EQ(RESTCalls(), (std::vector<std::string>{
                               "GET scorelontoets?" + Query("Groep=" + groep->OID()),
                           }));
    EXPECT_EQ(t2->ObjectState(), opf::posDeleted);
    EXPECT_EQ(model::TakeGone(), std::vector<opf::Object*>{t2});

    site->ClearRequests();
    const std::int64_t tot2 = OtherComputerMakes(
        "scorelontoets", *site->FindRecord("scorelontoets", Column("TOT")->OIDAsInt64()),
        [](Json& r) { r["Code"] = "TOT2"; });
    OtherComputerMakes("ScorelonPunt", marks[2], [&](Json& r) {
        r["ToetsID"] = tot2;
        r["Tekst"] = "+";
        r["Numeriek"] = 40;
    });
    model::ReadToetsenAfresh(*groep);
    EXPECT_EQ(RESTCalls(),
              (std::vector<std::string>{
                  "GET scorelontoets?" + Query("Groep=" + groep->OID()),
                  "GET scorelonbron?" + Query("Scorelon=" + std::to_string(testsupport::kDemoBook)),
                  "GET ScorelonPunt?" + Query("Toets=" + std::to_string(tot2)),
              }));
    model::TBaseToets* made = Column("TOT2");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ObjectState(), opf::posClean);
    ASSERT_NE(MarkOf(*made, marks[2].value("PersoonID", std::int64_t{0})), nullptr);
    EXPECT_FALSE(model::AnyGone());
}

}  // namespace
