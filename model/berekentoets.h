#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/bron.h"
#include "model/toets.h"

namespace model {

/// The formula side of one calculated column, made by the formula engine:
/// it keeps the column's compiled expressions (a pupil's mark, the column's
/// maximum, a pupil's own maximum), made on first need. The column owns it
/// and tells it when the formula changes.
class TBerekenToetsFormule {
public:
    virtual ~TBerekenToetsFormule() = default;
    /// Computes the pupil's mark: makes or updates a numeric value in
    /// `value` and answers true, or frees it and answers false when the
    /// formula gives no value for the pupil.
    virtual bool CalculatePunt(TLeerling* leerling, std::unique_ptr<TPuntValue>& value) = 0;
    /// The formula's maximum, every column standing for its maximum.
    virtual opf::Fixed CalcMaximum() = 0;
    /// The maximum of the columns in which the pupil has a mark.
    virtual opf::Fixed CalcMaximumVoorLeerling(TLeerling* leerling) = 0;
    /// Whether the formula names the column, or a calculated column that
    /// uses it (ask that column's `UsesToets`, which stops cycles).
    virtual bool UsesToets(const TBaseToets& toets) = 0;
    /// The formula text changed: the maximum expressions must be made again.
    virtual void DropMaximumExpressions() = 0;
    /// The formula text changed: the mark expression must be made again.
    virtual void DropPuntExpression() = 0;
};

/// The process-wide formula engine that calculated columns evaluate with
/// (InitModel installs it). Without one, computing a mark of a column with a
/// formula, and checking a formula that is not empty, throw EScorelon;
/// maxima are 0 and no column is used.
class TFormuleEngine {
public:
    virtual ~TFormuleEngine() = default;
    /// Makes the formula side of a column (called once per column, on first
    /// need, and again after the engine changed).
    virtual std::unique_ptr<TBerekenToetsFormule> CreateFormule(TBerekenToets& toets) = 0;
    /// Checks `formule` for the column; adds a text beginning "Fout in formule
    /// : " (no property name) and answers false when it is refused. Must not
    /// throw for the formula's content, however long or hostile the text.
    virtual bool ValidateFormule(const TBerekenToets& toets, opf::ErrorList& errors,
                                 const std::string& formule) = 0;
};

/// Installs the engine (not owned; nullptr removes it). Columns drop the
/// formula sides made by a previous engine on their next use.
void SetFormuleEngine(TFormuleEngine* engine);
TFormuleEngine* GetFormuleEngine();

/// A column whose marks follow from a formula over other columns of the same
/// group and subject. With a report period it is a report column.
///
/// Owns its report period, its formula side and its two source lists.
/// Following formulas that refer to each other in a cycle ends: a column met
/// again while it is being computed or asked gives no value and uses nothing.
class TBerekenToets : public TBaseToets {
    OPF_CLASS(TBerekenToets)
public:
    TBerekenToets();
    ~TBerekenToets() override;

    const std::string& Formule() const { return formule_; }
    /// While `Synchronizing`, only stores the text (no dirty mark, nothing
    /// computed). Otherwise the maximum follows the formula's computed
    /// maximum when it was 0 or equal to the old computed maximum.
    void SetFormule(const std::string& value);
    bool Synchronizing() const { return synchronizing_; }
    void SetSynchronizing(bool value) { synchronizing_ = value; }

    TRapportPeriode* RapportPeriode() const { return rapportPeriode_.get(); }
    /// Takes ownership of `periode` (nullptr for none), freeing the previous
    /// one; setting the current one does nothing.
    void SetRapportPeriode(TRapportPeriode* periode);
    bool HasRapportPeriode() const { return rapportPeriode_ != nullptr; }
    void ClearRapportPeriode();

    /// Report-subject sources (accepts bstVakOnderdeel) and report-period
    /// sources (accepts bstPeriode); owning, item owner the column.
    TBronList& VakOnderdeelBronnen() const { return *vakOnderdeelBronnen_; }
    TBronList& PeriodeBronnen() const { return *periodeBronnen_; }

    /// The sent-to-the-report flag of index 0.
    bool Doorgestuurd() const { return DoorgestuurdFlag(0); }
    void SetDoorgestuurd(bool value) { SetDoorgestuurdFlag(0, value); }

    TPuntBron PuntBron() const override { return pbBerekend; }
    TValueType ValueType() const override { return vtNumerical; }
    /// 0 stands for the formula's computed maximum.
    void SetMaximum(opf::Fixed value) override;
    /// The pupil's mark through the engine; no mark for an empty formula, a
    /// formula that cannot be computed (syntax, zero divisor, result out of
    /// range) and a column in a cycle. Throws EScorelon "Kan de formule van
    /// kolom <code> niet berekenen: de formule-engine is niet geïnstalleerd"
    /// when the formula is not empty and no engine is installed.
    bool CalculatePunt(TLeerling* leerling, std::unique_ptr<TPuntValue>& value) override;
    /// False with a report period; otherwise as every column.
    bool CanDelete(std::string& message) const override;

    /// The formula's maximum; 0 for an empty formula or without engine.
    virtual opf::Fixed CalcMaximum();
    virtual opf::Fixed CalcMaximumVoorLeerling(TLeerling* leerling);
    virtual bool UsesToets(const TBaseToets& toets) const;
    /// The formula side, made by the current engine on first need; nullptr
    /// without one. For engines that follow formulas over several columns.
    TBerekenToetsFormule* Formula() const;

    /// Checks the formula through the engine (see TFormuleEngine). An empty
    /// formula is valid without engine; any other throws EScorelon "Kan de
    /// formule van kolom <code> niet controleren: de formule-engine is niet
    /// geïnstalleerd" when no engine is installed.
    bool ValidateFormule(opf::ErrorList& errors, const std::string& formule) const;

    /// Mementos also hold `Formule` and a copy of the report period.
    /// Restoring drops the formula's expressions, so the next computation
    /// uses the restored formula; the period is made when missing and given
    /// the copy's fields, or freed when the memento holds none.
    void FillMemento(TBaseToetsMemento& memento) const override;
    TToetsMementoClass MementoClass() const override;
    void RestoreMemento(const TBaseToetsMemento& memento) override;

    /// The column's checks, the formula check (skipped for a formula longer
    /// than 512 characters, which gets the length text only), the report
    /// period's checks or a formula that is not empty, the length. Throws
    /// as ValidateFormule when no engine is installed.
    bool IsValid(opf::ErrorList& errors) const override;
    using TBaseToets::IsValid;
    /// The report period (when set) and the two source lists.
    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    class Busy;
    TBronList* VakOnderdeelBronnenProp() const { return vakOnderdeelBronnen_.get(); }
    TBronList* PeriodeBronnenProp() const { return periodeBronnen_.get(); }

    std::string formule_;
    bool synchronizing_ = false;
    // Guards against formulas that refer to each other in a cycle: one bit
    // per operation that may follow other columns.
    mutable std::uint8_t busy_ = 0;
    std::unique_ptr<TRapportPeriode> rapportPeriode_;
    // The formula side and the engine generation it was made by.
    mutable std::unique_ptr<TBerekenToetsFormule> formula_;
    mutable std::uint32_t formulaGeneration_ = 0;
    std::unique_ptr<TBronList> vakOnderdeelBronnen_;
    std::unique_ptr<TBronList> periodeBronnen_;
};

}  // namespace model
