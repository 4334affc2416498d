/*
 * Notes process-wide opf and model settings when a StateGuard is made and writes them back in
 * Restore, which the destructor runs once more. The snapshot is taken by Saved's member
 * initializers, so it reflects the moment the guard is constructed. Restore frees the grade book
 * first. It then resets the flags, hooks and clock. Next it unregisters visitor groups and
 * persistence layers whose names, compared without case, were not there before. Last, it frees the
 * environment and OID generator only when none existed at construction.
 */
#include "support/stateguard.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/baseopf.h"
#include "model/berekentoets.h"
#include "model/remoteobject.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/decimalseparator.h"
#include "model/util/statusstack.h"
#include "opf/datetime.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "opf/oid.h"
#include "opf/persistence.h"
#include "opf/visitor.h"

namespace testsupport {

namespace {

/// Visitor groups and persistence layers are named without regard to case.
bool SameName(const std::string& a, const std::string& b) {
    // The four-iterator std::equal is false when the lengths differ, so "ab" never matches "abc".
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return SameName(n, name); });
}

// The tests run with "." as the decimal separator whatever the desktop of
// the machine they run on; a test that wants another sets it.
[[maybe_unused]] const bool kPointSeparator = (model::SetDecimalSeparator('.'), true);

// An opf::Exception from DefaultOIDGenerator counts as "no generator installed"; any other
// exception goes on to the caller.
bool HasOIDGenerator() {
    try {
        opf::DefaultOIDGenerator();
        return true;
    } catch (const opf::Exception&) {
        return false;
    }
}

}  // namespace

// Each initializer runs inside make_unique<Saved>() in the constructor. The clock is kept as a
// pointer, so the clock object itself must still live when Restore runs.
struct StateGuard::Saved {
    bool remoteMode = model::RemoteMode();
    char decimalSeparator = model::DecimalSeparator();
    model::TFormuleEngine* engine = model::GetFormuleEngine();
    model::BeforeSaveHook beforeSave = model::GetBeforeSaveHook();
    opf::Clock* clock = &opf::GetClock();
    std::set<std::string> deletedRemoteIDs = model::DeletedRemoteIDs();
    model::TStatusEvent onStatus = model::GetOnStatus();
    model::TBusyEvent onBusy = model::GetOnBusy();
    std::function<void(const std::string&, opf::Object&)> onExecute =
        opf::GVisitorManager().OnExecute;
    std::vector<std::string> groups = opf::GVisitorManager().GroupNames();
    opf::LogSeverities logSeverities = opf::GetLogSeverities();
    std::vector<std::string> layers = opf::GPersistenceLayers().Names();
    std::string defaultDatabase = opf::GPersistenceLayers().DefaultDBConnectionName();
    bool hadEnvironment = model::GetEnvironment() != nullptr;
    bool hadOIDGenerator = HasOIDGenerator();
};

StateGuard::StateGuard() : saved_(std::make_unique<Saved>()) {}

// Only std::exception is caught here; anything else still leaves the destructor.
StateGuard::~StateGuard() {
    try {
        Restore();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "putting the process-wide state back failed: " << error.what();
    }
}

void StateGuard::Restore() {
    const Saved& saved = *saved_;
    // First, while everything the grade book may use is still installed.
    model::SetScorelon(nullptr);

    model::SetRemoteMode(saved.remoteMode);
    model::SetDecimalSeparator(saved.decimalSeparator);
    model::SetFormuleEngine(saved.engine);
    model::SetBeforeSaveHook(saved.beforeSave);
    opf::SetClock(saved.clock);
    model::DeletedRemoteIDs() = saved.deletedRemoteIDs;

    // Init followed by Done leaves the status stack freed, whatever the test did with it. This
    // happens before the test's hooks are replaced.
    model::InitStatusStack();
    model::DoneStatusStack();
    model::SetOnStatus(saved.onStatus);
    model::SetOnBusy(saved.onBusy);

    opf::VisitorManager& visitors = opf::GVisitorManager();
    visitors.OnExecute = saved.onExecute;
    // The names are copied first because UnregisterGroup changes the list the loop would otherwise
    // walk.
    for (const std::string& group : std::vector<std::string>(visitors.GroupNames())) {
        if (!Contains(saved.groups, group)) visitors.UnregisterGroup(group);
    }

    opf::PersistenceLayers& layers = opf::GPersistenceLayers();
    for (const std::string& layer : layers.Names()) {
        if (!Contains(saved.layers, layer)) layers.Unregister(layer);
    }
    // The default name is set only after the layers added by the test are gone.
    layers.SetDefaultDBConnectionName(saved.defaultDatabase);

    opf::SetLogSeverities(saved.logSeverities);

    // A settings object or generator that existed at construction stays, even if the test changed
    // it.
    if (!saved.hadEnvironment) model::FreeEnvironment();
    model::TEnvironment::SetConfigDirOverride("");
    model::TEnvironment::SetProgramDir("");
    if (!saved.hadOIDGenerator) opf::SetDefaultOIDGenerator(nullptr);
}

}  // namespace testsupport
