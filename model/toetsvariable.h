#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/formula/qsexpression_nodes.h"
#include "model/modelfwd.h"

namespace model {

class TLeerlingToetsExpression;

/// The span of one computation of calculated marks; scopes nest, and the
/// outermost one counts. Within it, a pupil's marks are found through an
/// index of the group's marks, built by one pass over the list on first need
/// and dropped when the outermost scope ends: no mark is kept between
/// computations. Likewise each calculated mark is computed once within it,
/// however often formulas read it. The grade sheet must not lose or change
/// marks while a scope is open.
class TBerekeningScope {
public:
    TBerekeningScope();
    ~TBerekeningScope();
    TBerekeningScope(const TBerekeningScope&) = delete;
    TBerekeningScope& operator=(const TBerekeningScope&) = delete;

    /// The pupil's live mark in the column, made as FindOrCreatePunt makes it
    /// for a calculated column that has none yet; nullptr without column,
    /// pupil or group, or for an entered column without the pupil's mark.
    static TBasePunt* FindPunt(TBaseToets& toets, TLeerling* leerling);
};

/// A column name in a formula of a calculated column; the name is the
/// column's code. The node refers to the column without owning it: the
/// expression that made it clears the reference when the column is freed.
/// This class stands for the plain number 1 and is never empty; formula
/// checks use it.
class TToetsVariable : public TCustomVariable {
public:
    explicit TToetsVariable(TBaseToets* toets);

    /// The column; nullptr once it has been freed.
    TBaseToets* Toets() const { return toets_; }
    /// Forgets the column (it is being freed).
    void ClearToets() { toets_ = nullptr; }
    /// Whether the column is a calculated one (its kind never changes).
    bool Calculated() const { return calculated_; }

    opf::Fixed GetValue() const override;
    bool IsEmpty() const override;

private:
    TBaseToets* toets_;
    bool calculated_;
};

/// The column's maximum (0 without column); empty when there is no column
/// or its maximum is not above 0, so such a column drops out of sums.
class TToetsMaxVariable : public TToetsVariable {
public:
    using TToetsVariable::TToetsVariable;
    opf::Fixed GetValue() const override;
    bool IsEmpty() const override;
};

/// A pupil's mark in the column: its value when the mark is not empty, else
/// 0; empty when the pupil has no mark or an empty one (a calculated mark is
/// computed to find out).
///
/// The mark is looked up on first need within one computation (made when the
/// column is calculated and the pupil has none) and forgotten by `ForgetPunt`,
/// which the expression's owner calls around every computation: marks can be
/// freed between computations. The lookup goes through the expression that
/// made the node, which keeps what it found only while no mark was linked,
/// unlinked or freed since (see TLeerlingToetsExpression::FindPunt).
class TPuntToetsVariable : public TToetsVariable {
public:
    using TToetsVariable::TToetsVariable;

    /// The pupil: the finder's (see SetFinder) when there is one.
    TLeerling* Leerling() const;
    /// Without a finder: nothing when unchanged; otherwise stores the pupil
    /// and forgets the mark. With one, the finder's pupil counts.
    void SetLeerling(TLeerling* leerling);
    /// The pupil's mark in the column, or nullptr (no pupil, no column, no
    /// group, or an entered column in which the pupil has no mark).
    TBasePunt* Punt() const;
    /// Drops the mark found and what was read from it.
    void ForgetPunt() const { read_ = false; }
    /// Lets the expression that made the node find its marks: the node is
    /// the expression's variable at `index`, reads the expression's pupil and
    /// forgets what it read when the expression forgets its marks. Without
    /// one the node searches the column itself.
    void SetFinder(const TLeerlingToetsExpression* finder, std::size_t index) {
        finder_ = finder;
        index_ = index;
    }

    opf::Fixed GetValue() const override;
    bool IsEmpty() const override;
    /// Both from one reading of the mark.
    bool TryValue(opf::Fixed& value) const override {
        Read();
        if (empty_) return false;
        value = value_;
        return true;
    }

private:
    void Read() const;
    void ReadMark() const;

    TLeerling* leerling_ = nullptr;
    const TLeerlingToetsExpression* finder_ = nullptr;
    std::size_t index_ = 0;
    // What one computation read from the mark; valid while read_ is set
    // (and, with a finder, while its read round is the one read in).
    mutable bool read_ = false;
    mutable std::uint64_t readRound_ = 0;
    mutable bool empty_ = true;
    mutable TBasePunt* punt_ = nullptr;
    mutable opf::Fixed value_;
};

/// The column's maximum when the pupil's mark counts towards the pupil's own
/// maximum: a calculated mark, or an entered mark that is not empty; 0
/// otherwise. Empty as `TPuntToetsVariable`.
class TPuntMaxToetsVariable : public TPuntToetsVariable {
public:
    using TPuntToetsVariable::TPuntToetsVariable;
    opf::Fixed GetValue() const override;
    /// Through GetValue above, not the mark's value.
    bool TryValue(opf::Fixed& value) const override { return TExpressionNode::TryValue(value); }
};

}  // namespace model
