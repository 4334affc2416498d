#pragma once

// The process-wide state of opf and model that tests change, put back after
// each test so that no test leaves anything behind for the next one.

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

/// Notes the process-wide state at construction and puts it back in Restore
/// (called again by the destructor):
/// - the current grade book is freed, whatever the test left there;
/// - as at construction: the remote-mode flag, the decimal separator of
///   marks (the test programs start with "."), the formula engine, the
///   before-save hook, the clock, the record of deleted remote objects, the
///   status hooks (OnStatus, OnBusy), the visitor manager's OnExecute, the
///   enabled log severities and the default database connection name;
/// - the status stack is freed and its current text emptied;
/// - visitor groups and persistence layers registered since construction are
///   unregistered (those that existed stay, changed or not);
/// - a settings object (GetEnvironment) and an OID generator are freed when
///   there was none at construction; the configuration and program folder
///   overrides are cleared.
/// Installed objects the test owns (a clock, an engine) must outlive the
/// guard's Restore. Log writers are left alone: see LogCapture.
class StateGuard {
public:
    StateGuard();
    /// Restore; an exception from it fails the running test instead of
    /// leaving the destructor.
    ~StateGuard();
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

    /// Puts the state back now. Harmless to call again. Throws what freeing
    /// the grade book throws.
    void Restore();

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

/// A fixture whose tests cannot leak process-wide state: the guard is made
/// before the derived fixture's members and restores in TearDown, so the
/// grade book is freed while those members still live. A fixture that
/// overrides TearDown calls IsolatedTest::TearDown() last.
class IsolatedTest : public ::testing::Test {
protected:
    void TearDown() override { state_.Restore(); }

private:
    StateGuard state_;
};

}  // namespace testsupport
