#pragma once

#include <cstdint>
#include <string>

#include "server/admin/scorelonsynchro.h"
#include "server/synchro/mdlsynchroacties.h"

namespace model {
class TBerekenToets;
class TBron;
}  // namespace model

/// The period sources of report columns: a report column sends its marks to
/// the report only through them.
namespace server {

/// Whether the report column holds a period source (not being deleted) whose
/// BronID is the period's ID.
bool HasPeriodeBron(const model::TBerekenToets& column, std::int32_t periodeId);

/// Appends to the column's period sources a new source (posCreate) for the
/// period: BronID its ID, bstPeriode, btRapport, its InstellingID, its code
/// and description whole. Also put in the grade book's own source list.
model::TBron& AddPeriodeBron(model::TBerekenToets& column, const TRapportPeriodeData& periode);

/// Gives a report column that the website holds without some of its period
/// sources (the website refused them, and then the deletion of the column
/// too) the sources it lacks. Makes no column: Toets() is the existing one.
class TAddPeriodeBronnenAction : public TToetsAction {
    OPF_CLASS(TAddPeriodeBronnenAction)
public:
    /// For `column` (not owned); its periods are added with AddPeriode.
    explicit TAddPeriodeBronnenAction(model::TBerekenToets* column = nullptr);

    /// "Rapport punt <column code> aanvullen met periode <code>: <description>"
    /// of the first period; empty without periods.
    std::string GetDescription() const override;
    /// Adds a period source for every period the column does not hold yet
    /// and saves them. When the website refuses one, the step fails with its
    /// reason, and the column keeps only the sources the website has (so
    /// the next opening of the dialog offers the rest again). Fails without
    /// a column to complete.
    bool Execute() override;

private:
    // The column's code as the plan found it, for the step's line.
    std::string code_;
};

}  // namespace server
