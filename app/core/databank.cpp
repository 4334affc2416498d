/*
 * Tracks the current grade-book definition as a raw pointer (gCurrent) into the settings' list of
 * definitions, and gathers the steps around it. SelectDatabank finds or adds the definition the
 * settings name. LoadDatabank reads its grade book and only then makes it current. CloseDatabank
 * disconnects and clears it. Each status text pushed is popped on both the success path and the
 * exception path. Settings() throws EAssertion instead of returning null when no settings object
 * exists.
 */
#include "app/core/databank.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/configuratie.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "opf/persistence.h"
#include "opf/text.h"

namespace app {

namespace {

/// The database connection every grade book of the program reads through.
constexpr const char* kConnectionName = "scorelon";

model::TDatabank* gCurrent = nullptr;

model::TEnvironment& Settings() {
    model::TEnvironment* settings = model::GetEnvironment();
    if (!settings) throw opf::EAssertion("The settings object does not exist");
    return *settings;
}

bool DefaultLayerConnected() {
    opf::PersistenceLayers& layers = opf::GPersistenceLayers();
    // Without a default layer name there is no layer to ask, so the answer is false.
    if (layers.DefaultLayerName().empty()) return false;
    return layers.IsConnected(kConnectionName);
}

}  // namespace

bool IsDatabankOpen() { return gCurrent != nullptr; }

model::TDatabank* CurrentDatabank() { return gCurrent; }

void ResetCurrentDatabank() { gCurrent = nullptr; }

// Example: the user name "a.b-c" becomes "a.b_c", then gets 12 digits of date and time, then
// ".uqs". The character is upper-cased only for the letter test; the original case is kept in the
// name.
std::string NewDatabankFileName(const std::string& userName, opf::DateTime now) {
    std::string cleaned;
    for (char c : userName) {
        const unsigned char u = static_cast<unsigned char>(c);
        const char upper = static_cast<char>(std::toupper(u));
        const bool keep =
            (upper >= 'A' && upper <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
        cleaned += keep ? c : '_';
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    now.DecodeDate(year, month, day);
    now.DecodeTime(hour, minute, second, ms);
    // Minutes are the finest unit in the name, so two names made within the same minute for the
    // same user are equal.
    return cleaned + opf::Format("%04d%02d%02d%02d%02d", year, month, day, hour, minute) + ".uqs";
}

model::TDatabank* SelectDatabank(bool& force) {
    model::TEnvironment& settings = Settings();
    if (settings.DBName().empty() && settings.DBFilename().empty()) return nullptr;
    const int schooljaar = model::TEnvironment::CurrentSchooljaar();
    // When only DBFilename is set, the definition is named "Werkboekje".
    const std::string name = settings.DBName().empty() ? "Werkboekje" : settings.DBName();
    model::TDatabanken& list = settings.Databanken();
    model::TDatabank* definition = list.FindDatabank(name, schooljaar);
    if (!definition) {
        definition = list.AddDatabank(name, schooljaar);
        definition->SetFilename(settings.DBFilename());
        definition->SetAddedAtStart(true);
    }
    // A definition found without a file name also gets a generated one, not only a newly added
    // definition.
    if (definition->Filename().empty())
        definition->SetFilename(NewDatabankFileName(settings.SyncUser(), opf::Now()));
    force = settings.ForceCreate();
    return definition;
}

model::TDatabank* LoadDatabank(model::TDatabank& definition) {
    model::TEnvironment& settings = Settings();
    // The status text is taken back when the reading ends: left on the stack
    // it would show an opening long after it ended.
    model::PushStatus(kLoadingText);
    // The pop in the catch keeps pushes and pops balanced when the read throws.
    try {
        model::CreateScorelonObject(kConnectionName, "", settings.DBUsername(),
                                    settings.DBPassword(), definition.ID());
    } catch (...) {
        model::PopStatus();
        throw;
    }
    model::PopStatus();

    model::TDatabank* current = &definition;
    // A definition outside any collection is looked up by name and school year, so a second entry
    // for the same grade book is never added.
    if (!definition.Collection()) {
        model::TDatabanken& list = settings.Databanken();
        current = list.FindDatabank(definition.Name(), definition.Schooljaar());
        if (current) {
            current->SetID(definition.ID());
            if (current->Filename().empty()) current->SetFilename(definition.Filename());
        } else {
            auto copy = std::make_unique<model::TDatabank>();
            copy->SetName(definition.Name());
            copy->SetSchooljaar(definition.Schooljaar());
            copy->SetFilename(definition.Filename());
            copy->SetID(definition.ID());
            copy->SetAddedAtStart(definition.AddedAtStart());
            // The list takes ownership of the copy, and the pointer it returns becomes current.
            current = list.Add(std::move(copy));
        }
    }
    if (model::TScorelon* book = model::GetScorelon()) {
        book->SetName(current->Name());
        book->SetSchooljaar(current->Schooljaar());
    }
    // Set only after the read has succeeded, so an exception above leaves the previous current
    // definition in place.
    gCurrent = current;
    current->SetLast(true);
    settings.SaveDatabanken();
    return current;
}

bool CloseDatabank() {
    opf::PersistenceLayers& layers = opf::GPersistenceLayers();
    // Without a default layer, the disconnect is skipped, but the current definition and the grade
    // book are still cleared.
    if (!layers.DefaultLayerName().empty()) {
        if (layers.IsConnected(kConnectionName)) layers.DisconnectDatabase(kConnectionName);
        layers.RemoveAllConnectionPools();
    }
    gCurrent = nullptr;
    model::SetScorelon(nullptr);
    return true;
}

void CreateDefaultConfiguratie() {
    model::TScorelon* book = model::GetScorelon();
    if (!book) return;
    book->SetVersie(2);
    model::TConfiguratie& configuratie = *book->Configuratie();
    model::FillDefaultConfiguratie(configuratie, true);
    configuratie.SetObjectState(opf::posUpdate);
    configuratie.SaveAllConfiguratie();
}

void SaveOpenDatabank() {
    if (IsDatabankOpen()) model::SaveAllScorelonData(model::GetScorelon());
}

void DisconnectDatabase() {
    if (DefaultLayerConnected()) opf::GPersistenceLayers().DisconnectDatabase(kConnectionName);
}

void AppShutdown(const gradesheet::BusyHook& busy) {
    try {
        if (IsDatabankOpen()) gradesheet::RunBusy(busy, kSavingAtExitText, SaveOpenDatabank);
    } catch (...) {
        // The disconnect runs on both paths; here it runs before the save's exception is rethrown.
        DisconnectDatabase();
        throw;
    }
    DisconnectDatabase();
}

void SingleDatabankFilename(std::string& fileName) {
    const model::TDatabanken& list = Settings().Databanken();
    // A list of zero definitions, or of two or more, leaves fileName unchanged.
    if (list.Count() == 1) fileName = list.GetItem(0)->Filename();
}

void CheckBoekenmap(const model::TEnvironment& settings) {
    if (!settings.Embedded()) return;
    std::error_code error;
    // The error_code overload does not throw. The is_directory check also fails when the path
    // names an existing file.
    std::filesystem::create_directories(settings.Boekenmap(), error);
    if (error || !std::filesystem::is_directory(settings.Boekenmap()))
        throw model::EScorelon(opf::Format("Kan de folder voor scorelonjes \"%s\" niet aanmaken.",
                                           settings.Boekenmap().c_str()));
}

void CreateDatabank(model::TDatabank& definition, std::string& fileName) {
    model::PushStatus("Scorelonje aanmaken");
    try {
        CreateDefaultConfiguratie();
    } catch (...) {
        model::PopStatus();
        throw;
    }
    model::PopStatus();
    fileName = definition.Filename();
}

std::string MakeSafeFileName(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (std::string_view("(),/:[\\]{}").find(c) != std::string_view::npos) c = '_';
    // Example: "(a)/b" becomes "_a__b" and then "a__b". "[]" becomes "__", then an empty string,
    // and so the result is "new".
    result.erase(0, result.find_first_not_of('_'));
    return result.empty() ? "new" : result;
}

}  // namespace app
