/*
 * Builds the display texts for a group row and a test-column row, read by index through GetText.
 * The named getters in the header each call GetText with a fixed index, and StaticClassInfo
 * exposes those getters as opf properties. Each row holds only a raw pointer to its group or
 * column, and a null pointer gives empty texts. Which texts a column has depends on whether it is
 * an entered column (TIngaveToets) or a calculated one (TBerekenToets).
 */
#include "gradesheet/sheet/displaytoets.h"

#include "gradesheet/sheet/displayformat.h"
#include "model/codetabel.h"
#include "model/vak.h"

namespace gradesheet {

// The function-local static builds the property table once, with TBaseObject's class info as its
// parent; each property reads through a getter that calls GetText.
const opf::ClassInfo& TDisplayGroep::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TDisplayGroep>(
                                           "TDisplayGroep", &model::TBaseObject::StaticClassInfo())
                                           .Prop("Omschrijving", &TDisplayGroep::Omschrijving)
                                           .Build();
    return info;
}

std::string TDisplayGroep::GetText(int index) const {
    if (index != 0 || !groep_) return {};
    return groep_->Omschrijving();
}

const opf::ClassInfo& TDisplayToets::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplayToets>("TDisplayToets",
                                               &model::TBaseObject::StaticClassInfo())
            .Prop("Groep", &TDisplayToets::Groep)
            .Prop("Code", &TDisplayToets::Code)
            .Prop("Omschrijving", &TDisplayToets::Omschrijving)
            .Prop("Competenties", &TDisplayToets::Competenties)
            .Prop("Datum", &TDisplayToets::Datum)
            .Prop("Maximum", &TDisplayToets::Maximum)
            .Prop("Gewenst", &TDisplayToets::Gewenst)
            .Prop("Beoordeling", &TDisplayToets::Beoordeling)
            .Prop("BeoordelingOmschrijving", &TDisplayToets::BeoordelingOmschrijving)
            .Prop("Vak", &TDisplayToets::Vak)
            .Build();
    return info;
}

namespace {

// Takes the text by value and replaces each CR and LF with one space, so "a\r\nb" becomes "a  b"
// with two spaces.
std::string LineBreaksAsSpaces(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// A zero mark gives an empty string rather than PuntToStr's text for zero.
std::string PuntOrEmpty(opf::Fixed value) {
    return value == opf::Fixed() ? std::string() : model::PuntToStr(value);
}

}  // namespace

std::string TDisplayToets::GetText(int index) const {
    if (!toets_) return {};
    // At most one of these casts is expected to succeed; a column that is neither kind gets empty
    // texts for indices 3 and 6.
    const auto* ingave = dynamic_cast<const model::TIngaveToets*>(toets_);
    const auto* bereken = dynamic_cast<const model::TBerekenToets*>(toets_);
    const model::TTypeBeoordeling* type = toets_->TypeBeoordeling();
    switch (index) {
        case 0: return toets_->Groep() ? toets_->Groep()->Omschrijving() : std::string();
        case 1: return toets_->Code();
        case 2: return toets_->Omschrijving();
        case 3:
            // The entered-column test comes first, so a column that passes both casts shows its
            // competences, not a formula.
            if (ingave) return "Competenties: " + LineBreaksAsSpaces(ingave->Competenties());
            if (bereken) return "Formule: " + bereken->Formule();
            return {};
        case 4: return FormatDisplayDate(toets_->Datum());
        case 5: return PuntOrEmpty(toets_->Maximum());
        // A desired mark of zero still gives the prefix, "Gewenste score: " with nothing after it.
        case 6: return ingave ? "Gewenste score: " + PuntOrEmpty(ingave->Gewenst()) : std::string();
        case 7: return type ? type->Code() : std::string();
        case 8: return type ? type->Omschrijving() : std::string();
        case 9: return toets_->Vak() ? toets_->Vak()->Naam() : std::string();
        default: return {};
    }
}

}  // namespace gradesheet
