// The shared test helpers where they hold logic of their own: what the state
// guard puts back, the temporary folder's life, the log capture and the
// group recorder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/baseopf.h"
#include "model/berekentoets.h"
#include "model/remoteobject.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/datetime.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "opf/nullobject.h"
#include "opf/oid.h"
#include "opf/persistence.h"
#include "opf/visitor.h"
#include "support/grouprecorder.h"
#include "support/logcapture.h"
#include "support/notificationcounter.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// A visitor that does nothing; registering it gives the tests a known group to run.
struct Nothing : opf::Visitor {
    void Execute(opf::Object&) override {}
};

// A formula engine that builds no formula and accepts every one. The tests only compare its
// address to see which engine is in force.
class NoEngine : public model::TFormuleEngine {
public:
    std::unique_ptr<model::TBerekenToetsFormule> CreateFormule(model::TBerekenToets&) override {
        return nullptr;
    }
    bool ValidateFormule(const model::TBerekenToets&, opf::ErrorList&,
                         const std::string&) override {
        return true;
    }
};

// The guard is constructed before the grade book is installed, so on destruction it frees the
// grade book. The watching counter sees exactly one notification, and the global pointer is null
// afterwards.
TEST(StateGuard, FreesTheGradeBookTheTestLeft) {
    testsupport::NotificationCounter watch(opf::noFree);
    {
        testsupport::StateGuard state;
        model::SetScorelon(std::make_unique<model::TScorelon>());
        model::GetScorelon()->AttachObserver(watch);
    }
    EXPECT_EQ(watch.count, 1);
    EXPECT_EQ(model::GetScorelon(), nullptr);
}

// The inner guard must put back every value set between the two guards. The outer guard then puts
// back the values from before the test. Each restored callback is also called, to show that it is
// the working original and not only an equal value.
TEST(StateGuard, PutsBackWhatWasInForceAtConstruction) {
    testsupport::StateGuard outer;
    NoEngine engine;
    opf::FixedClock clock(opf::DateTime::Encode(2024, 9, 2, 8));
    int beforeSaves = 0;
    std::vector<std::string> shown;
    std::vector<std::string> executed;
    model::SetRemoteMode(true);
    model::SetFormuleEngine(&engine);
    model::SetBeforeSaveHook([&](opf::Object&) { ++beforeSaves; });
    opf::SetClock(&clock);
    model::DeletedRemoteIDs() = {"TVak:1"};
    model::SetOnStatus([&](const std::string& text) { shown.push_back(text); });
    model::SetOnBusy([&](bool) { shown.push_back("busy"); });
    opf::GVisitorManager().OnExecute = [&](const std::string& group, opf::Object&) {
        executed.push_back(group);
    };
    opf::SetLogLevel(1);
    opf::GPersistenceLayers().SetDefaultDBConnectionName("boek");

    NoEngine otherEngine;
    opf::FixedClock otherClock(opf::DateTime::Encode(2000, 1, 1));
    {
        testsupport::StateGuard state;
        model::SetRemoteMode(false);
        model::SetFormuleEngine(&otherEngine);
        model::SetBeforeSaveHook(nullptr);
        opf::SetClock(&otherClock);
        model::DeletedRemoteIDs() = {"TGroep:2", "TVak:3"};
        model::SetOnStatus(nullptr);
        model::SetOnBusy(nullptr);
        opf::GVisitorManager().OnExecute = nullptr;
        opf::SetLogLevel(3);
        opf::GPersistenceLayers().SetDefaultDBConnectionName("ander");
    }

    EXPECT_TRUE(model::RemoteMode());
    EXPECT_EQ(model::GetFormuleEngine(), &engine);
    EXPECT_EQ(&opf::GetClock(), &clock);
    EXPECT_EQ(model::DeletedRemoteIDs(), std::set<std::string>{"TVak:1"});
    EXPECT_EQ(opf::GetLogSeverities(), opf::LogLevelSeverities(1));
    EXPECT_EQ(opf::GPersistenceLayers().DefaultDBConnectionName(), "boek");
    // Calling the restored hook and status callbacks proves they are the ones captured by this
    // test's lambdas.
    opf::Object object;
    ASSERT_TRUE(model::GetBeforeSaveHook());
    model::GetBeforeSaveHook()(object);
    EXPECT_EQ(beforeSaves, 1);
    model::SetStatus("klaar");
    model::SetBusy(true);
    EXPECT_EQ(shown, (std::vector<std::string>{"klaar", "busy"}));
    // Running a newly registered group shows that the restored OnExecute fires with the group's
    // name.
    opf::GVisitorManager().RegisterVisitor<Nothing>("Iets");
    opf::GVisitorManager().Execute("Iets", object);
    EXPECT_EQ(executed, std::vector<std::string>{"Iets"});
}

// What did not exist when the guard was built is removed, but a registration that was already
// there is kept as the test left it. The OID generator was cleared first, so after the inner guard
// the accessor throws again. The NullObject layer, the environment, the directory overrides and
// the status stack are all gone afterwards.
TEST(StateGuard, RemovesWhatTheTestAddedAndKeepsWhatWasThere) {
    testsupport::StateGuard outer;
    const testsupport::TempFolder folder("guard");
    // Clearing the generator before the inner guard makes "none" the state that the guard
    // restores.
    opf::SetDefaultOIDGenerator(nullptr);
    opf::GVisitorManager().RegisterVisitor<Nothing>("Kept");
    const std::string defaultConfigDir = model::TEnvironment::GetConfigDir(false);
    const std::string defaultProgramDir = model::TEnvironment::ProgramDir();
    {
        testsupport::StateGuard state;
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        opf::GVisitorManager().RegisterVisitor<Nothing>("Added");
        // "KEPT" reaches the existing "Kept" group, since "Kept" ends with two visitors; that
        // second visitor survives the guard.
        opf::GVisitorManager().RegisterVisitor<Nothing>("KEPT");
        opf::RegisterNullObjectLayer();
        model::TEnvironment::SetConfigDirOverride(folder.File("config").string() + "/");
        model::TEnvironment::SetProgramDir(folder.File("prog").string());
        model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        model::InitStatusStack();
        model::SetOnStatus([](const std::string&) {});
        model::PushStatus("een");
        model::PushStatus("twee");
    }

    EXPECT_THROW(opf::DefaultOIDGenerator(), opf::Exception);
    EXPECT_FALSE(opf::GVisitorManager().IsGroupRegistered("Added"));
    EXPECT_EQ(opf::GVisitorManager().VisitorCount("Kept"), 2u) << "kept as the test left it";
    EXPECT_EQ(opf::GPersistenceLayers().Find("NullObject"), nullptr);
    EXPECT_EQ(model::GetEnvironment(), nullptr);
    EXPECT_EQ(model::TEnvironment::GetConfigDir(false), defaultConfigDir);
    EXPECT_EQ(model::TEnvironment::ProgramDir(), defaultProgramDir);
    EXPECT_FALSE(model::GetOnStatus()) << "none was installed before";
    std::vector<std::string> shown;
    model::SetOnStatus([&](const std::string& text) { shown.push_back(text); });
    model::SetStatus("drie");
    model::PushStatus("vier");
    // With no status stack, PushStatus only shows its text, and PopStatus shows an empty string
    // instead of bringing back "drie".
    model::PopStatus();
    EXPECT_EQ(shown, (std::vector<std::string>{"drie", "vier", ""}))
        << "no status stack saves the texts any more";
}

// Two folders with the same prefix get distinct names under the system temp folder. File builds a
// path without creating anything. WriteFile creates the missing "a" folder and replaces the
// content. ReadFile gives "" for a missing file, and writing below a regular file throws. The
// folder goes away on destruction even after its folders were made read-only.
TEST(TempFolder, IsNewAndEmptyAndGoesWithEverythingInIt) {
    fs::path kept;
    {
        const testsupport::TempFolder folder("probe");
        const testsupport::TempFolder other("probe");
        kept = folder.Path();
        EXPECT_NE(folder.Path(), other.Path());
        EXPECT_EQ(folder.Path().parent_path(), fs::temp_directory_path());
        EXPECT_TRUE(folder.Path().filename().string().starts_with("probe-"));
        EXPECT_TRUE(fs::is_directory(folder.Path()));
        EXPECT_TRUE(fs::is_empty(folder.Path()));
        EXPECT_EQ(folder.File("a/b.txt"), folder.Path() / "a" / "b.txt");

        testsupport::WriteFile(folder.File("a/b.txt"), "regel\r\n");
        EXPECT_EQ(testsupport::ReadFile(folder.File("a/b.txt")), "regel\r\n");
        testsupport::WriteFile(folder.File("a/b.txt"), "kort");
        EXPECT_EQ(testsupport::ReadFile(folder.File("a/b.txt")), "kort")
            << "replaced, not appended";
        EXPECT_EQ(testsupport::ReadFile(folder.File("missing")), "");
        EXPECT_THROW(testsupport::WriteFile(folder.File("a/b.txt/c"), "x"), std::runtime_error);

        // Read-only folders would block deleting their entries, so this checks that the destructor
        // still removes everything.
        fs::permissions(folder.File("a"), fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(kept));
}

// While it lives, the capture adds one log writer and records debug events. Text joins the lines,
// each ending in "\n". Contains needs both the severity and the substring. On destruction it
// removes its writer and puts back the severities of level 1.
TEST(LogCapture, CapturesAtItsLevelWhileItLivesAndPutsTheSeveritiesBack) {
    testsupport::StateGuard state;
    opf::SetLogLevel(1);
    const std::size_t writers = opf::LogWriterCount();
    {
        testsupport::LogCapture log;
        EXPECT_EQ(opf::LogWriterCount(), writers + 1);
        opf::LogDebug("stap 1");
        opf::LogWarning("let op");
        ASSERT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Events()[0].text, "stap 1");
        EXPECT_EQ(log.Text(), log.Lines()[0] + "\n" + log.Lines()[1] + "\n");
        EXPECT_TRUE(log.Contains(opf::lsWarning, "let"));
        EXPECT_FALSE(log.Contains(opf::lsDebug, "let")) << "the severity counts too";
        log.Clear();
        EXPECT_TRUE(log.Events().empty());
    }
    EXPECT_EQ(opf::LogWriterCount(), writers);
    EXPECT_EQ(opf::GetLogSeverities(), opf::LogLevelSeverities(1));

    // This capture is declared after the guard, so it is destroyed first. At level 1 it drops the
    // debug event and keeps only the error.
    testsupport::LogCapture minimal(1);
    opf::LogDebug("stap 2");
    opf::LogError("fout");
    ASSERT_EQ(minimal.Events().size(), 1u);
    EXPECT_EQ(minimal.Events()[0].text, "fout");
}

// The recorder hooks the visitor manager's runs and records each group name. By default unknown
// groups run without throwing and without being registered. A nested strict recorder throws
// EUnknownVisitorGroup but still records the name. When it ends, the outer recorder is in force
// again, and when that one ends OnExecute is empty.
TEST(GroupRecorder, RecordsRunsAndAnswersUnknownGroupsAsAsked) {
    testsupport::StateGuard state;
    opf::Object object;
    opf::GVisitorManager().RegisterVisitor<Nothing>("Known");
    {
        testsupport::GroupRecorder groups;
        opf::GVisitorManager().Execute("Known", object);
        // The default recorder lets an unknown group through; the checks after the block show it
        // was not registered.
        EXPECT_NO_THROW(opf::GVisitorManager().Execute("Unknown", object));
        opf::GVisitorManager().Execute("Unknown", object);
        EXPECT_EQ(groups.runs, (std::vector<std::string>{"Known", "Unknown", "Unknown"}));
        EXPECT_EQ(groups.Count("Unknown"), 2);
        EXPECT_EQ(groups.Count("Other"), 0);
        {
            testsupport::GroupRecorder strict(testsupport::UnknownGroups::Throw);
            EXPECT_THROW(opf::GVisitorManager().Execute("Strange", object),
                         opf::EUnknownVisitorGroup);
            EXPECT_EQ(strict.runs, std::vector<std::string>{"Strange"});
        }
        opf::GVisitorManager().Execute("Known", object);
        EXPECT_EQ(groups.Count("Known"), 2) << "the outer recorder records again";
    }
    EXPECT_FALSE(opf::GVisitorManager().OnExecute);
    EXPECT_FALSE(opf::GVisitorManager().IsGroupRegistered("Unknown"));
    EXPECT_TRUE(opf::GVisitorManager().IsGroupRegistered("Known"));
}

}  // namespace
