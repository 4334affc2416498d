/*
 * Tests the store layer that opens, saves and backs up a grade book through visitor groups.
 * CreateScorelonObject reads the book and its code tables in a fixed group order and makes it
 * current only when every read succeeds. SaveAllScorelonData runs the groups of kSaveGroups until
 * one fails and rethrows with a message prefix. CreateDefaultScorelon builds a new book with
 * default colours and codes, and BackupDatabase copies a database file under a time-stamped name.
 * Groups are registered per test as no-ops or failing visitors, and the recorder throws on any
 * group without a registered visitor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

#include "model/codetabel.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/util/idlist.h"
#include "opf/datetime.h"
#include "opf/log.h"
#include "opf/object.h"
#include "opf/oid.h"
#include "opf/visitor.h"
#include "support/grouprecorder.h"
#include "support/logcapture.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

using namespace model;

namespace {

// Registered for groups whose work does not matter to a test, so only the group name is recorded.
struct NoOp : opf::Visitor {
    void Execute(opf::Object&) override {}
};

// AcceptVisitor limits Execute to TScorelon objects, so only the grade book itself makes the group
// fail.
struct Fails : opf::Visitor {
    bool AcceptVisitor(opf::Object& o) override { return dynamic_cast<TScorelon*>(&o) != nullptr; }
    void Execute(opf::Object&) override { throw EScorelon("website weg"); }
};

class StoreTest : public testsupport::IsolatedTest {
protected:
    // Every store test runs in remote mode, so the website group names apply.
    void SetUp() override { SetRemoteMode(true); }
    void RegisterNoOps(std::initializer_list<const char*> names) {
        for (const char* name : names) opf::GVisitorManager().RegisterVisitor<NoOp>(name);
    }
    testsupport::GroupRecorder groups{testsupport::UnknownGroups::Throw};
};

}  // namespace

// Opening runs exactly these seven groups in this order, and the book takes its OID from the
// numeric argument. After the read, the Trim2 colour is filled with the program's default without
// marking the configuration dirty. An empty database name leaves IsDatabaseNameSet false.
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
    EXPECT_FALSE(config.Dirty()) << "a default of the program's own is no change to save";
    EXPECT_FALSE(IsDatabaseNameSet());
}

// Only LoadScorelon is registered, so the second read throws. The half-read book is dropped and no
// book becomes current, while the non-empty database name is already recorded.
TEST_F(StoreTest, AFailingReadLeavesNoHalfReadGradeBookCurrent) {
    RegisterNoOps({"LoadScorelon"});
    EXPECT_THROW(CreateScorelonObject("scorelon", "db", "", "", 7), opf::EUnknownVisitorGroup);
    EXPECT_EQ(GetScorelon(), nullptr);
    EXPECT_TRUE(IsDatabaseNameSet());
}

// With every group a no-op, the save runs all of kSaveGroups in order. Adding a failing visitor to
// SaveGroep then stops the run after the four groups in ran, and the EScorelon message gains the
// prefix.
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
        // The explicit argument saves a book that is not the current one.
        SaveAllScorelonData(&other);
        FAIL() << "no exception";
    } catch (const EScorelon& e) {
        EXPECT_STREQ(e.what(), "Fout bij bewaren gegevens: website weg");
    }
    const std::vector<std::string> ran = {"SaveScorelon", "SaveConfiguratie", "SaveAllConfiguratie",
                                          "SaveGroep"};
    EXPECT_EQ(groups.runs, ran);
}

// The grade book's own record is only the use-count stamp once it exists: a
// failed stamp is logged and the teacher's data is saved all the same. A new
// grade book's creation is the teacher's, and stops the save as any group does.
TEST_F(StoreTest, AFailedUseCountStampIsLoggedAndTheOtherGroupsRun) {
    RegisterNoOps({"SaveConfiguratie", "SaveAllConfiguratie", "SaveGroep", "SaveLid", "SaveVak",
                   "SaveToets", "SavePunt", "SaveBron"});
    opf::GVisitorManager().RegisterVisitor<Fails>("SaveScorelon");
    const std::vector<std::string> all(std::begin(kSaveGroups), std::end(kSaveGroups));
    struct Case {
        const char* what;
        opf::TPerObjectState state;
        bool raised;
        std::vector<std::string> ran;
    };
    // Only the posUpdate book gets past a failing SaveScorelon. The error is logged, every group
    // runs and nothing is thrown, so a log entry is expected exactly when no exception came out.
    const Case cases[] = {
        {"the stamp of a grade book on the website", opf::posUpdate, false, all},
        {"a new grade book", opf::posCreate, true, {"SaveScorelon"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh log capture and a cleared recorder per case keep one case's log and groups out
        // of the next.
        testsupport::LogCapture log;
        groups.runs.clear();
        TScorelon book;
        book.SetObjectState(c.state);
        bool raised = false;
        try {
            SaveAllScorelonData(&book);
        } catch (const EScorelon& e) {
            raised = true;
            EXPECT_STREQ(e.what(), "Fout bij bewaren gegevens: website weg");
        }
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(groups.runs, c.ran);
        EXPECT_EQ(log.Contains(opf::lsError,
                               "use-count stamp failed; the other groups go on: "
                               "website weg"),
                  !c.raised)
            << log.Text();
        // The grade book stays to save: its stamp goes with the next save.
        EXPECT_EQ(book.ObjectState(), c.state);
    }
}

/// A custom failure class that no code of the store knows.
struct WebTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whatever SaveGroep throws comes back with its dynamic type intact. For the standard, model and
// framework classes listed, the message becomes the prefix plus the old text. A class the store
// does not know keeps its message, and the prefixed text goes to the error log instead.
TEST_F(StoreTest, AFailedSaveKeepsTheClassOfItsExceptionAndAddsThePrefix) {
    RegisterNoOps({"SaveScorelon", "SaveConfiguratie", "SaveAllConfiguratie"});
    struct Case {
        const char* name;
        std::function<void()> raise;
        const std::type_info& type;
        bool prefixed;  // otherwise the message stays and the prefixed one is logged
    };
    const Case cases[] = {
        {"std::runtime_error", [] { throw std::runtime_error("verbinding weg"); },
         typeid(std::runtime_error), true},
        {"std::out_of_range", [] { throw std::out_of_range("index 9"); }, typeid(std::out_of_range),
         true},
        {"std::system_error",
         [] {
             throw std::system_error(std::make_error_code(std::errc::connection_refused),
                                     "verbinding");
         },
         typeid(std::system_error), true},
        {"model", [] { throw EScorelon("website weg"); }, typeid(EScorelon), true},
        {"model, deeper down", [] { throw IDListError("dubbel ID 4"); }, typeid(IDListError), true},
        {"framework", [] { throw opf::EConvertError("geen getal"); }, typeid(opf::EConvertError),
         true},
        {"framework root", [] { throw opf::Exception("mislukt"); }, typeid(opf::Exception), true},
        {"unknown subclass", [] { throw WebTimeout("te traag"); }, typeid(WebTimeout), false},
    };
    const std::string prefix = "Fout bij bewaren gegevens: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string original;
        try {
            // Throwing once beforehand captures each what() text, so the expected message is built
            // from it. For system_error that text includes the error code's description, which is
            // never written out here.
            c.raise();
        } catch (const std::exception& e) {
            original = e.what();
        }
        // SaveGroep is emptied first, so only this case's visitor runs in it.
        opf::GVisitorManager().UnregisterGroup("SaveGroep");
        // The factory captures c by reference and Raises keeps a reference to c.raise; both stay
        // valid because cases outlives every save in the loop.
        opf::GVisitorManager().RegisterVisitor("SaveGroep", [&c] {
            struct Raises : opf::Visitor {
                explicit Raises(const std::function<void()>& raise) : raise_(raise) {}
                void Execute(opf::Object&) override { raise_(); }
                const std::function<void()>& raise_;
            };
            return std::make_unique<Raises>(c.raise);
        });
        testsupport::LogCapture log(1);
        groups.runs.clear();
        TScorelon scorelon;
        try {
            SaveAllScorelonData(&scorelon);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            // typeid on the caught reference gives the dynamic type, so a rethrow as a base class
            // would not match.
            EXPECT_EQ(typeid(e), c.type);
            EXPECT_EQ(std::string(e.what()), c.prefixed ? prefix + original : original);
            EXPECT_EQ(log.Contains(opf::lsError, prefix + original), !c.prefixed);
        }
        EXPECT_EQ(groups.runs.back(), "SaveGroep") << "the rest did not run";
    }

    // Not even an exception class: it goes on as it is.
    opf::GVisitorManager().UnregisterGroup("SaveGroep");
    opf::GVisitorManager().RegisterVisitor("SaveGroep", [] {
        struct RaisesInt : opf::Visitor {
            void Execute(opf::Object&) override { throw 42; }
        };
        return std::make_unique<RaisesInt>();
    });
    TScorelon scorelon;
    // A thrown int is not wrapped, logged or given a prefix.
    EXPECT_THROW(SaveAllScorelonData(&scorelon), int);
}

// With true, the book is in posCreate at version 2 and the configuration in posUpdate, taking OIDs
// 1 and 2 from the fresh generator. Five assessment types and five absence codes come with default
// colours, and the book is not made current. With false, the code tables stay empty.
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

// The part before the colon is dropped as a host. The file is copied into the settings' backup
// folder, with a dash and the clock time (yyyymmdd, T, hhmmss) added before the extension. A file
// that does not exist is skipped without an error.
TEST(BackupDatabase, CopiesTheFileWithATimeStampIntoTheBackupFolder) {
    testsupport::TempFolder root("backup");
    testsupport::StateGuard state;
    std::filesystem::create_directories(root.File("backup"));
    testsupport::WriteFile(root.File("boek.fdb"), "data");
    // The settings folder is overridden to one under the temp root before the TEnvironment is
    // constructed.
    TEnvironment::SetConfigDirOverride(root.File("config").string() + "/");
    auto env = std::make_unique<TEnvironment>();
    env->SetBackupDir(root.File("backup").string());
    // ReplaceEnvironment installs the settings whose backup folder BackupDatabase uses.
    ReplaceEnvironment(std::move(env));
    opf::FixedClock clock(opf::DateTime::Encode(2016, 9, 15, 14, 25, 30));
    opf::ScopedClock scoped(clock);

    BackupDatabase("localhost:" + root.File("boek.fdb").string());
    EXPECT_TRUE(std::filesystem::exists(root.File("backup/boek-20160915T142530.fdb")));
    BackupDatabase(root.File("missing.fdb").string());  // nothing to copy, no error
}
