#include "gradesheet/columns/ingavetoetspresenter.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/columns/codetaken.h"
#include "gradesheet/columns/unsendtotals.h"
#include "model/freshread.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/undo/toetsmemento.h"
#include "model/util/decimalseparator.h"
#include "opf/errorlist.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "server/website/websitewords.h"

namespace gradesheet {

namespace {

// Products of two four-decimal counts need more than 64 bits.
__extension__ typedef __int128 Wide;

constexpr const char* kPuntBovenMaximum =
    "Er zijn punten (%s) die hoger zijn dan het opgegeven maximum.\r\nGelieve een hoger maximum "
    "te kiezen of te herberekenen of te verwijderen.";
constexpr const char* kPuntGroterDanMaximum =
    "Er is een punt bij dat groter is dan het nieuwe maximum";
constexpr const char* kOudMaximumNul =
    "De punten kunnen niet herberekend worden omdat het oude maximum 0 is.\nGelieve de punten "
    "te behouden of te verwijderen.";

/// The numeric value of a mark, or nullptr for a mark without one.
model::TFloatPuntValue* NumeriekeWaarde(const model::TBasePunt& punt) {
    return dynamic_cast<model::TFloatPuntValue*>(punt.Value());
}

/// A number as "%f" writes it: two decimals, the user's separator (whatever
/// the process's C locale).
std::string TweeDecimalen(opf::Fixed value) { return model::FixedToUserTextPadded(value, 2); }

/// A mark as it was before the dialog changed it, to put it back.
class PuntBackup {
public:
    explicit PuntBackup(model::TBasePunt& punt)
        : punt_(&punt),
          memento_(punt.CreateMemento()),
          state_(punt.ObjectState()),
          valueState_(punt.Value() ? punt.Value()->ObjectState() : opf::posClean) {}

    /// The mark in memory as before (the website still holds that).
    void Restore() {
        punt_->RestoreMemento(*memento_);
        punt_->SetObjectState(state_);
        if (punt_->Value()) punt_->Value()->SetObjectState(valueState_);
    }
    /// Sends the old mark to the website again; answers whether it arrived.
    /// When it did not, the mark keeps what the website holds (the new value).
    bool TakeBack() {
        auto nieuw = punt_->CreateMemento();
        punt_->RestoreMemento(*memento_);
        punt_->MarkDirty();
        std::string fout;
        if (TrySave(*punt_, fout)) return true;
        punt_->RestoreMemento(*nieuw);
        punt_->SetObjectState(opf::posClean);
        if (punt_->Value()) punt_->Value()->SetObjectState(opf::posClean);
        return false;
    }

    /// Saves the object; a failure leaves why in `fout` and, when given,
    /// whether the website did not answer in time in `noAnswer`.
    static bool TrySave(model::TBaseObject& object, std::string& fout, bool* noAnswer = nullptr) {
        try {
            object.Save();
            return true;
        } catch (const std::exception& e) {
            // The model's own text on a line of its own; the website's raw reply
            // only in the log.
            fout = FailureText("", e);
            if (noAnswer) *noAnswer = server::NoAnswerInTime(e);
            return false;
        }
    }

private:
    model::TBasePunt* punt_;
    std::unique_ptr<model::TBasePuntMemento> memento_;
    opf::TPerObjectState state_;
    opf::TPerObjectState valueState_;
};

bool TrySave(model::TBaseObject& object, std::string& fout, bool* noAnswer = nullptr) {
    return PuntBackup::TrySave(object, fout, noAnswer);
}

/// Takes the saved marks back, last first; answers how many stay changed.
int TakeBack(std::vector<PuntBackup>& bewaard) {
    int blijven = 0;
    for (auto it = bewaard.rbegin(); it != bewaard.rend(); ++it)
        if (!it->TakeBack()) ++blijven;
    return blijven;
}

std::string Replace(std::string text, const std::string& value) {
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

/// After the save of a column held before: the save read the column as the
/// website holds it (another computer's maximum too), and the column's marks
/// are read as well, in the save's scope `busy` (opened when there is none),
/// so the sheet shows what the website holds. The column is saved whatever
/// this read meets: a failure is logged only.
void ReadSavedPunten(model::TIngaveToets& toets, std::optional<ProcessingScope>& busy) {
    if (!busy) busy.emplace("Punten van " + toets.Code() + " van de website ophalen");
    try {
        model::ReadSavedPuntenAfresh(toets);
    } catch (const std::exception& e) {
        opf::LogError("Reading the saved column's marks afresh failed: " + std::string(e.what()));
    }
}

}  // namespace

std::vector<std::string> PuntenTeDoenItems() {
    return {"Punten behouden", "Punten herberekenen", "Punten verwijderen"};
}

opf::Fixed HoogstePunt(const model::TIngaveToets& toets) {
    opf::Fixed hoogste;
    if (!toets.Groep()) return hoogste;
    for (model::TBasePunt* punt : toets.Groep()->Punten()) {
        if (punt->Toets() != &toets || punt->Deleted()) continue;
        if (const model::TFloatPuntValue* value = NumeriekeWaarde(*punt))
            hoogste = std::max(hoogste, value->Value());
    }
    return hoogste;
}

opf::Fixed HerberekenPunt(opf::Fixed value, opf::Fixed nieuwMaximum, opf::Fixed oudMaximum) {
    if (oudMaximum.IsZero()) throw opf::EZeroDivide();
    // raw(value) * raw(new) / raw(old) is the result in ten-thousandths.
    Wide numerator = static_cast<Wide>(value.Raw()) * nieuwMaximum.Raw();
    Wide denominator = oudMaximum.Raw();
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    // Round the floor quotient: above half up, exactly half to even.
    if (remainder * 2 > denominator || (remainder * 2 == denominator && (quotient & 1) != 0))
        quotient += 1;
    return opf::Fixed::FromRaw(static_cast<std::int64_t>(quotient));
}

// ---- new maximum

NieuwMaximumPresenter::NieuwMaximumPresenter(opf::Fixed huidigMaximum, opf::Fixed hoogstePunt,
                                             opf::Fixed oudMaximum)
    : nieuwMaximum(huidigMaximum.ToDouble()),
      huidigMaximum_(huidigMaximum),
      hoogstePunt_(hoogstePunt),
      oudMaximum_(oudMaximum) {}

double NieuwMaximumPresenter::VeldMaximum() const {
    return std::max(static_cast<double>(kMaximum), huidigMaximum_.ToDouble());
}

bool NieuwMaximumPresenter::Accept(Prompts& prompts) const {
    const opf::Fixed nieuw = opf::Fixed::FromDouble(nieuwMaximum);
    if (teDoen == TPuntenTeDoen::Behouden && hoogstePunt_ > opf::Fixed() && nieuw < hoogstePunt_) {
        prompts.Message(MessageKind::Warning,
                        Replace(kPuntBovenMaximum, TweeDecimalen(hoogstePunt_)));
        return false;
    }
    if (teDoen == TPuntenTeDoen::Herberekenen && oudMaximum_.IsZero() &&
        hoogstePunt_ > opf::Fixed()) {
        prompts.Message(MessageKind::Warning, kOudMaximumNul);
        return false;
    }
    return true;
}

// ---- the column

void IngaveToetsPresenter::SetToets(model::TIngaveToets* toets) {
    if (toets == toets_) return;
    toets_ = toets;
    memento_ = toets_ ? toets_->CreateMemento() : nullptr;
    state_ = toets_ ? toets_->ObjectState() : opf::posEmpty;
    oudMaximum_ = toets_ ? toets_->Maximum() : opf::Fixed();
    nieuwMaximum_ = oudMaximum_;
    maximumChanged_ = false;
    teDoen_ = TPuntenTeDoen::Behouden;
    accepted_ = false;
    gone_ = false;
}

std::string IngaveToetsPresenter::Caption() const {
    if (!toets_ || toets_->ObjectState() == opf::posCreate) return "Nieuwe beoordeling";
    return "Beoordeling \"" + toets_->Code() + "\" bewerken";
}

NieuwMaximumPresenter IngaveToetsPresenter::NieuwMaximum() const {
    if (!toets_) return NieuwMaximumPresenter(opf::Fixed(), opf::Fixed(), opf::Fixed());
    return NieuwMaximumPresenter(toets_->Maximum(), HoogstePunt(*toets_), oudMaximum_);
}

void IngaveToetsPresenter::MaximumGewijzigd(const NieuwMaximumPresenter& presenter) {
    if (!toets_) return;
    maximumChanged_ = true;
    nieuwMaximum_ = opf::Fixed::FromDouble(presenter.nieuwMaximum);
    teDoen_ = presenter.teDoen;
    toets_->SetMaximum(nieuwMaximum_);
}

std::vector<model::TBasePunt*> IngaveToetsPresenter::Punten() const {
    std::vector<model::TBasePunt*> punten;
    if (!toets_ || !toets_->Groep()) return punten;
    for (model::TBasePunt* punt : toets_->Groep()->Punten())
        if (punt->Toets() == toets_ && !punt->Deleted()) punten.push_back(punt);
    return punten;
}

bool IngaveToetsPresenter::Accept(Prompts& prompts) {
    if (!toets_) return false;
    opf::ErrorList errors;
    if (!toets_->IsValid(errors)) {
        prompts.Message(MessageKind::Error, errors.AsText());
        return false;
    }

    // The marks are treated as the website holds them now: another computer
    // may have changed them while the dialog was open.
    if (maximumChanged_ && state_ != opf::posCreate && !ReadPuntenAfresh(prompts)) return false;

    // Every refusal comes before the first save, so a refused OK changes
    // nothing on the website.
    const opf::Fixed nieuw = toets_->Maximum();
    // A total over the column scales each pupil's result by the maxima of
    // the columns the pupil has a number in: with such a number here, a new
    // maximum changes what the totals compute.
    bool totalenAnders = false;
    if (maximumChanged_ && nieuw != oudMaximum_) {
        for (model::TBasePunt* punt : Punten())
            totalenAnders = totalenAnders || NumeriekeWaarde(*punt) != nullptr;
    }
    std::vector<std::pair<model::TBasePunt*, opf::Fixed>> herberekend;
    std::vector<model::TBasePunt*> gewist;
    if (maximumChanged_) {
        for (model::TBasePunt* punt : Punten()) {
            const model::TFloatPuntValue* value = NumeriekeWaarde(*punt);
            switch (teDoen_) {
                case TPuntenTeDoen::Behouden:
                    if (value && value->Value() > nieuw) {
                        prompts.Message(MessageKind::Error, kPuntGroterDanMaximum);
                        return false;
                    }
                    break;
                case TPuntenTeDoen::Herberekenen:
                    if (!value || value->Value().IsZero()) break;
                    if (oudMaximum_.IsZero()) {
                        prompts.Message(MessageKind::Error, kOudMaximumNul);
                        return false;
                    }
                    herberekend.emplace_back(punt,
                                             HerberekenPunt(value->Value(), nieuw, oudMaximum_));
                    break;
                case TPuntenTeDoen::Verwijderen:
                    if (!punt->IsEmpty()) gewist.push_back(punt);
                    break;
            }
        }
    }

    // Gone before any message is shown.
    std::optional<ProcessingScope> busy;
    busy.emplace("Beoordeling " + toets_->Code() + " bewaren");
    // Whether a request of this save got no answer in time: then no read
    // follows that would wait as long again.
    bool geenAntwoordMeer = false;
    if (!herberekend.empty()) {
        // The recalculated marks first, the column last: until the column is
        // saved the website keeps the old maximum, and a failure takes every
        // mark saved so far back, so the website and the sheet both keep the
        // old column and the old marks.
        std::vector<PuntBackup> bewaard;
        std::string fout;
        bool gelukt = true;
        for (auto& [punt, value] : herberekend) {
            PuntBackup backup(*punt);
            punt->BeforeChange();
            NumeriekeWaarde(*punt)->SetValue(value);
            punt->MarkDirty();
            gelukt = TrySave(*punt, fout);
            if (!gelukt) {
                backup.Restore();
                break;
            }
            bewaard.push_back(std::move(backup));
        }
        if (gelukt) gelukt = TrySave(*toets_, fout);
        if (!gelukt) {
            const int blijven = TakeBack(bewaard);
            std::string text =
                "Het nieuwe maximum is niet bewaard en de punten zijn niet herberekend: de "
                "website weigerde een wijziging. Er is niets gewijzigd.";
            if (blijven > 0)
                text +=
                    "\nLet op: " + std::to_string(blijven) +
                    " punt(en) konden niet teruggezet worden en staan herberekend op de website.";
            busy.reset();
            prompts.Message(MessageKind::Error, text + fout);
            return false;
        }
    } else {
        std::string fout;
        if (!TrySave(*toets_, fout, &geenAntwoordMeer)) {
            busy.reset();
            // A website that did not answer in time would keep the read of
            // the group's columns waiting as long again.
            if (!geenAntwoordMeer && CodeTakenElsewhere(*toets_, prompts)) return false;
            // A new column whose POST got no usable reply may be on the
            // website: OK looks for it before it sends it again.
            prompts.Message(MessageKind::Error,
                            (MaybeSaved(*toets_) ? std::string(kMaybeSaved)
                                                 : std::string("De beoordeling is niet bewaard.")) +
                                fout);
            return false;
        }
        // The column is saved with its new maximum; a mark that cannot be
        // cleared keeps its value, here and on the website. After a website
        // that did not answer in time, the rest is not tried (each would
        // wait as long again).
        int nietGewist = 0;
        for (model::TBasePunt* punt : gewist) {
            if (geenAntwoordMeer) {
                ++nietGewist;
                continue;
            }
            PuntBackup backup(*punt);
            punt->ClearValue();
            std::string puntFout;
            if (!TrySave(*punt, puntFout, &geenAntwoordMeer)) {
                backup.Restore();
                ++nietGewist;
            }
        }
        if (nietGewist > 0) {
            busy.reset();
            prompts.Message(MessageKind::Warning,
                            "Het nieuwe maximum is bewaard, maar " + std::to_string(nietGewist) +
                                " punt(en) konden niet gewist worden op de website en blijven "
                                "staan.");
        }
    }
    if (state_ != opf::posCreate && !geenAntwoordMeer) ReadSavedPunten(*toets_, busy);
    if (totalenAnders) {
        if (!busy) busy.emplace("Totalen bijwerken");
        const std::vector<UnsendFailure> failed = UnsendDependentTotals(*toets_);
        busy.reset();
        if (!failed.empty()) prompts.Message(MessageKind::Warning, UnsendFailureText(failed));
    }
    busy.reset();
    if (!herberekend.empty() || !gewist.empty()) {
        opf::LogDebug("Column " + toets_->Code() + ": " + std::to_string(herberekend.size()) +
                      " marks recalculated, " + std::to_string(gewist.size()) + " cleared");
    }
    accepted_ = true;
    return true;
}

bool IngaveToetsPresenter::ReadPuntenAfresh(Prompts& prompts) {
    // The marks are rescaled from the maximum the website holds: the new
    // one is set back for the read (so it is not this program's change of
    // the column), which takes another computer's maximum, and then set
    // again over it.
    const opf::Fixed nieuw = toets_->Maximum();
    toets_->SetMaximum(oudMaximum_);
    bool held = true;
    try {
        ProcessingScope busy("Punten van " + toets_->Code() + " van de website ophalen");
        held = model::ReadToetsAfresh(*toets_, true);
    } catch (const std::exception& e) {
        toets_->SetMaximum(nieuw);
        opf::LogError("Reading the marks of column " + toets_->Code() +
                      " afresh failed: " + e.what());
        prompts.Message(MessageKind::Error,
                        "De beoordeling is niet bewaard: de punten konden niet opnieuw van de "
                        "website gelezen worden:\n" +
                            server::WhyNotRead(e));
        return false;
    }
    // Deleted on the other computer: nothing is saved, the sheet lets it go.
    gone_ = !held;
    if (held) {
        oudMaximum_ = toets_->Maximum();
        toets_->SetMaximum(nieuw);
    }
    return held;
}

void IngaveToetsPresenter::Cancel() {
    // A column found gone keeps its state, for the sheet to let it go.
    if (gone_) return;
    if (toets_ && memento_) {
        toets_->RestoreMemento(*memento_);
        toets_->SetObjectState(state_);
    }
    maximumChanged_ = false;
    teDoen_ = TPuntenTeDoen::Behouden;
    nieuwMaximum_ = oudMaximum_;
}

}  // namespace gradesheet
