#pragma once

// The rules of the report-column dialog without the window: fetch the report
// periods of every source of a group, plan one report column per period code
// the subject lacks, refuse when a code is taken by another column, and make
// the columns on request.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/busyhook.h"
#include "gradesheet/login/websitelogin.h"
#include "gradesheet/synchro/updateactionmediator.h"
#include "server/synchro/synchrotoetsperiodes.h"

namespace model {
class TEnvironment;
class TGroep;
class TVak;
}  // namespace model
namespace server {
class TWebSiteComm;
}

namespace gradesheet {

class Prompts;

/// The report columns of one group and subject. Owns the fetched period
/// lists, the plan over them and the tree model that shows the plan. Talks
/// to the teacher only through the prompts; the website work runs under the
/// busy window, the messages never do.
class SynchronizeToetsenPresenter {
public:
    /// Makes the website operations object; it is logged in with the stored
    /// settings only (no login dialog).
    using CommFactory = gradesheet::CommFactory;

    /// `factory` empty: a plain operations object. The fetches and the
    /// making of the columns run under `busy` (the window gives the busy
    /// window).
    SynchronizeToetsenPresenter(model::TEnvironment& settings, Prompts& prompts,
                                CommFactory factory = {}, BusyHook busy = {});
    ~SynchronizeToetsenPresenter();
    SynchronizeToetsenPresenter(const SynchronizeToetsenPresenter&) = delete;
    SynchronizeToetsenPresenter& operator=(const SynchronizeToetsenPresenter&) = delete;

    /// Logs in, reads afresh from the website the group's sources and the
    /// period sources of the subject's report columns, fetches the report
    /// periods of every source of the group and plans the columns (a report
    /// column without its period source gets a step that completes it).
    /// False, after telling the teacher why, when the dialog is to close at
    /// once: no login, a failed fetch, no period data, codes taken by other
    /// columns (then no column is planned at all), or nothing to add. Throws
    /// model::EScorelon without a group or a subject.
    bool Prepare(model::TGroep* groep, model::TVak* vak);

    /// Plans over period lists fetched already (taken over), one per source
    /// of the group in order (nullptr: no list for that source). Same answer
    /// and messages as Prepare after its fetches.
    bool TakePeriodes(model::TGroep& groep, model::TVak& vak,
                      std::vector<std::unique_ptr<server::TRapportPeriodeDataList>> periodes);

    /// Whether the columns may be made: planned with steps and not run yet.
    bool CanCreate() const { return prepared_ && !ran_; }
    /// Makes the planned columns (each saved with its period sources as it is
    /// made; a column whose sources fail is deleted again and counts as a
    /// failure, and so does one whose code another computer took meanwhile:
    /// it is not made, the others are, and the teacher reads which and why)
    /// and tells the outcome, naming in a warning every column that
    /// stays on the website without its period because its deletion failed
    /// too. After a request the website did not answer in time nothing more
    /// is sent: the outcome says why and names the steps not run. Runs
    /// once: a second call does nothing and answers false. True when the run
    /// ended without failures.
    bool Create();
    /// Whether the columns were made (the dialog then closes with OK).
    bool Ran() const { return ran_; }

    /// The plan's steps as a tree; its result images show once the run starts.
    TUpdateActionMediator& Tree() { return *tree_; }
    server::TUpdateToetsPeriodes& Plan() { return *plan_; }

    /// Called after the plan or its run changed.
    std::function<void()> onChanged;

private:
    bool Refuse(const std::string& text);
    void Changed();

    model::TEnvironment& settings_;
    Prompts& prompts_;
    CommFactory factory_;
    BusyHook busy_;
    bool prepared_ = false;
    bool ran_ = false;
    // The fetched lists first: the plan refers to them, the tree to the plan.
    std::vector<std::unique_ptr<server::TRapportPeriodeDataList>> periodes_;
    std::unique_ptr<server::TUpdateToetsPeriodes> plan_;
    std::unique_ptr<TUpdateActionMediator> tree_;
};

}  // namespace gradesheet
