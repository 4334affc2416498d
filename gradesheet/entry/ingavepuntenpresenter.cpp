/*
 * Holds the mark-entry dialog's state for one column, without widgets. The constructor makes one
 * display row per qualifying membership and binds it to the pupil's mark, creating the mark when
 * there is none. A numeric column also gets a summary hooked onto the rows. The heading texts pick
 * their wording by checking the column's concrete kind with dynamic_cast. Edits go through the
 * grid rules in grid_, which validate the pending cell. Accept saves the changed marks in row
 * order and stops at the first failure; Cancel restores every row's snapshot. Both end by taking
 * marks the dialog created but never saved back out of the mark lists.
 */
#include "gradesheet/entry/ingavepuntenpresenter.h"

#include <exception>
#include <optional>
#include <string>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/sheet/displayformat.h"
#include "gradesheet/sheet/displaylid.h"
#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/freshread.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/lid.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/util/decimalseparator.h"
#include "model/util/wautils.h"
#include "opf/log.h"
#include "opf/text.h"
#include "server/website/resendkeys.h"
#include "server/website/websitewords.h"

namespace gradesheet {

namespace {

const char* const kNotSaved =
    "Niet alle punten konden bewaard worden op de website. De punten blijven ingevuld: probeer "
    "opnieuw met OK.";
const char* const kMaybeSaved =
    "Het is niet zeker of de punten bewaard zijn op de website: de website kan ze bewaard hebben "
    "zonder dat te melden. De punten blijven ingevuld: OK bewaart ze, zonder iets dubbel te "
    "maken.";

/// The value with exactly `decimals` decimals and the user's separator, as
/// the dialog's "%.1f" and "%f" texts show numbers.
std::string FixedText(opf::Fixed value, int decimals) {
    // If ToString gives no separator (say "7"), one is appended and the digits are padded: with
    // ',' and 1 decimal, "7" becomes "7,0".
    const char separator = model::DecimalSeparator();
    std::string text = value.ToString(decimals, separator);
    auto dot = text.find(separator);
    if (dot == std::string::npos) {
        text += separator;
        dot = text.size() - 1;
    }
    // This is the count of digits after the separator. For "7,5" with 2 decimals: dot is 1, size
    // is 3, have is 1, so one '0' is appended and the result is "7,50".
    const std::size_t have = text.size() - dot - 1;
    if (have < static_cast<std::size_t>(decimals)) text.append(decimals - have, '0');
    return text;
}

// Each CR and each LF becomes one space, so the length is kept: "a\r\nb" becomes "a  b" with two
// spaces.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

// grid_ is handed rows_ while it is still empty, because rows_ is declared before grid_; MakeRows
// fills the rows only afterwards.
IngavePuntenPresenter::IngavePuntenPresenter(model::TBaseToets& toets, Prompts& prompts)
    : toets_(toets), prompts_(prompts), grid_(rows_, toets) {
    MakeRows();
}

IngavePuntenPresenter::~IngavePuntenPresenter() {
    // The summary is unhooked from the rows before the members are torn down.
    if (summary_) summary_->SetRows(nullptr);
}

// Only whole days are compared, so the time of day never matters. An empty Van or Tot leaves that
// side open. With Van on day 100 and Tot on day 110, a column on day 110 gets a row; one on day
// 111 does not.
bool IngavePuntenPresenter::WasLidOp(const model::TLid& lid, opf::DateTime datum) {
    const double dag = datum.DatePart().Days();
    if (!lid.Van().IsEmpty() && lid.Van().DatePart().Days() > dag) return false;
    if (!lid.Tot().IsEmpty() && lid.Tot().DatePart().Days() < dag) return false;
    return true;
}

void IngavePuntenPresenter::MakeRows() {
    // The summary is made before the rows exist and is hooked onto them only after they are
    // filled.
    if (toets_.ValueType() == model::vtNumerical)
        summary_ = std::make_unique<TDisplayPuntenIngaveGemiddelde>();
    model::TGroep* groep = toets_.Groep();
    if (groep) {
        // All the rows are added inside one BulkLoad scope on rows_, which ends with this block.
        opf::BulkLoad load(rows_);
        for (const TSortedLid& entry : SortLeden(groep->Leden())) {
            model::TLid* lid = entry.lid;
            // Memberships without a pupil, deleted ones, and ones outside the column's date are
            // skipped.
            if (!lid->Leerling() || lid->Deleted() || !WasLidOp(*lid, toets_.Datum())) continue;
            // This may create a new mark. When such a made mark is never saved, DropUnsavedPunten
            // later takes it out of the lists again.
            model::TBasePunt* punt = groep->Punten().FindOrCreatePunt(lid->Leerling(), &toets_);
            rows_.Add(new TDisplayPuntenIngave(&toets_, lid, punt));
        }
    }
    if (summary_) summary_->SetRows(&rows_);
}

std::string IngavePuntenPresenter::Caption() { return "Ingave beoordeling"; }

std::string IngavePuntenPresenter::Heading() const {
    const char* format = dynamic_cast<const model::TBerekenToets*>(&toets_)
                             ? "Aanpassing beoordeling voor: %s, %s, %s"
                             : "Ingave beoordeling voor: %s, %s, %s";
    return opf::Format(format, FormatDisplayDate(toets_.Datum()).c_str(), toets_.Code().c_str(),
                       toets_.Omschrijving().c_str());
}

std::string IngavePuntenPresenter::TypeLine() const {
    if (const auto* berekend = dynamic_cast<const model::TBerekenToets*>(&toets_))
        return "Formule: " + berekend->Formule();
    const model::TTypeBeoordeling* type = toets_.TypeBeoordeling();
    return "Type beoordeling: " + (type ? type->Omschrijving() : std::string());
}

std::string IngavePuntenPresenter::PuntenLine() const {
    // With a maximum of 20 this gives "Maximum: 20,0", or "Maximum: 20.0" with a '.' separator.
    std::string line = "Maximum: " + FixedText(toets_.Maximum(), 1);
    if (const auto* ingave = dynamic_cast<const model::TIngaveToets*>(&toets_))
        line += "  Gewenst: " + FixedText(ingave->Gewenst(), 1);
    return line;
}

std::string IngavePuntenPresenter::CompetentiesLine() const {
    const auto* ingave = dynamic_cast<const model::TIngaveToets*>(&toets_);
    return ingave ? "Competenties: " + OneLine(ingave->Competenties()) : std::string();
}

bool IngavePuntenPresenter::ShowsHerberekenen() const {
    return dynamic_cast<const model::TBerekenToets*>(&toets_) != nullptr;
}

std::string IngavePuntenPresenter::GemiddeldeText() const {
    return summary_ ? model::FixedToUserText(summary_->Gemiddelde(), 2) : std::string();
}

std::string IngavePuntenPresenter::MediaanText() const {
    return summary_ ? model::FixedToUserText(summary_->Mediaan(), 2) : std::string();
}

int IngavePuntenPresenter::RowHeight() const {
    const model::TScorelon* scorelon = model::GetScorelon();
    // The result is 0 when there is no grade book or it has no configuration.
    return scorelon && scorelon->Configuratie() ? scorelon->Configuratie()->RowHeight() : 0;
}

// An empty message means the typed mark was taken, or that nothing was pending.
bool IngavePuntenPresenter::EditingDone() {
    const std::string message = grid_.ValidateTypedMark();
    if (message.empty()) return true;
    prompts_.Message(MessageKind::Error, message);
    return false;
}

void IngavePuntenPresenter::Standaard() {
    const std::optional<std::string> text =
        prompts_.Input("Standaard waarde", "Standaard waarde voor lege punten", "");
    if (!text) return;
    const std::optional<opf::Fixed> value =
        model::TryUserTextToFixed(std::string(opf::TrimWhiteSpace(*text)));
    // The range is inclusive and the input is trimmed first. With a maximum of 20, "20" is taken,
    // while "20,5" and "abc" (which parses to nullopt) are refused.
    if (!value || *value < opf::Fixed() || *value > toets_.Maximum()) {
        prompts_.Message(MessageKind::Warning,
                         opf::Format("Standaardwaarde moet tussen %s en %s liggen...",
                                     FixedText(opf::Fixed(), 2).c_str(),
                                     FixedText(toets_.Maximum(), 2).c_str()));
        return;
    }
    // Only rows with no value and no absence code are filled; marks already present stay as they
    // are.
    for (TDisplayPuntenIngave* row : rows_)
        if (row->IsEmpty() && row->Afwezigheid().empty()) row->SetPuntAsFloat(*value);
}

bool IngavePuntenPresenter::CanHerberekenen(int row) const {
    const TDisplayPuntenIngave* r = grid_.Row(row);
    const auto* punt = r ? dynamic_cast<const model::TBerekenPunt*>(r->Punt()) : nullptr;
    // This is true only when the mark is a calculated mark and its TochIngegeven flag is set.
    return punt && punt->TochIngegeven();
}

void IngavePuntenPresenter::Herberekenen(int row) {
    if (TDisplayPuntenIngave* r = grid_.Row(row)) r->Herbereken();
}

void IngavePuntenPresenter::EditOpmerking(int row,
                                          const std::function<bool(std::string&)>& editor) {
    TDisplayPuntenIngave* r = grid_.Row(row);
    if (!r) return;
    std::string text = r->Opmerking();
    // When the editor answers false, nothing is stored. Confirmed text is cut by UTF8Left to
    // kMaxOpmerking, the same limit the cell editor enforces.
    if (editor(text))
        r->SetOpmerking(model::UTF8Left(text, MediatorIngavePuntenPresenter::kMaxOpmerking));
}

void IngavePuntenPresenter::Paste(int row, const std::string& text) {
    TDisplayPuntenIngave* r = grid_.Row(row);
    // Pasting empty text is ignored. Otherwise the trimmed text replaces the whole comment rather
    // than being appended to it.
    if (!r || text.empty()) return;
    r->SetOpmerking(model::UTF8Left(std::string(opf::TrimWhiteSpace(text)),
                                    MediatorIngavePuntenPresenter::kMaxOpmerking));
}

bool IngavePuntenPresenter::HasChanges() const {
    for (const TDisplayPuntenIngave* row : rows_)
        if (row->Changed()) return true;
    return false;
}

bool IngavePuntenPresenter::Accept() {
    // The open cell first: a refused mark keeps every mark unsaved.
    if (grid_.HasPending() && !EditingDone()) return false;
    // With nothing changed, the marks the dialog made are dropped and the answer is false.
    if (!HasChanges()) {
        DropUnsavedPunten();
        return false;
    }
    // The busy scope is optional so it can be ended before any error message is shown.
    std::optional<ProcessingScope> busy;
    busy.emplace("Punten bewaren");
    for (TDisplayPuntenIngave* row : rows_) {
        if (!row->Changed()) continue;
        model::TBasePunt* punt = row->Punt();
        try {
            punt->Save();
        } catch (const model::EScorelonGone& e) {
            // Deleted on another computer: no mark can be saved into it, and
            // none was (the book is checked before the first write).
            busy.reset();
            scorelonGone_ = true;
            prompts_.Message(MessageKind::Error, FailureText("De punten zijn niet bewaard.", e));
            return false;
        } catch (const std::exception& e) {
            busy.reset();
            // A website that did not answer in time says nothing of the
            // column, and reading it now would only wait as long again.
            if (!server::NoAnswerInTime(e) && ColumnGone()) return false;
            // A mark whose POST got no usable reply may be on the website:
            // OK looks for it before it sends it again.
            prompts_.Message(
                MessageKind::Error,
                FailureText(server::GUnconfirmedPosts().Contains(*punt) ? kMaybeSaved : kNotSaved,
                            e));
            return false;
        }
        // saved_ is set after each successful save, so it stays true even when a later row then
        // fails.
        saved_ = true;
        // What the website now holds is what Cancel goes back to.
        row->SetPunt(punt);
    }
    // Every change has been saved by now; the made marks that were never changed still hold
    // nothing and are dropped.
    DropUnsavedPunten();
    // The other marks of the column as the website holds them too (another
    // computer may have changed them since the sheet read them): the sheet
    // shows them once the dialog has closed. The marks are saved whatever
    // this read meets.
    try {
        model::ReadSavedPuntenAfresh(toets_);
    } catch (const std::exception& e) {
        opf::LogError(std::string("Reading the saved column's marks afresh failed: ") + e.what());
    }
    return true;
}

// gone_ changes only when the reread succeeds. A failed read is logged, and the previous value
// (initially false) is returned.
bool IngavePuntenPresenter::ColumnGone() {
    // Another computer may have deleted the column while the marks were
    // typed: then OK would fail the same way every time.
    try {
        ProcessingScope busy("Kolom " + toets_.Code() + " nakijken");
        // A false answer from ReadToetsAfresh counts as the column being gone.
        gone_ = !model::ReadToetsAfresh(toets_);
    } catch (const std::exception& e) {
        opf::LogError(std::string("Reading the column afresh failed: ") + e.what());
    }
    return gone_;
}

void IngavePuntenPresenter::DropUnsavedPunten() {
    model::TScorelon* book = model::GetScorelon();
    model::TGroep* groep = toets_.Groep();
    for (TDisplayPuntenIngave* row : rows_) {
        // ReleaseMadePunt yields only the marks this row itself created. Each one is removed from
        // both the group's and the book's lists.
        model::TBasePunt* punt = row->ReleaseMadePunt();
        if (!punt) continue;
        if (groep) groep->Punten().Remove(punt);
        if (book) book->Punten().Remove(punt);
    }
}

void IngavePuntenPresenter::Cancel() {
    grid_.DropPending();
    // The pending cell is dropped first so it cannot be committed later; then every snapshot is
    // restored before the made marks go.
    for (TDisplayPuntenIngave* row : rows_) row->RestorePunt();
    DropUnsavedPunten();
}

}  // namespace gradesheet
