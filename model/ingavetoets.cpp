/*
 * Registers TIngaveToets' properties and keeps its desired mark, value type and competences, with
 * debug lines around the setters. SetMaximum moves the desired mark along with the maximum while
 * the desired mark is unset or still half of the old maximum. SetValueType forces a maximum of 10
 * when it switches to numeric without a positive maximum, and that change runs through SetMaximum.
 * IsValid adds the type check and the desired-versus-maximum check to the base checks.
 */
#include "model/ingavetoets.h"

#include <cstdio>

#include "model/groep.h"
#include "model/punt.h"
#include "model/toetsexpression.h"
#include "opf/log.h"

namespace model {

namespace {

/// A log line with one number, as printf writes it.
template <class T>
std::string LogText(const char* format, T value) {
    // snprintf cuts longer text to fit the 96 characters instead of writing past them.
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

const opf::ClassInfo& TIngaveToets::StaticClassInfo() {
    using C = TIngaveToets;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TIngaveToets", &TBaseToets::StaticClassInfo())
            .Prop("Gewenst", &C::Gewenst, &C::SetGewenst)
            .Enum("ValueType", &C::ValueType, &C::SetValueType,
                  {"vtUnknown", "vtNumerical", "vtCharacter", "vtSymbol"})
            .Prop("Competenties", &C::Competenties, &C::SetCompetenties)
            .Build();
    return info;
}

void TIngaveToets::SetGewenst(opf::Fixed value) {
    opf::LogDebug(LogText("Enter Setting gewenst %.2f", value.ToDouble()));
    // The exit line is logged only when the value changed.
    if (StoreIfChanged(*this, gewenst_, value)) {
        opf::LogDebug(LogText("Exit Setting gewenst %.2f", value.ToDouble()));
    }
}

void TIngaveToets::SetCompetenties(const std::string& value) {
    StoreIfChanged(*this, competenties_, value);
}

void TIngaveToets::SetMaximum(opf::Fixed value) {
    opf::LogDebug(LogText("Enter Setting maximum %.2f", value.ToDouble()));
    // An unchanged maximum returns early, without the exit line.
    if (value == Maximum()) return;
    // Half of the old maximum is taken before the base setter replaces it. Example: maximum 20
    // with desired 10, set to 30, gives desired 15; with desired 12 it stays 12.
    const opf::Fixed oldHalf = Maximum() / opf::Fixed(2);
    TBaseToets::SetMaximum(value);
    // A negative new maximum never moves the desired mark.
    if (value >= opf::Fixed() && (gewenst_ <= opf::Fixed() || gewenst_ == oldHalf)) {
        SetGewenst(value / opf::Fixed(2));
    }
    opf::LogDebug(LogText("Exit Set maximum %.2f", value.ToDouble()));
}

void TIngaveToets::SetValueType(TValueType value) {
    opf::LogDebug(LogText("Enter setvaluetype %d", static_cast<int>(value)));
    if (value == valueType_) return;
    BeforeChange();
    valueType_ = value;
    // Only numeric columns stand in formulas.
    NoteFormulaBindingChange();
    // Example: maximum 0 switched to vtNumerical becomes 10, and a desired mark of 0 or less
    // becomes 5 through SetMaximum.
    if (value == vtNumerical && Maximum() <= opf::Fixed()) {
        opf::LogDebug(LogText("Max needs changing %.2f", Maximum().ToDouble()));
        SetMaximum(opf::Fixed(10));
    }
    MarkDirty();
    opf::LogDebug(LogText("Exit setvaluetype %d", static_cast<int>(value)));
}

// A column without a group counts as having no marks; otherwise the group's mark view is asked.
bool TIngaveToets::HasNoPunten() const { return !Groep() || !Groep()->Punten().HasToets(this); }

bool TIngaveToets::IsValid(opf::ErrorList& errors) const {
    TBaseToets::IsValid(errors);
    if (valueType_ == vtUnknown) errors.Add("ValueType", "Type quotering moet ingegeven zijn");
    // Only an upper bound is checked here.
    if (gewenst_ > Maximum()) {
        errors.Add("Gewenst", "Gewenste quotering mag niet groter zijn dan de maximum quotering.");
    }
    return errors.Empty();
}

}  // namespace model
