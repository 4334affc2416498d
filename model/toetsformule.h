#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/berekentoets.h"

namespace model {

class TBerekenPuntExpression;
class TBerekenToetsMaxExpression;
class TBerekenToetsLLMaxExpression;

/// How many calculated columns a computation follows inside each other.
inline constexpr int kMaxNestedColumns = 32;

/// The formula side of one calculated column: its three expressions (a
/// pupil's mark, the column's maximum, a pupil's own maximum), each made and
/// parsed from the column's formula on first need and made again when the
/// formula, the owner's group or subject, or a column it names changed.
///
/// Nothing here throws for a formula that cannot be computed: a formula that
/// does not parse (too long or too deeply nested included), is incomplete
/// ("T1 +"), divides by zero or leaves the fixed-point range gives no mark
/// and a maximum of 0. A column whose formula uses the column itself, through
/// other calculated columns, gives no mark either; nor does one whose mark
/// needs more than kMaxNestedColumns calculated columns computed inside each
/// other.
class TToetsFormule final : public TBerekenToetsFormule {
public:
    explicit TToetsFormule(TBerekenToets& toets);
    ~TToetsFormule() override;

    /// The pupil's mark. When the pupil lacks marks that the formula's
    /// maximum counts, the mark is scaled to the column's maximum: value ×
    /// `Maximum` ÷ the pupil's own maximum.
    bool CalculatePunt(TLeerling* leerling, std::unique_ptr<TPuntValue>& value) override;
    opf::Fixed CalcMaximum() override;
    opf::Fixed CalcMaximumVoorLeerling(TLeerling* leerling) override;
    bool UsesToets(const TBaseToets& toets) override;
    void DropMaximumExpressions() override;
    void DropPuntExpression() override;

private:
    class Use;
    template <class E>
    E& Ensure(std::unique_ptr<E>& expression);
    template <class E>
    void Drop(std::unique_ptr<E>& expression);
    void DropStale();
    bool ComputePunt(TLeerling* leerling, opf::Fixed& result);
    /// Whether the own maxima kept in ownMaxima_ may be used, bringing them
    /// up to date with the expressions and the columns' maxima first.
    bool OwnMaximaHold();
    /// The own maximum of a pupil whose computation read `pattern`, when one
    /// with that pattern was found before; only while OwnMaximaHold.
    bool KnownOwnMaximum(std::uint64_t pattern, opf::Fixed& own);
    /// Whether the column's formula uses the column itself, through other
    /// calculated columns; found again only after a formula binding changed.
    bool InCycle();

    TBerekenToets& toets_;
    std::unique_ptr<TBerekenPuntExpression> punt_;
    std::unique_ptr<TBerekenToetsMaxExpression> maximum_;
    std::unique_ptr<TBerekenToetsLLMaxExpression> leerlingMaximum_;
    // Nesting depth of the operations running on this formula side. An
    // expression in use is never freed: dropping waits for the outermost
    // operation to begin.
    int depth_ = 0;
    // InCycle's answer and the formula binding generation it holds for (0:
    // not found yet).
    std::uint64_t cycleGeneration_ = 0;
    bool inCycle_ = false;
    // The formula binding generation at which DropStale last found nothing
    // stale: whatever makes an expression stale moves it on.
    std::uint64_t freshGeneration_ = 0;
    // The pupils' own maxima by the pattern of marks the mark's formula read
    // (see TLeerlingToetsExpression::ReadPattern): the own maximum follows
    // from which marks count and the maxima of their columns, so pupils with
    // the same pattern share it. ComputePunt offers the pattern of the
    // computation it runs to CalcMaximumVoorLeerling through offeredPattern_.
    struct OwnMaxima;
    std::unique_ptr<OwnMaxima> ownMaxima_;
    const std::uint64_t* offeredPattern_ = nullptr;
};

/// The formula engine of the grade book: makes a TToetsFormule per
/// calculated column and checks formulas.
class TToetsFormuleEngine final : public TFormuleEngine {
public:
    std::unique_ptr<TBerekenToetsFormule> CreateFormule(TBerekenToets& toets) override;
    /// Refuses, with "Fout in formule : " followed by the reason (no property
    /// name): a formula that does not parse (a name that is not a numeric
    /// column of the same group and subject other than the column itself
    /// gives "Onbekende of niet numerieke beoordeling : <name>"), an
    /// incomplete formula (the evaluation's text, e.g. "Term is niet
    /// toegekend"), a formula naming a calculated column that uses this
    /// column ("Kringverwijzing via beoordeling : <code>"), a formula longer
    /// than kMaxFormulaLength or nested deeper than kMaxFormulaDepth (read no
    /// further: "Formule is te lang (maximaal 512 karakters)", "Formule is te
    /// diep genest (maximaal 200 niveaus)"), and a number or a result out of
    /// range, every column standing for 1 or for its maximum ("Getal buiten
    /// bereik : <number>", "Uitkomst buiten bereik"). Never throws for the
    /// formula's content.
    bool ValidateFormule(const TBerekenToets& toets, opf::ErrorList& errors,
                         const std::string& formule) override;
};

/// Installs the grade book's formula engine (one process-wide instance) for
/// calculated columns. Start-up calls it through InitModel; calling it again
/// makes the columns build their expressions anew.
void InstallFormuleEngine();

}  // namespace model
