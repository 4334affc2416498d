// The configuration window's rules: its pages, the code tables edited
// through the entry dialog with each change sent to the website at once, the
// check on closing and the settings written when the window goes away.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/toets.h"
#include "support/busyrecorder.h"

namespace {

using app::CloseResult;
using app::CodeTable;
using app::ConfigPage;
using configtest::DemoBookTest;
using configtest::SettingsTest;

constexpr ConfigPage kAllPages[] = {ConfigPage::Kleuren, ConfigPage::TypeBeoordeling,
                                    ConfigPage::Afwezigheid, ConfigPage::Symbolen,
                                    ConfigPage::Environment};

std::vector<std::string> Codes(const std::vector<model::TCodeKleur*>& entries) {
    std::vector<std::string> codes;
    for (const model::TCodeKleur* entry : entries) codes.push_back(entry->Code());
    return codes;
}

TEST_F(SettingsTest, WithoutAGradeBookOnlyTheProgramSettingsShowAndCloseCancels) {
    auto presenter = NewPresenter();
    for (ConfigPage page : kAllPages)
        EXPECT_EQ(presenter->PageVisible(page), page == ConfigPage::Environment)
            << static_cast<int>(page);
    EXPECT_EQ(presenter->ActivePage(), ConfigPage::Environment);
    for (CodeTable table : {CodeTable::TypeBeoordeling, CodeTable::AfwezigCode}) {
        EXPECT_FALSE(presenter->InsertEnabled(table));
        presenter->Insert(table);  // nothing to add to
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(presenter->Close(), CloseResult::Cancel);
    EXPECT_TRUE(prompts.History().empty());
}

TEST_F(DemoBookTest, WithAGradeBookItsPagesShowAndTheColoursComeFirst) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    for (ConfigPage page : kAllPages)
        EXPECT_EQ(presenter->PageVisible(page), page != ConfigPage::Symbolen)
            << static_cast<int>(page);
    EXPECT_EQ(presenter->ActivePage(), ConfigPage::Kleuren);
    EXPECT_EQ(Codes(presenter->Entries(CodeTable::TypeBeoordeling)),
              (std::vector<std::string>{"TOTAAL", "TAAK", "TOETS", "GRTTS", "EXAM"}));
    EXPECT_FALSE(presenter->EditEnabled(CodeTable::TypeBeoordeling));
    EXPECT_FALSE(presenter->DeleteEnabled(CodeTable::TypeBeoordeling));
}

TEST_F(DemoBookTest, InsertThenCancelLeavesNothing) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    const std::vector<std::string> before = Codes(presenter->Entries(CodeTable::AfwezigCode));
    typed = {{"ZIEK", "Ziek", 255, false}};

    presenter->Insert(CodeTable::AfwezigCode);

    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Codes(presenter->Entries(CodeTable::AfwezigCode)), before);
    EXPECT_EQ(configuratie->AfwezigCodes().Count(), static_cast<int>(before.size()));
    EXPECT_EQ(presenter->Selected(CodeTable::AfwezigCode), nullptr);
    // Not now, and not with the save of everything after the window either.
    configuratie->SaveAllConfiguratie();
    EXPECT_TRUE(Changes().empty());
}

TEST_F(DemoBookTest, EditThenCancelRestoresCodeDescriptionAndColourAndSendsNothing) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    model::TCodeKleur* grote = configuratie->TypeBeoordelingen().FindByCode("GRTTS");
    ASSERT_NE(grote, nullptr);
    const int kleur = grote->Kleur();
    presenter->Select(CodeTable::TypeBeoordeling, grote);
    typed = {{"XX", "Iets anders", 123, false}};

    presenter->Edit(CodeTable::TypeBeoordeling);

    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(grote->Code(), "GRTTS");
    EXPECT_EQ(grote->Omschrijving(), "Grote toets");
    EXPECT_EQ(grote->Kleur(), kleur);
    EXPECT_EQ(grote->ObjectState(), opf::posClean);
    configuratie->SaveAllConfiguratie();
    EXPECT_TRUE(Changes().empty());
}

TEST_F(DemoBookTest, InsertThenOkSendsOneCreateAtOnce) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    typed = {{"ZIEK", "Ziek", 255}};

    presenter->Insert(CodeTable::AfwezigCode);

    const auto posts = Requests("POST", "ScorelonParameter");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(Changes().size(), 1u);
    const fakesite::Json sent = fakesite::Json::parse(posts[0].body);
    EXPECT_EQ(sent["Code"], "ZIEK");
    EXPECT_EQ(sent["Omschrijving"], "Ziek");
    EXPECT_EQ(sent["Extra"], 255);
    EXPECT_EQ(sent["ParameterType"], "AFWCO");
    model::TCodeKleur* added = presenter->Selected(CodeTable::AfwezigCode);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Code(), "ZIEK");
    EXPECT_EQ(added->ObjectState(), opf::posClean);
    // The entry carries the website's ID, so the save after the window sends
    // it no more.
    EXPECT_TRUE(site.FindRecord("ScorelonParameter", added->OIDAsInt64()).has_value());
    configuratie->SaveAllConfiguratie();
    EXPECT_EQ(Requests("POST", "ScorelonParameter").size(), 1u);
}

TEST_F(DemoBookTest, EditThenOkSendsTheChangeAtOnce) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    model::TCodeKleur* taak = configuratie->TypeBeoordelingen().FindByCode("TAAK");
    ASSERT_NE(taak, nullptr);
    presenter->Select(CodeTable::TypeBeoordeling, taak);
    typed = {{"TAAK", "Huistaak", 65280}};

    presenter->Edit(CodeTable::TypeBeoordeling);

    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Requests("PUT", "ScorelonParameter/" + taak->OID()).size(), 1u);
    const auto record = site.FindRecord("ScorelonParameter", taak->OIDAsInt64());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["Omschrijving"], "Huistaak");
    EXPECT_EQ((*record)["Extra"], 65280);
    EXPECT_EQ(taak->ObjectState(), opf::posClean);
}

TEST_F(DemoBookTest, DeleteSendsOneDeleteAndTakesTheEntryOut) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    model::TCodeKleur* taak = configuratie->TypeBeoordelingen().FindByCode("TAAK");
    ASSERT_NE(taak, nullptr);
    const std::string oid = taak->OID();
    presenter->Select(CodeTable::TypeBeoordeling, taak);

    presenter->Delete(CodeTable::TypeBeoordeling);

    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Requests("DELETE", "ScorelonParameter/" + oid).size(), 1u);
    EXPECT_EQ(configuratie->TypeBeoordelingen().FindByCode("TAAK"), nullptr);
    EXPECT_EQ(presenter->Selected(CodeTable::TypeBeoordeling), nullptr);
    EXPECT_EQ(Parameters("TPBEO").size(), 4u);
    configuratie->SaveAllConfiguratie();
    EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(DemoBookTest, AnEntryTheWebsiteNeverGotIsDeletedWithoutACall) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    site.FailNext(500, "Database error");  // the create fails
    typed = {{"ZIEK", "Ziek", -1}};
    presenter->Insert(CodeTable::AfwezigCode);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0].find("\"ZIEK\""), std::string::npos);
    model::TCodeKleur* added = presenter->Selected(CodeTable::AfwezigCode);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ObjectState(), opf::posCreate);
    site.ClearRequests();

    presenter->Delete(CodeTable::AfwezigCode);

    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(configuratie->AfwezigCodes().FindByCode("ZIEK"), nullptr);
    configuratie->SaveAllConfiguratie();
    EXPECT_TRUE(Changes().empty());
}

TEST_F(DemoBookTest, ADeleteTheWebsiteRefusesLeavesTheEntryAsItWas) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    model::TCodeKleur* entry = presenter->Entries(CodeTable::AfwezigCode).front();
    const std::string code = entry->Code();
    presenter->Select(CodeTable::AfwezigCode, entry);
    site.FailNext(500, "Database error");

    presenter->Delete(CodeTable::AfwezigCode);

    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0],
              "Kan \"" + code + "\" niet verwijderen op de website.\nDatabase error");
    EXPECT_EQ(presenter->Selected(CodeTable::AfwezigCode), entry);
    EXPECT_EQ(entry->ObjectState(), opf::posClean);
    EXPECT_EQ(Codes(presenter->Entries(CodeTable::AfwezigCode)).front(), code);
}

TEST_F(DemoBookTest, AnAssessmentTypeAColumnUsesIsNotDeleted) {
    model::TGroep& groep = *model::GetScorelon()->Groepen().Items(0);
    groep.Vakken().Read();
    groep.Toetsen().Read();
    model::TTypeBeoordeling* used = nullptr;
    for (model::TBaseToets* toets : groep.Toetsen())
        if (dynamic_cast<model::TIngaveToets*>(toets) && toets->TypeBeoordeling())
            used = toets->TypeBeoordeling();
    ASSERT_NE(used, nullptr);
    site.ClearRequests();
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    presenter->Select(CodeTable::TypeBeoordeling, used);

    presenter->Delete(CodeTable::TypeBeoordeling);

    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Code \"" + used->Code() +
                                       "\" wordt nog gebruikt in beoordelingen en kan niet "
                                       "verwijderd worden."});
    EXPECT_EQ(presenter->Selected(CodeTable::TypeBeoordeling), used);
    EXPECT_EQ(used->ObjectState(), opf::posClean);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(DemoBookTest, AnInvalidEntryKeepsTheDialogOpenWithItsErrors) {
    struct Case {
        configtest::Typed typed;
        std::string error;
    };
    const Case cases[] = {
        {{"", "Ziek"}, "Code mag niet leeg zijn"},
        {{"ZIEK", ""}, "Omschrijving mag niet leeg zijn"},
        {{"ZEERLANGECODE", "Ziek"}, "\"Code\" mag maximal 10 karakters bevatten."},
    };
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    for (const Case& c : cases) {
        gradesheet::ScriptedPrompts asked;
        asked.AnswerChoose(0);
        model::TAfwezigCode entry;
        app::EditParameterPresenter dialog(entry, asked);
        entry.SetCode(c.typed.code);
        entry.SetOmschrijving(c.typed.omschrijving);

        EXPECT_FALSE(dialog.Accept()) << c.error;

        ASSERT_EQ(asked.History().size(), 1u);
        const auto& shown = asked.History()[0];
        EXPECT_EQ(shown.caption, "Verkeerde gegevens");
        EXPECT_EQ(shown.kind, gradesheet::MessageKind::Warning);
        EXPECT_EQ(shown.text, "De ingebrachte gegevens zijn niet correct:\n" + c.error);
    }
    // Through the window: the refused OK is followed by Cancel, and nothing
    // is left or sent.
    prompts.AnswerChoose(0);
    typed = {{"", "Ziek", -1, true}};
    presenter->Insert(CodeTable::AfwezigCode);
    EXPECT_EQ(configuratie->AfwezigCodes().FindByCode(""), nullptr);
    EXPECT_TRUE(Changes().empty());
}

/// A configuration whose check fails, as a later rule of the grade book
/// might make it.
class RefusingConfiguratie : public model::TConfiguratie {
public:
    bool IsValid(opf::ErrorList& errors) const override {
        TConfiguratie::IsValid(errors);
        errors.Add("RowHeight", "Rij hoogte is te groot");
        errors.Add("LeerlingSort", "Sortering is onbekend");
        return false;
    }
};

TEST_F(DemoBookTest, AnInvalidConfigurationKeepsTheWindowOpenWithItsErrors) {
    RefusingConfiguratie refusing;
    refusing.SetObjectState(opf::posUpdate);
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(&refusing);

    EXPECT_EQ(presenter->Close(), CloseResult::Stay);

    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Kan de configuratie niet bewaren:\n"
                                                           "Rij hoogte is te groot\n"
                                                           "Sortering is onbekend"});
    EXPECT_TRUE(Changes().empty());
}

TEST_F(DemoBookTest, AValidConfigurationSavesItselfOnClose) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    configuratie->SetLeerlingSort(model::lsNummer);

    EXPECT_EQ(presenter->Close(), CloseResult::Ok);

    const auto puts = Requests("PUT", "/scorelon/1");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(fakesite::Json::parse(puts[0].body)["LeerlingSort"], 1);
    EXPECT_EQ(Changes().size(), 1u);
    EXPECT_TRUE(prompts.History().empty());
}

TEST_F(DemoBookTest, EveryEntrySentRunsUnderTheBusyWindow) {
    testsupport::BusyRecorder busy([this] { return Changes().size(); });
    app::ConfiguratiePresenter presenter(*env, prompts, Dialog(), busy.AsHook());
    presenter.SetConfiguratie(configuratie);
    model::TCodeKleur* taak = configuratie->TypeBeoordelingen().FindByCode("TAAK");
    ASSERT_NE(taak, nullptr);
    struct Road {
        const char* name;
        std::function<void()> run;
        std::string shown;
    };
    const std::vector<Road> roads = {
        {"a new entry",
         [&] {
             typed = {{"ZIEK", "Ziek", 255}};
             presenter.Insert(CodeTable::AfwezigCode);
         },
         "Code ZIEK bewaren"},
        {"an entry changed",
         [&] {
             presenter.Select(CodeTable::TypeBeoordeling, taak);
             typed = {{"TAAK", "Huistaak", 65280}};
             presenter.Edit(CodeTable::TypeBeoordeling);
         },
         "Code TAAK bewaren"},
        {"an entry deleted",
         [&] {
             presenter.Select(CodeTable::TypeBeoordeling, taak);
             presenter.Delete(CodeTable::TypeBeoordeling);
         },
         "Code TAAK verwijderen"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::size_t changes = Changes().size();
        const std::size_t first = busy.Runs().size();
        road.run();
        EXPECT_EQ(Changes().size(), changes + 1);
        EXPECT_EQ(busy.Messages(first), std::vector<std::string>{road.shown});
        EXPECT_EQ(busy.WorkInside(first), 1u);
    }
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(DemoBookTest, TheSavesOnAndAfterClosingRunUnderTheBusyWindow) {
    testsupport::BusyRecorder busy([this] { return Changes().size(); });
    busy.Forbid([this] { return prompts.History().size(); });
    app::ConfiguratiePresenter presenter(*env, prompts, Dialog(), busy.AsHook());
    presenter.SetConfiguratie(configuratie);
    struct Road {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Road> roads = {
        {"the close button",
         [&] {
             configuratie->SetLeerlingSort(model::lsNummer);
             EXPECT_EQ(presenter.Close(), CloseResult::Ok);
         }},
        {"the save after the window",
         [&] {
             configuratie->SetKleurTekort(configuratie->KleurTekort() + 1);
             presenter.SaveAll();
         }},
        {"a refused save is told, outside the busy window",
         [&] {
             configuratie->SetRowHeight(configuratie->RowHeight() + 1);
             fakesite::Failure refused;
             refused.message = "Database error";
             refused.method = "PUT";
             site.FailNth(1, refused);
             EXPECT_EQ(presenter.Close(), CloseResult::Stay);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::size_t changes = Changes().size();
        const std::size_t first = busy.Runs().size();
        road.run();
        EXPECT_EQ(Changes().size(), changes + 1);
        EXPECT_EQ(busy.Messages(first), std::vector<std::string>{"Bewaren van de configuratie"});
        EXPECT_EQ(busy.WorkInside(first), 1u);
    }
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"De configuratie is niet bewaard.\nDatabase error"});
    EXPECT_EQ(busy.ForbiddenInside(), 0u);
}

}  // namespace
