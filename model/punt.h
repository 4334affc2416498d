#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "model/puntvalue.h"
#include "model/scorelon.h"

namespace model {

class PuntLinks;
class TBasePuntMemento;
/// The class of a mark's memento: makes an empty memento of that class.
using TPuntMementoClass = std::unique_ptr<TBasePuntMemento> (*)();

/// One pupil's result in one test column, with an optional absence code and
/// comment. The value is a separate object (`Value`) whose kind follows the
/// column's value type; the mark owns it.
///
/// Ownership: marks belong to the grade book's `Punten` list; a group's
/// `Punten` only refers to them. `Leerling` and `Toets` are references: when
/// the pupil or the column is freed first, the reference becomes nullptr
/// (the mark is not told otherwise), so a mark never points at a freed object.
///
/// Kept small (a year holds some 45,000 marks): the two texts, which few
/// marks have, are kept apart from the mark and only while either is set.
class TBasePunt : public TBaseWithIDObject {
    OPF_CLASS(TBasePunt)
public:
    /// The absence code and comment of a mark that has either.
    struct Texts;

    TBasePunt();
    ~TBasePunt() override;

    const std::string& AfwezigheidsCode() const;
    void SetAfwezigheidsCode(const std::string& value);
    const std::string& Commentaar() const;
    void SetCommentaar(const std::string& value);
    TLeerling* Leerling() const { return leerling_; }
    void SetLeerling(TLeerling* value);
    TBaseToets* Toets() const { return toets_; }
    void SetToets(TBaseToets* value);

    /// The value object as it stands; never creates one.
    TPuntValue* Value() const {
        switch (valuePlace_) {
            case kNoValue: return nullptr;
            case kFloatInPlace: return std::launder(reinterpret_cast<TFloatPuntValue*>(valueRoom_));
            case kSymbolInPlace:
                return std::launder(reinterpret_cast<TSymbolPuntValue*>(valueRoom_));
            default: return HeapValue();
        }
    }
    /// The value object, created first when there is none, by the column's
    /// value type (the mark becomes its owner). Throws EScorelon without a
    /// column ("Kan de waarde van het punt niet bepalen zonder toets") and
    /// for vtUnknown ("Kan geen punt maken voor een onbekende puntsoort").
    virtual TPuntValue* GetValue() const;
    /// True when the mark has no value object.
    virtual bool IsEmpty() const;
    /// Frees the value object, if any, and marks the mark dirty.
    void ClearValue();

    /// The pupil's mark in the column that is not marked for deletion (the
    /// one linked last when there are several), or nullptr. Walks only the
    /// column's own marks.
    static TBasePunt* FindLive(const TBaseToets& toets, const TLeerling& leerling);
    /// Calls `fn` for every mark linked to the column, also those marked for
    /// deletion, the one linked last first. `fn` must not link or unlink marks.
    static void ForEachOfToets(const TBaseToets& toets, const std::function<void(TBasePunt&)>& fn);
    /// Moves on whenever FindLive may answer otherwise: a mark linked to or
    /// unlinked from a column or pupil, freed, marked for deletion or brought
    /// back from it, or a column or pupil with marks freed. Answers of
    /// FindLive kept while it stands are still right.
    static std::uint64_t LinkGeneration() { return linkGeneration_; }

    /// The column's value type and source; throw EScorelon without a column.
    TValueType ValueType() const;
    TPuntBron PuntBron() const;

    /// Edit-control bounds (name compared without regard to case):
    /// "Commentaar" 255, "AfwezigheidsCode" 10; 0 (no bound) otherwise.
    static int MaxLength(std::string_view propertyName);

    /// As every object; a mark that stops or starts being deleted moves
    /// LinkGeneration on.
    void MarkDirty() override;

    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseWithIDObject::IsValid;
    /// Remote mode runs "SavePunt".
    using TBaseWithIDObject::Save;
    void Save(const std::string& connectionName, const std::string& layerName) override;
    /// The value object, when there is one.
    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

    /// An undo snapshot (of `MementoClass`, filled by `FillMemento`) of the
    /// texts and a copy of the value object as it stands; the caller owns it.
    /// Restoring marks the mark dirty once (one notification) when a field
    /// differed; a held value goes into the value object (made by the
    /// column's value type when missing: EScorelon without column), else the
    /// value object is freed.
    std::unique_ptr<TBasePuntMemento> CreateMemento() const;
    virtual TPuntMementoClass MementoClass() const;
    virtual void FillMemento(TBasePuntMemento& memento) const;
    virtual void RestoreMemento(const TBasePuntMemento& memento);

protected:
    void BeforeObjectStateChange(opf::TPerObjectState state) override;

    /// RestoreMemento's parts; each answers whether it changed anything.
    bool RestoreTexts(const TBasePuntMemento& memento);
    bool RestoreValue(const TBasePuntMemento& memento);

    /// Destroys the value object, if any.
    void DropValue() const;
    /// Puts `value` in place of the value object and becomes its owner.
    void ReplaceValue(std::unique_ptr<TPuntValue> value) const;
    /// Puts a new value of class V (TFloatPuntValue or TSymbolPuntValue) in
    /// place of the value object, inside the mark, and becomes its owner.
    template <class V>
    V& MakeValueInPlace() const;
    /// Lends the value object to `compute` as a slot it may keep, change,
    /// free or fill (a calculated mark's recomputation), then keeps what the
    /// slot holds, also when `compute` throws.
    template <class F>
    void LendValue(F&& compute) const;

    // TBerekenPunt's flag, declared here with the mark's own so that both
    // fit in the room the framework's base leaves after its last member.
    bool tochIngegeven_ = false;

private:
    friend class PuntLinks;
    friend class TBasePuntList;
    /// The mark's texts; made when missing.
    Texts& OwnTexts();

    /// Sets the column without marking the mark dirty.
    void AssignToets(TBaseToets* value);

    static inline std::uint64_t linkGeneration_ = 1;

    enum ValuePlace : std::uint8_t { kNoValue, kFloatInPlace, kSymbolInPlace, kValueOnHeap };
    TPuntValue* HeapValue() const {
        TPuntValue* value = nullptr;
        std::memcpy(&value, valueRoom_, sizeof value);
        return value;
    }
    /// Forgets the value object without destroying it.
    void ForgetValue() const { valuePlace_ = kNoValue; }

    bool hasTexts_ = false;
    // Where the value object is: none, inside valueRoom_ (numbers and
    // symbols, nearly every mark: no allocation of its own), or on the heap
    // (texts), its address then kept in valueRoom_. The value is a cache for
    // calculated marks and made on first use for typed-in ones, so reading a
    // mark may fill it.
    mutable ValuePlace valuePlace_ = kNoValue;
    TLeerling* leerling_ = nullptr;
    TBaseToets* toets_ = nullptr;
    // Chains of the marks that refer to the same column / pupil, so that
    // freeing either clears every reference at once (see PuntLinks).
    TBasePunt* nextOfToets_ = nullptr;
    TBasePunt* nextOfLeerling_ = nullptr;
    alignas(TFloatPuntValue) alignas(TSymbolPuntValue) alignas(
        TPuntValue*) mutable unsigned char valueRoom_
        [std::max({sizeof(TFloatPuntValue), sizeof(TSymbolPuntValue), sizeof(TPuntValue*)})];
};

/// A mark of an entered column: what the teacher typed.
class TIngavePunt : public TBasePunt {
    OPF_CLASS(TIngavePunt)
};

/// A mark of a calculated column: computed from the column's formula each
/// time it is asked for, unless the teacher entered it by hand
/// (`TochIngegeven`).
class TBerekenPunt : public TBasePunt {
    OPF_CLASS(TBerekenPunt)
public:
    bool TochIngegeven() const { return tochIngegeven_; }
    /// Switching it on keeps the last computed value as the starting value
    /// (a numeric value 0 when there is none); switching it off lets the
    /// next GetValue compute again. Marks the mark dirty when it changes.
    void SetTochIngegeven(bool value);

    /// Lets the column compute the pupil's mark into the value (the value
    /// is freed when the formula gives none); frees the value without column.
    void Bereken();
    /// Computes first unless entered by hand; may answer nullptr.
    TPuntValue* GetValue() const override;
    /// Entered by hand: no value object. Otherwise false without column, and
    /// with a column whether the computation gives no value.
    bool IsEmpty() const override;

    /// Mementos also hold `TochIngegeven`. While the mark is computed (not
    /// entered by hand) its value is a cache: restoring it alone does not
    /// mark the mark dirty, so a computed mark stays unsaved.
    TPuntMementoClass MementoClass() const override;
    void FillMemento(TBasePuntMemento& memento) const override;
    void RestoreMemento(const TBasePuntMemento& memento) override;

private:
    void Recompute() const;
};

}  // namespace model

#include "model/puntlist.h"
