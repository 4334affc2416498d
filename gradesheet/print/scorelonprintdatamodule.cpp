/*
 * Turns grade-sheet objects into previewed reports and opens templates for design. Each Print
 * operation fills a local Data with one row per listed membership and a header record, then opens
 * its datasets sorted on PrintSortField. Show then finds the template, sets the variables the
 * template declares, registers the datasets and the IsNumerical function, prepares the report and
 * passes it to the preview hook. Design finds the same template, writes a skeleton when none
 * exists and opens it through the openTemplate hook. hideKlas_, decimals_ and pageOffset_ are
 * members that Show reads; PrintToets and PrintToetsen set them first.
 */
#include "gradesheet/print/scorelonprintdatamodule.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>

#include "gradesheet/base/prompts.h"
#include "gradesheet/base/qtext.h"
#include "gradesheet/print/objectdataset.h"
#include "gradesheet/print/printrows.h"
#include "gradesheet/print/printskeleton.h"
#include "gradesheet/report/afdrukform.h"
#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/displaytoets.h"
#include "model/configuratie.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/decimalseparator.h"
#include "opf/fixed.h"
#include "opf/log.h"

namespace gradesheet {

namespace {

// Strips any folder part, so "forms/toets.json" becomes "toets.json" for the fallback lookups and
// the messages.
std::string BareName(const std::string& name) {
    return QFileInfo(Q(name)).fileName().toStdString();
}

// Appends "/" only when it is missing, so "C:/x" and "C:/x/" both give "C:/x/". An empty folder
// stays empty, so a name appended to it forms a relative path.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Only an existing regular file counts; a folder with the template's name is not taken.
bool FileExists(const std::string& path) {
    const QFileInfo info(Q(path));
    return !path.empty() && info.exists() && info.isFile();
}

std::string NotFoundText(const std::string& name) {
    return "Kon het formulier bestand \"" + BareName(name) + "\" niet vinden.";
}

const char* const kPrepareFailed = "Interne fout: Kon het formulier niet voorbereiden.";

// The memberships a print lists: those of the group not being deleted, in
// the group's order.
std::vector<model::TLid*> PrintLeden(const model::TGroep* groep) {
    std::vector<model::TLid*> leden;
    // A null group gives no rows, so the report prints with only its header.
    if (!groep) return leden;
    for (model::TLid* lid : groep->Leden()) {
        if (lid && !lid->Deleted()) leden.push_back(lid);
    }
    return leden;
}

}  // namespace

// Falls back to SortKlasNummer when no grade book or configuration exists, so sorting never
// depends on an open grade book.
std::string PrintSortField() {
    const model::TScorelon* scorelon = model::GetScorelon();
    const model::TConfiguratie* config = scorelon ? scorelon->Configuratie() : nullptr;
    if (config && config->LeerlingSort() == model::lsNaam) return "SortNaam";
    return "SortKlasNummer";
}

// First tries a double after swapping the user's separator for "."; with separator ",", "7,5"
// reads as 7.5. After that it tries the fixed-point parser with either separator. Blank or
// whitespace-only text is never numerical.
bool IsNumericalText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return false;
    bool ok = false;
    // The replace works on a temporary copy, so trimmed stays unchanged for the fixed-point tries
    // below.
    QString(trimmed).replace(QChar(model::DecimalSeparator()), QChar('.')).toDouble(&ok);
    if (ok) return true;
    const std::string plain = trimmed.toStdString();
    return opf::Fixed::TryParse(plain, '.').has_value() ||
           opf::Fixed::TryParse(plain, model::DecimalSeparator()).has_value();
}

// The rows and header of one report, with the datasets over them.
struct TScorelonPrintDataModule::Data {
    opf::ObjectList rows{true};
    std::unique_ptr<model::TBaseObject> header;
    // DSMain and DSHeader are the datasets' own names; Show registers them in the report as "Main"
    // and "HEADER", the names the templates use.
    TTiDataset main{"DSMain"};
    TTiRecordDataset headerSet{"DSHeader"};

    // Sets the datasets up: the rows sorted on the field, the header as the
    // one record.
    void Open(const opf::ClassInfo& rowClass, const std::string& sortField) {
        // Must run after the rows and the header are filled: the header is dereferenced below, so
        // a Data without a header cannot be opened.
        main.SetObjectList(&rows, &rowClass);
        main.SortByField(sortField.empty() ? "SortNaam" : sortField);
        main.Open();
        headerSet.SetObjectClass(&header->GetClassInfo());
        headerSet.SetObject(header.get());
        headerSet.Open();
    }
};

// Empty hooks are replaced by defaults so Show and Design can call them without checks. The
// preview default captures this, so it must not be called after the module is gone.
TScorelonPrintDataModule::TScorelonPrintDataModule(Prompts& prompts, PrintHooks hooks,
                                                   QWidget* parent)
    : prompts_(prompts), hooks_(std::move(hooks)), parent_(parent) {
    if (!hooks_.showPreview) {
        hooks_.showPreview = [this](const PreparedReport& report) {
            ShowReportPreview(report, parent_, &prompts_);
        };
    }
    if (!hooks_.openTemplate) {
        hooks_.openTemplate = [](const QString& path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        };
    }
}

// A programDir given in the hooks wins over the environment's folder; either way the result ends
// with "/".
std::string TScorelonPrintDataModule::ProgramDir() const {
    return WithSlash(hooks_.programDir.empty() ? model::TEnvironment::ProgramDir()
                                               : hooks_.programDir);
}

// For example, "toets.json" that is not found as given is tried in FormsDir and then in the
// program folder. The FormsDir step is skipped when there is no environment or its FormsDir is
// empty.
std::string TScorelonPrintDataModule::FindTemplate(const std::string& name) const {
    if (FileExists(name)) return name;
    const std::string bare = BareName(name);
    if (const model::TEnvironment* env = model::GetEnvironment()) {
        const std::string inForms = WithSlash(env->FormsDir()) + bare;
        if (!env->FormsDir().empty() && FileExists(inForms)) return inForms;
    }
    const std::string inProgram = ProgramDir() + bare;
    if (FileExists(inProgram)) return inProgram;
    return {};
}

bool TScorelonPrintDataModule::Show(const std::string& templateName, Data& data) {
    const std::string path = FindTemplate(templateName);
    if (path.empty()) {
        prompts_.Message(MessageKind::Error, NotFoundText(templateName));
        return false;
    }
    Report report;
    try {
        report.Load(Q(path));
    } catch (const ReportError& e) {
        opf::LogError("Afdrukken: " + std::string(e.what()));
        prompts_.Message(MessageKind::Error, e.what());
        return false;
    }
    // Each variable is set only when the template declares it, so templates without HideKlas,
    // PuntDecimals or PageOffset still load and prepare.
    if (report.HasVariable("HideKlas")) report.SetVariable("HideKlas", hideKlas_ ? "1" : "0");
    if (report.HasVariable("PuntDecimals")) {
        // 2 decimals gives "'00'"; 0 or a negative count gives "''".
        report.SetVariable("PuntDecimals", "'" + QString(std::max(decimals_, 0), QChar('0')) + "'");
    }
    // PageOffset is written only once it is positive, so the first page set keeps the template's
    // own default.
    if (pageOffset_ > 0 && report.HasVariable("PageOffset")) {
        report.SetVariable("PageOffset", QString::number(pageOffset_));
    }
    const model::TEnvironment* env = model::GetEnvironment();
    const std::string font = env ? env->ReportFontName() : std::string("Helvetica");
    // An empty setting would leave every text without a family.
    if (font != "Helvetica" && !font.empty()) report.SetFontName(Q(font));

    report.AddDataset("Main", data.main);
    report.AddDataset("HEADER", data.headerSet);
    report.AddFunction("IsNumerical", [](const std::vector<ReportValue>& args) {
        if (args.size() != 1) throw ReportError("IsNumerical verwacht een argument.");
        return ReportValue::Boolean(IsNumericalText(args.front().ToText()));
    });
    // Each page begun adds one to pageOffset_. After a first set of 3 pages, the next set gets
    // PageOffset 3 before preparing, and its first page prints "Pagina 4" with the skeleton's
    // footer.
    report.OnBeginPage([this](int) { ++pageOffset_; });

    PreparedReport prepared;
    try {
        prepared = report.Prepare();
    } catch (const std::exception& e) {
        opf::LogError("Afdrukken van " + path + ": " + e.what());
        prompts_.Message(MessageKind::Error, kPrepareFailed);
        return false;
    }
    // Only reached when preparing succeeded, so the preview never gets a partial report.
    hooks_.showPreview(prepared);
    return true;
}

// One row per listed membership for the single column, with the column's own TDisplayToets as the
// header record.
void TScorelonPrintDataModule::PrintToets(model::TBaseToets& toets, bool hideKlas, int decimals) {
    hideKlas_ = hideKlas;
    decimals_ = decimals;
    Data data;
    for (model::TLid* lid : PrintLeden(toets.Groep())) {
        data.rows.Add(new TDisplayPrintPunt(lid, &toets, decimals_));
    }
    data.header = std::make_unique<TDisplayToets>(&toets);
    data.Open(TDisplayPrintPunt::StaticClassInfo(), PrintSortField());
    Show(kToetsTemplate, data);
}

namespace {

void CheckKolommen(const std::vector<model::TBaseToets*>& toetsen) {
    if (toetsen.size() > static_cast<std::size_t>(kMaxPrintKolommen)) {
        // This is the one exception the module lets escape; every other failure is told through
        // the prompts.
        model::RaiseScorelonError("Er kunnen maximaal 15 kolommen afgedrukt worden");
    }
}

}  // namespace

void TScorelonPrintDataModule::PrintToetsen(const std::vector<model::TBaseToets*>& toetsen,
                                            bool landscape, int decimals) {
    decimals_ = decimals;
    pageOffset_ = 0;
    // For example, 20 columns in portrait give sets of 9, 9 and 2, and in landscape 15 and 5. An
    // empty list prints nothing. Because a set never holds more than 15 columns, the check in this
    // loop never throws.
    const std::size_t chunk = landscape ? kKolommenLiggend : kKolommenStaand;
    for (std::size_t first = 0; first < toetsen.size(); first += chunk) {
        const std::vector<model::TBaseToets*> kolommen(
            toetsen.begin() + static_cast<std::ptrdiff_t>(first),
            toetsen.begin() + static_cast<std::ptrdiff_t>(std::min(first + chunk, toetsen.size())));
        CheckKolommen(kolommen);
        Data data;
        for (model::TLid* lid :
             PrintLeden(kolommen.front() ? kolommen.front()->Groep() : nullptr)) {
            data.rows.Add(new TDisplayPrintPunten(lid, kolommen, decimals_));
        }
        data.header = std::make_unique<TDisplayPrintToetsheader>(kolommen);
        data.Open(TDisplayPrintPunten::StaticClassInfo(), PrintSortField());
        // A set that cannot be shown (no template, preparing failed) stops
        // the print: the next sets would fail the same way.
        if (!Show(landscape ? kToetsenLandscapeTemplate : kToetsenTemplate, data)) return;
    }
}

void TScorelonPrintDataModule::PrintGroep(model::TGroep& groep) {
    // The group's rows have no sort keys of their own: they are put in the
    // order of the keys the column prints use.
    std::vector<std::pair<std::string, model::TLid*>> keyed;
    const bool byName = PrintSortField() == "SortNaam";
    for (model::TLid* lid : PrintLeden(&groep)) {
        std::string key = byName ? PrintSortNaam(*lid) : PrintSortKlasNummer(*lid);
        // Keys are lower-cased byte by byte, so case does not change the order.
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        keyed.emplace_back(std::move(key), lid);
    }
    // The stable sort keeps the group's own order for equal keys, such as two pupils with the same
    // name.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Data data;
    for (const auto& entry : keyed) data.rows.Add(new TDisplayLid(entry.second));
    data.header = std::make_unique<TDisplayGroep>(&groep);
    data.Open(TDisplayLid::StaticClassInfo(), PrintSortField());
    Show(kGroepTemplate, data);
}

// When no template is found, a skeleton named after the bare template name is saved into FormsDir.
// The program folder is used instead when there is no environment or FormsDir is empty. The folder
// is created first, and the new file is then opened like a found one.
void TScorelonPrintDataModule::Design(const std::string& templateName, bool landscape) {
    std::string path = FindTemplate(templateName);
    if (path.empty()) {
        prompts_.Message(MessageKind::Error,
                         NotFoundText(templateName) + "\nEr wordt met een leeg formulier gestart.");
        const model::TEnvironment* env = model::GetEnvironment();
        const std::string folder =
            WithSlash(env && !env->FormsDir().empty() ? env->FormsDir() : ProgramDir());
        path = folder + BareName(templateName);
        try {
            if (!QDir().mkpath(Q(folder))) {
                // A folder that cannot be made is raised as a ReportError, so it is logged and
                // told just like a failing Save.
                throw ReportError("Kon de map \"" + Q(folder) + "\" niet maken.");
            }
            SkeletonTemplate(BareName(templateName), landscape).Save(Q(path));
        } catch (const ReportError& e) {
            opf::LogError("Ontwerpen: " + std::string(e.what()));
            prompts_.Message(MessageKind::Error, e.what());
            return;
        }
    }
    // A template that cannot be opened is only told to the user, not logged.
    if (!hooks_.openTemplate(Q(path))) {
        prompts_.Message(MessageKind::Error,
                         "Kon het formulier bestand \"" + path + "\" niet openen.");
    }
}

// The column is not used; only the template name matters for design.
void TScorelonPrintDataModule::DesignToets(model::TBaseToets& /*toets*/) {
    Design(kToetsTemplate, false);
}

void TScorelonPrintDataModule::DesignToetsen(const std::vector<model::TBaseToets*>& toetsen,
                                             bool landscape) {
    // The limit is checked on the whole list, not per page set, so designing more than 15 columns
    // throws even in landscape.
    CheckKolommen(toetsen);
    Design(landscape ? kToetsenLandscapeTemplate : kToetsenTemplate, landscape);
}

void TScorelonPrintDataModule::DesignGroep(model::TGroep& /*groep*/) {
    Design(kGroepTemplate, false);
}

}  // namespace gradesheet
