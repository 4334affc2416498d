#include <gtest/gtest.h>

#include <filesystem>

#include "model/codetabel.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "opf/datetime.h"
#include "opf/oid.h"
#include "opf/visitor.h"
#include "support/grouprecorder.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

using namespace model;

namespace {

struct NoOp : opf::Visitor {
    void Execute(opf::Object&) override {}
};

struct Fails : opf::Visitor {
    bool AcceptVisitor(opf::Object& o) override { return dynamic_cast<TScorelon*>(&o) != nullptr; }
    void Execute(opf::Object&) override { throw EScorelon("website weg"); }
};

class StoreTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override { SetRemoteMode(true); }
    void RegisterNoOps(std::initializer_list<const char*> names) {
        for (const char* name : names) opf::GVisitorManager().RegisterVisitor<NoOp>(name);
    }
    testsupport::GroupRecorder groups{testsupport::UnknownGroups::Throw};
};

}  // namespace

TEST_F(StoreTest, OpeningReadsInTheFixedOrderAndGivesTrim2ItsDefaultColour) {
    RegisterNoOps({"LoadScorelon", "LoadConfiguratie", "ReadKleurList", "ReadAfwezigCodeList",
                   "ReadTypeBeoordelingList", "ReadLeerlingList", "ReadGroepList"});
    CreateScorelonObject("scorelon", "", "user", "pw", 42);
    ASSERT_NE(GetScorelon(), nullptr);
    EXPECT_EQ(GetScorelon()->OID(), "42");
    const std::vector<std::string> expected = {
        "LoadScorelon",        "LoadConfiguratie",        "ReadKleurList",
        "ReadAfwezigCodeList", "ReadTypeBeoordelingList", "ReadLeerlingList",
        "ReadGroepList"};
    EXPECT_EQ(groups.runs, expected);
    TConfiguratie& config = *GetScorelon()->Configuratie();
    EXPECT_EQ(config.KleurTrimester2(), 0x808000);
    EXPECT_TRUE(config.Dirty());
    EXPECT_FALSE(IsDatabaseNameSet());
}

TEST_F(StoreTest, AFailingReadLeavesTheNewGradeBookCurrent) {
    RegisterNoOps({"LoadScorelon"});
    EXPECT_THROW(CreateScorelonObject("scorelon", "db", "", "", 7), opf::EUnknownVisitorGroup);
    ASSERT_NE(GetScorelon(), nullptr);
    EXPECT_EQ(GetScorelon()->OID(), "7");
    EXPECT_TRUE(IsDatabaseNameSet());
}

TEST_F(StoreTest, SavingRunsTheNineGroupsAndStopsAtAFailureWithThePrefix) {
    RegisterNoOps({"SaveScorelon", "SaveConfiguratie", "SaveAllConfiguratie", "SaveLid", "SaveVak",
                   "SaveToets", "SavePunt", "SaveBron"});
    opf::GVisitorManager().RegisterVisitor<NoOp>("SaveGroep");
    SetScorelon(std::make_unique<TScorelon>());
    SaveAllScorelonData();
    EXPECT_EQ(groups.runs,
              std::vector<std::string>(std::begin(kSaveGroups), std::end(kSaveGroups)));

    groups.runs.clear();
    opf::GVisitorManager().RegisterVisitor<Fails>("SaveGroep");
    TScorelon other;
    try {
        SaveAllScorelonData(&other);
        FAIL() << "no exception";
    } catch (const EScorelon& e) {
        EXPECT_STREQ(e.what(), "Fout bij bewaren gegevens: website weg");
    }
    const std::vector<std::string> ran = {"SaveScorelon", "SaveConfiguratie", "SaveAllConfiguratie",
                                          "SaveGroep"};
    EXPECT_EQ(groups.runs, ran);
}

TEST(DefaultScorelon, HoldsTheDefaultColoursAndCodes) {
    testsupport::StateGuard state;
    opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
    auto scorelon = CreateDefaultScorelon(true);
    EXPECT_EQ(scorelon->OID(), "1");
    EXPECT_EQ(scorelon->ObjectState(), opf::posCreate);
    EXPECT_EQ(scorelon->Versie(), 2);
    TConfiguratie& config = *scorelon->Configuratie();
    EXPECT_EQ(config.OID(), "2");
    EXPECT_EQ(config.ObjectState(), opf::posUpdate);
    EXPECT_EQ(config.KleurNietInGroep(), 0xBFBFBF);
    EXPECT_EQ(config.KleurTrimester3(), -1);
    EXPECT_EQ(config.KleurTochIngegeven(), 0xFF7700);
    ASSERT_EQ(config.TypeBeoordelingen().Count(), 5);
    EXPECT_EQ(config.TypeBeoordelingen().GetItems(3)->Omschrijving(), "Grote toets");
    ASSERT_EQ(config.AfwezigCodes().Count(), 5);
    EXPECT_EQ(config.AfwezigCodes().GetItems(4)->Code(), "ND");
    EXPECT_EQ(config.AfwezigCodes().GetItems(0)->Kleur(), 0xBFA891);
    EXPECT_EQ(GetScorelon(), nullptr) << "not made current";

    auto bare = CreateDefaultScorelon(false);
    EXPECT_EQ(bare->Configuratie()->TypeBeoordelingen().Count(), 0);
}

TEST(BackupDatabase, CopiesTheFileWithATimeStampIntoTheBackupFolder) {
    testsupport::TempFolder root("backup");
    testsupport::StateGuard state;
    std::filesystem::create_directories(root.File("backup"));
    testsupport::WriteFile(root.File("boek.fdb"), "data");
    TEnvironment::SetConfigDirOverride(root.File("config").string() + "/");
    auto env = std::make_unique<TEnvironment>();
    env->SetBackupDir(root.File("backup").string());
    ReplaceEnvironment(std::move(env));
    opf::FixedClock clock(opf::DateTime::Encode(2016, 9, 15, 14, 25, 30));
    opf::ScopedClock scoped(clock);

    BackupDatabase("localhost:" + root.File("boek.fdb").string());
    EXPECT_TRUE(std::filesystem::exists(root.File("backup/boek-20160915T142530.fdb")));
    BackupDatabase(root.File("missing.fdb").string());  // nothing to copy, no error
}
