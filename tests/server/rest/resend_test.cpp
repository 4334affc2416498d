// A POST of this program (A) whose reply was lost is looked up before it is
// sent again. It takes only a record its own POST may have stored, never one
// the website held before that POST; when a read took that record in
// meanwhile, the book holds one object of it afterwards; and what the teacher
// set here is written over any other record found, as the same save does
// without the lost reply. The other computer (B) is played by the test on
// the website's records.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "model/bron.h"
#include "model/freshread.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/lid.h"
#include "model/madeelsewhere.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/toets.h"
#include "model/vak.h"
#include "newestcopy_fixture.h"
#include "opf/datetime.h"
#include "opf/exceptions.h"

namespace {

using server::Json;

/// How A's first POST went.
struct Lost {
    const char* what;
    /// Whether the website stored it (its reply was lost); otherwise a
    /// gateway answered 502 and B made the record meanwhile.
    bool stored;
};

const Lost kLost[] = {
    {"A's own POST was stored", true},
    {"B made it after A's POST was lost", false},
};

class ResendTest : public resttest::TwoComputersBook {
protected:
    /// The next POST on the resource fails as `lost` says.
    void LoseNextPost(const std::string& resource, const Lost& lost) {
        fakesite::Failure failure;
        failure.kind =
            lost.stored ? fakesite::Failure::Kind::StoreThenClose : fakesite::Failure::Kind::Status;
        failure.status = 502;
        failure.method = "POST";
        failure.pathContains = "/REST/" + resource + "/";
        site->Inject(failure);
    }

    std::vector<Json> Where(const std::string& resource, const std::string& member,
                            const Json& value) const {
        std::vector<Json> found;
        for (const Json& record : site->Records(resource))
            if (record.contains(member) && record[member] == value) found.push_back(record);
        return found;
    }

    /// The records of the resource that name the record `id` in `member`
    /// (as a number or as its text).
    std::size_t Naming(const std::string& resource, const std::string& member,
                       std::int64_t id) const {
        return Where(resource, member, id).size() +
               Where(resource, member, std::to_string(id)).size();
    }

    std::string SaveAndTell() {
        model::SaveAllScorelonData();
        return model::SettleMadeElsewhere(&Scorelon());
    }

    std::vector<model::TVak*> Vakken(const std::string& code) const {
        std::vector<model::TVak*> found;
        for (model::TVak* v : groep->Vakken())
            if (v->Code() == code) found.push_back(v);
        return found;
    }

    std::vector<model::TGroep*> Groepen(const std::string& naam) {
        std::vector<model::TGroep*> found;
        for (model::TGroep* g : Scorelon().Groepen())
            if (g->Omschrijving() == naam) found.push_back(g);
        return found;
    }

    /// A new group of A's on the class `klas`, with pupils in it.
    model::TGroep* NewGroep(const std::string& naam, int klas, const std::vector<int>& pupils) {
        model::TGroep* nieuw = Scorelon().Groepen().AddNew(true);
        nieuw->SetOmschrijving(naam);
        model::TBron* bron = nieuw->Bronnen().AddNew(true);
        bron->SetBronSubType(model::bstKlasgroep);
        bron->SetBronType(model::btLesverdeling);
        bron->SetBronID(klas);
        bron->SetCode("K" + std::to_string(klas));
        Scorelon().Bronnen().Add(bron);
        for (const int pupil : pupils) {
            model::TLid* lid = Scorelon().Leden().AddNew(true);
            lid->SetGroep(nieuw);
            lid->SetLeerling(Leerling(pupil));
            lid->SetVan(opf::DateTime::EncodeDate(2024, 9, 1));
        }
        return nieuw;
    }

    /// B's group of that name, with the source `klas` when above 0.
    std::int64_t BMakesGroep(const std::string& naam, int klas) {
        const std::int64_t id = site->AddRecord(
            "scorelongroep", Json{{"Omschrijving", naam}, {"ScorelonID", scorelonId}});
        if (klas > 0)
            site->AddRecord("scorelonbron", Json{{"Source", std::to_string(id)},
                                                 {"SubType", "bstKlasgroep"},
                                                 {"BronType", "btLesverdeling"},
                                                 {"ExterneID", klas},
                                                 {"Code", "K" + std::to_string(klas)},
                                                 {"ScorelonID", scorelonId}});
        return id;
    }
};

// "Nieuw puntenblad" FYS, with a column F1 in it, whose POST got no reply;
// the next window's fresh read takes the website's FYS in. The save that
// sends FYS again leaves one FYS in the group, the one read, with the column
// in it; the teacher is told only when B made it.
TEST_F(ResendTest, ASubjectWhoseReplyWasLostIsOneObjectOnceAReadTookItIn) {
    for (const Lost& lost : kLost) {
        SCOPED_TRACE(lost.what);
        const std::string code = lost.stored ? "FYS" : "CHE";
        model::TVak* ours = NewVak(code);
        model::TIngaveToets* kolom = NewColumn("F1");
        kolom->SetVak(ours);
        LoseNextPost("scorelonvak", lost);
        EXPECT_THROW(model::SaveAllScorelonData(), opf::Exception);
        if (!lost.stored)
            site->AddRecord("scorelonvak",
                            Json{{"GroepID", ID(*groep)}, {"Code", code}, {"Naam", "Chemie (B)"}});
        ASSERT_EQ(Where("scorelonvak", "Code", code).size(), 1u);
        model::ReadGroepAfresh(*groep);
        ASSERT_EQ(Vakken(code).size(), 2u) << "the read took the website's in";
        model::TVak* held = Vakken(code)[1];
        site->ClearRequests();

        const std::string told = SaveAndTell();

        EXPECT_EQ(told, lost.stored ? ""
                                    : "Het puntenblad \"Chemie (B)\" werd intussen op een andere "
                                      "computer in deze groep gemaakt en wordt niet een tweede "
                                      "keer gemaakt.");
        EXPECT_EQ(Calls("POST", "scorelonvak"), 0);
        ASSERT_EQ(Where("scorelonvak", "Code", code).size(), 1u);
        EXPECT_EQ(Vakken(code), std::vector<model::TVak*>{held});
        EXPECT_EQ(kolom->Vak(), held);
        EXPECT_EQ(Record("scorelontoets", ID(*kolom))["VakID"], ID(*held));
        site->ClearRequests();
        EXPECT_EQ(SaveAndTell(), "");
        EXPECT_EQ(Writes(), 0);
    }
}

// The same for a new group (from "Synchroniseren") with its class group and a
// pupil: after the read of the book's groups and the save that sends it
// again, the book holds the group once, with its source and pupil, and the
// website holds it once.
TEST_F(ResendTest, AGroupWhoseReplyWasLostIsOneObjectOnceAReadTookItIn) {
    int klas = 80;
    for (const Lost& lost : kLost) {
        SCOPED_TRACE(lost.what);
        const std::string naam = "Groep " + std::to_string(++klas);
        NewGroep(naam, klas, {2});
        LoseNextPost("scorelongroep", lost);
        EXPECT_THROW(model::SaveAllScorelonData(), opf::Exception);
        if (!lost.stored) BMakesGroep(naam, klas);
        model::ReadScorelonAfresh(Scorelon(), true);
        ASSERT_EQ(Groepen(naam).size(), 2u) << "the read took the website's in";
        model::TGroep* held = Groepen(naam)[1];
        site->ClearRequests();

        const std::string told = SaveAndTell();

        EXPECT_EQ(told, lost.stored ? ""
                                    : "De groep \"" + naam +
                                          "\" werd intussen op een andere computer gemaakt en "
                                          "wordt niet een tweede keer gemaakt.");
        EXPECT_EQ(Calls("POST", "scorelongroep"), 0);
        ASSERT_EQ(Where("scorelongroep", "Omschrijving", naam).size(), 1u);
        EXPECT_EQ(Groepen(naam), std::vector<model::TGroep*>{held});
        ASSERT_EQ(held->Bronnen().Count(), 1);
        EXPECT_EQ(held->Bronnen().Items(0)->BronID(), klas);
        ASSERT_EQ(held->Leden().Count(), 1);
        EXPECT_EQ(held->Leden().Items(0)->Leerling(), Leerling(2));
        EXPECT_EQ(Naming("scorelonbron", "Source", ID(*held)), 1u);
        EXPECT_EQ(Naming("ScorelonLid", "GroepID", ID(*held)), 1u);
        site->ClearRequests();
        EXPECT_EQ(SaveAndTell(), "");
        EXPECT_EQ(Writes(), 0);
    }
}

// B made "Frans 5AB" by hand (no sources). A makes "Frans 5AB" on class group
// 23 with two pupils; its POST is stored but the reply is lost. The next save
// takes A's own record, not B's (older, and read before A's POST): A's class
// group and pupils go to A's group, B's stays empty, nothing is told.
TEST_F(ResendTest, AResendNeverTakesARecordTheWebsiteHeldBeforeItsPost) {
    const std::int64_t bGroep = BMakesGroep("Frans 5AB", 0);
    model::TGroep* ours = NewGroep("Frans 5AB", 23, {0, 1});
    LoseNextPost("scorelongroep", kLost[0]);
    EXPECT_THROW(model::SaveAllScorelonData(), opf::Exception);
    const std::vector<Json> named = Where("scorelongroep", "Omschrijving", "Frans 5AB");
    ASSERT_EQ(named.size(), 2u);
    const std::int64_t aGroep =
        (named[0]["ID"] == bGroep ? named[1] : named[0]).value("ID", std::int64_t{0});
    site->ClearRequests();

    EXPECT_EQ(SaveAndTell(), "");

    EXPECT_EQ(Calls("POST", "scorelongroep"), 0);
    EXPECT_EQ(ID(*ours), aGroep);
    EXPECT_EQ(Naming("scorelonbron", "Source", aGroep), 1u);
    EXPECT_EQ(Naming("ScorelonLid", "GroepID", aGroep), 2u);
    EXPECT_EQ(Naming("scorelonbron", "Source", bGroep), 0u);
    EXPECT_EQ(Naming("ScorelonLid", "GroepID", bGroep), 0u);
}

// Two computers, one empty cell. A types 7 and presses OK; the POST gets no
// reply. The teacher's 7 is A's own change whatever became of it: the save
// that sends it again leaves 7 in the one mark the website holds, also over
// the 5 B saved in that cell meanwhile, as the same save does without the
// lost reply; a mark the website holds as A's POST sent it is not written
// again.
TEST_F(ResendTest, AMarkSentAgainKeepsWhatTheTeacherTyped) {
    struct Case {
        const char* what;
        fakesite::Failure::Kind kind;
        int status;
        bool bSaves5;
        int puts;
    };
    const Case cases[] = {
        {"a gateway answered 504, nothing stored; B saved 5", fakesite::Failure::Kind::Status, 504,
         true, 1},
        {"stored, the reply lost; B changed it to 5", fakesite::Failure::Kind::StoreThenClose, 0,
         true, 1},
        {"stored, the reply lost", fakesite::Failure::Kind::StoreThenClose, 0, false, 0},
    };
    int pupil = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string code = "T" + std::to_string(pupil + 6);
        if (!Column(code)) {
            model::TIngaveToets* kolom = NewColumn(code);
            model::SaveAllScorelonData();
            ASSERT_EQ(kolom->ObjectState(), opf::posClean);
        }
        const std::int64_t toets = ID(*Column(code));
        model::TBasePunt* punt = NewMark(code, pupil, opf::Fixed(7));
        fakesite::Failure failure;
        failure.kind = c.kind;
        failure.status = c.status;
        failure.method = "POST";
        failure.pathContains = "/REST/ScorelonPunt/";
        site->Inject(failure);
        EXPECT_THROW(model::SaveAllScorelonData(), opf::Exception);
        if (c.bSaves5) {
            const Json vijf{
                {"ToetsID", toets},      {"PersoonID", leerlingen[pupil]}, {"Numeriek", 5},
                {"EmptyValue", false},   {"ScorelonID", scorelonId},       {"Commentaar", ""},
                {"Afwezigheidscode", ""}};
            std::vector<Json> marks = Where("ScorelonPunt", "ToetsID", toets);
            if (marks.empty())
                site->AddRecord("ScorelonPunt", vijf);
            else
                OtherComputer("ScorelonPunt", marks[0].value("ID", std::int64_t{0}),
                              [&](Json& record) { record.update(vijf); });
        }
        site->ClearRequests();

        EXPECT_NO_THROW(model::SaveAllScorelonData());

        EXPECT_EQ(Calls("POST", "ScorelonPunt"), 0);
        EXPECT_EQ(Calls("PUT", "ScorelonPunt"), c.puts);
        const std::vector<Json> marks = Where("ScorelonPunt", "ToetsID", toets);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]["Numeriek"], 7);
        EXPECT_EQ(ID(*punt), marks[0].value("ID", std::int64_t{0}));
        EXPECT_EQ(punt->ObjectState(), opf::posClean);
        EXPECT_EQ(punt->GetValue()->GetAsFloat(), opf::Fixed(7)) << "the sheet shows the 7";
        ++pupil;
    }
}

}  // namespace
