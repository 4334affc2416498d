// The report-mark upload against the fake website with the sample school:
// the marks of a report column travel to the school report as percentages of
// the column's maximum, with the chosen subject part and the period; the
// early exits, the choices per class, the retry and the count appendix.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/gradebook.h"
#include "uploadsite_fixture.h"

namespace uploadtest {
namespace {

using gradesheet::UploadPuntenPresenter;
using Page = UploadPuntenPresenter::Page;

/// A record of the fake's store whose member `name` is `value`.
bool HasRecord(const std::vector<Json>& records, const char* name, const Json& value) {
    // A record that lacks the member never matches, so records of other shapes in the store are
    // skipped.
    for (const Json& record : records)
        if (record.contains(name) && record[name] == value) return true;
    return false;
}

TEST_F(UploadSiteTest, ReportMarksTravelAsPercentagesWithTheChosenSubjectPart) {
    // t1 has a maximum of 20, so these give 75, 100 and 37.5 percent; Dewulf gets an empty mark.
    SetPunt(*t1, "Aerts", "15");
    SetPunt(*t1, "Baert", "20");
    SetPunt(*t1, "Claes", "7.5");
    SetPunt(*t1, "Dewulf", "");
    // On the report column, Lotte Aerts has only a comment and De Smet has the code "wettig
    // afwezig" with the comment "Ziek".
    SetPunt(*p1, "Aerts", "", "", "Très bien, één fout");
    SetPunt(*p1, "De Smet", "", "wettig afwezig", "Ziek");
    // Only the send's requests stay recorded, for the encoding check below.
    site->ClearRequests();

    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(p1));
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_EQ(loginDialogs, 0) << "the stored settings log in";
    ASSERT_NE(presenter->Klassen(), nullptr);
    ASSERT_EQ(presenter->Klassen()->Count(), 1);
    EXPECT_EQ(presenter->Klassen()->Items(0)->KlasNaam(), "5A");
    // With one class and three parts a choice is needed; with a single part the window opens on
    // the marks page, as OneClassWithOnePartOpensOnTheMarksPage shows.
    EXPECT_EQ(presenter->CurrentPage(), Page::Vakonderdelen) << "5A offers three parts";
    EXPECT_EQ(presenter->SelectLabel(),
              "Selecteer voor klas \"5A\"\nhet vakonderdeel dat hoort bij \"Wiskunde\"");
    ASSERT_EQ(presenter->Tree().rowCount(), 3) << "one class: its parts at the top";
    EXPECT_EQ(presenter->Tree().index(0, 0).data().toString(), "WIS Wiskunde");

    // Row 0 is the part WIS, with ID 61.
    presenter->ToggleVakOnderdeel(*presenter->Tree().VakOnderdeelAt(presenter->Tree().index(0, 0)));
    ASSERT_TRUE(presenter->RequestPage(Page::Punten));
    EXPECT_EQ(presenter->PuntenLabel(),
              "Punten van \"Wiskunde\" worden doorgestuurd\nnaar vak \"Wiskunde\" van het "
              "Orn@t-rapport");

    // The rows by name; what the teacher checks before sending.
    ASSERT_EQ(presenter->Rows().Count(), 20);
    EXPECT_EQ(presenter->Rows().Items(0)->Leerling(), "Lotte Aerts");
    EXPECT_EQ(presenter->Rows().Items(1)->Leerling(), "Milan Baert");
    EXPECT_EQ(presenter->Rows().Items(0)->Klas(), "5A");
    EXPECT_EQ(presenter->Rows().Items(0)->Nummer(), "1");
    const struct {
        const char* naam;
        const char* shown;
    } shown[] = {{"Aerts", "75"},  {"Baert", "100"}, {"Claes", "37.5"},
                 {"De Smet", "W"}, {"Dewulf", ""},   {"Maes", ""}};
    for (const auto& c : shown) {
        ASSERT_NE(Row(*presenter, c.naam), nullptr) << c.naam;
        EXPECT_EQ(Row(*presenter, c.naam)->Waarde(), c.shown) << c.naam;
    }
    EXPECT_EQ(Row(*presenter, "Aerts")->Commentaar(), "Très bien, één fout");
    EXPECT_TRUE(site->RapportPuntenCalls().empty()) << "nothing is sent before the button";

    prompts.AnswerChoose(0);
    EXPECT_TRUE(presenter->Send());
    EXPECT_TRUE(presenter->Sent());
    EXPECT_EQ(Shown(), (std::vector<std::string>{kConfirm, kDone}));
    // The confirm question is the history entry at index shownBefore; its first button is the one
    // AnswerChoose(0) presses.
    EXPECT_EQ(prompts.History()[shownBefore].buttonCaptions,
              (std::vector<std::string>{"Punten zenden", "Neen, nog niet zenden"}));

    ASSERT_EQ(site->RapportPuntenCalls().size(), 1u);
    const Json call = site->RapportPuntenCalls()[0];
    ASSERT_EQ(call.size(), 20u) << "one record per pupil of the group";
    const struct {
        std::int64_t loopbaan;
        std::int64_t leerling;
        double punt;
        const char* commentaar;
    } sent[] = {{8001, 5001, 75, "Très bien, één fout"},
                {8002, 5002, 100, ""},
                {8003, 5003, 37.5, ""},
                {8004, 5004, -87, "Ziek"},
                {8005, 5005, -1, ""},
                {8011, 5011, -1, ""}};
    for (const auto& c : sent) {
        SCOPED_TRACE(c.loopbaan);
        const Json mark = Sent(call, c.loopbaan);
        ASSERT_TRUE(mark.is_object());
        EXPECT_EQ(mark["LeerlingID"], c.leerling);
        EXPECT_EQ(mark["PeriodeID"], 41) << "the column's one period";
        EXPECT_EQ(mark["VakonderdeelID"], 61) << "the chosen part";
        EXPECT_EQ(mark["Punt"].get<double>(), c.punt);
        EXPECT_EQ(mark["Commentaar"], c.commentaar);
    }
    // The comment must appear with its accented letters as single bytes, not as UTF-8 sequences.
    bool windows1252 = false;
    for (const fakesite::RecordedRequest& request : site->Requests())
        if (request.body.find("\"Tr\xE8s bien, \xE9\xE9n fout\"") != std::string::npos)
            windows1252 = true;
    EXPECT_TRUE(windows1252) << "the comment travels in Windows-1252";

    // The chosen part is kept with the column and the column is marked sent.
    ASSERT_EQ(p1->VakOnderdeelBronnen().Count(), 1);
    // The chosen part is stored as a report source of the column, saved, and present in the
    // website's store.
    const model::TBron& bron = *p1->VakOnderdeelBronnen().Items(0);
    EXPECT_EQ(bron.BronID(), 61);
    EXPECT_EQ(bron.BronSubType(), model::bstVakOnderdeel);
    EXPECT_EQ(bron.BronType(), model::btRapport);
    EXPECT_EQ(bron.Omschrijving(), "Wiskunde");
    EXPECT_EQ(bron.ObjectState(), opf::posClean);
    EXPECT_TRUE(HasRecord(site->Records("scorelonbron"), "ExterneID", 61));
    EXPECT_TRUE(p1->Doorgestuurd());
    EXPECT_EQ(p1->ObjectState(), opf::posClean);
    const auto stored = site->FindRecord("scorelontoets", p1->GetID());
    ASSERT_TRUE(stored.has_value());
    // Bit 1 of the stored column's Flags carries the sent state.
    EXPECT_EQ((*stored)["Flags"].get<int>() & 1, 1);

    // Opened again: the part sent to before is chosen already.
    Forget();
    auto again = NewPresenter();
    ASSERT_TRUE(again->Prepare(p1));
    // A new presenter reads the kept source, so part 61 is chosen and the marks page opens without
    // a message.
    EXPECT_EQ(again->Klassen()->Items(0)->Selected()->ID(), 61);
    EXPECT_TRUE(again->RequestPage(Page::Punten));
    EXPECT_EQ(Shown(), std::vector<std::string>{});
}

TEST_F(UploadSiteTest, EarlyExitsSayWhyAndSendNothing) {
    // A column without a report period.
    auto* zonderPeriode = testsupport::AddToets<model::TBerekenToets>(*groep, vak, "Z");
    // A report column whose period sources the website does not know.
    auto* zonderBronnen = testsupport::AddToets<model::TBerekenToets>(*groep, vak, "ZB");
    auto* periode = new model::TRapportPeriode();
    periode->SetPE_ID(41);
    periode->SetCode("P1");
    zonderBronnen->SetRapportPeriode(periode);
    zonderBronnen->SetMaximum(opf::Fixed(20));
    zonderBronnen->SetTypeBeoordeling(Scorelon().Configuratie()->TypeBeoordelingen().Items(0));
    zonderBronnen->Save();

    // A successful but empty answer, so the class has no parts to choose from.
    fakesite::Failure noParts;
    noParts.kind = fakesite::Failure::Kind::RawBody;
    noParts.status = 200;
    noParts.body = R"({"success":true,"data":[]})";
    noParts.pathContains = "/REST/RapportVakOnderdeel";
    // The default failure on the same path, which the presenter reports with "Internal error".
    fakesite::Failure broken;
    broken.pathContains = "/REST/RapportVakOnderdeel";
    struct Case {
        const char* name;
        model::TBerekenToets* toets;
        std::function<void()> arrange;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"no column",
         nullptr,
         [] {},
         {"Geen rapport periode beschikbaar. Kan geen punten overbrengen"}},
        {"no report period",
         zonderPeriode,
         [] {},
         {"Geen rapport periode beschikbaar. Kan geen punten overbrengen"}},
        {"refused login",
         p1,
         [this] {
             model::GetEnvironment()->SetSyncPassword("fout");
             // A wrong password, with choice 1 declining to try again, so no login dialog opens.
             prompts.AnswerChoose(1);
         },
         {"Kan niet aanmelden op de website:\nAanmeldgegevens zijn niet correct.",
          "Kan de website niet contacteren."}},
        {"no subject parts for the group's class",
         p1,
         [&] { site->Inject(noParts); },
         {"Geen vakken beschikbaar voor deze periode. Kan geen punten overbrengen"}},
        {"the administration fails",
         p1,
         [&] { site->Inject(broken); },
         {"Kan de rapportvakonderdelen van de administratie niet ophalen.\nInternal error"}},
        {"no period sources", zonderBronnen, [] {}, {"Geen periodes bij deze toets gevonden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The password is saved before arrange changes it and restored after each case, and
        // failures are cleared, so each case starts from the same site.
        const std::string password = model::GetEnvironment()->SyncPassword();
        c.arrange();
        Forget();
        auto presenter = NewPresenter();
        EXPECT_FALSE(presenter->Prepare(c.toets));
        EXPECT_EQ(Shown(), c.shown);
        // Each exit happens before the rows or their mark data are built.
        EXPECT_TRUE(presenter->Rows().Count() == 0 || presenter->PuntData().Count() == 0);
        EXPECT_FALSE(presenter->Send()) << "a window that closes sends nothing";
        EXPECT_TRUE(site->RapportPuntenCalls().empty());
        model::GetEnvironment()->SetSyncPassword(password);
        site->ClearFailures();
    }
    EXPECT_EQ(loginDialogs, 0) << "the teacher declined to try again";
}

TEST_F(UploadSiteTest, PercentagesUseTheExactMaximum) {
    // Marks given by hand on the report column itself.
    SetPunt(*p1, "Aerts", "12.5");
    SetPunt(*p1, "Baert", "5");
    SetPunt(*p1, "Claes", "15");
    struct Case {
        const char* maximum;
        double aerts, baert, claes;
        bool warned;
    };
    const Case cases[] = {
        {"20", 62.5, 25, 75, false},
        {"12.5", 100, 40, 120, false},
        {"0.4", 3125, 1250, 3750, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        p1->SetMaximum(opf::Fixed::Parse(c.maximum));
        Forget();
        auto presenter = NewPresenter();
        ASSERT_TRUE(presenter->Prepare(p1));
        EXPECT_EQ(presenter->Maximum(), opf::Fixed::Parse(c.maximum));
        EXPECT_EQ(Row(*presenter, "Aerts")->PuntData()->Punt(), c.aerts);
        EXPECT_EQ(Row(*presenter, "Baert")->PuntData()->Punt(), c.baert);
        EXPECT_EQ(Row(*presenter, "Claes")->PuntData()->Punt(), c.claes);
        EXPECT_TRUE(Shown().empty());
    }

    // A column without a maximum: 100 after a warning.
    auto* zonder = testsupport::AddToets<model::TBerekenToets>(*groep, vak, "ZM");
    auto* periode = new model::TRapportPeriode();
    periode->SetPE_ID(41);
    zonder->SetRapportPeriode(periode);
    auto* bron = new model::TBron();
    bron->SetBronID(41);
    bron->SetBronSubType(model::bstPeriode);
    zonder->PeriodeBronnen().Add(bron);
    zonder->SetTypeBeoordeling(Scorelon().Configuratie()->TypeBeoordelingen().Items(0));
    zonder->Save();
    SetPunt(*zonder, "Aerts", "15");
    ASSERT_TRUE(zonder->Maximum().IsZero());
    Forget();
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(zonder));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Het programma kon het maximum van de punten niet "
                                                "bepalen.\nEen standaard waarde van 100 wordt "
                                                "gebruikt."});
    EXPECT_EQ(presenter->Maximum(), opf::Fixed(100));
    // With the fallback maximum of 100, the mark 15 is sent as 15 percent.
    EXPECT_EQ(Row(*presenter, "Aerts")->PuntData()->Punt(), 15);
}

TEST_F(UploadSiteTest, SeveralClassesEachChooseTheirPartAndPeriod) {
    // A group whose pupils are in classes 11 (5A) and 12 (5B).
    model::TGroep* beide = GroepOfKlassen({11, 12});
    ASSERT_NE(beide, nullptr) << "the sample school has a group of 5A and 5B";
    MakeColumns(*beide);
    // A period that only 5B has, and a column that spans it and P1.
    site->AddRecord("RapportPeriode", Json{{"ID", 45},
                                           {"Code", "P1B"},
                                           {"Omschrijving", "Eerste trimester 5B"},
                                           {"InstellingID", 101},
                                           {"PeriodeType", "ptPunt"},
                                           {"Klassen", {12}}});
    auto* extra = new model::TBron();
    extra->SetBronID(45);
    extra->SetBronSubType(model::bstPeriode);
    extra->SetBronType(model::btRapport);
    p1->PeriodeBronnen().Add(extra);
    site->ClearRequests();

    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(p1));
    std::size_t periodFetches = 0;
    for (const std::string& call : RESTCalls())
        if (call.starts_with("GET RapportPeriode") && call.find("Klas=") != std::string::npos)
            ++periodFetches;
    // The period fetches are counted from the REST calls that name a class.
    EXPECT_EQ(periodFetches, 2u) << "one period fetch per class, not per pupil";
    ASSERT_EQ(presenter->Klassen()->Count(), 2);
    // The order of the classes is not fixed, so 5A's index is looked up.
    const int at5A = presenter->Klassen()->Items(0)->KlasNaam() == "5A" ? 0 : 1;
    EXPECT_EQ(presenter->Tree().index(1 - at5A, 0).data().toString(), "Klas : 5B");
    EXPECT_EQ(presenter->SelectLabel(),
              "Selecteer voor elk van de klassen in de groep\nhet vakonderdeel dat hoort bij "
              "\"Wiskunde\"");
    const auto periodeOf = [&](const char* naam, std::int32_t klasNummer) {
        for (gradesheet::TDisplayUploadPunt* row : presenter->Rows())
            if (row->Lid()->Leerling()->Naam() == naam && row->Lid()->KlasNummer() == klasNummer)
                return row->PuntData()->PeriodeID();
        // -2 means no row matched the name and class number.
        return -2;
    };
    EXPECT_EQ(periodeOf("Aerts", 1), 41) << "5A knows only P1";
    EXPECT_EQ(periodeOf("Bosmans", 1), 45) << "5B: the last of the column's periods it knows";

    // 5A chosen, 5B not: the marks page and the send button refuse.
    gradesheet::TDisplayKlasVakonderdelen& a = *presenter->Klassen()->Items(at5A);
    gradesheet::TDisplayKlasVakonderdelen& b = *presenter->Klassen()->Items(1 - at5A);
    // Only 5A gets a part; 5B stays unchosen.
    presenter->ToggleVakOnderdeel(*a.Items(0));
    Forget();
    EXPECT_FALSE(presenter->RequestPage(Page::Punten));
    EXPECT_EQ(presenter->CurrentPage(), Page::Vakonderdelen);
    EXPECT_FALSE(presenter->Send());
    const std::string missing = "Voor de volgende klas(sen) is nog geen vakonderdeel gekozen:\n5B";
    // The message appears twice, once for the page request and once for Send.
    EXPECT_EQ(Shown(), (std::vector<std::string>{missing, missing}));

    // A double click on the chosen part clears the choice again.
    presenter->ToggleVakOnderdeel(*b.Items(2));
    presenter->ToggleVakOnderdeel(*b.Items(2));
    EXPECT_FALSE(b.HasSelection());
    // Choosing a second part replaces the first, so part 2 of 5B, ECO, stays chosen.
    presenter->ToggleVakOnderdeel(*b.Items(0));
    presenter->ToggleVakOnderdeel(*b.Items(2));
    EXPECT_EQ(b.Selected()->Code(), "ECO") << "another part replaces the choice";
    ASSERT_TRUE(presenter->RequestPage(Page::Punten));
    const std::string parts =
        at5A == 0 ? "Wiskunde (5A), Economie (5B)" : "Economie (5B), Wiskunde (5A)";
    EXPECT_EQ(presenter->PuntenLabel(), "Punten van \"Wiskunde\" worden doorgestuurd\nnaar vak \"" +
                                            parts + "\" van het Orn@t-rapport")
        << "each class's part, in the order of the classes";
    EXPECT_TRUE(presenter->RequestPage(Page::Vakonderdelen)) << "going back is always allowed";

    prompts.AnswerChoose(0);
    ASSERT_TRUE(presenter->Send());
    const Json call = site->RapportPuntenCalls().at(0);
    EXPECT_EQ(call.size(), static_cast<std::size_t>(beide->Leden().Count()));
    EXPECT_EQ(Sent(call, 8001)["VakonderdeelID"], 61);
    // Career 8021 is a 5B pupil: part 66 is 5B's ECO, and the period is 45, the one only 5B knows.
    EXPECT_EQ(Sent(call, 8021)["VakonderdeelID"], 66);
    EXPECT_EQ(Sent(call, 8021)["PeriodeID"], 45);
    EXPECT_EQ(p1->VakOnderdeelBronnen().Count(), 2) << "one source per chosen part";
}

TEST_F(UploadSiteTest, ATeachingUnitOfTwoClassesSendsEveryPupilUnderTheirOwnClass) {
    // The sample school's teaching unit "5/WIS8": pupils of 5A and of 5B.
    model::TGroep* eenheid = nullptr;
    // The group whose only source is a teaching unit; if several match, the last one is taken.
    for (model::TGroep* g : Scorelon().Groepen())
        if (g->Bronnen().Count() == 1 &&
            g->Bronnen().Items(0)->BronSubType() == model::bstLesEenheid)
            eenheid = g;
    ASSERT_NE(eenheid, nullptr);
    MakeColumns(*eenheid);
    SetPunt(*t1, "Aerts", "15");
    SetPunt(*t1, "Cools", "10");
    site->ClearRequests();

    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(p1));
    // The parts are fetched once for each class the group's pupils belong to.
    ASSERT_EQ(presenter->Klassen()->Count(), 2) << "asked per class of the group's pupils";
    std::map<std::string, std::vector<std::string>> parts;
    for (gradesheet::TDisplayKlasVakonderdelen* klas : *presenter->Klassen())
        for (int i = 0; i < klas->Count(); ++i)
            parts[klas->KlasNaam()].push_back(
                std::to_string(klas->Items(i)->VakOnderdeelData()->ID()));
    // Each class gets its own part IDs, 61-63 for 5A and 64-66 for 5B.
    EXPECT_EQ(parts["5A"], (std::vector<std::string>{"61", "62", "63"}));
    EXPECT_EQ(parts["5B"], (std::vector<std::string>{"64", "65", "66"}));
    for (gradesheet::TDisplayKlasVakonderdelen* klas : *presenter->Klassen())
        presenter->ToggleVakOnderdeel(*klas->Items(0));  // WIS of each class

    Forget();
    prompts.AnswerChoose(0);
    ASSERT_TRUE(presenter->Send());
    EXPECT_EQ(Shown(), (std::vector<std::string>{kConfirm, kDone}));
    ASSERT_EQ(site->RapportPuntenCalls().size(), 1u);
    const Json call = site->RapportPuntenCalls()[0];
    ASSERT_EQ(call.size(), static_cast<std::size_t>(eenheid->Leden().Count()));
    int of5B = 0;
    for (const model::TLid* lid : eenheid->Leden()) {
        SCOPED_TRACE(lid->Leerling()->Naam());
        const Json mark = Sent(call, lid->LB_ID());
        EXPECT_EQ(mark["LeerlingID"], lid->Leerling()->LL_ID());
        EXPECT_EQ(mark["PeriodeID"], 41);
        // Pupils of class 12 (5B) get 5B's WIS, 64; the others get 5A's WIS, 61.
        EXPECT_EQ(mark["VakonderdeelID"], lid->KL_ID() == 12 ? 64 : 61);
        if (lid->KL_ID() == 12) ++of5B;
    }
    EXPECT_GT(of5B, 0);
    // Lotte Aerts's 15 and Cools's 10 of 20 give 75 and 50.
    EXPECT_EQ(Sent(call, 8001)["Punt"], 75);
    EXPECT_EQ(Sent(call, 8022)["Punt"], 50);
    EXPECT_EQ(p1->VakOnderdeelBronnen().Count(), 2) << "one source per chosen part";
}

TEST_F(UploadSiteTest, TheCountGoesWithWhatIsSentNeverIntoTheTypedComments) {
    model::GetEnvironment()->SetShowCalcToetsAantal(true);
    // A second entered column, with a maximum of 10, puts two columns in the formula, so the count
    // is 2.
    AddIngave(*groep, "T2", 10);
    p1->SetFormule("T1 + T2");
    p1->Save();
    SetPunt(*p1, "Baert", "", "", "Goed");
    site->ClearRequests();
    // Every POST to the RPC path is refused while the failure is active.
    fakesite::Failure refused;
    refused.method = "POST";
    refused.pathContains = "/RPC/";

    // Ticked, refused, given up; unticked and pressed again: no count at all.
    {
        auto presenter = NewPresenter();
        ASSERT_TRUE(presenter->Prepare(p1));
        EXPECT_TRUE(presenter->ToetsAantalVisible());
        EXPECT_EQ(presenter->ToetsAantal(), 2) << "the entered columns of the formula";
        EXPECT_EQ(presenter->ToetsAantalCaption(),
                  "Aantal toetsen/taken waarop punt gebaseerd is (2), doorsturen.");
        presenter->ToggleVakOnderdeel(*presenter->Klassen()->Items(0)->Items(0));
        presenter->SetSendToetsAantal(true);
        site->Inject(refused);
        Forget();
        // The first answer confirms the send and the second gives up at the error question.
        prompts.AnswerChoose(0).AnswerChoose(1);
        EXPECT_FALSE(presenter->Send()) << "given up: the window stays open";
        EXPECT_FALSE(presenter->Sent());
        EXPECT_EQ(Row(*presenter, "Baert")->Commentaar(), "Goed") << "as the teacher typed it";
        EXPECT_EQ(Row(*presenter, "Aerts")->Commentaar(), "");
        // Two messages: the confirm question and the error question.
        ASSERT_EQ(Shown().size(), 2u);
        const gradesheet::ScriptedPrompts::Shown& question = prompts.History().back();
        EXPECT_EQ(question.kind, gradesheet::MessageKind::Error);
        EXPECT_TRUE(
            question.text.starts_with("Het doorsturen van de punten is mislukt.\nDe volgende "
                                      "foutboodschap werd ontvangen:\n"))
            << question.text;
        EXPECT_NE(question.text.find("\nInternal error\n"), std::string::npos)
            << "the website's own words";
        EXPECT_EQ(question.text.find("RPC/ROUTER"), std::string::npos) << "the address is logged";
        EXPECT_TRUE(question.text.ends_with("\nWat wilt u doen ?"));
        EXPECT_EQ(question.buttonCaptions, (std::vector<std::string>{"Punten opnieuw doorsturen",
                                                                     "Later nog eens proberen."}));
        EXPECT_FALSE(p1->Doorgestuurd());

        presenter->SetSendToetsAantal(false);
        // After the box is unticked, the next press sends without any appendix.
        prompts.AnswerChoose(0);
        ASSERT_TRUE(presenter->Send());
        const Json call = site->RapportPuntenCalls().back();
        EXPECT_EQ(Sent(call, 8001)["Commentaar"], "");
        EXPECT_EQ(Sent(call, 8002)["Commentaar"], "Goed") << "unticked: the count is gone";
        EXPECT_TRUE(p1->Doorgestuurd());
    }

    // Ticked, refused twice (given up, then retried) and sent: the count once.
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(p1));
    EXPECT_TRUE(presenter->Klassen()->Items(0)->HasSelection()) << "the part sent to before";
    presenter->SetSendToetsAantal(true);
    // Two refusals: one before giving up, and one more on the retry in the second press.
    site->Inject(refused, 0, 2);
    prompts.AnswerChoose(0).AnswerChoose(1);
    EXPECT_FALSE(presenter->Send());
    Forget();
    // Confirm, then retry after the error; the retry goes through.
    prompts.AnswerChoose(0).AnswerChoose(0);
    EXPECT_TRUE(presenter->Send());
    EXPECT_EQ(Shown().back(), kDone);
    const Json call = site->RapportPuntenCalls().back();
    // The appendix is added to the text being sent, never to the rows, so repeated presses do not
    // pile it up.
    EXPECT_EQ(Sent(call, 8001)["Commentaar"], " (uit 2 toetsen/taken)")
        << "an empty comment is the appendix alone";
    EXPECT_EQ(Sent(call, 8002)["Commentaar"], "Goed (uit 2 toetsen/taken)")
        << "appended once, however often the button was pressed";
    // The row keeps the comment exactly as it was typed.
    EXPECT_EQ(Row(*presenter, "Baert")->Commentaar(), "Goed");
}

TEST_F(UploadSiteTest, APupilWhoseClassIsMissingStopsTheSend) {
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->Prepare(p1));
    presenter->ToggleVakOnderdeel(*presenter->Klassen()->Items(0)->Items(0));
    // 99 is not one of the group's classes, so this pupil's class cannot be found.
    LidOf(*groep, "Aerts")->SetKL_ID(99);
    Forget();
    prompts.AnswerChoose(0);
    EXPECT_FALSE(presenter->Send());
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{kConfirm,
                                        "Kan de klas van leerling Lotte Aerts niet terugvinden: 5A "
                                        "(ID: 99)"}));
    EXPECT_TRUE(site->RapportPuntenCalls().empty());
    // The check runs after the confirm but before anything is stored or sent.
    EXPECT_EQ(p1->VakOnderdeelBronnen().Count(), 0) << "nothing changed before the check";

    // Cancelled at the question: nothing either.
    LidOf(*groep, "Aerts")->SetKL_ID(11);
    // Choice 1 is "Neen, nog niet zenden".
    prompts.AnswerChoose(1);
    EXPECT_FALSE(presenter->Send());
    EXPECT_TRUE(site->RapportPuntenCalls().empty());
}

TEST_F(UploadSiteTest, OneClassWithOnePartOpensOnTheMarksPage) {
    // A hand-built list of one class with one part is given straight to the presenter, without
    // fetching anything from the website.
    auto klassen = std::make_unique<gradesheet::TDisplaySelectKlasVakken>();
    auto parts = std::make_unique<server::TVakOnderDeelDataList>();
    server::TVakOnderdeelData* wis = parts->AddNew();
    wis->SetID(61);
    wis->SetCode("WIS");
    wis->SetOmschrijving("Wiskunde");
    klassen->Add(new gradesheet::TDisplayKlasVakonderdelen(std::move(parts), "5A", 11));
    // Rows are sorted by class number, which the loop below checks as 1, 2, 3 and so on.
    Scorelon().Configuratie()->SetLeerlingSort(model::lsNummer);

    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->TakeKlassen(*p1, std::move(klassen)));
    // With one class and one part the choice is made automatically, so the window opens on the
    // marks page.
    EXPECT_EQ(presenter->CurrentPage(), Page::Punten);
    EXPECT_TRUE(presenter->Klassen()->Items(0)->HasSelection());
    EXPECT_EQ(presenter->PuntenLabel(),
              "Punten van \"Wiskunde\" worden doorgestuurd\nnaar vak \"Wiskunde\" van het "
              "Orn@t-rapport");
    // Ordered by class number.
    for (int i = 0; i < presenter->Rows().Count(); ++i)
        EXPECT_EQ(presenter->Rows().Items(i)->Nummer(), std::to_string(i + 1));
}

}  // namespace
}  // namespace uploadtest
