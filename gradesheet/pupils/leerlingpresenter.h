#pragma once

// The rules of the groups and pupils window ("Beheer groepen en leerlingen"),
// without widgets: the groups of the open grade book, the pupils of the
// current group, the enabling of every action, and the actions on groups and
// pupils. The window binds its widgets to this and calls its operations.

#include <memory>
#include <string>

#include "gradesheet/pupils/leerlingdialogs.h"
#include "gradesheet/sheet/displaylid.h"
#include "model/groep.h"

namespace model {
class TEnvironment;
}

namespace gradesheet {

class Prompts;

/// The window's caption before the grade book's name is put in front.
inline constexpr const char* kLeerlingFormCaption = "Beheer groepen en leerlingen";

/// Whether the group's subjects are known: read from the website (their
/// list clean), or the group is new and has none there.
bool VakkenBekend(const model::TGroep& groep);

/// The groups and pupils window's state and rules.
///
/// It watches the grade book's group list and the current group: a group
/// added or freed elsewhere (a synchronisation, closing the grade book)
/// brings the groups list up to date, and a freed current group stops being
/// current, so it never holds a dangling pointer. A failed save is told to
/// the teacher in Dutch (the cause goes to the log) and loses nothing: what
/// could not be sent stays in the grade book, marked for the next save.
class LeerlingPresenter {
public:
    /// Fills the groups list from the current grade book (none: empty).
    /// settings and prompts are not owned and must outlive the form.
    LeerlingPresenter(model::TEnvironment& settings, Prompts& prompts, LeerlingDialogs dialogs);
    ~LeerlingPresenter();
    LeerlingPresenter(const LeerlingPresenter&) = delete;
    LeerlingPresenter& operator=(const LeerlingPresenter&) = delete;

    /// Called after the groups, the current group, its rows or the selection
    /// changed: the window shows them again.
    std::function<void()> OnChanged;

    // Groups and pupils -----------------------------------------------------
    /// Every group of the grade book not marked deleted, by description
    /// without regard to case (a view).
    const model::TGroepList& Groepen() const { return groepen_; }
    model::TGroep* Groep() const { return groep_; }
    /// Shows the group (one of Groepen(), or nullptr for none): its
    /// memberships and subjects are read unless their lists are clean (the
    /// delete is offered only for a group known to have neither), and one row is made
    /// per membership not hidden, in the grade book's pupil order. Read
    /// failures pass on; the form then shows no group.
    void SelectGroep(model::TGroep* groep);
    /// The pupil rows of the current group.
    TDisplayLidList& Rows() { return rows_; }
    const TDisplayLidList& Rows() const { return rows_; }
    /// The selected row (one of Rows(), or nullptr).
    TDisplayLid* SelectedRow() const;
    void SelectRow(TDisplayLid* row);
    /// "Leerlingen in groep <description>", or the request to pick a group.
    std::string LeerlingenCaption() const;

    // Actions ---------------------------------------------------------------
    bool Enabled(LeerlingAction action) const;
    /// Runs the action when it is enabled; otherwise nothing. `design` is
    /// for LLPrint: the template opens in the designer.
    void Execute(LeerlingAction action, bool design = false);

    /// Whether the pupil may be dropped on the group: both given, the group
    /// one of Groepen() and the pupil not yet a member of it.
    bool CanDrop(const model::TLeerling* leerling, const model::TGroep* groep) const;
    /// Makes the pupil a member of the group (no start date) and saves the
    /// membership; false when CanDrop refuses.
    bool Drop(model::TLeerling* leerling, model::TGroep* groep);

    /// Takes the selected pupil out of the current group through the
    /// leave-group dialog: on a date (its end date set) or completely (the
    /// membership deleted on the website, its row removed and the
    /// membership freed). Its action stays disabled in the window; the
    /// operation stands on its own. False when nothing changed.
    bool RemoveFromGroep();

    // Window ----------------------------------------------------------------
    /// When the window is shown: the first group is shown.
    void FormShow();

private:
    class Watch;

    void FillGroepen();
    void ShowGroep(model::TGroep* groep);
    void Forget(const opf::Object* object);
    void Changed();
    bool Busy() const;

    void AddGroep();
    void EditGroep();
    void DeleteGroep();
    bool DeleteBronnen(model::TGroep& groep);
    void AddLeerling();
    void EditLeerling();
    void Synchronize(bool startOnLeerlingen);
    void Print(bool design);

    model::TEnvironment& settings_;
    Prompts& prompts_;
    LeerlingDialogs dialogs_;
    std::unique_ptr<Watch> watch_;
    model::TGroepList groepen_{false};
    TDisplayLidList rows_;
    model::TGroep* groep_ = nullptr;
    TDisplayLid* selected_ = nullptr;
};

}  // namespace gradesheet
