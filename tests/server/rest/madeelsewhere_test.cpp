// A group, a subject or a report column made on both computers. B (the test,
// on the website's records) made it while A had it in the making; A's save
// does not make it twice: A's object takes B's record in its place, what A
// attached to it goes to B's record, the teacher is told once, and the rest
// of the save (a mark that waited) goes on. The next save says nothing more.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/berekentoets.h"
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

namespace {

using server::Json;

class MadeElsewhereTest : public resttest::TwoComputersBook {
protected:
    /// A's change of Leerling0's T1 mark that waits for the next save.
    model::TBasePunt* WaitingMark(int value) {
        model::TBasePunt* punt = Mark("T1", 0);
        punt->BeforeChange();
        punt->GetValue()->SetAsFloat(opf::Fixed(value));
        punt->MarkDirty();
        return punt;
    }

    /// A new source of A's in `list`, in the book's view too.
    model::TBron* NewBron(model::TBronList& list, model::TBronSubType subType, int bronId,
                          const std::string& code) {
        model::TBron* bron = list.AddNew(true);
        bron->SetBronSubType(subType);
        bron->SetBronType(subType == model::bstPeriode ? model::btRapport : model::btLesverdeling);
        bron->SetBronID(bronId);
        bron->SetCode(code);
        bron->SetOmschrijving(code);
        Scorelon().Bronnen().Add(bron);
        return bron;
    }

    /// B's source record of the record `owner`.
    std::int64_t BMakesBron(std::int64_t owner, const std::string& subType, int bronId,
                            const std::string& code) {
        return site->AddRecord("scorelonbron", Json{{"Source", std::to_string(owner)},
                                                    {"SubType", subType},
                                                    {"ExterneID", bronId},
                                                    {"Code", code},
                                                    {"Omschrijving", code},
                                                    {"ScorelonID", scorelonId}});
    }

    /// The records of the resource whose member holds `value`.
    std::vector<Json> Where(const std::string& resource, const std::string& member,
                            const Json& value) const {
        std::vector<Json> found;
        for (const Json& record : site->Records(resource))
            if (record.contains(member) && record[member] == value) found.push_back(record);
        return found;
    }

    /// Saves the whole book, as the synchronisation and the exit do, and
    /// answers what the teacher is told afterwards.
    std::string SaveAndTell() {
        model::SaveAllScorelonData();
        return model::SettleMadeElsewhere(&Scorelon());
    }

    /// The next whole-book save writes nothing of it again and tells nothing.
    void NextSaveIsQuiet(const std::string& resource) {
        site->ClearRequests();
        EXPECT_EQ(SaveAndTell(), "");
        EXPECT_EQ(Calls("POST", resource) + Calls("PUT", resource), 0);
        EXPECT_FALSE(model::AnyMadeElsewhere());
    }
};

// "Nieuw puntenblad" FYS while B made FYS in the group: A's subject is B's,
// its source is B's subject's, and the mark that waited is saved.
TEST_F(MadeElsewhereTest, ASubjectMadeOnBothComputersIsTheWebsitesOnce) {
    const std::int64_t bVak = site->AddRecord(
        "scorelonvak", Json{{"GroepID", ID(*groep)}, {"Code", "FYS"}, {"Naam", "Fysica (B)"}});
    model::TVak* fys = NewVak("FYS");
    NewBron(fys->Bronnen(), model::bstIngerichtVak, 501, "FYS");
    model::TBasePunt* punt = WaitingMark(6);
    site->ClearRequests();

    const std::string told = SaveAndTell();

    EXPECT_EQ(told,
              "Het puntenblad \"Fysica (B)\" werd intussen op een andere computer in deze groep "
              "gemaakt en wordt niet een tweede keer gemaakt.");
    EXPECT_EQ(Calls("POST", "scorelonvak"), 0);
    EXPECT_EQ(Where("scorelonvak", "Code", "FYS").size(), 1u);
    EXPECT_EQ(ID(*fys), bVak);
    EXPECT_EQ(fys->Naam(), "Fysica (B)") << "the website's record";
    EXPECT_EQ(fys->ObjectState(), opf::posClean);
    const std::vector<Json> bronnen = Where("scorelonbron", "ExterneID", 501);
    ASSERT_EQ(bronnen.size(), 1u);
    EXPECT_EQ(bronnen[0]["Source"], std::to_string(bVak));
    EXPECT_EQ(Record("ScorelonPunt", ID(*punt))["Numeriek"], 6) << "the rest of the save";
    NextSaveIsQuiet("scorelonvak");
}

// A group from the synchronisation's plan while B ran the same plan: one
// group, A's membership in it, its source once, the waiting mark saved.
TEST_F(MadeElsewhereTest, AGroupMadeOnBothComputersIsTheWebsitesOnce) {
    const std::int64_t bGroep = site->AddRecord(
        "scorelongroep", Json{{"Omschrijving", "5AB/FR/Frans"}, {"ScorelonID", scorelonId}});
    BMakesBron(bGroep, "bstKlas", 77, "5AB");
    model::TGroep* nieuw = Scorelon().Groepen().AddNew(true);
    nieuw->SetOmschrijving("5AB/FR/Frans");
    NewBron(nieuw->Bronnen(), model::bstKlas, 77, "5AB");
    model::TLid* lid = Scorelon().Leden().AddNew(true);
    lid->SetGroep(nieuw);
    lid->SetLeerling(Leerling(2));
    lid->SetVan(opf::DateTime::EncodeDate(2024, 9, 1));
    model::TBasePunt* punt = WaitingMark(2);
    site->ClearRequests();

    const std::string told = SaveAndTell();

    EXPECT_EQ(told,
              "De groep \"5AB/FR/Frans\" werd intussen op een andere computer gemaakt en wordt "
              "niet een tweede keer gemaakt.");
    EXPECT_EQ(Calls("POST", "scorelongroep"), 0);
    EXPECT_EQ(Where("scorelongroep", "Omschrijving", "5AB/FR/Frans").size(), 1u);
    EXPECT_EQ(ID(*nieuw), bGroep);
    EXPECT_EQ(Where("scorelonbron", "Source", std::to_string(bGroep)).size(), 1u);
    const std::vector<Json> leden = Where("ScorelonLid", "GroepID", bGroep);
    ASSERT_EQ(leden.size(), 1u);
    EXPECT_EQ(leden[0]["PersoonID"], leerlingen[2]);
    EXPECT_EQ(Record("ScorelonPunt", ID(*punt))["Numeriek"], 2);
    NextSaveIsQuiet("scorelongroep");
}

// "Rapportkolommen" P1 while B made P1 for the same period: A's column is
// B's, with its period source; an entered column with a code B took is
// still refused (the column dialogs say so).
TEST_F(MadeElsewhereTest, AReportColumnMadeOnBothComputersIsTheWebsitesOnce) {
    Json record = ToetsRecord("P1", "btBerekend");
    record["Periodecode"] = "1";
    record["Periodeomschrijving"] = "Periode 1";
    const std::int64_t bToets = site->AddRecord("scorelontoets", record);
    BMakesBron(bToets, "bstPeriode", 901, "1");
    auto* p1 = testsupport::AddToets<model::TBerekenToets>(*groep, vak, "P1");
    p1->SetOID(NewOID());
    p1->SetTypeBeoordeling(Type());
    p1->SetMaximum(opf::Fixed(20));
    auto periode = std::make_unique<model::TRapportPeriode>();
    periode->SetCode("1");
    periode->SetOmschrijving("Periode 1");
    p1->SetRapportPeriode(periode.release());
    p1->SetObjectState(opf::posCreate);
    NewBron(p1->PeriodeBronnen(), model::bstPeriode, 901, "1");
    model::TBasePunt* punt = WaitingMark(4);
    site->ClearRequests();

    const std::string told = SaveAndTell();

    EXPECT_EQ(told,
              "De kolom P1 werd intussen op een andere computer gemaakt en wordt niet een "
              "tweede keer gemaakt.");
    EXPECT_EQ(Calls("POST", "scorelontoets"), 0);
    EXPECT_EQ(Where("scorelontoets", "Code", "P1").size(), 1u);
    EXPECT_EQ(ID(*p1), bToets);
    EXPECT_EQ(p1->Maximum(), opf::Fixed(10)) << "the website's record";
    EXPECT_EQ(Where("scorelonbron", "Source", std::to_string(bToets)).size(), 1u);
    EXPECT_EQ(Record("ScorelonPunt", ID(*punt))["Numeriek"], 4);
    int p1s = 0;
    for (model::TBaseToets* toets : groep->Toetsen()) p1s += toets->Code() == "P1" ? 1 : 0;
    EXPECT_EQ(p1s, 1);
    NextSaveIsQuiet("scorelontoets");
}

// A's subject waited unsaved while a read took B's subject of the same code
// in: the save makes nothing, A's subject goes and its column and source go
// to B's subject.
TEST_F(MadeElsewhereTest, ASubjectTheBookHoldsAlreadyTakesWhatWasMadeHere) {
    model::TVak* fys = NewVak("FYS");
    NewBron(fys->Bronnen(), model::bstIngerichtVak, 502, "FYS");
    model::TIngaveToets* kolom = NewColumn("F1");
    kolom->SetVak(fys);
    const std::int64_t bVak = site->AddRecord(
        "scorelonvak", Json{{"GroepID", ID(*groep)}, {"Code", "FYS"}, {"Naam", "Fysica"}});
    model::ReadGroepAfresh(*groep);
    model::TVak* held = groep->Vakken().FindByID(bVak);
    ASSERT_TRUE(held);
    ASSERT_NE(held, fys);
    site->ClearRequests();

    const std::string told = SaveAndTell();

    EXPECT_NE(told.find("Fysica"), std::string::npos) << told;
    EXPECT_EQ(Calls("POST", "scorelonvak"), 0);
    EXPECT_EQ(groep->Vakken().Count(), 2) << "WI and B's FYS";
    EXPECT_EQ(kolom->Vak(), held);
    EXPECT_EQ(Record("scorelontoets", ID(*kolom))["VakID"], bVak);
    EXPECT_EQ(held->Bronnen().Count(), 1);
    EXPECT_EQ(Where("scorelonbron", "Source", std::to_string(bVak)).size(), 1u);
    NextSaveIsQuiet("scorelonvak");
}

// The same for a group: A's group waited unsaved while the synchronisation's
// read took B's in, with the same pupil; A's membership (written over B's)
// goes to B's group, A's group goes.
TEST_F(MadeElsewhereTest, AGroupTheBookHoldsAlreadyTakesWhatWasMadeHere) {
    model::TGroep* nieuw = Scorelon().Groepen().AddNew(true);
    nieuw->SetOmschrijving("5Z");
    NewBron(nieuw->Bronnen(), model::bstKlas, 78, "5Z");
    model::TLid* lid = Scorelon().Leden().AddNew(true);
    lid->SetGroep(nieuw);
    lid->SetLeerling(Leerling(1));
    lid->SetVan(opf::DateTime::EncodeDate(2024, 9, 1));
    const std::int64_t bGroep =
        site->AddRecord("scorelongroep", Json{{"Omschrijving", "5Z"}, {"ScorelonID", scorelonId}});
    BMakesBron(bGroep, "bstKlas", 78, "5Z");
    // B put the same pupil in it.
    Json bLid = Where("ScorelonLid", "PersoonID", leerlingen[1]).at(0);
    bLid.erase("ID");
    bLid["GroepID"] = bGroep;
    site->AddRecord("ScorelonLid", bLid);
    model::ReadScorelonAfresh(Scorelon(), true);
    model::TGroep* held = Scorelon().Groepen().FindByID(bGroep);
    ASSERT_TRUE(held);
    ASSERT_NE(held, nieuw);
    ASSERT_EQ(held->Leden().Count(), 1) << "B's membership, read";
    site->ClearRequests();

    const std::string told = SaveAndTell();

    EXPECT_NE(told.find("De groep \"5Z\""), std::string::npos) << told;
    EXPECT_EQ(Calls("POST", "scorelongroep"), 0);
    int groepen = 0;
    for (model::TGroep* groep : Scorelon().Groepen()) groepen += groep->Omschrijving() == "5Z";
    EXPECT_EQ(groepen, 1);
    EXPECT_EQ(lid->Groep(), held);
    EXPECT_EQ(held->Leden().Count(), 1);
    EXPECT_EQ(held->Bronnen().Count(), 1);
    EXPECT_EQ(Where("ScorelonLid", "GroepID", bGroep).size(), 1u);
    EXPECT_EQ(Where("scorelonbron", "Source", std::to_string(bGroep)).size(), 1u);
    NextSaveIsQuiet("scorelongroep");
}

// The same for a report column: A's P1 waited unsaved while a read of the
// group's columns took B's P1 in; the sheet keeps one P1, with A's period
// source.
TEST_F(MadeElsewhereTest, AReportColumnTheBookHoldsAlreadyTakesWhatWasMadeHere) {
    auto* p1 = testsupport::AddToets<model::TBerekenToets>(*groep, vak, "P1");
    p1->SetOID(NewOID());
    p1->SetTypeBeoordeling(Type());
    auto periode = std::make_unique<model::TRapportPeriode>();
    periode->SetCode("1");
    p1->SetRapportPeriode(periode.release());
    p1->SetObjectState(opf::posCreate);
    NewBron(p1->PeriodeBronnen(), model::bstPeriode, 903, "1");
    Json record = ToetsRecord("P1", "btBerekend");
    record["Periodecode"] = "1";
    const std::int64_t bToets = site->AddRecord("scorelontoets", record);
    model::ReadToetsenAfresh(*groep);
    model::TBaseToets* held = groep->Toetsen().FindByID(bToets);
    ASSERT_TRUE(held);
    ASSERT_NE(held, p1);
    site->ClearRequests();

    const std::string told = SaveAndTell();

    EXPECT_NE(told.find("De kolom P1"), std::string::npos) << told;
    EXPECT_EQ(Calls("POST", "scorelontoets"), 0);
    std::vector<model::TBaseToets*> p1s;
    for (model::TBaseToets* toets : groep->Toetsen())
        if (toets->Code() == "P1") p1s.push_back(toets);
    EXPECT_EQ(p1s, std::vector<model::TBaseToets*>{held});
    auto* rapport = dynamic_cast<model::TBerekenToets*>(held);
    ASSERT_TRUE(rapport);
    ASSERT_EQ(rapport->PeriodeBronnen().Count(), 1);
    EXPECT_EQ(rapport->PeriodeBronnen().Items(0)->BronID(), 903);
    EXPECT_EQ(Where("scorelonbron", "Source", std::to_string(bToets)).size(), 1u);
    NextSaveIsQuiet("scorelontoets");
}

// A's group 5Y waited unsaved, with its subject FR, columns F1 and FT in it
// and pupil 1 from September, while B made 5Y with its FR, a column X1 and
// pupil 1 from September and from February; a read took B's in. The save
// takes B's group and subject; afterwards the book holds B's one group with
// its one FR (A's and B's columns in it) and pupil 1's two memberships, as
// the website does.
TEST_F(MadeElsewhereTest, WhatHangsOnAMergedGroupIsOneWithWhatTheGroupHolds) {
    model::TGroep* nieuw = Scorelon().Groepen().AddNew(true);
    nieuw->SetOmschrijving("5Y");
    NewBron(nieuw->Bronnen(), model::bstKlas, 79, "5Y");
    model::TVak* fr = nieuw->Vakken().AddNew(true);
    fr->SetGroep(nieuw);
    fr->SetCode("FR");
    fr->SetNaam("Frans");
    auto* f1 = testsupport::AddToets<model::TIngaveToets>(*nieuw, fr, "F1");
    auto* ft = testsupport::AddToets<model::TBerekenToets>(*nieuw, fr, "FT");
    ft->SetFormule("'F1'");
    for (model::TBaseToets* toets : std::vector<model::TBaseToets*>{f1, ft}) {
        toets->SetOID(NewOID());
        toets->SetTypeBeoordeling(Type());
        toets->SetMaximum(opf::Fixed(10));
        toets->SetObjectState(opf::posCreate);
    }
    f1->SetValueType(model::vtNumerical);
    model::TLid* lid = Scorelon().Leden().AddNew(true);
    lid->SetGroep(nieuw);
    lid->SetLeerling(Leerling(1));
    lid->SetVan(opf::DateTime::EncodeDate(2024, 9, 1));
    const std::int64_t bGroep =
        site->AddRecord("scorelongroep", Json{{"Omschrijving", "5Y"}, {"ScorelonID", scorelonId}});
    BMakesBron(bGroep, "bstKlas", 79, "5Y");
    const std::int64_t bVak = site->AddRecord(
        "scorelonvak", Json{{"GroepID", bGroep}, {"Code", "FR"}, {"Naam", "Frans (B)"}});
    Json x1 = ToetsRecord("X1");
    x1["GroepID"] = bGroep;
    x1["VakID"] = bVak;
    const std::int64_t bToets = site->AddRecord("scorelontoets", x1);
    Json bLid = Where("ScorelonLid", "PersoonID", leerlingen[1]).at(0);
    bLid.erase("ID");
    bLid["GroepID"] = bGroep;
    site->AddRecord("ScorelonLid", bLid);
    bLid["DatumIn"] = "2025-02-01 00:00:00";
    const std::int64_t februari = site->AddRecord("ScorelonLid", bLid);
    model::ReadScorelonAfresh(Scorelon(), true);
    model::TGroep* held = Scorelon().Groepen().FindByID(bGroep);
    ASSERT_TRUE(held);
    model::ReadGroepAfresh(*held);
    ASSERT_EQ(held->Vakken().Count(), 1);
    model::TVak* heldFr = held->Vakken().Items(0);
    ASSERT_EQ(held->Leden().Count(), 2);

    const std::string told = SaveAndTell();

    EXPECT_NE(told.find("De groep \"5Y\""), std::string::npos) << told;
    int groepen = 0;
    for (model::TGroep* g : Scorelon().Groepen()) groepen += g->Omschrijving() == "5Y";
    EXPECT_EQ(groepen, 1);
    EXPECT_EQ(Where("scorelonvak", "GroepID", bGroep).size(), 1u);
    EXPECT_EQ(held->Vakken().Count(), 1) << "one FR, the one read";
    std::vector<std::string> codes;
    for (model::TBaseToets* toets : held->Toetsen()) {
        codes.push_back(toets->Code());
        EXPECT_EQ(toets->Vak(), heldFr) << toets->Code();
        EXPECT_EQ(Record("scorelontoets", ID(*toets))["VakID"], bVak) << toets->Code();
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"F1", "FT", "X1"}));
    EXPECT_TRUE(held->Toetsen().FindByID(bToets));
    EXPECT_EQ(held->Leden().Count(), 2) << "February's membership stays";
    bool feb = false;
    for (model::TLid* l : held->Leden()) feb = feb || ID(*l) == februari;
    EXPECT_TRUE(feb);
    EXPECT_EQ(Where("ScorelonLid", "GroepID", bGroep).size(), 2u);
    NextSaveIsQuiet("scorelongroep");
}

// A's report column P1 with marks for two pupils waited unsaved while a
// read took B's P1 in; the teacher changed pupil 1's mark in B's P1 to 9.
// The save of A's P1 and its marks takes B's column; the merge keeps one
// mark per pupil: A's for pupil 0, and for pupil 1 the 9 not saved yet,
// which the next save writes.
TEST_F(MadeElsewhereTest, AMarkChangedHereInTheHeldColumnIsNotDroppedByTheMerge) {
    auto* p1 = testsupport::AddToets<model::TBerekenToets>(*groep, vak, "P1");
    p1->SetOID(NewOID());
    p1->SetTypeBeoordeling(Type());
    auto periode = std::make_unique<model::TRapportPeriode>();
    periode->SetCode("1");
    p1->SetRapportPeriode(periode.release());
    p1->SetObjectState(opf::posCreate);
    std::vector<model::TBasePunt*> eigen;
    for (int pupil : {0, 1}) {
        model::TBasePunt* punt = testsupport::AddPunt(Scorelon(), Leerling(pupil), *p1, true);
        auto* bereken = dynamic_cast<model::TBerekenPunt*>(punt);
        ASSERT_TRUE(bereken);
        bereken->SetTochIngegeven(true);
        punt->GetValue()->SetAsFloat(opf::Fixed(6 + pupil));
        eigen.push_back(punt);
    }
    Json record = ToetsRecord("P1", "btBerekend");
    record["Periodecode"] = "1";
    const std::int64_t bToets = site->AddRecord("scorelontoets", record);
    for (int pupil : {0, 1})
        site->AddRecord("ScorelonPunt", Json{{"ToetsID", bToets},
                                             {"PersoonID", leerlingen[pupil]},
                                             {"Numeriek", 3},
                                             {"Tekst", "+"},
                                             {"EmptyValue", false},
                                             {"ScorelonID", scorelonId}});
    model::ReadToetsenAfresh(*groep);
    model::TBaseToets* held = groep->Toetsen().FindByID(bToets);
    ASSERT_TRUE(held);
    model::TBasePunt* negen = nullptr;
    model::TBasePunt::ForEachOfToets(*held, [&](model::TBasePunt& punt) {
        if (punt.Leerling() == Leerling(1)) negen = &punt;
    });
    ASSERT_TRUE(negen);
    negen->BeforeChange();
    negen->GetValue()->SetAsFloat(opf::Fixed(9));
    negen->MarkDirty();

    p1->Save();
    for (model::TBasePunt* punt : eigen) punt->Save();
    const std::string told = model::SettleMadeElsewhere(&Scorelon());

    EXPECT_NE(told.find("De kolom P1"), std::string::npos) << told;
    std::vector<model::TBasePunt*> punten;
    model::TBasePunt::ForEachOfToets(*held, [&](model::TBasePunt& punt) {
        if (!punt.Deleted()) punten.push_back(&punt);
    });
    ASSERT_EQ(punten.size(), 2u) << "one mark per pupil";
    EXPECT_EQ(model::TBasePunt::FindLive(*held, *Leerling(0)), eigen[0]);
    EXPECT_EQ(model::TBasePunt::FindLive(*held, *Leerling(1)), negen);
    EXPECT_EQ(negen->GetValue()->GetAsFloat(), opf::Fixed(9));
    EXPECT_TRUE(negen->SelfDirty());

    model::SaveAllScorelonData();
    for (int pupil : {0, 1}) {
        std::vector<Json> marks;
        for (const Json& mark : Where("ScorelonPunt", "ToetsID", bToets))
            if (mark["PersoonID"] == leerlingen[pupil]) marks.push_back(mark);
        ASSERT_EQ(marks.size(), 1u) << pupil;
        EXPECT_EQ(marks[0]["Numeriek"], pupil == 0 ? 6 : 9) << pupil;
    }
}

}  // namespace
