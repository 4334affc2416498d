/*
 * Provides the row objects that report templates read by property name. TDisplayPrintPunt serves
 * one pupil's mark in one column. TDisplayPrintPunten serves one pupil across up to
 * kMaxPrintKolommen columns. TDisplayPrintToetsheader serves the columns' headings. Each class
 * builds its property table once, registering names against Text<N> with the indexes its GetText
 * switch answers. The texts are worked out from the member, the pupil and the columns whenever
 * GetText runs. Free helpers supply the mark formatting and the class-number and name sort keys.
 */
#include "gradesheet/print/printrows.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "gradesheet/sheet/displayformat.h"
#include "gradesheet/sheet/markreading.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/util/decimalseparator.h"
#include "model/util/wautils.h"
#include "model/vak.h"
#include "opf/datetime.h"

namespace gradesheet {

namespace {

// Divides rounding half away from zero (as the report's number formats do).
std::int64_t DivRound(std::int64_t value, std::int64_t divisor) {
    // For example, 7/2 gives 4 and -7/2 gives -4: the magnitude is rounded and the sign put back.
    const std::int64_t half = divisor / 2;
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
}

// The pupil's mark in the column as printed (never making one).
MarkReading LookUp(model::TBaseToets* toets, const model::TLid* lid) {
    // Without a member, ReadMark gets a null pupil.
    return ReadMark(toets, lid ? lid->Leerling() : nullptr);
}

std::string ValueText(const MarkReading& mark, int decimals) {
    if (!mark.hasValue) return {};
    // Numeric marks are formatted with the decimals; other marks print their text as it stands.
    return mark.Numeric() ? FormatPrintPunt(mark.number, decimals) : mark.text;
}

std::string DayMonth(opf::DateTime date) {
    const std::string full = FormatDisplayDate(date);
    // Keeps the first five characters of the display date; a column without date stays empty.
    return full.empty() ? full : full.substr(0, 5);
}

const model::TLeerling* PupilOf(const model::TLid* lid) { return lid ? lid->Leerling() : nullptr; }

}  // namespace

std::string FormatPrintPunt(opf::Fixed value, int decimals) {
    // Decimals are clamped to 0..2, so the dialog's 3 to 5 print as 2.
    return model::FixedToUserTextPadded(value, std::clamp(decimals, 0, 2));
}

std::string PrintSortKlasNummer(const model::TLid& lid) {
    char number[16];
    // The class number is zero-padded to three digits so the keys sort as text; class "3A" with
    // number 7 gives "3A007".
    std::snprintf(number, sizeof number, "%.3d", static_cast<int>(lid.KlasNummer()));
    return lid.Klas() + number;
}

std::string PrintSortNaam(const model::TLid& lid) {
    const model::TLeerling* leerling = lid.Leerling();
    if (!leerling) return {};
    // Surname and first name are joined with no separator before MakeSortKey.
    return model::MakeSortKey(leerling->Naam() + leerling->Voornaam(), true);
}

// TDisplayPrintPunt ----------------------------------------------------------

const opf::ClassInfo& TDisplayPrintPunt::StaticClassInfo() {
    using T = TDisplayPrintPunt;
    // The static table is built on first use; the order of Prop calls fixes each name's index, 0
    // to 10.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<T>("TDisplayPrintPunt", &model::TBaseObject::StaticClassInfo())
            .Prop("Naam", &T::Text<0>)
            .Prop("Voornaam", &T::Text<1>)
            .Prop("KlasCode", &T::Text<2>)
            .Prop("KlasNummer", &T::Text<3>)
            .Prop("Beoordeling", &T::Text<4>)
            .Prop("Afwezigheidscode", &T::Text<5>)
            .Prop("Commentaar", &T::Text<6>)
            .Prop("Geboortedatum", &T::Text<7>)
            .Prop("Stamboeknummer", &T::Text<8>)
            .Prop("SortKlasNummer", &T::Text<9>)
            .Prop("SortNaam", &T::Text<10>)
            .Build();
    return info;
}

std::string TDisplayPrintPunt::GetText(int index) const {
    const model::TLeerling* leerling = PupilOf(lid_);
    // Without a pupil every field reads empty, the sort keys included.
    if (!leerling) return {};
    switch (index) {
        case 0: return leerling->Naam();
        case 1: return leerling->Voornaam();
        case 2: return lid_->Klas();
        case 3: return IntToDisplayText(lid_->KlasNummer());
        case 4:
        case 5:
        case 6:
            // The mark is read once, on the first of fields 4 to 6, and cached in markTexts_.
            // Later reads on this object reuse the cache, so a mark changed afterwards is not
            // seen.
            if (!markTexts_) {
                MarkReading mark = LookUp(toets_, lid_);
                markTexts_ = {ValueText(mark, decimals_), std::move(mark.afwezig),
                              std::move(mark.commentaar)};
            }
            // Maps indexes 4, 5 and 6 to the value, the absence code and the comment.
            return (*markTexts_)[static_cast<std::size_t>(index - 4)];
        case 7: return FormatDisplayDate(leerling->Geboortedatum());
        case 8: return leerling->StamboekNummer();
        case 9: return PrintSortKlasNummer(*lid_);
        case 10: return PrintSortNaam(*lid_);
        default: return {};
    }
}

// TDisplayPrintPunten --------------------------------------------------------

namespace {

// The slot fields take indexes 11 onward. GetText tests the slot range first, so the sort fields
// at 26 and 27 are reached only while they lie past the last slot.
constexpr int kFirstSlotIndex = 11;

template <std::size_t... N>
void AddSlots(opf::ClassInfo::Builder<TDisplayPrintPunten>& builder, std::index_sequence<N...>) {
    (builder.Prop("Beoordeling" + std::to_string(N + 1),
                  &TDisplayPrintPunten::Text<kFirstSlotIndex + static_cast<int>(N)>),
     ...);
}

}  // namespace

const opf::ClassInfo& TDisplayPrintPunten::StaticClassInfo() {
    using T = TDisplayPrintPunten;
    // Built in a lambda because the slot properties need several builder statements.
    static const opf::ClassInfo info = [] {
        opf::ClassInfo::Builder<T> builder("TDisplayPrintPunten",
                                           &model::TBaseObject::StaticClassInfo());
        builder.Prop("Naam", &T::Text<0>)
            .Prop("Voornaam", &T::Text<1>)
            .Prop("KlasCode", &T::Text<2>)
            .Prop("KlasNummer", &T::Text<3>)
            .Prop("Geboortedatum", &T::Text<4>)
            .Prop("Stamboeknummer", &T::Text<5>);
        AddSlots(builder, std::make_index_sequence<kMaxPrintKolommen>());
        builder.Prop("SortKlasNummer", &T::Text<26>).Prop("SortNaam", &T::Text<27>);
        return builder.Build();
    }();
    return info;
}

TDisplayPrintPunten::TDisplayPrintPunten(model::TLid* lid, std::vector<model::TBaseToets*> toetsen,
                                         int decimals)
    : lid_(lid), decimals_(decimals) {
    // Columns beyond toetsen_'s size are dropped.
    for (std::size_t i = 0; i < toetsen.size() && i < toetsen_.size(); ++i) {
        toetsen_[i] = toetsen[i];
    }
}

std::string TDisplayPrintPunten::Beoordeling(int slot) const {
    // Slots are 1-based; an out-of-range slot prints the text "Ongeldig veld".
    if (slot < 1 || slot > kMaxPrintKolommen) return "Ongeldig veld";
    model::TBaseToets* toets = toetsen_[static_cast<std::size_t>(slot - 1)];
    if (!toets) return {};
    const MarkReading mark = LookUp(toets, lid_);
    // A mark without value prints its absence code instead, which may be empty.
    if (!mark.hasValue) return mark.afwezig;
    return ValueText(mark, decimals_);
}

std::string TDisplayPrintPunten::GetText(int index) const {
    // Slots are answered before the pupil check, so they go through LookUp even for a member
    // without pupil.
    if (index >= kFirstSlotIndex && index < kFirstSlotIndex + kMaxPrintKolommen) {
        return Beoordeling(index - kFirstSlotIndex + 1);
    }
    const model::TLeerling* leerling = PupilOf(lid_);
    if (!leerling) return {};
    // A member counts as left when Tot has a display date and that day is before today.
    const bool left =
        !FormatDisplayDate(lid_->Tot()).empty() && lid_->Tot().Days() < opf::Now().Days();
    switch (index) {
        case 0:
            // For a pupil who has left, the Naam field carries the whole name in brackets and
            // Voornaam carries a line break and the leaving date, so a template printing both
            // shows them on two lines.
            return left ? "(" + leerling->Naam() + " " + leerling->Voornaam() + ")"
                        : leerling->Naam();
        case 1:
            return left ? "\r\nuit klas op " + FormatDisplayDate(lid_->Tot())
                        : leerling->Voornaam();
        case 2: return lid_->Klas();
        case 3: {
            const std::int32_t nummer = lid_->KlasNummer();
            if (nummer == 0) return {};
            // One-digit numbers get a leading space, so 7 prints as " 7"; number 0 prints nothing.
            return (nummer < 10 ? " " : "") + std::to_string(nummer);
        }
        case 4: return FormatDisplayDate(leerling->Geboortedatum());
        case 5: return leerling->StamboekNummer();
        case 26: return PrintSortKlasNummer(*lid_);
        case 27: return PrintSortNaam(*lid_);
        default: return {};
    }
}

// TDisplayPrintToetsheader ---------------------------------------------------

namespace {

// Group and subject are tested in GetText before the column range, so these indexes always reach
// them.
constexpr int kGroepIndex = 101;
constexpr int kVakIndex = 102;
constexpr const char* kHeaderFields[] = {"Code",    "Datum",      "Omschrijving",
                                         "Maximum", "Genormeerd", "Average"};

// For example, I = 7 is field 1 of column 2, registered as "Datum2" at index 8.
template <std::size_t... I>
void AddHeaderFields(opf::ClassInfo::Builder<TDisplayPrintToetsheader>& builder,
                     std::index_sequence<I...>) {
    // Property I (0-based) is field I % 6 of column I / 6 + 1, index I + 1.
    (builder.Prop(std::string(kHeaderFields[I % 6]) + std::to_string(I / 6 + 1),
                  &TDisplayPrintToetsheader::Text<static_cast<int>(I) + 1>),
     ...);
}

// The average of a calculated column over the group's members, from the
// marks as they compute now: such a column may have no mark objects yet,
// and TBaseToets::Gemiddelde counts only the ones there are.
std::string BerekendGemiddelde(model::TBaseToets& toets) {
    opf::Fixed sum;
    std::int64_t count = 0;
    // Without a group the average is empty; deleted members and non-numeric marks are left out.
    if (toets.Groep()) {
        const ColumnMarkIndex marks({&toets});
        for (const model::TLid* lid : toets.Groep()->Leden()) {
            if (lid->Deleted()) continue;
            const MarkReading mark = marks.Read(&toets, lid->Leerling());
            if (!mark.Numeric()) continue;
            sum += mark.number;
            ++count;
        }
    }
    // With no numeric mark the text is empty instead of dividing by zero.
    return count == 0 ? std::string() : model::PuntToStr(sum / opf::Fixed(count));
}

// The average of an entered column's numbers; empty when it has none (a
// column without marks yet, a letter or symbol column), where the model's
// average would read 0,0.
std::string IngaveGemiddelde(const model::TBaseToets& toets) {
    if (!toets.Groep()) return {};
    // The average is shown only once a non-empty numeric mark of this column exists; the first one
    // found ends the scan.
    for (const model::TBasePunt* punt : toets.Groep()->Punten()) {
        if (punt->Toets() == &toets && punt->ValueType() == model::vtNumerical && !punt->IsEmpty())
            return toets.Gemiddelde();
    }
    return {};
}

// A column of letters or symbols has no maximum to print.
std::string WholeMaximum(const model::TBaseToets& toets) {
    if (toets.ValueType() == model::vtCharacter || toets.ValueType() == model::vtSymbol) return {};
    // The maximum is rounded to a whole number, so 19,5 prints as 20; a maximum that rounds to 0
    // prints nothing.
    const std::int64_t whole = DivRound(toets.Maximum().Raw(), opf::Fixed::kScale);
    return whole == 0 ? std::string() : std::to_string(whole);
}

}  // namespace

const opf::ClassInfo& TDisplayPrintToetsheader::StaticClassInfo() {
    using T = TDisplayPrintToetsheader;
    static const opf::ClassInfo info = [] {
        opf::ClassInfo::Builder<T> builder("TDisplayPrintToetsheader",
                                           &model::TBaseObject::StaticClassInfo());
        AddHeaderFields(builder, std::make_index_sequence<6 * kMaxPrintKolommen>());
        builder.Prop("Groep", &T::Text<kGroepIndex>).Prop("Vak", &T::Text<kVakIndex>);
        return builder.Build();
    }();
    return info;
}

std::string TDisplayPrintToetsheader::GetText(int index) const {
    if (index == kGroepIndex || index == kVakIndex) {
        // Group and subject come from the first column only; without it both are empty.
        const model::TBaseToets* first = toetsen_.empty() ? nullptr : toetsen_.front();
        if (!first) return {};
        if (index == kGroepIndex) return first->Groep() ? first->Groep()->Omschrijving() : "";
        return first->Vak() ? first->Vak()->Naam() : "";
    }
    if (index < 1 || index > 6 * kMaxPrintKolommen) return {};
    // For example, index 8 is column 1 (the second) and field 1, its date.
    const std::size_t column = static_cast<std::size_t>((index - 1) / 6);
    if (column >= toetsen_.size() || !toetsen_[column]) return {};
    model::TBaseToets& toets = *toetsen_[column];
    switch ((index - 1) % 6) {
        case 0: return toets.Code();
        case 1: return DayMonth(toets.Datum());
        case 2: return toets.Omschrijving();
        case 3: return WholeMaximum(toets);
        case 4: return JaNee(toets.Genormeerd());
        default:
            // Calculated columns are averaged from the marks as computed now; entered columns use
            // the model's average.
            return toets.PuntBron() == model::pbBerekend ? BerekendGemiddelde(toets)
                                                         : IngaveGemiddelde(toets);
    }
}

}  // namespace gradesheet
