#pragma once

// The current grade-book definition and the operations around it: choosing
// the definition the settings name at start-up, opening and closing its grade
// book, the default code tables of a new grade book and the save at exit.
// Main thread only.

#include <string>

#include "gradesheet/base/busyhook.h"
#include "model/settings/databank.h"
#include "opf/datetime.h"

namespace model {
class TEnvironment;
}

namespace app {

/// The status text while a grade book is read from the website.
inline constexpr const char* kLoadingText = "Gegevens van het scorelonje laden...";

/// A definition is current (a grade book is open).
bool IsDatabankOpen();
/// The current definition, or nullptr. It belongs to the settings' list of
/// definitions; it is not owned by the caller.
model::TDatabank* CurrentDatabank();

/// The definition named by the settings (DBName, DBFilename) or the command
/// line, found by name and school year in the settings' list or added there
/// (flagged AddedAtStart) with a generated file name when it has none.
/// Answers nullptr, leaving `force` untouched, when neither is set; otherwise
/// `force` becomes the setting ForceCreate. Needs the settings object.
model::TDatabank* SelectDatabank(bool& force);

/// The file name of a new definition: the user name cleaned for a file name
/// (letters A-Z of either case, digits, "_" and "." stay, anything else
/// becomes "_"), then `now` as "yyyymmddhhnn", then ".uqs".
std::string NewDatabankFileName(const std::string& userName, opf::DateTime now);

/// Opens the grade book of `definition` (its ID is the website's ID) under
/// the status text kLoadingText (taken back when the reading ends), makes
/// it the current grade book and the definition the current one, flags it
/// Last and writes the list of definitions to "scorelon.ini". A definition
/// that belongs to no list is not added twice: when the list already holds
/// one with the same name and school year, that one is reused (it takes over
/// the ID, and the file name when it has none); otherwise a copy is added.
/// Answers the definition that became current (in the list). The caller keeps
/// ownership of `definition`. A failing read reaches the caller and leaves the
/// current definition as it was.
model::TDatabank* LoadDatabank(model::TDatabank& definition);

/// Disconnects the database "scorelon", removes the default layer's
/// connection pools, clears the current definition and frees the current
/// grade book (without saving). Always answers true.
bool CloseDatabank();

/// Fills the current grade book's configuration with the default colours,
/// assessment types and absence codes (Versie becomes 2) and saves it through
/// "SaveAllConfiguratie". Does nothing without a current grade book; a failing
/// save reaches the caller.
void CreateDefaultConfiguratie();

/// Saves the whole current grade book when a definition is current
/// (SaveAllScorelonData). Failures reach the caller with the prefix "Fout bij
/// bewaren gegevens: "; a failed use-count stamp alone is only logged, as
/// nothing of the teacher's is lost then.
void SaveOpenDatabank();
/// Disconnects the database "scorelon" when the default layer is connected to it.
void DisconnectDatabase();
/// The busy window's sentence while the grade book is saved at exit.
inline constexpr const char* kSavingAtExitText = "Bewaren van het scorelonje";
/// SaveOpenDatabank, under `busy` with kSavingAtExitText when a definition is
/// current, then DisconnectDatabase (also when the save failed; the save's
/// exception then goes on).
void AppShutdown(const gradesheet::BusyHook& busy = {});

/// When the list holds exactly one definition, `fileName` becomes its
/// Filename; otherwise it is left as it was.
void SingleDatabankFilename(std::string& fileName);
/// With Embedded on, makes the grade-book folder (Boekenmap) with its missing
/// parents; throws model::EScorelon "Kan de folder voor scorelonjes "..." niet
/// aanmaken." when that fails.
void CheckBoekenmap(const model::TEnvironment& settings);
/// Creates the default configuration of the current grade book under the
/// status text "Scorelonje aanmaken"; `fileName` becomes the definition's Filename.
void CreateDatabank(model::TDatabank& definition, std::string& fileName);
/// `text` with each of ( ) , / : [ \ ] { } replaced by "_", leading "_"
/// removed; "new" when nothing remains.
std::string MakeSafeFileName(const std::string& text);

/// Forgets the current definition without touching anything else (tests,
/// and the settings object being replaced).
void ResetCurrentDatabank();

}  // namespace app
