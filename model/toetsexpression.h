#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/formula/qsexpression.h"
#include "model/modelfwd.h"
#include "model/toetsvariable.h"
#include "opf/observer.h"

namespace model {

/// Counts the changes that may change what the formulas of calculated columns
/// name: an expression made, parsed, freed or gone stale, a column's group,
/// subject, code or value type changed. Answers worked out over the formulas
/// (such as whether a column's formulas run in a cycle) hold while it stands.
std::uint64_t FormulaBindingGeneration();
/// Moves FormulaBindingGeneration on.
void NoteFormulaBindingChange();
/// Counts the changes of any column's maximum, however made (also inside an
/// update bracket, before observers hear of it). Answers worked out from
/// maxima hold while it stands.
std::uint64_t ColumnMaximumGeneration();
/// Moves ColumnMaximumGeneration on; called by whatever stores a maximum.
void NoteColumnMaximumChange();

/// A formula of a calculated column, whose names stand for the other numeric
/// columns of the same group and subject. Subclasses choose what a column
/// stands for through `CreateVariable`.
///
/// The tree owns the variable nodes (one per occurrence of a name);
/// `Variables` refers to them until the next parse. The expression watches
/// the columns it refers to: when one changes or is freed the expression
/// becomes `Stale` (a freed column's variables lose their column at once), and
/// its owner parses it again before its next use.
class TBerekenToetsExpression : public TExpression, private opf::Observer {
public:
    /// `toets` owns the expression (or outlives it).
    explicit TBerekenToetsExpression(const TBerekenToets& toets);
    ~TBerekenToetsExpression() override;

    const TBerekenToets& Toets() const { return toets_; }
    /// The variable nodes of the tree, in the order their names were written.
    const std::vector<TToetsVariable*>& Variables() const { return variables_; }

    /// Parses as TExpression does; on failure the expression has no tree and
    /// no variables, `ParseFailed` is true and the exception passes on.
    void Parse(std::string_view text) override;
    /// The last column of the owner's group (in list order), other than the
    /// owner, with the owner's subject, a numeric value type and the name as
    /// code (case ignored), as a node made by `CreateVariable`. Throws
    /// EExpression code 6 "Ongekende variabele : <name>" when none matches.
    std::unique_ptr<TCustomVariable> GetVariable(const std::string& name) override;

    bool ParseFailed() const { return parseFailed_; }
    /// Whether the tree may no longer match the grade sheet: a column it
    /// refers to changed or was freed, the owner's group or subject changed,
    /// the last parse failed, or `MarkStale` was called.
    bool Stale() const;
    void MarkStale();

protected:
    virtual std::unique_ptr<TToetsVariable> CreateVariable(TBaseToets& toets) = 0;

private:
    void ClearVariables();
    void ObjectNotify(const opf::Notification& notification) override;

    const TBerekenToets& toets_;
    std::vector<TToetsVariable*> variables_;
    const TGroep* groep_ = nullptr;
    const TVak* vak_ = nullptr;
    bool parseFailed_ = false;
    bool stale_ = false;
};

/// Checks a formula: every column stands for 1.
class TValidateToetsExpression : public TBerekenToetsExpression {
public:
    using TBerekenToetsExpression::TBerekenToetsExpression;

protected:
    std::unique_ptr<TToetsVariable> CreateVariable(TBaseToets& toets) override;
};

/// The column's maximum: every column stands for its maximum.
class TBerekenToetsMaxExpression : public TBerekenToetsExpression {
public:
    using TBerekenToetsExpression::TBerekenToetsExpression;

protected:
    std::unique_ptr<TToetsVariable> CreateVariable(TBaseToets& toets) override;
};

}  // namespace model
