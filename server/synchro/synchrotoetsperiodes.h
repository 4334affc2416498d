#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/baseopf.h"
#include "server/admin/scorelonsynchro.h"
#include "server/synchro/mdlsynchro.h"
#include "server/synchro/synchroleerlingacties.h"

namespace model {
class TBerekenToets;
class TVak;
}  // namespace model

/// The report-column plan: one calculated column per report period code that
/// a subject of a group does not have yet.
namespace server {

/// A local source of the group with the report periods the administration
/// gives for it; owns neither.
class TBronWithPeriode : public model::TBaseObject {
    OPF_CLASS(TBronWithPeriode)
public:
    model::TBron* Bron() const { return bron_; }
    void SetBron(model::TBron* bron) { bron_ = bron; }
    TRapportPeriodeDataList* Periode() const { return periode_; }
    void SetPeriode(TRapportPeriodeDataList* list) { periode_ = list; }

private:
    model::TBron* bron_ = nullptr;
    TRapportPeriodeDataList* periode_ = nullptr;
};

/// Owns its entries.
class TBronWithPeriodeList : public opf::TypedList<TBronWithPeriode, model::TBaseObjectList> {
    OPF_CLASS(TBronWithPeriodeList)
public:
    TBronWithPeriodeList() : TypedList(true) {}
    TBronWithPeriode* GetItems(int index) const { return Items(index); }
    /// Appends an entry and answers it.
    TBronWithPeriode* AddBron(model::TBron* bron, TRapportPeriodeDataList* periodes);
};

/// Creates one report column of the subject, tied to its periods, and saves
/// it at once.
class TAddToetsAction : public TToetsAction {
    OPF_CLASS(TAddToetsAction)
public:
    model::TVak* Vak() const { return vak_; }
    void SetVak(model::TVak* vak) { vak_ = vak; }

    /// "Rapport punt toevoegen voor periode <code>: <description>" of the
    /// first period; empty without periods.
    std::string GetDescription() const override;
    /// Creates the calculated column as a new object of the group step's
    /// group: code from the first period (prefixed with "P" when it starts
    /// with a digit), description cut to 50 bytes, its maximum, a report
    /// period, one period source per distinct period ID, the first period
    /// date (else 1 September of the grade book's school year), the
    /// assessment type "TOTAAL" (else the first), the settings' SyncUserID.
    /// Appends it to the group's columns and saves it, then its period
    /// sources. An exception from saving the column passes on, the step
    /// marked executed with its failure text first. A column whose code
    /// another computer took meanwhile is left out (model/refusedcolumns.h:
    /// told and let go after the run; Toets() becomes nullptr) and the step
    /// fails. When the sources fail, the column is taken back (TakeBack) and
    /// the step fails with the sources' failure text; after a website that
    /// did not answer in time (NoAnswerInTime) nothing is deleted, as each
    /// delete would wait as long again: the column stays (LeftIncomplete).
    bool Execute() override;

    /// Whether the step's column stays on the website without all its period
    /// sources: they failed and so did its deletion. Toets() is that column,
    /// holding only the sources the website has; ExecuteError says both.
    bool LeftIncomplete() const { return incomplete_; }
    /// Whether the column was left without trying its deletion: the website
    /// did not answer its sources in time, so it may hold them all the same.
    bool LeftUndeleted() const { return undeleted_; }

private:
    /// With `deletes`, deletes the column on the website (DeleteFromWebsite)
    /// and takes it out of the group (Toets() becomes nullptr). When the
    /// column cannot be deleted, or is not to be, it stays (LeftIncomplete)
    /// with the sources the website has.
    void TakeBack(model::TBerekenToets& column, bool deletes);
    /// Deletes, on the website, the sources of the column that were saved,
    /// then the column; a column that cannot be deleted makes the step
    /// LeftIncomplete.
    void DeleteFromWebsite(model::TBerekenToets& column);

    model::TVak* vak_ = nullptr;
    bool incomplete_ = false;
    bool undeleted_ = false;
};

/// The code a report column gets for a period code: "P" before a code that
/// starts with a digit 0 to 9, else the code itself.
std::string RapportToetsCode(const std::string& periodeCode);

/// Plans, for Groep and Vak, one TAddToetsAction per period code of the
/// group's sources that no column of the subject holds yet, and one
/// TAddPeriodeBronnenAction per report column that lacks a period source,
/// all in one TUpdateGroepAction (the plan's only top-level step, absent when there is
/// nothing to add).
class TUpdateToetsPeriodes : public TSynchronizeModel {
    OPF_CLASS(TUpdateToetsPeriodes)
public:
    TUpdateToetsPeriodes();

    /// The period codes that give no column because another column of the
    /// subject already has the code that the column would get.
    const std::vector<std::string>& DubbeleCodes() const { return dubbeleCodes_; }
    model::TGroep* Groep() const { return groep_; }
    void SetGroep(model::TGroep* groep) { groep_ = groep; }
    /// One entry per local source of the group; owned.
    TBronWithPeriodeList& PeriodeData() const { return *periodeData_; }
    model::TVak* Vak() const { return vak_; }
    void SetVak(model::TVak* vak) { vak_ = vak; }

    /// Period codes in ordinal order, duplicates once. A code whose column
    /// code is taken by a report column (a calculated column with a report
    /// period) is already covered: when that column lacks a period source
    /// of the code, a TAddPeriodeBronnenAction gives it the missing ones
    /// (the column's period sources as read last). Taken by another column
    /// the code goes to DubbeleCodes. Comparing with the column code (not
    /// the bare period code) makes a second run plan nothing.
    void Build() override;

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    TBronWithPeriodeList* PeriodeDataProp() const { return periodeData_.get(); }

    std::vector<std::string> dubbeleCodes_;
    model::TGroep* groep_ = nullptr;
    std::unique_ptr<TBronWithPeriodeList> periodeData_;
    model::TVak* vak_ = nullptr;
};

/// The IDs of the periods in list order, comma-separated (", ").
std::string PeriodIDText(const TRapportPeriodeDataList& periodes);

}  // namespace server
