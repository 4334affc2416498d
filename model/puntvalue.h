#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "model/baseopf.h"
#include "model/modelfwd.h"
#include "opf/fixed.h"

namespace model {

/// What kind of mark a column takes.
enum class TValueType { vtUnknown, vtNumerical, vtCharacter, vtSymbol };
using enum TValueType;

/// Where a column's marks come from: typed in, or computed from a formula.
enum class TPuntBron { pbOnbekend, pbIngegeven, pbBerekend };
using enum TPuntBron;

/// The value of one mark; its owner is the mark (`GetPunt`).
///
/// Each kind answers for itself directly and converts to or refuses the
/// other kinds; refusals throw EScorelon with a Dutch text, a text that is no
/// number throws opf::EConvertError. Numbers as text are for the user and
/// follow DecimalSeparator(). The base class refuses everything with
/// "Interne fout: Abstract error". A direct store always marks the value
/// dirty, also when the value does not change.
class TPuntValue : public TBaseObject {
    OPF_CLASS(TPuntValue)
public:
    /// Frees a value made on the heap; a value its mark keeps inside itself
    /// (see TBasePunt) is only destroyed, its room going with the mark.
    static void operator delete(TPuntValue* value, std::destroying_delete_t);
    /// A value on the heap takes its room from the global heap, which the
    /// two deletes below give back.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    /// Frees the room of a value whose construction on the heap failed.
    static void operator delete(void* room) { ::operator delete(room); }

    virtual opf::Fixed GetAsFloat() const;
    virtual std::string GetAsString() const;
    virtual std::int32_t GetAsSymbol() const;
    /// The owner as a mark; nullptr without one.
    virtual TBasePunt* GetPunt() const;
    virtual void SetAsFloat(opf::Fixed value);
    virtual void SetAsString(const std::string& value);
    virtual void SetAsSymbol(std::int32_t value);
    virtual TValueType GetValueType() const { return vtUnknown; }
    /// A value travels inside its mark's record.
    bool SavedWithOwner() const override { return true; }

    /// Clears `errors`, then adds the value's own checks.
    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseObject::IsValid;
    /// Adds the value's own checks to `errors` without clearing it (the mark
    /// puts them after its own).
    virtual void AddValueErrors(opf::ErrorList& errors) const;

private:
    friend class TBasePunt;
    // Set for a value made inside its mark's room.
    bool inMark_ = false;
};

/// A numeric mark, four decimals.
class TFloatPuntValue : public TPuntValue {
    OPF_CLASS(TFloatPuntValue)
public:
    opf::Fixed Value() const { return value_; }
    void SetValue(opf::Fixed value);

    opf::Fixed GetAsFloat() const override { return value_; }
    /// The text the user sees: the column's FormatPunt when the value
    /// belongs to a mark with a column, else PuntToStr: at most two
    /// decimals, the user's decimal separator. The website gets GetAsFloat.
    std::string GetAsString() const override;
    std::int32_t GetAsSymbol() const override;
    void SetAsFloat(opf::Fixed value) override { SetValue(value); }
    /// Reads the text as the user types a number (UserTextToFixed: "," or
    /// "." as separator), rounded to four decimals; throws opf::EConvertError
    /// for a text that is no number.
    void SetAsString(const std::string& value) override;
    void SetAsSymbol(std::int32_t value) override;
    TValueType GetValueType() const override { return vtNumerical; }

    /// Only for a typed-in mark with a column: "Punt moet positief zijn" below
    /// 0; above the maximum of an entered column whose maximum is above 0,
    /// "Punt moet kleiner of gelijk aan %5.2f" with that maximum, written
    /// with the user's decimal separator.
    void AddValueErrors(opf::ErrorList& errors) const override;

private:
    opf::Fixed value_;
};

/// A text mark (at most 5 characters to be valid).
class TStringPuntValue : public TPuntValue {
    OPF_CLASS(TStringPuntValue)
public:
    const std::string& Value() const { return value_; }
    void SetValue(const std::string& value);

    /// The text read as the user types a number ("," or "."), rounded to
    /// four decimals; throws opf::EConvertError when it is no number.
    opf::Fixed GetAsFloat() const override;
    std::string GetAsString() const override { return value_; }
    std::int32_t GetAsSymbol() const override;
    /// Stores the number as a numeric mark shows it (the user's separator).
    void SetAsFloat(opf::Fixed value) override;
    void SetAsString(const std::string& value) override { SetValue(value); }
    void SetAsSymbol(std::int32_t value) override;
    TValueType GetValueType() const override { return vtCharacter; }
    void AddValueErrors(opf::ErrorList& errors) const override;

private:
    std::string value_;
};

/// A symbol mark: an opaque reference to a symbol, 0 for none.
class TSymbolPuntValue : public TPuntValue {
    OPF_CLASS(TSymbolPuntValue)
public:
    std::int32_t Value() const { return value_; }
    void SetValue(std::int32_t value);

    opf::Fixed GetAsFloat() const override;
    /// Always "(symbool)".
    std::string GetAsString() const override;
    std::int32_t GetAsSymbol() const override { return value_; }
    void SetAsFloat(opf::Fixed value) override;
    void SetAsString(const std::string& value) override;
    void SetAsSymbol(std::int32_t value) override { SetValue(value); }
    TValueType GetValueType() const override { return vtSymbol; }
    void AddValueErrors(opf::ErrorList& errors) const override;

private:
    std::int32_t value_ = 0;
};

}  // namespace model
