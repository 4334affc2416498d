#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/util/idlist.h"
#include "opf/datetime.h"
#include "server/synchro/mdlsynchro.h"

namespace model {
class TBronList;
}

/// The steps of the pupil-update plan. A date of 0 in Van means from the
/// start of the school year, in Tot until its end (the open ends of a
/// membership).
namespace server {

/// The changes to one local group: source removals, pupil steps and report
/// columns, each list owned by the step.
class TUpdateGroepAction : public TGroepAction {
    OPF_CLASS(TUpdateGroepAction)
public:
    explicit TUpdateGroepAction(model::TGroep* groep = nullptr);

    TBronActionList& BronActies() const { return *bronActies_; }
    TLeerlingActionList& LeerlingActies() const { return *leerlingActies_; }
    TToetsActionList& ToetsActies() const { return *toetsActies_; }

    /// "Groep <description> aanpassen".
    std::string GetDescription() const override;
    /// Also switches every pupil, source and report-column step.
    void SetSelected(bool value) override;
    /// Runs the source steps in the plan of this step until one fails, then
    /// the selected pupil steps and report-column steps directly (each
    /// marked executed), outside the plan's counters. After a request of the
    /// run that the website did not answer in time, a report-column step is
    /// passed over, and counted, instead (PassOverAfterNoAnswer). Fails when
    /// any of them failed, with the first failure text. Exceptions are not
    /// caught.
    bool Execute() override;

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    std::unique_ptr<TBronActionList> bronActies_;
    std::unique_ptr<TLeerlingActionList> leerlingActies_;
    std::unique_ptr<TToetsActionList> toetsActies_;
};

/// Removes a local source that the administration no longer lists, and takes
/// its pupils out of the group.
class TDeleteBronAction : public TBronAction {
    OPF_CLASS(TDeleteBronAction)
public:
    explicit TDeleteBronAction(model::TBron* bron = nullptr);

    TLeerlingActionList& LeerlingActies() const { return *leerlingActies_; }

    std::string GetDescription() const override;
    void SetSelected(bool value) override;
    /// Marks the source for deletion, then runs its selected pupil steps
    /// directly until one fails (whose failure text it takes).
    bool Execute() override;
    /// When the website deleted the source (posDeleted): takes it out of
    /// `bronnen`, its group's list, which frees it, and forgets it; the
    /// description stays. Does nothing otherwise.
    void LetGoBron(model::TBronList& bronnen);

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    std::unique_ptr<TLeerlingActionList> leerlingActies_;
    /// The description, kept once the source was let go.
    std::string description_;
};

class TAddLeerlingAction;

/// Puts a pupil into a group from a date, with the class data of its record.
class TLeerlingInGroepAction : public TLeerlingAction {
    OPF_CLASS(TLeerlingInGroepAction)
public:
    explicit TLeerlingInGroepAction(model::TLeerling* leerling = nullptr);
    /// For a pupil that the add-pupil step (not owned) creates first.
    explicit TLeerlingInGroepAction(TAddLeerlingAction* addAction);

    opf::DateTime Van() const { return van_; }
    void SetVan(opf::DateTime value) { van_ = value; }
    opf::DateTime Tot() const { return tot_; }
    void SetTot(opf::DateTime value) { tot_ = value; }
    model::TGroep* Groep() const { return groep_; }
    void SetGroep(model::TGroep* groep) { groep_ = groep; }
    std::int32_t InstellingID() const { return instellingId_; }
    void SetInstellingID(std::int32_t value) { instellingId_ = value; }
    TAddLeerlingAction* AddAction() const { return addAction_; }

    std::string GetDescription() const override;
    void SetSelected(bool value) override;
    /// Makes the pupil a member (a new membership unless it is one) and sets
    /// the class data (class cut to 10 bytes) and the dates that are set.
    /// Catches every exception into the failure text.
    bool Execute() override;

private:
    opf::DateTime van_;
    opf::DateTime tot_;
    model::TGroep* groep_ = nullptr;
    std::int32_t instellingId_ = -1;
    TAddLeerlingAction* addAction_ = nullptr;
};

/// Changes the dates and class data of an existing membership.
class TLeerlingUpdateDatumsAction : public TLeerlingAction {
    OPF_CLASS(TLeerlingUpdateDatumsAction)
public:
    TLeerlingUpdateDatumsAction(model::TLeerling* leerling = nullptr,
                                model::TGroep* groep = nullptr);

    model::TGroep* Groep() const { return groep_; }
    std::int32_t InstellingID() const { return instellingId_; }
    void SetInstellingID(std::int32_t value) { instellingId_ = value; }
    opf::DateTime Van() const { return van_; }
    void SetVan(opf::DateTime value) { van_ = value; }
    opf::DateTime Tot() const { return tot_; }
    void SetTot(opf::DateTime value) { tot_ = value; }

    /// Names the dates that change; without the membership (it left the
    /// group since planning) only "Leerling <first name> <name> aanpassing".
    std::string GetDescription() const override;
    /// Fails with "Leerling zit niet in deze groep" when the membership is
    /// gone; otherwise sets both dates (also 0) and the class data (uncut).
    bool Execute() override;

private:
    model::TGroep* groep_ = nullptr;
    std::int32_t instellingId_ = 0;
    opf::DateTime van_;
    opf::DateTime tot_;
};

/// Ends a membership on a date.
class TLeerlingUitGroepAction : public TLeerlingAction {
    OPF_CLASS(TLeerlingUitGroepAction)
public:
    TLeerlingUitGroepAction(model::TLeerling* leerling = nullptr, opf::DateTime datum = {},
                            model::TGroep* groep = nullptr);

    model::TGroep* Groep() const { return groep_; }
    opf::DateTime Datum() const { return datum_; }

    std::string GetDescription() const override;
    /// Fails with "Leerling zit niet in deze groep" when the membership is
    /// gone; otherwise its end becomes Datum.
    bool Execute() override;

private:
    model::TGroep* groep_ = nullptr;
    opf::DateTime datum_;
};

/// Adds the pupil of its record to the grade book (offered; no plan makes it).
class TAddLeerlingAction : public TLeerlingAction {
    OPF_CLASS(TAddLeerlingAction)
public:
    /// LL_ID to pupil (not owned); optional.
    model::TIDList* IDList() const { return idList_; }
    void SetIDList(model::TIDList* list) { idList_ = list; }

    std::string GetDescription() const override;
    /// Reuses the pupil of IDList with the record's LLID, or creates one as
    /// a new object (name cut to 50 bytes, first name to 30) and adds it to
    /// IDList. Catches every exception into the failure text.
    bool Execute() override;

private:
    model::TIDList* idList_ = nullptr;
};

}  // namespace server
