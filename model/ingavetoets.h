#pragma once

#include <string>

#include "model/toets.h"

namespace model {

/// A column whose marks the teacher types.
class TIngaveToets : public TBaseToets {
    OPF_CLASS(TIngaveToets)
public:
    /// The desired mark; follows the maximum (half of it) while it is 0 or
    /// less or still half of the old maximum.
    opf::Fixed Gewenst() const { return gewenst_; }
    void SetGewenst(opf::Fixed value);
    const std::string& Competenties() const { return competenties_; }
    void SetCompetenties(const std::string& value);

    /// Changing to vtNumerical while the maximum is 0 or less sets the
    /// maximum to 10 (through SetMaximum).
    TValueType ValueType() const override { return valueType_; }
    void SetValueType(TValueType value) override;
    TPuntBron PuntBron() const override { return pbIngegeven; }
    void SetMaximum(opf::Fixed value) override;

    /// True without group or when no mark of the group belongs to the column.
    bool HasNoPunten() const;

    /// Mementos also hold `Gewenst`, `ValueType` and `Competenties`.
    void FillMemento(TBaseToetsMemento& memento) const override;
    TToetsMementoClass MementoClass() const override;
    void RestoreMemento(const TBaseToetsMemento& memento) override;

    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseToets::IsValid;

private:
    opf::Fixed gewenst_;
    TValueType valueType_ = vtUnknown;
    std::string competenties_;
};

}  // namespace model
