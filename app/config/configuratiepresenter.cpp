/*
 * Keeps the configuration window's rules free of widgets. These cover which pages show, the
 * selection of each code table, and the insert, edit and delete of entries through the entry
 * dialog. Each change is sent to the website at once under the busy hook. Most failures become
 * Dutch messages through prompts rather than being passed on. SetConfiguratie and ReadNewest come
 * before the window binds; Close decides what the close button does, SaveAll runs after the
 * window, and Finish writes the program settings when the window goes away.
 */
#include "app/config/configuratiepresenter.h"

#include <exception>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/log.h"

namespace app {

namespace {

const char* const kBusySave = "Bewaren van de configuratie";
const char* const kBusyRead = "Ophalen van de configuratie";
const char* const kReadFailed =
    "De nieuwste instellingen van dit scorelonje (rij hoogte, sortering leerlingen) konden niet "
    "van de website gelezen worden. Het venster toont de instellingen zoals het programma ze "
    "kent.";

/// The entry as the teacher knows it, for messages.
std::string EntryName(const model::TCodeKleur& entry) { return "\"" + entry.Code() + "\""; }

/// "%s" in text replaced by value.
std::string Fill(const std::string& text, const std::string& value) {
    // Only the first "%s" is replaced, and a text without it comes back unchanged: Fill("a %s b
    // %s", "x") gives "a x b %s".
    std::string result = text;
    const std::size_t at = result.find("%s");
    if (at != std::string::npos) result.replace(at, 2, value);
    return result;
}

}  // namespace

ConfiguratiePresenter::ConfiguratiePresenter(model::TEnvironment& settings,
                                             gradesheet::Prompts& prompts,
                                             EditParameterDialogFn dialog,
                                             gradesheet::BusyHook busy)
    : settings_(settings),
      prompts_(prompts),
      dialog_(std::move(dialog)),
      busy_(std::move(busy)),
      environment_(std::make_unique<TDisplayEnvironment>(settings)) {}

ConfiguratiePresenter::~ConfiguratiePresenter() = default;

void ConfiguratiePresenter::SetConfiguratie(model::TConfiguratie* configuratie) {
    if (configuratie == configuratie_) return;
    configuratie_ = configuratie;
    selected_[0] = selected_[1] = nullptr;
}

bool ConfiguratiePresenter::ReadNewest() {
    // Nothing is read without a configuration, outside remote mode, or when the configuration's
    // state is not clean, since a read would overwrite those unsent changes.
    if (!configuratie_ || !model::RemoteMode() || configuratie_->ObjectState() != opf::posClean) {
        return false;
    }
    // Read into a configuration of its own: a failure leaves the one shown
    // as it was.
    model::TConfiguratie newest;
    newest.SetOwner(configuratie_->Owner());
    try {
        gradesheet::RunBusy(busy_, kBusyRead, [&newest] {
            // The state is set to posPK before ReadThis; a read that does not end in posClean is
            // raised as an error, so it takes the same warning path as a thrown failure.
            newest.SetObjectState(opf::posPK);
            newest.ReadThis();
        });
        if (newest.ObjectState() != opf::posClean)
            model::RaiseScorelonError("Dit scorelonje staat niet (meer) op de website.");
    } catch (const std::exception& e) {
        prompts_.Message(gradesheet::MessageKind::Warning, gradesheet::FailureText(kReadFailed, e));
        return false;
    }
    // Only the pupil order and the row height are taken over, and afterwards the state is set back
    // to clean, as it was before the read.
    configuratie_->SetLeerlingSort(newest.LeerlingSort());
    configuratie_->SetRowHeight(newest.RowHeight());
    configuratie_->SetObjectState(opf::posClean);
    return true;
}

bool ConfiguratiePresenter::PageVisible(ConfigPage page) const {
    switch (page) {
        case ConfigPage::Kleuren:
        case ConfigPage::TypeBeoordeling:
        case ConfigPage::Afwezigheid: return configuratie_ != nullptr;
        case ConfigPage::Symbolen: return false;
        case ConfigPage::Environment: return true;
    }
    return false;
}

ConfigPage ConfiguratiePresenter::ActivePage() const {
    return configuratie_ ? ConfigPage::Kleuren : ConfigPage::Environment;
}

model::TCodeKleurList* ConfiguratiePresenter::Table(CodeTable table) const {
    if (!configuratie_) return nullptr;
    if (table == CodeTable::TypeBeoordeling) return &configuratie_->TypeBeoordelingen();
    return &configuratie_->AfwezigCodes();
}

std::vector<model::TCodeKleur*> ConfiguratiePresenter::Entries(CodeTable table) const {
    std::vector<model::TCodeKleur*> shown;
    if (const model::TCodeKleurList* list = Table(table)) {
        for (int i = 0; i < list->Count(); ++i) {
            model::TCodeKleur* entry = list->Items(i);
            // Entries marked for deletion are skipped, matching the rows that CodeTableModel's
            // filter hides.
            if (!entry->Deleted()) shown.push_back(entry);
        }
    }
    return shown;
}

bool ConfiguratiePresenter::Contains(CodeTable table, const model::TCodeKleur* entry) const {
    const model::TCodeKleurList* list = Table(table);
    // An entry counts only while it is non-null, in this table's list and not marked deleted; with
    // no configuration the list is nullptr and nothing counts.
    return entry && list && list->Contains(entry) && !entry->Deleted();
}

model::TCodeKleur* ConfiguratiePresenter::Selected(CodeTable table) const {
    model::TCodeKleur* entry = selected_[IndexOf(table)];
    // A stored selection that has since been deleted or removed is answered as nullptr, without
    // clearing the slot.
    return Contains(table, entry) ? entry : nullptr;
}

void ConfiguratiePresenter::Select(CodeTable table, model::TCodeKleur* entry) {
    selected_[IndexOf(table)] = Contains(table, entry) ? entry : nullptr;
}

model::TCodeKleur* ConfiguratiePresenter::AddNew(CodeTable table) {
    if (table == CodeTable::TypeBeoordeling) return configuratie_->TypeBeoordelingen().AddNew(true);
    return configuratie_->AfwezigCodes().AddNew(true);
}

bool ConfiguratiePresenter::Send(model::TCodeKleur& entry, const std::string& what) {
    // The busy text follows the state: an entry with code A1 in posDelete gives "Code A1
    // verwijderen", and any other state gives "Code A1 bewaren".
    const std::string busy = "Code " + entry.Code() +
                             (entry.ObjectState() == opf::posDelete ? " verwijderen" : " bewaren");
    try {
        gradesheet::RunBusy(busy_, busy, [&] { SaveCodeKleur(entry); });
        return true;
    } catch (const std::exception& e) {
        // Only std::exception failures become a message and a false answer; the caller decides
        // what to undo.
        prompts_.Message(gradesheet::MessageKind::Error, gradesheet::FailureText(what, e));
        return false;
    }
}

void ConfiguratiePresenter::Insert(CodeTable table) {
    if (!InsertEnabled(table)) return;
    model::TCodeKleur* entry = AddNew(table);
    bool ok = false;
    try {
        ok = ExecuteEditParameter(*entry, prompts_, dialog_);
    } catch (...) {
        // When the dialog throws, the new entry leaves the list before the exception passes on, so
        // no half-made entry stays behind.
        Table(table)->Remove(entry);
        throw;
    }
    if (!ok) {
        Table(table)->Remove(entry);
        return;
    }
    // The entry is selected before it is sent; a failed send only warns, and the entry stays in
    // the list, selected.
    Select(table, entry);
    Send(*entry, "Kan " + EntryName(*entry) +
                     " niet op de website bewaren. Het wordt opnieuw geprobeerd wanneer de "
                     "configuratie gesloten wordt.");
}

void ConfiguratiePresenter::Edit(CodeTable table) {
    model::TCodeKleur* entry = Selected(table);
    if (!entry || !ExecuteEditParameter(*entry, prompts_, dialog_)) return;
    Send(*entry, "Kan de wijziging van " + EntryName(*entry) +
                     " niet op de website bewaren. Het wordt opnieuw geprobeerd wanneer de "
                     "configuratie gesloten wordt.");
}

void ConfiguratiePresenter::Delete(CodeTable table) {
    model::TCodeKleur* entry = Selected(table);
    if (!entry) return;
    // The state before the delete is kept so that a refused website call can restore it.
    const opf::TPerObjectState before = entry->ObjectState();
    try {
        // An assessment type that a column uses refuses this step.
        entry->SetObjectState(opf::posDelete);
    } catch (const model::EScorelon& e) {
        prompts_.Message(gradesheet::MessageKind::Warning, e.what());
        return;
    }
    // An entry the website never got needs no call.
    if (before != opf::posCreate && before != opf::posEmpty &&
        !Send(*entry, "Kan " + EntryName(*entry) + " niet verwijderen op de website.")) {
        // The website refused: the earlier state comes back, and the entry stays in the list and
        // stays selected.
        entry->SetObjectState(before);
        return;
    }
    // The selection is cleared before the entry leaves the list.
    selected_[IndexOf(table)] = nullptr;
    Table(table)->Remove(entry);
}

CloseResult ConfiguratiePresenter::Close() {
    if (!configuratie_) return CloseResult::Cancel;
    opf::ErrorList errors;
    // An invalid configuration puts its error texts into the %s of the message and is not saved.
    if (!configuratie_->IsValid(errors)) {
        prompts_.Message(gradesheet::MessageKind::Warning,
                         Fill(kConfiguratieInvalidText, errors.AsText()));
        return CloseResult::Stay;
    }
    try {
        gradesheet::RunBusy(busy_, kBusySave, [this] { configuratie_->Save(); });
    } catch (const model::EScorelonGone& e) {
        // This handler comes before the general one, so a grade book that is gone closes with
        // Cancel instead of Stay.
        prompts_.Message(gradesheet::MessageKind::Error,
                         gradesheet::FailureText(kConfiguratieNotSaved, e));
        return CloseResult::Cancel;
    } catch (const std::exception& e) {
        // The teacher may close again once the website answers.
        prompts_.Message(gradesheet::MessageKind::Error,
                         gradesheet::FailureText(kConfiguratieNotSaved, e));
        return CloseResult::Stay;
    }
    return CloseResult::Ok;
}

void ConfiguratiePresenter::SaveAll() {
    if (!configuratie_) return;
    // No catch here: a failed SaveAllConfiguratie reaches the caller of ShowConfiguratie.
    gradesheet::RunBusy(busy_, kBusySave, [this] { configuratie_->SaveAllConfiguratie(); });
}

void ConfiguratiePresenter::Finish() {
    try {
        settings_.Save();
    } catch (const std::exception& e) {
        opf::LogError(std::string("Configuration window: the settings were not written: ") +
                      e.what());
        prompts_.Message(gradesheet::MessageKind::Error,
                         "De instellingen konden niet bewaard worden in \"scorelon.ini\".");
    }
}

}  // namespace app
