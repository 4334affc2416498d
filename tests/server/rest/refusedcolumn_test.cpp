// A new column whose code the other computer gave a column of the same group
// and subject meanwhile, waiting for the save of the whole book with other
// changes. B (the test, on the website's records) made it while A's column
// waited; A's save does not make it, and stops on nothing: the rest of the
// save is saved, the teacher is told once which column was not saved, why
// and what was typed in it, the column leaves A's book, and the next save
// (the exit's too) writes and tells nothing more of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "model/madeelsewhere.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/toets.h"
#include "model/util/decimalseparator.h"
#include "model/vak.h"
#include "newestcopy_fixture.h"

namespace {

using server::Json;

constexpr const char* kRefused =
    "werd intussen op een andere computer gemaakt.\r\nCode komt reeds voor bij deze groep en dit "
    "vak\n";

class RefusedColumnTest : public resttest::TwoComputersBook {
protected:
    void SetUp() override {
        TwoComputersBook::SetUp();
        separator_ = model::DecimalSeparator();
        model::SetDecimalSeparator(',');
    }
    void TearDown() override {
        model::SetDecimalSeparator(separator_);
        TwoComputersBook::TearDown();
    }

    /// A's change of the pupil's T1 mark that waits for the next save.
    void WaitingMark(int pupil, int value) {
        model::TBasePunt* punt = Mark("T1", pupil);
        punt->BeforeChange();
        punt->GetValue()->SetAsFloat(opf::Fixed(value));
        punt->MarkDirty();
    }

    /// Saves the whole book, as the synchronisation and the exit do, and
    /// answers what the teacher is told afterwards.
    std::string SaveAndTell() {
        model::SaveAllScorelonData();
        return model::SettleMadeElsewhere(&Scorelon());
    }

    /// The columns of A's group with the code, and the marks A holds of
    /// them.
    int ColumnsCoded(const std::string& code) const {
        int count = 0;
        for (model::TBaseToets* toets : groep->Toetsen()) count += toets->Code() == code;
        return count;
    }
    int MarksHeld() { return Scorelon().Punten().Count(); }

    /// The next whole-book save writes nothing of it and tells nothing.
    void NextSaveIsQuiet() {
        site->ClearRequests();
        EXPECT_EQ(SaveAndTell(), "");
        for (const char* resource : {"scorelontoets", "ScorelonPunt", "scorelonbron"})
            EXPECT_EQ(Calls("POST", resource) + Calls("PUT", resource), 0) << resource;
        EXPECT_FALSE(model::AnyMadeElsewhere());
    }

    /// A's new report column of the period in 3A/WI with its period source,
    /// not saved yet.
    model::TBerekenToets* NewRapportKolom(const std::string& code, const std::string& periode,
                                          int bronId) {
        auto* toets = testsupport::AddToets<model::TBerekenToets>(*groep, vak, code);
        toets->SetOID(NewOID());
        toets->SetTypeBeoordeling(Type());
        toets->SetMaximum(opf::Fixed(20));
        auto rapport = std::make_unique<model::TRapportPeriode>();
        rapport->SetCode(periode);
        rapport->SetOmschrijving("Periode " + periode);
        toets->SetRapportPeriode(rapport.release());
        toets->SetObjectState(opf::posCreate);
        model::TBron* bron = toets->PeriodeBronnen().AddNew(true);
        bron->SetBronSubType(model::bstPeriode);
        bron->SetBronType(model::btRapport);
        bron->SetBronID(bronId);
        bron->SetCode(periode);
        Scorelon().Bronnen().Add(bron);
        return toets;
    }

private:
    char separator_ = '.';
};

// Both computers made subject CHE in 3A with a column F1; A's subject, column
// and marks waited together, and so did A's change of a T1 mark. A's subject
// is B's, A's F1 is refused under it: its marks are named, and the T1 mark
// reaches the website.
TEST_F(RefusedColumnTest, AColumnMadeOnBothComputersStopsNothingAndNamesItsMarks) {
    const std::int64_t bVak = site->AddRecord(
        "scorelonvak", Json{{"GroepID", ID(*groep)}, {"Code", "CHE"}, {"Naam", "Chemie (B)"}});
    const std::int64_t bF1 =
        site->AddRecord("scorelontoets", ToetsRecord("F1", "btIngave", "", bVak));
    const int kolommen = groep->Toetsen().Count();
    const int punten = MarksHeld();
    model::TVak* che = NewVak("CHE");
    model::TIngaveToets* f1 = NewColumn("F1");
    f1->SetVak(che);
    testsupport::AddPunt(Scorelon(), Leerling(0), *f1, true)->GetValue()->SetAsFloat(opf::Fixed(7));
    testsupport::AddPunt(Scorelon(), Leerling(1), *f1, true)
        ->GetValue()
        ->SetAsFloat(opf::Fixed::FromDouble(8.5));
    model::TBasePunt* afwezig = testsupport::AddPunt(Scorelon(), Leerling(2), *f1, true);
    afwezig->SetAfwezigheidsCode("Z");
    afwezig->SetCommentaar("ziek");
    WaitingMark(0, 4);
    site->ClearRequests();

    std::string told;
    ASSERT_NO_THROW(told = SaveAndTell());

    EXPECT_EQ(told,
              "Het puntenblad \"Chemie (B)\" werd intussen op een andere computer in deze groep "
              "gemaakt en wordt niet een tweede keer gemaakt.\nDe kolom F1 " +
                  std::string(kRefused) +
                  "De kolom F1 werd niet bewaard en verdwijnt van het puntenblad. Deze punten "
                  "waren erin ingegeven:\n- Leerling0 An: 7\n- Leerling1 An: 8,5\n- Leerling2 "
                  "An: afwezigheidscode Z; commentaar \"ziek\"");
    EXPECT_EQ(Calls("POST", "scorelontoets"), 0);
    EXPECT_EQ(Calls("POST", "ScorelonPunt"), 0) << "no mark of F1 is sent";
    for (const Json& punt : site->Records("ScorelonPunt")) EXPECT_NE(punt["ToetsID"], bF1);
    EXPECT_EQ(Record("ScorelonPunt", ID(*Mark("T1", 0)))["Numeriek"], 4) << "the rest of the save";
    EXPECT_EQ(ID(*che), bVak);
    EXPECT_EQ(ColumnsCoded("F1"), 0) << "A's F1 is let go";
    EXPECT_EQ(groep->Toetsen().Count(), kolommen);
    EXPECT_EQ(MarksHeld(), punten) << "with its marks";
    NextSaveIsQuiet();

    // The next start shows B's F1 under B's CHE, without A's marks.
    Reopen();
    ASSERT_EQ(ColumnsCoded("F1"), 1);
    EXPECT_EQ(ID(*Column("F1")), bF1);
    EXPECT_EQ(ID(*Column("F1")->Vak()), bVak);
    for (int pupil = 0; pupil < 3; ++pupil)
        EXPECT_EQ(model::TBasePunt::FindLive(*Column("F1"), *Leerling(pupil)), nullptr) << pupil;
    EXPECT_EQ(Mark("T1", 0)->GetValue()->GetAsFloat(), opf::Fixed(4));
}

// A report column made by "Rapportkolommen" waited (its save was cut off)
// while B gave its code to an entered column, or to a report column of
// another period. It is refused with its period source; the mark that waited
// is saved.
TEST_F(RefusedColumnTest, AReportColumnWhoseCodeIsTakenStopsNothing) {
    struct Case {
        const char* what;
        const char* code;
        const char* bronType;
        const char* periodecode;
        int bronId;
    };
    const Case cases[] = {
        {"an entered column", "P1", "btIngave", "", 905},
        {"a report column of another period", "P2", "btBerekend", "7", 906},
    };
    int pupil = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json record = ToetsRecord(c.code, c.bronType);
        if (*c.periodecode) record["Periodecode"] = c.periodecode;
        const std::int64_t bToets = site->AddRecord("scorelontoets", record);
        const int kolommen = groep->Toetsen().Count();
        NewRapportKolom(c.code, "2", c.bronId);
        WaitingMark(pupil, 2 + pupil);
        site->ClearRequests();

        std::string told;
        ASSERT_NO_THROW(told = SaveAndTell());

        EXPECT_EQ(told, "De kolom " + std::string(c.code) + " " + kRefused + "De kolom " + c.code +
                            " werd niet bewaard en verdwijnt van het puntenblad.");
        EXPECT_EQ(Calls("POST", "scorelontoets"), 0);
        EXPECT_EQ(Calls("POST", "scorelonbron"), 0) << "nor its period source";
        EXPECT_EQ(Record("scorelontoets", bToets)["BronType"], c.bronType);
        EXPECT_EQ(Record("ScorelonPunt", ID(*Mark("T1", pupil)))["Numeriek"], 2 + pupil);
        EXPECT_EQ(ColumnsCoded(c.code), 0);
        EXPECT_EQ(groep->Toetsen().Count(), kolommen);
        int bronnen = 0;
        for (const model::TBron* bron : Scorelon().Bronnen()) bronnen += bron->BronID() == c.bronId;
        EXPECT_EQ(bronnen, 0) << "the source goes with it";
        NextSaveIsQuiet();
        ++pupil;
    }
}

}  // namespace
