#include "model/scorelonstore.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/baseopf.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/refusedcolumns.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "opf/datetime.h"
#include "opf/log.h"
#include "opf/object.h"
#include "opf/persistence.h"
#include "opf/visitor.h"

namespace model {

namespace {

std::string& LastDatabaseName() {
    static std::string name;
    return name;
}

constexpr std::int32_t kDefaultTrim2 = 0x808000;

struct DefaultCode {
    const char* code;
    const char* omschrijving;
    std::int32_t kleur;
};

// Colours by code, in the order they are set.
constexpr DefaultCode kDefaultColours[] = {
    {"NIETG", nullptr, 0xBFBFBF}, {"TEKO", nullptr, 0x0000FF}, {"TRIM1", nullptr, 0x00FE00},
    {"TRIM2", nullptr, 0x808000}, {"TRIM3", nullptr, -1},      {"RAPPU", nullptr, 0x009000},
    {"VERGR", nullptr, 0xFF0000}, {"INGG", nullptr, 0xFF7700},
};

constexpr DefaultCode kDefaultTypes[] = {
    {"TOTAAL", "Totaal", -1},           {"TAAK", "Taak", -1},         {"TOETS", "Toets", -1},
    {"GRTTS", "Grote toets", 0x7FFFFF}, {"EXAM", "Examen", 0x00FFFF},
};

constexpr DefaultCode kDefaultAbsences[] = {
    {"A", "Afwezig", 0xBFA891},           {"M", "Medische reden", 0xAC8B75},
    {"S", "Speciale reden", 0xAB9796},    {"O", "Onbekende reden", 0x7D6263},
    {"ND", "Niet deelgenomen", 0xB3959B},
};

/// The text of the exception being handled, for the log.
std::string CurrentFailureText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

template <class List>
void AddDefaults(List& list, const DefaultCode (&codes)[5]) {
    for (const auto& c : codes) {
        auto* entry = list.AddNew(true);
        entry->SetCode(c.code);
        entry->SetOmschrijving(c.omschrijving);
        entry->SetKleur(c.kleur);
    }
}

}  // namespace

const char* const kSaveGroups[9] = {"SaveScorelon", "SaveConfiguratie", "SaveAllConfiguratie",
                                    "SaveGroep",    "SaveLid",          "SaveVak",
                                    "SaveToets",    "SavePunt",         "SaveBron"};

void CreateScorelonObject(const std::string& connectionName, const std::string& databaseName,
                          const std::string&, const std::string&, std::int64_t id) {
    LastDatabaseName() = databaseName;
    opf::GPersistenceLayers().SetDefaultDBConnectionName(connectionName);
    auto scorelon = std::make_unique<TScorelon>();
    scorelon->SetOID(std::to_string(id));
    SetScorelon(std::move(scorelon));
    // A grade book that could not be read whole is never left as the current
    // one: the caller gets the error and no half-read book.
    try {
        ReadScorelon();
    } catch (...) {
        SetScorelon(nullptr);
        throw;
    }
}

void ReadScorelon() {
    TScorelon* scorelon = GetScorelon();
    if (!scorelon) return;
    scorelon->ReadThis();
    TConfiguratie& configuratie = *scorelon->Configuratie();
    configuratie.ReadThis();
    configuratie.Colors().Read();
    // A grade book without a colour for the second trimester shows the
    // default; the program sets it itself, so it saves nothing.
    const int trim2 = 2;
    configuratie.SetDefaultKleur(trim2, kDefaultTrim2);
    configuratie.AfwezigCodes().Read();
    configuratie.TypeBeoordelingen().Read();
    scorelon->Leerlingen().Read();
    scorelon->Groepen().Read();
}

void SaveAllScorelonData(TScorelon* scorelon) {
    if (!scorelon) scorelon = GetScorelon();
    if (!scorelon) return;
    const std::string prefix = "Fout bij bewaren gegevens: ";
    // One save: what the groups read of the website they read once.
    opf::VisitorBatch batch;
    // A new column whose code another computer took meanwhile stops nothing
    // else of the save: it is left out and told.
    TRefusedColumnsLeftOut leftOut;
    for (const char* group : kSaveGroups) {
        // The grade book's own record, once it exists, is only the use-count
        // stamp (ScorelonBeforeSave): no data of the teacher's.
        const bool stampOnly = group == kSaveGroups[0] && scorelon->ObjectState() == opf::posUpdate;
        try {
            ExecuteVisitorGroup(group, *scorelon);
        } catch (...) {
            if (!stampOnly) RethrowWithPrefix(prefix);
            // Nothing of the teacher's is lost: the grade book stays to save
            // and its stamp goes with the next save.
            opf::LogError(
                "Saving the grade book's use-count stamp failed; the other groups go on: " +
                CurrentFailureText());
        }
    }
}

bool IsDatabaseNameSet() { return !LastDatabaseName().empty(); }

void FillDefaultConfiguratie(TConfiguratie& configuratie, bool withCodes) {
    for (const auto& c : kDefaultColours) {
        TCodeKleur* entry = configuratie.FindOrAddKleur(c.code);
        entry->SetKleur(c.kleur);
        // A default only shown so far (SetDefaultKleur) is made now.
        if (entry->ObjectState() == opf::posEmpty) entry->MarkDirty();
    }
    if (!withCodes) return;
    AddDefaults(configuratie.TypeBeoordelingen(), kDefaultTypes);
    AddDefaults(configuratie.AfwezigCodes(), kDefaultAbsences);
}

std::unique_ptr<TScorelon> CreateDefaultScorelon(bool withCodes) {
    auto scorelon = std::make_unique<TScorelon>();
    scorelon->SetOID("1");
    scorelon->SetObjectState(opf::posCreate);
    scorelon->SetVersie(2);
    TConfiguratie& configuratie = *scorelon->Configuratie();
    configuratie.SetOID("2");
    FillDefaultConfiguratie(configuratie, withCodes);
    configuratie.SetObjectState(opf::posUpdate);
    return scorelon;
}

void BackupDatabase(const std::string& databaseName) {
    namespace fs = std::filesystem;
    std::string name = databaseName;
    char hostName[256] = {};
    ::gethostname(hostName, sizeof hostName - 1);
    for (const std::string& host :
         {std::string(hostName), std::string("localhost"), std::string("127.0.0.1")}) {
        if (!host.empty() && name.rfind(host + ":", 0) == 0) {
            name.erase(0, host.size() + 1);
            break;
        }
    }
    const fs::path source(name);
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(source, ec)) return;
    TEnvironment* env = GetEnvironment();
    fs::path folder = env ? fs::path(env->BackupDir()) : fs::path();
    int y, m, d, h, n, s, ms;
    const opf::DateTime now = opf::Now();
    now.DecodeDate(y, m, d);
    now.DecodeTime(h, n, s, ms);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "-%04d%02d%02dT%02d%02d%02d", y, m, d, h, n, s);
    const fs::path target = folder / (source.stem().string() + stamp + source.extension().string());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        throw opf::Exception("Kan \"" + source.string() + "\" niet kopiëren naar \"" +
                             target.string() + "\": " + ec.message());
    }
}

}  // namespace model
