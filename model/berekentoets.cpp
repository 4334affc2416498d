/*
 * Implements the calculated column. The formula text lives in the column, while marks, maxima and
 * the question whether another column is used are handed to a formula side that the process-wide
 * engine makes on first need. A generation counter, raised on every engine change, lets Formula()
 * throw away a side made by an earlier engine and ask the current one for a new side. Each call
 * that hands work to the formula side holds a Busy guard bit. When a column is met again inside
 * its own computation, the guard gives no formula, so formulas that refer to each other in a cycle
 * end with no mark, a zero maximum or "not used".
 */
#include "model/berekentoets.h"

#include "model/codetabel.h"
#include "model/formula/qsexpression_nodes.h"
#include "model/scorelon.h"
#include "model/util/wautils.h"

namespace model {

namespace {

// Not owned; nullptr means no engine is installed.
TFormuleEngine* gEngine = nullptr;
// Counts engine changes, so a column can tell that its formula side was made
// by an engine that has gone.
std::uint32_t gEngineGeneration = 1;

// Each operation has its own bit, so asking for a column's maximum while its mark is being
// computed is not taken for a cycle; only entering the same operation again is.
enum BusyBit : std::uint8_t { kBusyPunt = 1, kBusyMaximum = 2, kBusyUses = 4 };

/// A formula that would be computed or checked while no engine is installed.
[[noreturn]] void RaiseNoEngine(const std::string& code, const char* action) {
    RaiseScorelonError("Kan de formule van kolom " + code + " niet " + action +
                       ": de formule-engine is niet geïnstalleerd");
}

}  // namespace

// Raising the generation makes the cached formula side of every column stale, even when the same
// engine is installed again.
void SetFormuleEngine(TFormuleEngine* engine) {
    gEngine = engine;
    ++gEngineGeneration;
}

TFormuleEngine* GetFormuleEngine() { return gEngine; }

/// Holds one busy bit of a column for its lifetime; `Entered` is false when
/// the bit was already set, i.e. the column is met again inside its own
/// computation.
class TBerekenToets::Busy {
public:
    // entered_ is read before the bit is set. On first entry busy_ is 0, so entered_ is true and
    // busy_ becomes 1. A nested entry finds the bit set, so entered_ is false.
    Busy(const TBerekenToets& toets, std::uint8_t bit)
        : toets_(toets), bit_(bit), entered_((toets.busy_ & bit) == 0) {
        toets_.busy_ |= bit_;
    }
    ~Busy() {
        // Only the guard that set the bit clears it, so a nested guard leaving does not end the
        // outer computation's protection.
        if (entered_) toets_.busy_ &= static_cast<std::uint8_t>(~bit_);
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    bool Entered() const { return entered_; }

private:
    const TBerekenToets& toets_;
    std::uint8_t bit_;
    bool entered_;
};

const opf::ClassInfo& TBerekenToets::StaticClassInfo() {
    using C = TBerekenToets;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TBerekenToets", &TBaseToets::StaticClassInfo())
            .Prop("Formule", &C::Formule, &C::SetFormule)
            .Prop("Synchronizing", &C::Synchronizing, &C::SetSynchronizing)
            .Prop("RapportPeriode", &C::RapportPeriode)
            .Prop("VakOnderdeelBronnen", &C::VakOnderdeelBronnenProp)
            .Prop("PeriodeBronnen", &C::PeriodeBronnenProp)
            .Prop("Doorgestuurd", &C::Doorgestuurd, &C::SetDoorgestuurd)
            .Build();
    return info;
}

// Both lists own their sources and name the column as item owner. Their subtypes limit which
// sources a website read puts into each list.
TBerekenToets::TBerekenToets()
    : vakOnderdeelBronnen_(std::make_unique<TBronList>(true)),
      periodeBronnen_(std::make_unique<TBronList>(true)) {
    vakOnderdeelBronnen_->SetItemOwner(this);
    vakOnderdeelBronnen_->SetSubTypes({bstVakOnderdeel});
    periodeBronnen_->SetItemOwner(this);
    periodeBronnen_->SetSubTypes({bstPeriode});
}

TBerekenToets::~TBerekenToets() = default;

TBerekenToetsFormule* TBerekenToets::Formula() const {
    // Example: a side made at generation 3, then the engine is replaced (generation 4): the side
    // is freed here and the new engine makes one tagged 4. If the engine is removed instead, the
    // side is freed and nullptr is returned.
    if (formula_ && formulaGeneration_ != gEngineGeneration) formula_.reset();
    if (!formula_ && gEngine) {
        formula_ = gEngine->CreateFormule(const_cast<TBerekenToets&>(*this));
        formulaGeneration_ = gEngineGeneration;
    }
    return formula_.get();
}

void TBerekenToets::SetFormule(const std::string& value) {
    if (value == formule_) return;
    // No BeforeChange and no MarkDirty on this path, and the maximum is left alone.
    if (synchronizing_) {
        formule_ = value;
        // Nothing is computed now, but expressions of the old text must not
        // outlive it: they are made again from the new text on next use.
        formula_.reset();
        return;
    }
    BeforeChange();
    // The old computed maximum must be taken while the old text is still in place, to tell whether
    // the stored maximum was following it.
    const opf::Fixed oldMaximum = CalcMaximum();
    formule_ = value;
    // Without this drop, the next call would reuse the maximum expression compiled from the old
    // text and give the old value.
    if (formula_) formula_->DropMaximumExpressions();
    const opf::Fixed newMaximum = CalcMaximum();
    // Example: stored 20, old computed 20, new computed 30 gives stored 30. A stored 25 with old
    // computed 20 was chosen by hand and stays 25.
    if (Maximum().IsZero() || (Maximum() == oldMaximum && newMaximum != oldMaximum)) {
        StoreMaximum(newMaximum);
    }
    if (formula_) formula_->DropPuntExpression();
    MarkDirty();
}

void TBerekenToets::SetRapportPeriode(TRapportPeriode* periode) {
    // The early return is needed: resetting to the pointer already held would free the period that
    // is being kept.
    if (periode == rapportPeriode_.get()) return;
    BeforeChange();
    rapportPeriode_.reset(periode);
    if (periode) periode->SetOwner(this);
    MarkDirty();
}

void TBerekenToets::ClearRapportPeriode() {
    // Marks the column dirty even when it had no period.
    BeforeChange();
    rapportPeriode_.reset();
    MarkDirty();
}

void TBerekenToets::SetMaximum(opf::Fixed value) {
    // With an empty formula or no engine, CalcMaximum gives 0, so 0 is stored.
    if (value.IsZero()) value = CalcMaximum();
    TBaseToets::SetMaximum(value);
}

bool TBerekenToets::CalculatePunt(TLeerling* leerling, std::unique_ptr<TPuntValue>& value) {
    // The engine check comes before the guard, so a missing engine throws even inside a cycle. An
    // empty formula without engine gives no mark and does not throw.
    if (!gEngine && !formule_.empty()) RaiseNoEngine(Code(), "berekenen");
    Busy busy(*this, kBusyPunt);
    TBerekenToetsFormule* formula = busy.Entered() ? Formula() : nullptr;
    if (!formula) {
        value.reset();
        return false;
    }
    return formula->CalculatePunt(leerling, value);
}

bool TBerekenToets::CanDelete(std::string& message) const {
    if (rapportPeriode_) {
        message = "Een kolom met punten voor het rapport mag niet verwijderd worden.";
        return false;
    }
    return TBaseToets::CanDelete(message);
}

opf::Fixed TBerekenToets::CalcMaximum() {
    // Returns before the guard, so no formula side is made for an empty formula.
    if (formule_.empty()) return opf::Fixed();
    Busy busy(*this, kBusyMaximum);
    TBerekenToetsFormule* formula = busy.Entered() ? Formula() : nullptr;
    return formula ? formula->CalcMaximum() : opf::Fixed();
}

opf::Fixed TBerekenToets::CalcMaximumVoorLeerling(TLeerling* leerling) {
    if (formule_.empty()) return opf::Fixed();
    Busy busy(*this, kBusyMaximum);
    TBerekenToetsFormule* formula = busy.Entered() ? Formula() : nullptr;
    return formula ? formula->CalcMaximumVoorLeerling(leerling) : opf::Fixed();
}

// Has no empty-formula check: the formula side answers for an empty text, and without engine the
// answer is false.
bool TBerekenToets::UsesToets(const TBaseToets& toets) const {
    Busy busy(*this, kBusyUses);
    TBerekenToetsFormule* formula = busy.Entered() ? Formula() : nullptr;
    return formula && formula->UsesToets(toets);
}

// With an engine, even an empty formula goes to the engine's check.
bool TBerekenToets::ValidateFormule(opf::ErrorList& errors, const std::string& formule) const {
    if (gEngine) return gEngine->ValidateFormule(*this, errors, formule);
    if (formule.empty()) return true;
    RaiseNoEngine(Code(), "controleren");
}

bool TBerekenToets::IsValid(opf::ErrorList& errors) const {
    // The result comes from the whole list, so errors already in it before the call also give
    // false.
    TBaseToets::IsValid(errors);
    // A formula over the length limit is not read at all: the length check
    // below reports it.
    if (UTF8Length(formule_) <= kMaxFormulaLength) ValidateFormule(errors, formule_);
    // A report column's period checks take the place of the not-empty check, so a report column
    // may have an empty formula.
    if (rapportPeriode_) {
        rapportPeriode_->IsValid(errors);
    } else {
        CheckNotEmpty("Formule", formule_, errors);
    }
    if (!formule_.empty())
        CheckMaxLength("Formule", formule_, errors, static_cast<int>(kMaxFormulaLength));
    return errors.Empty();
}

void TBerekenToets::ForEachOwned(const std::function<void(opf::Object&)>& fn) {
    if (rapportPeriode_) fn(*rapportPeriode_);
    fn(*vakOnderdeelBronnen_);
    fn(*periodeBronnen_);
}

}  // namespace model
