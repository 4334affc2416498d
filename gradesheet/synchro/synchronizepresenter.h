#pragma once

// The rules of the synchronisation window without the window: the two stages (groups, then
// pupils), the fetches, the group plan's edits, the runs, the saves and what the teacher is told.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "gradesheet/base/busyhook.h"
#include "gradesheet/login/websitelogin.h"
#include "gradesheet/synchro/bronwithleerlingdatamediator.h"
#include "gradesheet/synchro/displaybron.h"
#include "gradesheet/synchro/updateactionmediator.h"
#include "gradesheet/views/objectlistmodel.h"
#include "opf/datetime.h"
#include "server/synchro/synchrogroepen.h"
#include "server/synchro/synchroleerlingen.h"

namespace model {
class TEnvironment;
}
namespace server {
class TWebSiteComm;
}

namespace gradesheet {

class Prompts;

/// The school year of every fetch: the calendar year of the day from
/// September on, else the year before.
int SynchronizeSchoolYear(opf::DateTime today);

/// The synchronisation with the administration. Owns everything it fetched
/// (the source list has this one owner; the plans and rows only refer to
/// it), both plans and the models the window shows. Talks to the teacher
/// only through the prompts, never under the busy window.
class SynchronizePresenter {
public:
    enum class Page { Groepen, Leerlingen };
    /// Makes the operations object of one stage (the presenter logs it in).
    using CommFactory = gradesheet::CommFactory;

    /// `factory` empty: plain operations objects. The fetches, the plan runs
    /// and the saves run under `busy` (the window gives the busy window).
    SynchronizePresenter(model::TEnvironment& settings, Prompts& prompts, LoginDialogFn dialog,
                         CommFactory factory = {}, BusyHook busy = {});
    ~SynchronizePresenter();
    SynchronizePresenter(const SynchronizePresenter&) = delete;
    SynchronizePresenter& operator=(const SynchronizePresenter&) = delete;

    /// Prepares the pupil page when asked, else the group page.
    void Start(bool startOnLeerlingen);
    /// Logs in, saves new groups whose save failed, reads the book's groups and sources again,
    /// fetches sources and proposals, plans, tells an offer of nothing. False (told) on failure.
    bool PrepareGroepen();
    /// Plans the groups over data fetched already (taken over).
    void TakeGroepData(std::unique_ptr<server::TBronDataList> bronnen,
                       std::unique_ptr<server::TLesGroepList> lesGroepen);
    /// Logs in, saves new groups whose save failed, reads the book's groups, sources, pupils and
    /// memberships again, fetches each source's pupils (the sources only when the group page has
    /// none), plans; tells an empty plan or an offer of nothing. False (told, no plan) on failure.
    bool PrepareLeerlingen();
    /// Plans the pupils over data fetched already (taken over): the sources (nullptr: the group
    /// page's), the pupils of each source in order (nullptr or missing: none). Throws as Build.
    void TakeLeerlingData(std::unique_ptr<server::TBronDataList> bronnen,
                          std::vector<std::unique_ptr<server::TBronLeerlingList>> leerlingen);

    Page CurrentPage() const { return page_; }
    /// "Naar leerlingen" on the group page without steps or after its run, else "Synchroniseren".
    QString ButtonCaption() const;
    /// Off before a page is prepared, on the pupil page without steps and after the pupil plan ran.
    bool ButtonEnabled() const;
    /// The main button: runs the page's plan or moves on to the pupils, and
    /// saves the whole grade book. True when the window is to close.
    bool Synchronize();

    /// Whether the dragged source may be dropped on the node of the group
    /// tree: the node or its parent is a group-creation step that has not
    /// run and holds no step for the same administration source.
    bool CanDrop(const TDisplayBronData* row, const QModelIndex& target) const;
    /// Adds a source step for the row to the group step of the node; false when CanDrop refuses.
    bool Drop(const TDisplayBronData* row, const QModelIndex& target);
    /// Whether a group step may be added: on the group page, before its plan ran.
    bool CanAddGroep() const { return page_ == Page::Groepen && groepenPrepared_ && !groepenRun_; }
    /// Asks a name and adds a group step without sources.
    bool AddGroep();
    /// Whether the node of the group tree is a group-creation step that has not run.
    bool CanRename(const QModelIndex& target) const;
    /// Asks a new name for the group step of the node.
    bool Rename(const QModelIndex& target);
    /// Switches the step of a node of either plan tree, before its plan ran.
    void Toggle(const QModelIndex& target);

    /// The models the window shows.
    TObjectListModel& BronList() { return *bronList_; }
    TUpdateActionMediator& GroepTree() { return *groepTree_; }
    TBronWithleerlingDataMediator& BronTree() { return *bronTree_; }
    TUpdateActionMediator& LeerlingTree() { return *leerlingTree_; }

    server::TCreateGroepen& GroepPlan() { return *groepPlan_; }
    /// nullptr until the pupil page was prepared.
    server::TUpdateLeerlingen* LeerlingPlan() { return leerlingPlan_.get(); }

    /// Called after the page, the trees or the button changed.
    std::function<void()> onChanged;

private:
    std::unique_ptr<server::TWebSiteComm> Connect();
    bool RunGroepen();
    bool RunLeerlingen();
    void SynchronizeLeerlingIDs();
    bool Save();
    void ReportFailure(const char* what, const std::exception& e);
    void PlanLeerlingen(std::unique_ptr<server::TBronDataList> bronnen,
                        std::vector<std::unique_ptr<server::TBronLeerlingList>> leerlingen);
    server::TAddGroepAction* GroepStep(const QModelIndex& target) const;
    void Changed();

    model::TEnvironment& settings_;
    Prompts& prompts_;
    LoginDialogFn dialog_;
    CommFactory factory_;
    BusyHook busy_;

    Page page_ = Page::Groepen;
    bool groepenPrepared_ = false;
    bool groepenRun_ = false;
    bool leerlingenPrepared_ = false;
    bool leerlingenRun_ = false;
    bool noAnswer_ = false;  ///< a request of this press of the button got no answer in time

    // The fetched data first: the plans and rows below refer to it.
    std::unique_ptr<server::TBronDataList> bronnen_;
    std::unique_ptr<server::TLesGroepList> lesGroepen_;
    std::vector<std::unique_ptr<server::TBronLeerlingList>> leerlingen_;
    std::unique_ptr<server::TCreateGroepen> groepPlan_;
    std::unique_ptr<server::TUpdateLeerlingen> leerlingPlan_;
    std::unique_ptr<TDisplayBronDataList> bronRows_;
    // The models last: they observe the steps and rows above.
    std::unique_ptr<TObjectListModel> bronList_;
    std::unique_ptr<TUpdateActionMediator> groepTree_;
    std::unique_ptr<TBronWithleerlingDataMediator> bronTree_;
    std::unique_ptr<TUpdateActionMediator> leerlingTree_;
};

}  // namespace gradesheet
