#pragma once

// The rules of the grade-sheet window, without widgets: the groups of the
// open grade book, the subject tabs of the selected group, the columns of the
// current subject through the filters, the enabling of every action, column
// and subject create and delete, mark entry, the close question and the
// status text. The window binds its widgets to this and calls its operations.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/window/sheetdialogs.h"
#include "model/buildtoetslist.h"
#include "model/groep.h"
#include "model/util/statusstack.h"
#include "opf/objectlist.h"

namespace model {
class TEnvironment;
}

namespace gradesheet {

class Prompts;

/// The grade-sheet window's state and rules.
///
/// Every object it points at is watched: a group, subject or column freed
/// elsewhere (by a synchronisation, another window or closing the grade
/// book) drops out of its lists and stops being current, so it never holds a
/// dangling pointer.
class PuntenPresenter {
public:
    /// Fills the groups list from the current grade book (none: empty).
    /// settings and prompts are not owned and must outlive the form.
    PuntenPresenter(model::TEnvironment& settings, Prompts& prompts, SheetDialogs dialogs);
    /// Puts back the status hook that FormShow replaced.
    ~PuntenPresenter();
    PuntenPresenter(const PuntenPresenter&) = delete;
    PuntenPresenter& operator=(const PuntenPresenter&) = delete;

    /// Called after the group, the subjects, the columns, the rows or the
    /// selection changed: the window shows them again.
    std::function<void()> OnChanged;
    /// Called with each status text while the form is the status display.
    std::function<void(const std::string& text)> OnStatus;
    /// Called once a chosen group is in the form, before anything is asked
    /// about it: the window paints it now, its list line and grid together.
    std::function<void()> OnGroepShown;

    // Groups, subjects, rows and columns ------------------------------------
    /// Every group of the grade book, by description (a view).
    const model::TGroepList& Groepen() const { return groepen_; }
    model::TGroep* Groep() const { return groep_; }
    /// Reads what the group still lacks, shows its pupils and subjects and
    /// asks what to do when it has no subject. Exceptions of the reads and
    /// dialogs pass on; the form stays consistent. A group that could not be
    /// read is not shown: the form stays on the group it showed, and the
    /// next choice of the group reads what is still missing.
    void SelectGroep(model::TGroep* groep);
    /// Reads what the first group lacks, before the window shows, so that
    /// FormShow does not stop on the website. A failure passes on (an
    /// EScorelon saying why); the window is then not shown.
    void ReadFirstGroep();
    /// The current group's subjects, or nullptr.
    model::TVakList* Vakken() const { return groep_ ? &groep_->Vakken() : nullptr; }
    model::TVak* Vak() const { return vak_; }
    /// Makes the subject (of the current group, or nullptr) current.
    void SelectVak(model::TVak* vak);
    /// One row per membership of the current group, sorted as the grade
    /// book's configuration says.
    TDisplayLidList& Rows() { return rows_; }
    /// Every column of the current subject not marked deleted, in the
    /// group's order (a view).
    model::TBaseToetsList& VakToetsen() { return vakToetsen_; }
    /// The columns that pass the filters, by date and code: what the grid shows.
    model::TBaseToetsList& Kolommen() { return kolommen_; }
    /// The filter settings over the subject's columns.
    model::TBuildToetsList& Filter() { return filter_; }
    /// The grid's selected column, or nullptr.
    model::TBaseToets* SelectedToets() const { return selected_; }
    /// Selects a shown column (nullptr, or a column not shown: none).
    void SelectToets(model::TBaseToets* toets);

    // Actions ---------------------------------------------------------------
    bool Enabled(SheetAction action) const;
    /// Whether a filter action's filter is on (its button shows pressed).
    bool Checked(SheetAction action) const;
    /// Runs the action when it is enabled; otherwise nothing.
    void Execute(SheetAction action);
    /// Set when the print button is pressed with Shift and Ctrl held: the next
    /// print opens the report's template for editing. Cleared by that print.
    void SetPrintDesign(bool design) { printDesign_ = design; }
    /// Whether the selected column may receive marks; shows why not when
    /// `showMessage` (no column: no message).
    bool CheckIngavePunten(bool showMessage) const;

    // Window ----------------------------------------------------------------
    /// When the window is shown: the first group is selected, and the form
    /// becomes the status display. A first group that cannot be read passes
    /// the failure on before the form takes the status display.
    void FormShow();
    /// Whether FormShow ran.
    bool Shown() const { return previousStatus_.has_value(); }
    /// Whether the window may close now: asks when calculated columns of the
    /// subject were changed and not sent to the report.
    bool CloseQuery();
    /// The status panel's texts: the version, and the last status.
    const std::string& VersionText() const { return versionText_; }
    const std::string& StatusText() const { return statusText_; }
    void DisplayStatus(const std::string& text);

private:
    class Watch;

    void FillGroepen();
    void ReadGroep(model::TGroep& groep);
    void ShowGroep();
    void AskForVak();
    void FillVakToetsen();
    void Rebuild(model::TBaseToets* keep);
    void Changed();
    bool Busy() const;
    void Forget(const opf::Object* object);

    void AddVak();
    void EditVak();
    void DeleteVak();
    template <class T>
    void AddToets();
    bool EditToets(model::TBaseToets& toets);
    void EditSelectedToets();
    void DeleteToets();
    void IngavePunten();
    void UploadPunten();
    /// Reads the group afresh before a window opens (with `punten` also the
    /// marks `toets` shows, `toets` being the selected column or nullptr),
    /// shows it as read and tells once what was let go, or that the read
    /// failed and why. Answers whether the window may open: the read
    /// succeeded, and the group and the selected column are still there.
    bool ReadAfresh(model::TBaseToets* toets, bool punten);
    void ShowAfresh();
    /// Lets go a column deleted elsewhere that a window found gone (it is
    /// posDeleted), with its marks; tells the teacher unless the window did.
    void LetGo(model::TBaseToets& toets, bool tell);
    /// After a column dialog closed: lets go the group's columns that its
    /// read afresh found gone (noted, held while the dialog was open) and
    /// tells them once.
    void LetGoNotedToetsen();
    void CopyIngaveToets();
    void ToggleTrimester(SheetAction action);
    void TogglePuntBron(SheetAction action);
    void FilterTypeBeoordeling();

    model::TEnvironment& settings_;
    Prompts& prompts_;
    SheetDialogs dialogs_;
    std::unique_ptr<Watch> watch_;
    model::TGroepList groepen_{false};
    TDisplayLidList rows_;
    model::TBaseToetsList vakToetsen_{false};
    model::TPrintToetsList kolommen_;
    model::TBuildToetsList filter_;
    model::TGroep* groep_ = nullptr;
    bool printDesign_ = false;
    /// The current group's member list, kept apart: while the group is being
    /// freed its list can no longer be reached through the group.
    opf::Object* groepLeden_ = nullptr;
    model::TVak* vak_ = nullptr;
    model::TBaseToets* selected_ = nullptr;
    std::string versionText_;
    std::string statusText_;
    std::optional<model::TStatusEvent> previousStatus_;
};

}  // namespace gradesheet
