/*
 * Implements the value objects of marks: numeric, text and symbol values, each answering the
 * conversions it supports and raising an error for the others. A value finds its mark through its
 * owner, and through the mark finds its column, which formats numbers and decides which checks
 * apply. A class-level destroying delete lets a value that lives inside a mark's storage be
 * destroyed through an ordinary delete without freeing that storage.
 */
#include "model/puntvalue.h"

#include <algorithm>
#include <cstdio>

#include "model/punt.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/util/decimalseparator.h"

namespace model {

// inMark_ is read before the destructor ends the object's life. Memory is released only for
// separately allocated values, since an in-mark value's storage is the mark's valueRoom_.
void TPuntValue::operator delete(TPuntValue* value, std::destroying_delete_t) {
    const bool inMark = value->inMark_;
    value->~TPuntValue();
    if (!inMark) ::operator delete(static_cast<void*>(value));
}

namespace {

// The base conversions all throw; each subclass overrides the ones it supports.
[[noreturn]] void AbstractError() { RaiseScorelonError("Interne fout: Abstract error"); }

/// A number as a numeric mark of `value`'s column shows it.
std::string NumberText(const TPuntValue& value, opf::Fixed number) {
    // Without a mark or a column, falls back to PuntToStr instead of the column's format.
    const TBasePunt* punt = value.GetPunt();
    if (punt && punt->Toets()) return punt->Toets()->FormatPunt(number);
    return PuntToStr(number);
}

}  // namespace

// TPuntValue ---------------------------------------------------------------

const opf::ClassInfo& TPuntValue::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TPuntValue>("TPuntValue", &TBaseObject::StaticClassInfo())
            .Prop("AsString", &TPuntValue::GetAsString, &TPuntValue::SetAsString)
            .Prop("AsFloat", &TPuntValue::GetAsFloat, &TPuntValue::SetAsFloat)
            .Build();
    return info;
}

opf::Fixed TPuntValue::GetAsFloat() const { AbstractError(); }
std::string TPuntValue::GetAsString() const { AbstractError(); }
std::int32_t TPuntValue::GetAsSymbol() const { AbstractError(); }
void TPuntValue::SetAsFloat(opf::Fixed) { AbstractError(); }
void TPuntValue::SetAsString(const std::string&) { AbstractError(); }
void TPuntValue::SetAsSymbol(std::int32_t) { AbstractError(); }

// nullptr when there is no owner or the owner is not a mark.
TBasePunt* TPuntValue::GetPunt() const { return dynamic_cast<TBasePunt*>(Owner()); }

bool TPuntValue::IsValid(opf::ErrorList& errors) const {
    TBaseObject::IsValid(errors);
    AddValueErrors(errors);
    return errors.Empty();
}

void TPuntValue::AddValueErrors(opf::ErrorList&) const {}

// TFloatPuntValue ----------------------------------------------------------

const opf::ClassInfo& TFloatPuntValue::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TFloatPuntValue>("TFloatPuntValue", &TPuntValue::StaticClassInfo())
            .Prop("Value", &TFloatPuntValue::Value, &TFloatPuntValue::SetValue)
            .Build();
    return info;
}

// Marks dirty on every call, equal value or not.
void TFloatPuntValue::SetValue(opf::Fixed value) {
    value_ = value;
    MarkDirty();
}

std::string TFloatPuntValue::GetAsString() const { return NumberText(*this, value_); }

std::int32_t TFloatPuntValue::GetAsSymbol() const {
    RaiseScorelonError("Kan numerische waarde niet als symbool weergeven");
}

void TFloatPuntValue::SetAsString(const std::string& value) { SetValue(UserTextToFixed(value)); }

void TFloatPuntValue::SetAsSymbol(std::int32_t) {
    RaiseScorelonError("Kan symbool niet als numerische waarde opslaan");
}

// Checks apply only to values of marks in entered columns; computed values are never flagged here.
void TFloatPuntValue::AddValueErrors(opf::ErrorList& errors) const {
    const TBasePunt* punt = GetPunt();
    if (!punt || !punt->Toets() || punt->PuntBron() != pbIngegeven) return;
    if (value_ < opf::Fixed()) {
        errors.Add("Value", "Punt moet positief zijn");
    }
    const auto* ingave = dynamic_cast<const TIngaveToets*>(punt->Toets());
    // The upper bound applies only when the column's maximum is above a default Fixed. Example:
    // maximum 20 and value 21 give "Punt moet kleiner of gelijk aan 20.00" before the separator is
    // swapped.
    if (ingave && ingave->Maximum() > opf::Fixed() && value_ > ingave->Maximum()) {
        char text[64];
        std::snprintf(text, sizeof text, "Punt moet kleiner of gelijk aan %5.2f",
                      ingave->Maximum().ToDouble());
        // The maximum is shown to the user: with the user's separator,
        // whatever the C library's locale wrote.
        std::string message = text;
        // The fixed part of the message has no '.' or ',', so only the number's separator is
        // replaced.
        std::replace_if(
            message.begin(), message.end(), [](char c) { return c == '.' || c == ','; },
            DecimalSeparator());
        errors.Add("Value", message);
    }
}

// TStringPuntValue ---------------------------------------------------------

const opf::ClassInfo& TStringPuntValue::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TStringPuntValue>("TStringPuntValue",
                                                  &TPuntValue::StaticClassInfo())
            .Prop("Value", &TStringPuntValue::Value, &TStringPuntValue::SetValue)
            .Build();
    return info;
}

void TStringPuntValue::SetValue(const std::string& value) {
    value_ = value;
    MarkDirty();
}

// Reads the text as a number the way user input is read.
opf::Fixed TStringPuntValue::GetAsFloat() const { return UserTextToFixed(value_); }

std::int32_t TStringPuntValue::GetAsSymbol() const {
    RaiseScorelonError("Kan tekst waarde niet als symbool weergeven");
}

// Stores the number as the column would display it.
void TStringPuntValue::SetAsFloat(opf::Fixed value) { SetValue(NumberText(*this, value)); }

void TStringPuntValue::SetAsSymbol(std::int32_t) {
    RaiseScorelonError("Kan symbool niet als tekst opslaan");
}

void TStringPuntValue::AddValueErrors(opf::ErrorList& errors) const {
    // Text values are limited to 5 characters.
    CheckMaxLength("Value", value_, errors, 5);
}

// TSymbolPuntValue ---------------------------------------------------------

const opf::ClassInfo& TSymbolPuntValue::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TSymbolPuntValue>("TSymbolPuntValue",
                                                  &TPuntValue::StaticClassInfo())
            .Prop("Value", &TSymbolPuntValue::Value, &TSymbolPuntValue::SetValue)
            .Build();
    return info;
}

void TSymbolPuntValue::SetValue(std::int32_t value) {
    value_ = value;
    MarkDirty();
}

opf::Fixed TSymbolPuntValue::GetAsFloat() const {
    RaiseScorelonError("Kan symbool niet als numerische waarde weergeven");
}

// A fixed placeholder; the symbol's code is not part of the text.
std::string TSymbolPuntValue::GetAsString() const { return "(symbool)"; }

void TSymbolPuntValue::SetAsFloat(opf::Fixed) {
    RaiseScorelonError("Kan numerische waarde niet als symbool opslaan");
}

void TSymbolPuntValue::SetAsString(const std::string&) {
    RaiseScorelonError("Kan tekst waarde niet als symbool opslaan");
}

void TSymbolPuntValue::AddValueErrors(opf::ErrorList& errors) const {
    // Code 0 counts as no symbol assigned.
    if (value_ == 0) errors.Add("Value", "Geen symbool toegekend");
}

}  // namespace model
