// The report-column dialog when the book is open on two computers or the
// website kept a report column without its period: over the group as the
// grade sheet reads it afresh before it opens the dialog, what the other
// computer made meanwhile is not made again, and a column without its
// period source is completed, never made a second time.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/freshread.h"
#include "model/madeelsewhere.h"
#include "model/scorelonstore.h"
#include "rapporttoetsen_fixture.h"
#include "server/synchro/synchroleerlingacties.h"
#include "server/synchro/synchrotoetsperiodes.h"

namespace {

using gradesheet::SynchronizeToetsenPresenter;
using rapporttoetsen::CodesOf;
using rapporttoetsen::Kolommen;
using rapporttoetsen::RapportToetsenTest;
using server::Json;

TEST_F(RapportToetsenTest, WhatAnotherComputerMadeMeanwhileIsNotMadeAgain) {
    // This program read the group's sources; then another computer gave the
    // group class 5B as well and made P1 to P3 of the subject, each with its
    // period source, stored as the program posts them.
    groep->Bronnen().SetObjectState(opf::posEmpty);
    groep->Bronnen().Read();
    ASSERT_EQ(groep->Bronnen().ObjectState(), opf::posClean);
    const std::string groepId = groep->OID();
    const std::int64_t typeId =
        Scorelon().Configuratie()->TypeBeoordelingen().FindByCode("TOTAAL")->OIDAsInt64();
    site->AddRecord("scorelonbron", Json{{"ExterneID", 12},
                                         {"BronType", "btLesverdeling"},
                                         {"SubType", "bstKlas"},
                                         {"Code", "5B"},
                                         {"Omschrijving", "5 Economie-Moderne talen B"},
                                         {"InstellingID", 101},
                                         {"Source", groepId},
                                         {"ScorelonID", scorelonId}});
    struct Periode {
        const char* code;
        const char* omschrijving;
        std::int32_t id;
        const char* datum;
        double maximum;
    };
    for (const Periode& p : {Periode{"P1", "Eerste trimester", 41, "2024-12-20 00:00:00", 20},
                             Periode{"P2", "Tweede trimester", 42, "2025-03-28 00:00:00", 100},
                             Periode{"P3", "Derde trimester", 43, "2025-06-27 00:00:00", 40}}) {
        const std::int64_t kolom =
            site->AddRecord("scorelontoets", Json{{"GroepID", groep->OIDAsInt64()},
                                                  {"VakID", vak->OIDAsInt64()},
                                                  {"BronType", "btBerekend"},
                                                  {"Code", p.code},
                                                  {"Omschrijving", p.omschrijving},
                                                  {"Datum", p.datum},
                                                  {"Maximum", p.maximum},
                                                  {"Flags", 0},
                                                  {"PublicatieDatum", "0000-00-00 00:00:00"},
                                                  {"ValueType", "vtNumerical"},
                                                  {"Synchronisatieop", "0000-00-00 00:00:00"},
                                                  {"Competenties", ""},
                                                  {"Gewenst", 0},
                                                  {"VolgendeToetsID", 0},
                                                  {"Formule", ""},
                                                  {"Periodecode", p.code},
                                                  {"Periodeomschrijving", p.omschrijving},
                                                  {"TypeBeoordelingID", typeId},
                                                  {"AangemaaktDoor", 7},
                                                  {"ScorelonID", scorelonId}});
        site->AddRecord("scorelonbron", Json{{"ExterneID", p.id},
                                             {"BronType", "btRapport"},
                                             {"SubType", "bstPeriode"},
                                             {"Code", p.code},
                                             {"Omschrijving", p.omschrijving},
                                             {"InstellingID", 101},
                                             {"Source", std::to_string(kolom)},
                                             {"ScorelonID", scorelonId}});
    }
    // The grade sheet reads the group afresh before it opens the dialog.
    ASSERT_TRUE(model::ReadGroepAfresh(*groep).Empty());
    ASSERT_EQ(CodesOf(*groep, *vak), (std::vector<std::string>{"P1", "P2", "P3"}));
    site->ClearRequests();

    testsupport::BusyRecorder busy([this] { return RESTCalls().size(); });
    SynchronizeToetsenPresenter presenter(*model::GetEnvironment(), prompts, {}, busy.AsHook());
    EXPECT_FALSE(presenter.Prepare(groep, vak));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Er moeten geen kolommen voor rapportpunten worden "
                                                "toegevoegd."});
    EXPECT_EQ(groep->Bronnen().Count(), 2) << "the group's sources as the website has them";
    EXPECT_EQ(PeriodeFetches(), 2u) << "the periods of class 5B are asked too";
    EXPECT_EQ(busy.WorkInside(), RESTCalls().size()) << "every read under the busy window";

    // Every later computer shows three report columns, one period each.
    EXPECT_EQ(ReadBack(), (Kolommen{{"P1", {41}}, {"P2", {42}}, {"P3", {43}}}));
}

TEST_F(RapportToetsenTest, AColumnLeftWithoutItsPeriodIsCompletedByTheNextOpening) {
    ASSERT_NO_FATAL_FAILURE(LeaveP1WithoutItsPeriod());

    // The next start, with the website answering again: the dialog offers
    // to give P1 its period, and only that.
    ASSERT_EQ(ReadBack(), (Kolommen{{"P1", {}}, {"P2", {42}}, {"P3", {43}}}));
    ASSERT_NE(vak, nullptr);
    Forget();
    site->ClearRequests();
    auto again = NewPresenter();
    ASSERT_TRUE(again->Prepare(groep, vak)) << ::testing::PrintToString(Shown());
    gradesheet::TUpdateActionMediator& tree = again->Tree();
    const QModelIndex top = tree.index(0, 0);
    ASSERT_EQ(tree.rowCount(top), 1);
    EXPECT_EQ(tree.index(0, 0, top).data().toString().toStdString(),
              "Rapport punt P1 aanvullen met periode P1: Eerste trimester");

    EXPECT_TRUE(again->Create());
    EXPECT_EQ(Shown(), std::vector<std::string>{"De kolommen werden met succes toegevoegd."});
    EXPECT_EQ(tree.index(0, 0, top).data(gradesheet::StateImageRole).toInt(),
              static_cast<int>(gradesheet::TSyncImage::RunOk));
    std::vector<std::string> writes;
    for (const std::string& call : RESTCalls())
        if (!call.starts_with("GET ")) writes.push_back(call.substr(0, call.find('/')));
    EXPECT_EQ(writes, std::vector<std::string>{"POST scorelonbron"}) << "no second column";

    // "Naar rapport" finds the period of P1: its period source is there.
    EXPECT_EQ(ReadBack(), (Kolommen{{"P1", {41}}, {"P2", {42}}, {"P3", {43}}}));
    Forget();
    auto derde = NewPresenter();
    EXPECT_FALSE(derde->Prepare(groep, vak));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Er moeten geen kolommen voor rapportpunten worden "
                                                "toegevoegd."});
}

TEST_F(RapportToetsenTest, APeriodAnotherComputerGaveMeanwhileIsNotGivenTwice) {
    ASSERT_NO_FATAL_FAILURE(LeaveP1WithoutItsPeriod());
    ASSERT_EQ(ReadBack(), (Kolommen{{"P1", {}}, {"P2", {42}}, {"P3", {43}}}));
    // This program has read P1 without its period; another computer gives
    // it its period source.
    site->AddRecord("scorelonbron", Json{{"ExterneID", 41},
                                         {"BronType", "btRapport"},
                                         {"SubType", "bstPeriode"},
                                         {"Code", "P1"},
                                         {"Omschrijving", "Eerste trimester"},
                                         {"InstellingID", 101},
                                         {"Source", groep->Toetsen().Items(0)->OID()},
                                         {"ScorelonID", scorelonId}});
    Forget();
    ASSERT_TRUE(model::ReadGroepAfresh(*groep).Empty());
    auto presenter = NewPresenter();
    EXPECT_FALSE(presenter->Prepare(groep, vak));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Er moeten geen kolommen voor rapportpunten worden "
                                                "toegevoegd."});
    EXPECT_EQ(ReadBack(), (Kolommen{{"P1", {41}}, {"P2", {42}}, {"P3", {43}}}));
}

// "Rapportkolommen" shows its plan while another computer makes P1 to P3 of
// the subject: "Aanmaken" makes none of them twice; each column made here
// takes the website's in its place with its period source, the teacher reads
// that once and no success, the sheet holds each column once and the save at
// exit goes through.
TEST_F(RapportToetsenTest, ColumnsMadeElsewhereWhileThePlanIsShownAreTakenNotMadeTwice) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    const std::int64_t typeId =
        Scorelon().Configuratie()->TypeBeoordelingen().FindByCode("TOTAAL")->OIDAsInt64();
    // The other computer posts the columns and their sources as this one does.
    struct Periode {
        const char* code;
        const char* omschrijving;
        std::int32_t id;
    };
    for (const Periode& p :
         {Periode{"P1", "Eerste trimester", 41}, Periode{"P2", "Tweede trimester", 42},
          Periode{"P3", "Derde trimester", 43}}) {
        const std::int64_t kolom =
            site->AddRecord("scorelontoets", Json{{"GroepID", groep->OIDAsInt64()},
                                                  {"VakID", vak->OIDAsInt64()},
                                                  {"BronType", "btBerekend"},
                                                  {"Code", p.code},
                                                  {"Omschrijving", p.omschrijving},
                                                  {"Datum", "2024-12-20 00:00:00"},
                                                  {"Maximum", 20},
                                                  {"Flags", 0},
                                                  {"ValueType", "vtNumerical"},
                                                  {"Formule", ""},
                                                  {"Periodecode", p.code},
                                                  {"Periodeomschrijving", p.omschrijving},
                                                  {"TypeBeoordelingID", typeId},
                                                  {"ScorelonID", scorelonId}});
        site->AddRecord("scorelonbron", Json{{"ExterneID", p.id},
                                             {"BronType", "btRapport"},
                                             {"SubType", "bstPeriode"},
                                             {"Code", p.code},
                                             {"Omschrijving", p.omschrijving},
                                             {"InstellingID", 101},
                                             {"Source", std::to_string(kolom)},
                                             {"ScorelonID", scorelonId}});
    }
    site->ClearRequests();

    EXPECT_TRUE(presenter->Create());
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "De kolom P1 werd intussen op een andere computer gemaakt en wordt "
                           "niet een tweede keer gemaakt.\nDe kolom P2 werd intussen op een "
                           "andere computer gemaakt en wordt niet een tweede keer gemaakt.\nDe "
                           "kolom P3 werd intussen op een andere computer gemaakt en wordt niet "
                           "een tweede keer gemaakt."});
    for (const std::string& call : RESTCalls()) EXPECT_FALSE(call.starts_with("POST")) << call;
    EXPECT_EQ(CodesOf(*groep, *vak), (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_NO_THROW(model::SaveAllScorelonData()) << "the save at exit";
    EXPECT_FALSE(model::AnyMadeElsewhere());
    EXPECT_EQ(ReadBack(), (Kolommen{{"P1", {41}}, {"P2", {42}}, {"P3", {43}}}));
}

// "Rapportkolommen" shows its plan (P1 to P3) while another computer gives
// the code P1 to an entered column of the subject. "Aanmaken" does not make
// P1 and stops no other column on it: P2 and P3 are made with their
// periods, the teacher reads once which column was not made and why (its
// line in the plan too), and the save at exit goes through.
TEST_F(RapportToetsenTest, ACodeTakenMeanwhileStopsNoOtherColumn) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(groep, vak));
    const std::int64_t typeId =
        Scorelon().Configuratie()->TypeBeoordelingen().FindByCode("TOTAAL")->OIDAsInt64();
    site->AddRecord("scorelontoets", Json{{"GroepID", groep->OIDAsInt64()},
                                          {"VakID", vak->OIDAsInt64()},
                                          {"BronType", "btIngave"},
                                          {"Code", "P1"},
                                          {"Omschrijving", "Toets van B"},
                                          {"Datum", "2024-10-02 00:00:00"},
                                          {"Maximum", 10},
                                          {"Flags", 0},
                                          {"ValueType", "vtNumerical"},
                                          {"TypeBeoordelingID", typeId},
                                          {"ScorelonID", scorelonId}});
    site->ClearRequests();

    EXPECT_FALSE(presenter->Create());
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "De kolom P1 werd intussen op een andere computer gemaakt.\r\nCode "
                           "komt reeds voor bij deze groep en dit vak\nDe kolom P1 werd niet "
                           "bewaard en verdwijnt van het puntenblad.",
                           "Er waren 1 fouten bij het toevoegen van de kolommen."}));
    auto* stap = dynamic_cast<server::TUpdateGroepAction*>(presenter->Plan().Actions().Items(0));
    ASSERT_NE(stap, nullptr);
    EXPECT_EQ(stap->ToetsActies().Items(0)->ExecuteError(),
              "De kolom P1 werd niet bewaard: de code komt reeds voor bij deze groep en dit vak.");
    EXPECT_EQ(stap->ToetsActies().Items(0)->Toets(), nullptr);
    EXPECT_EQ(CodesOf(*groep, *vak), (std::vector<std::string>{"P2", "P3"}));
    EXPECT_NO_THROW(model::SaveAllScorelonData()) << "the save at exit";
    EXPECT_EQ(model::SettleMadeElsewhere(&Scorelon()), "") << "told once";
    EXPECT_EQ(ReadBack(), (Kolommen{{"P1", {}}, {"P2", {42}}, {"P3", {43}}}));
}

}  // namespace
