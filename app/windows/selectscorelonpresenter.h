#pragma once

// The rules of the grade-book selection window, without widgets: the list of
// grade books on offer, the school-year filter, the check of a new name and
// the delete on the website.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gradesheet/base/busyhook.h"
#include "gradesheet/login/websitelogin.h"
#include "server/rest/availablescorelon.h"

namespace model {
class TEnvironment;
}
namespace gradesheet {
class Prompts;
}

namespace app {

/// What the teacher chose in the selection window.
struct ScorelonChoice {
    /// True for a new grade book named `name`; false for the existing one
    /// described by `name`, `schooljaar` and `id`.
    bool isNew = false;
    std::string name;
    int schooljaar = 0;
    /// The website's ID of an existing grade book (-1 when its OID is no number).
    std::int64_t id = 0;
};

/// In local mode the settings' definitions as grade books on offer: OID the
/// position from 0, owner 0, the definition's name (an empty one becomes "*"
/// and the school year) and school year. The list is emptied first.
void BuildAvailableScorelonList(const model::TEnvironment& settings,
                                server::TAvailableScorelonList& list);

/// The selection window's state and rules. The widget shows `Shown()`, the
/// choice and the name, and asks this object for everything else.
class SelectScorelonPresenter {
public:
    /// Fills the list of all grade books (the list is empty when called).
    using ReadListFn = std::function<void(server::TAvailableScorelonList& list)>;
    /// Deletes the grade book with the ID on the website, the call itself
    /// under `busy`; false when no connection could be made (nothing
    /// deleted). Other failures throw.
    using DeleteFn = std::function<bool(std::int64_t id, const gradesheet::BusyHook& busy)>;

    /// What the window does once the list is read.
    enum class Start { NameNew, CloseWithOk, Choose };

    /// settings and prompts are not owned. Delete is offered only when
    /// deleteOnWebsite is set (remote mode): in local mode a list position
    /// is no website ID. The website's list and the delete on the website
    /// run under `busy` (the window gives the busy window).
    SelectScorelonPresenter(model::TEnvironment& settings, gradesheet::Prompts& prompts,
                            ReadListFn readList, DeleteFn deleteOnWebsite,
                            gradesheet::BusyHook busy = {});

    /// Reads all grade books (in remote mode under `busy`), filters them and
    /// chooses the start: no grade book shown, name a new one; exactly one,
    /// select it and close with OK; more, choose an existing one. An
    /// exception from the read passes on.
    Start Show();

    /// Shows every school year or only the current one; filters again.
    void SetToonAlle(bool value);
    bool ToonAlle() const { return toonAlle_; }
    /// The grade books shown, in list order (owned by the list of all).
    const std::vector<server::TAvailableScorelon*>& Shown() const { return shown_; }
    /// Every grade book read, all school years.
    const server::TAvailableScorelonList& All() const { return *all_; }
    /// The names of deleted website grade books.
    const std::vector<std::string>& DeletedNames() const { return deleted_; }

    /// "Open een scorelonje" can be chosen: at least one grade book shown.
    bool ExistingEnabled() const { return !shown_.empty(); }
    bool IsNew() const { return isNew_; }
    /// Chooses a new grade book or an existing one; an existing one without
    /// a selection selects the first shown.
    void SetNew(bool value);
    /// Index into Shown(); -1 for none.
    int Selected() const { return selected_; }
    void SetSelected(int index);
    server::TAvailableScorelon* SelectedScorelon() const;
    /// The new name as typed; Name() trims it.
    void SetName(const std::string& text) { name_ = text; }
    std::string Name() const;

    bool DeleteEnabled() const { return static_cast<bool>(deleteOnWebsite_); }
    /// Asks, deletes on the website and takes the grade book out of the
    /// window. Messages for no selection and for no connection. A delete the
    /// website refuses is told in Dutch with the website's own text, and the
    /// grade book stays in the window: it is still there on the website.
    void Delete();

    /// OK and double click: the first failing rule is shown and false
    /// answered; true when the window may close with OK.
    bool Validate();
    /// The choice after a validated OK.
    ScorelonChoice Choice() const;

private:
    void Filter();

    model::TEnvironment& settings_;
    gradesheet::Prompts& prompts_;
    ReadListFn readList_;
    DeleteFn deleteOnWebsite_;
    gradesheet::BusyHook busy_;
    std::unique_ptr<server::TAvailableScorelonList> all_;
    std::vector<server::TAvailableScorelon*> shown_;
    std::vector<std::string> deleted_;
    bool toonAlle_ = false;
    bool isNew_ = false;
    int selected_ = -1;
    std::string name_;
};

/// Where the selection window's grade books come from in the settings' mode.
struct ScorelonSource {
    SelectScorelonPresenter::ReadListFn read;
    SelectScorelonPresenter::DeleteFn remove;
};

/// In remote mode the website's list, and a delete that first logs in
/// through the one login entry (no login, nothing deleted; each connect
/// under the busy window) and then sends the delete under the busy window;
/// a refusal the website explains throws model::EScorelon with the
/// website's own text (the HTTP details go to the log). In local mode the
/// settings' definitions and no delete. settings and prompts must outlive
/// the functions.
ScorelonSource ScorelonSourceFor(model::TEnvironment& settings, gradesheet::Prompts& prompts,
                                 const gradesheet::LoginDialogFn& loginDialog,
                                 gradesheet::CommFactory factory);

}  // namespace app
