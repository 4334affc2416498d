#include "gradesheet/columns/ingavetoetsform.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "gradesheet/base/prompts.h"
#include "model/groep.h"
#include "model/punt.h"
#include "model/util/decimalseparator.h"
#include "opf/exceptions.h"
#include "opf/log.h"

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

/// A number as "%f" writes it: two decimals, the user's separator.
std::string TweeDecimalen(opf::Fixed value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value.ToDouble());
    std::string result = text;
    std::replace(result.begin(), result.end(), '.', model::DecimalSeparator());
    return result;
}

std::string Replace(std::string text, const std::string& value) {
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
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

NieuwMaximumForm::NieuwMaximumForm(opf::Fixed huidigMaximum, opf::Fixed hoogstePunt,
                                   opf::Fixed oudMaximum)
    : nieuwMaximum(huidigMaximum.ToDouble()),
      huidigMaximum_(huidigMaximum),
      hoogstePunt_(hoogstePunt),
      oudMaximum_(oudMaximum) {}

double NieuwMaximumForm::VeldMaximum() const {
    return std::max(static_cast<double>(kMaximum), huidigMaximum_.ToDouble());
}

bool NieuwMaximumForm::Accept(Prompts& prompts) const {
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

void IngaveToetsForm::SetToets(model::TIngaveToets* toets) {
    if (toets == toets_) return;
    toets_ = toets;
    memento_ = toets_ ? toets_->CreateMemento() : nullptr;
    oudMaximum_ = toets_ ? toets_->Maximum() : opf::Fixed();
    nieuwMaximum_ = oudMaximum_;
    maximumChanged_ = false;
    teDoen_ = TPuntenTeDoen::Behouden;
    accepted_ = false;
}

std::string IngaveToetsForm::Caption() const {
    if (!toets_ || toets_->ObjectState() == opf::posCreate) return "Nieuwe beoordeling";
    return "Beoordeling \"" + toets_->Code() + "\" bewerken";
}

NieuwMaximumForm IngaveToetsForm::NieuwMaximum() const {
    if (!toets_) return NieuwMaximumForm(opf::Fixed(), opf::Fixed(), opf::Fixed());
    return NieuwMaximumForm(toets_->Maximum(), HoogstePunt(*toets_), oudMaximum_);
}

void IngaveToetsForm::MaximumGewijzigd(const NieuwMaximumForm& form) {
    if (!toets_) return;
    maximumChanged_ = true;
    nieuwMaximum_ = opf::Fixed::FromDouble(form.nieuwMaximum);
    teDoen_ = form.teDoen;
    toets_->SetMaximum(nieuwMaximum_);
}

std::vector<model::TBasePunt*> IngaveToetsForm::Punten() const {
    std::vector<model::TBasePunt*> punten;
    if (!toets_ || !toets_->Groep()) return punten;
    for (model::TBasePunt* punt : toets_->Groep()->Punten())
        if (punt->Toets() == toets_ && !punt->Deleted()) punten.push_back(punt);
    return punten;
}

bool IngaveToetsForm::Accept(Prompts& prompts) {
    if (!toets_) return false;
    opf::ErrorList errors;
    if (!toets_->IsValid(errors)) {
        prompts.Message(MessageKind::Error, errors.AsText());
        return false;
    }

    // Every refusal comes before the first save, so a refused OK changes
    // nothing on the website.
    const opf::Fixed nieuw = toets_->Maximum();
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

    // The column first: its marks refer to it on the website.
    toets_->Save();
    for (auto& [punt, value] : herberekend) {
        NumeriekeWaarde(*punt)->SetValue(value);
        punt->MarkDirty();
        punt->Save();
    }
    for (model::TBasePunt* punt : gewist) {
        punt->ClearValue();
        punt->Save();
    }
    if (!herberekend.empty() || !gewist.empty()) {
        opf::LogDebug("Column " + toets_->Code() + ": " + std::to_string(herberekend.size()) +
                      " marks recalculated, " + std::to_string(gewist.size()) + " cleared");
    }
    accepted_ = true;
    return true;
}

void IngaveToetsForm::Cancel() {
    if (toets_ && memento_) toets_->RestoreMemento(*memento_);
    maximumChanged_ = false;
    teDoen_ = TPuntenTeDoen::Behouden;
    nieuwMaximum_ = oudMaximum_;
}

}  // namespace gradesheet
