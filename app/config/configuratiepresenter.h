#pragma once

// The rules of the configuration window, without widgets: which pages show,
// the two code tables with insert, edit and delete through the entry dialog,
// the program settings through a display object, the check on closing and
// the settings written when the window goes away.

#include <memory>
#include <string>
#include <vector>

#include "app/config/displayenvironment.h"
#include "app/config/editparameterpresenter.h"
#include "gradesheet/base/busyhook.h"
#include "model/configuratie.h"

namespace model {
class TEnvironment;
}
namespace gradesheet {
class Prompts;
}

namespace app {

/// The window's pages, in their order.
enum class ConfigPage { Kleuren, TypeBeoordeling, Afwezigheid, Symbolen, Environment };

/// The code tables the window edits.
enum class CodeTable { TypeBeoordeling, AfwezigCode };

/// The table's place in the arrays kept per table (0 or 1).
inline int IndexOf(CodeTable table) { return table == CodeTable::TypeBeoordeling ? 0 : 1; }

/// What the close button decides.
enum class CloseResult { Stay, Ok, Cancel };

/// The message shown when the configuration does not pass its check; "%s"
/// stands for the error texts, one per line.
inline constexpr const char* kConfiguratieInvalidText = "Kan de configuratie niet bewaren:\n%s";
/// What a failed save of the configuration says before why.
inline constexpr const char* kConfiguratieNotSaved = "De configuratie is niet bewaard.";

class ConfiguratiePresenter {
public:
    /// settings and prompts are not owned and must outlive the form. dialog
    /// runs the entry dialog (see EditParameterDialogFn). Everything sent to
    /// the website goes under `busy` (the window gives the busy window).
    ConfiguratiePresenter(model::TEnvironment& settings, gradesheet::Prompts& prompts,
                          EditParameterDialogFn dialog, gradesheet::BusyHook busy = {});
    ~ConfiguratiePresenter();

    /// The configuration shown (not owned), or nullptr when no grade book is
    /// open. The window's code-table selections are cleared when it changes.
    model::TConfiguratie* Configuratie() const { return configuratie_; }
    void SetConfiguratie(model::TConfiguratie* configuratie);

    /// Reads the configuration's own record on the website (pupil order and
    /// row height) afresh, under the busy window, so that the window shows
    /// the website's newest values and its save carries the teacher's
    /// changes on top of them, not over what another computer stored
    /// meanwhile. Call it before the window binds the configuration. Only
    /// in remote mode, and only a configuration without unsent changes of
    /// its own (those go with the save). A failing read is told in Dutch and
    /// changes nothing: the window shows what the program holds. Answers
    /// whether the record was read. The code tables stay as they are.
    bool ReadNewest();

    /// The pages of the grade book's own configuration show exactly when a
    /// configuration is shown; "Symbolen" never; the program settings always.
    bool PageVisible(ConfigPage page) const;
    /// "Visuele opmaak" with a configuration, else "Programma instellingen".
    ConfigPage ActivePage() const;

    /// The settings as an object the edit views bind to (owned by the form).
    TDisplayEnvironment& Environment() { return *environment_; }

    /// The configuration's list of a table, or nullptr without configuration.
    model::TCodeKleurList* Table(CodeTable table) const;
    /// The rows a table's grid shows: its entries not marked for deletion.
    std::vector<model::TCodeKleur*> Entries(CodeTable table) const;

    /// The selected entry of a table, or nullptr; an entry that has left the
    /// table counts as no selection.
    model::TCodeKleur* Selected(CodeTable table) const;
    void Select(CodeTable table, model::TCodeKleur* entry);

    bool InsertEnabled(CodeTable table) const { return Table(table) != nullptr; }
    bool EditEnabled(CodeTable table) const { return Selected(table) != nullptr; }
    bool DeleteEnabled(CodeTable table) const { return Selected(table) != nullptr; }

    /// Adds a new entry and runs the entry dialog on it. On OK the entry is
    /// sent at once and becomes the selection; on Cancel it leaves the table.
    /// A failing send is told in Dutch with the model's own text; the entry
    /// stays new and goes with the configuration's save after the window.
    void Insert(CodeTable table);
    /// Runs the entry dialog on the selection; on OK the entry is sent at
    /// once, on Cancel it is as it was.
    void Edit(CodeTable table);
    /// Deletes the selection on the website and takes it out of the table. An
    /// entry never sent is only taken out. When the entry may not go (an
    /// assessment type a column uses) or the website refuses, the teacher is
    /// told in Dutch and the entry stays as it was.
    void Delete(CodeTable table);

    /// The close button: without a configuration the window closes with
    /// Cancel. Otherwise the configuration is checked; a valid one saves
    /// itself ("SaveConfiguratie") and the window closes with OK; an invalid
    /// one shows kConfiguratieInvalidText and the window stays open. A
    /// failing save tells kConfiguratieNotSaved with why (FailureText) and
    /// the window stays open, so that closing again tries again; into a
    /// grade book another computer deleted no retry can help, so the window
    /// then closes with Cancel.
    CloseResult Close();
    /// After the window, whatever way it closed: the configuration with its
    /// code tables saves itself ("SaveAllConfiguratie"); without one nothing
    /// happens. A failing save passes on.
    void SaveAll();

    /// Writes the settings to "scorelon.ini"; call once when the window goes
    /// away, whatever way it closed. A password kept for a user or website the
    /// settings no longer name leaves the secret store; a password typed here
    /// is kept only once the website accepted it (at the next login). A
    /// failing write is logged and told in Dutch; it never throws.
    void Finish();

private:
    model::TCodeKleur* AddNew(CodeTable table);
    bool Contains(CodeTable table, const model::TCodeKleur* entry) const;
    /// Sends the entry under the busy window (SaveCodeKleur); a failure is
    /// told as `what` with the model's own text and false answered.
    bool Send(model::TCodeKleur& entry, const std::string& what);

    model::TEnvironment& settings_;
    gradesheet::Prompts& prompts_;
    EditParameterDialogFn dialog_;
    gradesheet::BusyHook busy_;
    std::unique_ptr<TDisplayEnvironment> environment_;
    model::TConfiguratie* configuratie_ = nullptr;
    model::TCodeKleur* selected_[2] = {nullptr, nullptr};
};

}  // namespace app
