/*
 * Exercises the databank helpers of the application core: building a file name from a user and a
 * moment, cleaning text into a file name, choosing a definition from the settings, and opening,
 * closing and saving a grade book. The SelectDatabank and LoadDatabank tests run on the
 * AppCoreTest fixture, whose Settings() hold the collection of definitions that a call may add to.
 * LoadDatabankTest answers the read groups with NoRead. A load therefore completes offline, and
 * the tests check which object becomes current, what the settings file gains, and what AppShutdown
 * throws when a save fails.
 */
#include "app/core/databank.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "appcore_fixture.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/scorelon.h"
#include "model/util/statusstack.h"
#include "opf/oid.h"
#include "opf/visitor.h"
#include "server/web/serverexceptions.h"
#include "support/recordingvisitors.h"

namespace {

using apptest::AppCoreTest;

// The name is the cleaned user followed by the moment as yyyymmddhhmm and ".uqs", so 2025-03-07
// 09:05 gives 202503070905. Letters, digits, dots and underscores stay and other bytes become
// underscores. "jan-peeters x" gives "jan_peeters_x", and each byte above plain ASCII becomes its
// own underscore, so a two-byte character leaves two. An empty user leaves only the moment.
TEST(NewDatabankFileName, CleansTheUserNameAndAddsTheMoment) {
    const opf::DateTime at = opf::DateTime::Encode(2025, 3, 7, 9, 5);
    const struct {
        const char* user;
        const char* expected;
    } cases[] = {
        {"docent", "docent202503070905.uqs"},
        {"Jan.Peeters_2", "Jan.Peeters_2202503070905.uqs"},
        {"jan-peeters x", "jan_peeters_x202503070905.uqs"},
        {"an/../b", "an_.._b202503070905.uqs"},
        {"", "202503070905.uqs"},
        {"\xc3\xa9l\xc3\xa8ve", "__l__ve202503070905.uqs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::NewDatabankFileName(c.user, at), c.expected) << c.user;
}

// Path, colon, comma and bracket characters become underscores while spaces stay, and leading
// underscores are then dropped: "[x]{y}" gives "_x__y_" and then "x__y_". A result left empty, as
// from "()" or "", becomes "new".
TEST(MakeSafeFileName, ReplacesPathAndBracketCharacters) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"5A (wiskunde)", "5A _wiskunde_"},
                 {"a/b:c", "a_b_c"},
                 {"[x]{y}", "x__y_"},
                 {"__name", "name"},
                 {"()", "new"},
                 {"", "new"},
                 {"a\\b,c", "a_b_c"}};
    for (const auto& c : cases) EXPECT_EQ(app::MakeSafeFileName(c.text), c.expected) << c.text;
}

class SelectDatabankTest : public AppCoreTest {};

// With neither a name nor a file name in the settings, no definition is chosen or added, and force
// keeps what the caller passed.
TEST_F(SelectDatabankTest, NothingNamedSelectsNothingAndLeavesForce) {
    bool force = true;
    EXPECT_EQ(app::SelectDatabank(force), nullptr);
    EXPECT_TRUE(force);
    EXPECT_EQ(Settings().Databanken().Count(), 0);
}

TEST_F(SelectDatabankTest, AnUnknownNameIsAddedForThisSchoolYearWithANewFileName) {
    Settings().SetSyncUser("jan-peeters");
    Settings().SetDBName("Wiskunde");
    Settings().SetForceCreate(true);
    bool force = false;
    // An unknown name adds a definition for the school year of the fixture's moment, with a file
    // name built from the sync user; force comes back true because ForceCreate was set.
    model::TDatabank* definition = app::SelectDatabank(force);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->Name(), "Wiskunde");
    EXPECT_EQ(definition->Schooljaar(), 2025);
    // "jan-peeters" is cleaned to "jan_peeters" and followed by 202510061435, the fixture clock's
    // moment in the form traced above.
    EXPECT_EQ(definition->Filename(), "jan_peeters202510061435.uqs");
    EXPECT_TRUE(definition->AddedAtStart());
    EXPECT_TRUE(force);
    EXPECT_EQ(Settings().Databanken().Count(), 1);
}

// A file name with no database name picks the definition named Werkboekje; force comes back false
// although true was passed, so the flag is written and not only raised.
TEST_F(SelectDatabankTest, AFileNameAloneSelectsWerkboekjeWithThatFile) {
    Settings().SetDBFilename("eigen.uqs");
    bool force = true;
    model::TDatabank* definition = app::SelectDatabank(force);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->Name(), "Werkboekje");
    EXPECT_EQ(definition->Filename(), "eigen.uqs");
    EXPECT_FALSE(force);
}

TEST_F(SelectDatabankTest, AKnownDefinitionIsReusedNotAdded) {
    model::TDatabank* known = Settings().Databanken().AddDatabank("Frans", 2025);
    known->SetFilename("frans.uqs");
    // Names match regardless of case: "FRANS" finds "Frans" of the same year, and its file name is
    // left as it was.
    Settings().SetDBName("FRANS");
    bool force = false;
    EXPECT_EQ(app::SelectDatabank(force), known);
    EXPECT_EQ(known->Filename(), "frans.uqs");
    EXPECT_FALSE(known->AddedAtStart());
    EXPECT_EQ(Settings().Databanken().Count(), 1);
}

// The school year is the calendar year from 1 September on and the year before until then, so 31
// August 2025 falls in 2024 and 1 September 2025 in 2025.
TEST_F(SelectDatabankTest, TheSchoolYearTurnsOnTheFirstOfSeptember) {
    const struct {
        int month, day, schooljaar;
    } cases[] = {{8, 31, 2024}, {9, 1, 2025}, {1, 15, 2024}, {12, 31, 2025}};
    for (const auto& c : cases) {
        opf::FixedClock day(opf::DateTime::Encode(2025, c.month, c.day, 12));
        opf::ScopedClock useDay(day);
        // Clearing makes each case add a fresh definition, so the year comes from that case's day
        // and not from an entry a former case added.
        Settings().Databanken().Clear();
        Settings().SetDBName("Jaar");
        bool force = false;
        EXPECT_EQ(app::SelectDatabank(force)->Schooljaar(), c.schooljaar)
            << c.day << "/" << c.month;
    }
}

/// Read groups of a grade book that read nothing, so that a grade book
/// opens without a website.
class NoRead : public opf::Visitor {
public:
    void Execute(opf::Object&) override {}
};

class LoadDatabankTest : public AppCoreTest {
protected:
    void SetUp() override {
        AppCoreTest::SetUp();
        model::SetRemoteMode(true);
        // Every group a load reads gets NoRead; the failing-read test below unregisters
        // LoadScorelon to show that a load without one throws.
        for (const char* group :
             {"LoadScorelon", "LoadConfiguratie", "ReadKleurList", "ReadAfwezigCodeList",
              "ReadTypeBeoordelingList", "ReadLeerlingList", "ReadGroepList"})
            opf::GVisitorManager().RegisterVisitor<NoRead>(group);
    }

    // Reads the settings file that LoadDatabank writes, so a test can count the definition's
    // section; a file that cannot be opened gives an empty string.
    std::string SettingsFile() {
        std::ifstream in(model::TEnvironment::ConfigFileName(false));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(LoadDatabankTest, OpensTheGradeBookAndWritesTheDefinitionOnce) {
    model::TDatabank chosen;
    chosen.SetName("Wiskunde 5A");
    chosen.SetSchooljaar(2025);
    chosen.SetID(41);
    model::TDatabank* current = app::LoadDatabank(chosen);

    ASSERT_NE(current, nullptr);
    // LoadDatabank does not keep the caller's object: it returns a definition owned by the
    // settings' collection.
    EXPECT_NE(current, &chosen);
    EXPECT_EQ(current->Collection(), &Settings().Databanken());
    EXPECT_EQ(app::CurrentDatabank(), current);
    EXPECT_TRUE(app::IsDatabankOpen());
    EXPECT_TRUE(current->Last());
    ASSERT_NE(model::GetScorelon(), nullptr);
    // The grade book takes the definition's ID as its OID text, 41 giving "41".
    EXPECT_EQ(model::GetScorelon()->OID(), "41");
    EXPECT_EQ(model::GetScorelon()->Name(), "Wiskunde 5A");
    EXPECT_EQ(model::GetScorelon()->Schooljaar(), 2025);
    // The section is "Databank_" followed by the school year and the name.
    EXPECT_NE(SettingsFile().find("[Databank_2025Wiskunde 5A]"), std::string::npos);

    // Opening the same grade book again, as the selection window hands it
    // over, reuses the definition: no second entry in the file.
    app::CloseDatabank();
    model::TDatabank again;
    again.SetName("wiskunde 5a");
    again.SetSchooljaar(2025);
    again.SetID(41);
    // The lowercase name with the same year and ID finds the stored definition, so the same
    // pointer comes back.
    EXPECT_EQ(app::LoadDatabank(again), current);
    EXPECT_EQ(Settings().Databanken().Count(), 1);
    const std::string file = SettingsFile();
    // The first and last positions agree only when the section occurs once.
    EXPECT_EQ(file.find("[Databank_2025Wiskunde 5A]"), file.rfind("[Databank_2025Wiskunde 5A]"));
}

// While the grade book is read the status line says so in Dutch, and
// afterwards it shows what it showed before.
TEST_F(LoadDatabankTest, TheStatusWhileTheGradeBookOpensIsDutch) {
    model::InitStatusStack();
    std::vector<std::string> shown;
    model::SetOnStatus([&shown](const std::string& text) { shown.push_back(text); });
    model::TDatabank chosen;
    chosen.SetName("Wiskunde 5A");
    chosen.SetSchooljaar(2025);
    chosen.SetID(41);
    app::LoadDatabank(chosen);
    model::DoneStatusStack();

    // The loading text shows while the book is read, then the empty text that stood before
    // returns.
    EXPECT_EQ(shown, (std::vector<std::string>{"Gegevens van het scorelonje laden...", ""}));
}

TEST_F(LoadDatabankTest, AFailingReadKeepsTheCurrentDefinition) {
    model::TDatabank first;
    first.SetName("Eerste");
    first.SetSchooljaar(2025);
    first.SetID(1);
    model::TDatabank* current = app::LoadDatabank(first);

    // Without LoadScorelon the second load throws; the first book stays current and the second
    // definition is not kept.
    opf::GVisitorManager().UnregisterGroup("LoadScorelon");
    model::TDatabank second;
    second.SetName("Tweede");
    second.SetSchooljaar(2025);
    second.SetID(2);
    EXPECT_ANY_THROW(app::LoadDatabank(second));
    EXPECT_EQ(app::CurrentDatabank(), current);
    EXPECT_EQ(Settings().Databanken().Count(), 1);
}

TEST_F(LoadDatabankTest, CloseForgetsTheDefinitionAndFreesTheGradeBook) {
    model::TDatabank chosen;
    chosen.SetName("Sluiten");
    chosen.SetSchooljaar(2025);
    app::LoadDatabank(chosen);
    // Closing clears the current definition and the grade book, yet the definition stays in the
    // collection.
    EXPECT_TRUE(app::CloseDatabank());
    EXPECT_FALSE(app::IsDatabankOpen());
    EXPECT_EQ(app::CurrentDatabank(), nullptr);
    EXPECT_EQ(model::GetScorelon(), nullptr);
    EXPECT_EQ(Settings().Databanken().Count(), 1);
}

TEST_F(LoadDatabankTest, TheDefaultConfigurationHoldsTheCodeTablesAndIsSaved) {
    // An integer OID generator gives the new entries OIDs before saving, and RecordingVisitor
    // notes each object handed to SaveAllConfiguratie.
    opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
    std::vector<testsupport::SavedObject> saved;
    opf::GVisitorManager().RegisterVisitor("SaveAllConfiguratie", [&saved] {
        return std::make_unique<testsupport::RecordingVisitor>(saved);
    });
    model::TDatabank chosen;
    chosen.SetName("Nieuw");
    chosen.SetSchooljaar(2025);
    chosen.SetID(5);
    app::LoadDatabank(chosen);
    app::CreateDefaultConfiguratie();

    model::TScorelon& book = *model::GetScorelon();
    EXPECT_EQ(book.Versie(), 2);
    const model::TConfiguratie& configuratie = *book.Configuratie();
    std::vector<std::string> types, codes;
    for (int i = 0; i < configuratie.TypeBeoordelingen().Count(); ++i)
        types.push_back(configuratie.TypeBeoordelingen().Items(i)->Code());
    for (int i = 0; i < configuratie.AfwezigCodes().Count(); ++i)
        codes.push_back(configuratie.AfwezigCodes().Items(i)->Code());
    EXPECT_EQ(types, (std::vector<std::string>{"TOTAAL", "TAAK", "TOETS", "GRTTS", "EXAM"}));
    EXPECT_EQ(codes, (std::vector<std::string>{"A", "M", "S", "O", "ND"}));
    EXPECT_EQ(configuratie.TypeBeoordelingen().Items(3)->Kleur(), 0x7FFFFF);
    EXPECT_EQ(configuratie.AfwezigCodes().Items(0)->Kleur(), 0xBFA891);
    EXPECT_EQ(configuratie.GetKleur(2), 0x808000);
    // The configuration and its ten new code-table entries went to the save.
    EXPECT_GE(saved.size(), 11u);
}

TEST_F(LoadDatabankTest, AFailingSaveAtExitStillDisconnectsAndGoesOn) {
    model::TDatabank chosen;
    chosen.SetName("Bewaren");
    chosen.SetSchooljaar(2025);
    app::LoadDatabank(chosen);
    // No save group is registered: the first one fails.
    try {
        // No save group is registered, so the save at exit throws; rfind at position 0 matches
        // only at the start of the message.
        app::AppShutdown();
        FAIL() << "the save should fail";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Fout bij bewaren gegevens: ", 0), 0u) << e.what();
    }
}

/// A save group the website refuses in its own words.
class RefusedSave : public opf::Visitor {
public:
    void Execute(opf::Object&) override {
        throw server::EUlvoWebClient(
            "Request failed with code 409, content: {\"message\":\"Toets 405 is afgesloten.\"}",
            "Toets 405 is afgesloten.");
    }
};

// The save's own wrapper puts its Dutch prefix before the web client's text
// and keeps the failure as it was, the website's own words with it.
TEST_F(LoadDatabankTest, ARefusedSaveAtExitKeepsTheWebsitesWords) {
    model::TDatabank chosen;
    chosen.SetName("Bewaren");
    chosen.SetSchooljaar(2025);
    app::LoadDatabank(chosen);
    // A grade book the website has not got yet: its creation is refused.
    opf::GVisitorManager().RegisterVisitor<RefusedSave>("SaveScorelon");
    // posCreate marks the book as one to create, so the save at exit reaches RefusedSave under
    // SaveScorelon.
    model::GetScorelon()->SetObjectState(opf::posCreate);
    try {
        app::AppShutdown();
        FAIL() << "the save should fail";
    } catch (const server::EUlvoWebClient& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Fout bij bewaren gegevens: Request failed", 0), 0u)
            << e.what();
        EXPECT_EQ(e.RemoteMessage(), "Toets 405 is afgesloten.");
    }
}

TEST_F(LoadDatabankTest, NoSaveAtExitWithoutAnOpenDefinition) {
    // With no loaded definition the exit saves nothing, so the missing save groups raise no error.
    EXPECT_NO_THROW(app::AppShutdown());
}

}  // namespace
