/*
 * Registers TGroep's persisted properties and builds a group's five lists. Bronnen, Vakken and
 * Toetsen get the group as owner and item owner, while Leden and Punten get it only as owner.
 * AddLid and RemoveLid write the membership's group pointer directly, and the destructor clears
 * those back pointers before the lists go. Save and the list Read use a named visitor group in
 * remote mode and the base layer otherwise. TGroepList adds lookups of a column across groups or
 * within one group.
 */
#include "model/groep.h"

#include "model/punt.h"
#include "model/toets.h"

namespace model {

const opf::ClassInfo& TGroep::StaticClassInfo() {
    // Only Omschrijving and the three owning lists are registered; Leden and Punten are not
    // properties here.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TGroep>("TGroep", &TBaseWithIDObject::StaticClassInfo())
            .Prop("Omschrijving", &TGroep::Omschrijving, &TGroep::SetOmschrijving)
            .Prop("Bronnen", &TGroep::BronnenProp)
            .Prop("Vakken", &TGroep::VakkenProp)
            .Prop("Toetsen", &TGroep::ToetsenProp)
            .Build();
    return info;
}

TGroep::TGroep()
    : leden_(std::make_unique<TLidList>(false)),
      bronnen_(std::make_unique<TBronList>()),
      punten_(std::make_unique<TBasePuntList>(false)),
      vakken_(std::make_unique<TVakList>()),
      toetsen_(std::make_unique<TBaseToetsList>()) {
    leden_->SetOwner(this);
    bronnen_->SetOwner(this);
    bronnen_->SetItemOwner(this);
    bronnen_->SetSubTypes({bstKlas, bstKlasgroep, bstLesEenheid});
    punten_->SetOwner(this);
    vakken_->SetOwner(this);
    vakken_->SetItemOwner(this);
    toetsen_->SetOwner(this);
    toetsen_->SetItemOwner(this);
}

TGroep::~TGroep() {
    // Memberships stay in the book's list after the group is freed, so their group pointer is
    // cleared first.
    for (TLid* lid : *leden_) lid->groep_ = nullptr;
    leden_.reset();
    bronnen_.reset();
    vakken_.reset();
    punten_.reset();
    toetsen_.reset();
}

void TGroep::SetOmschrijving(std::string value) {
    StoreIfChanged(*this, omschrijving_, std::move(value));
}

void TGroep::AddLid(TLid* lid) {
    // Contains keeps a membership from being listed twice when it is added again; the back pointer
    // is set in either case.
    if (!leden_->Contains(lid)) leden_->Add(lid);
    lid->groep_ = this;
}

void TGroep::RemoveLid(TLid* lid) {
    // leden_ is null once the destructor has reset it; the back pointer is cleared anyway.
    if (leden_) leden_->Remove(lid);
    lid->groep_ = nullptr;
}

bool TGroep::IsValid(opf::ErrorList& errors) const {
    TBaseWithIDObject::IsValid(errors);
    // Length is checked only for a non-empty description, so an empty one gives one error, not
    // two.
    if (CheckNotEmpty("Omschrijving", omschrijving_, errors)) {
        CheckMaxLength("Omschrijving", omschrijving_, errors, 100);
    }
    // Errors already in the list before this call, or added by the base check, make the result
    // false as well.
    return errors.Empty();
}

void TGroep::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("SaveGroep", *this);
    } else {
        TBaseWithIDObject::Save(connectionName, layerName);
    }
}

// Only the three owning lists are visited; the Leden and Punten views are not.
void TGroep::ForEachOwned(const std::function<void(opf::Object&)>& fn) {
    fn(*bronnen_);
    fn(*vakken_);
    fn(*toetsen_);
}

const opf::ClassInfo& TGroepList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TGroepList>("TGroepList", &TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

TBaseToets* TGroepList::FindToetsByID(std::int64_t toetsId) const {
    // Linear over every group and column; the first match in list order wins. Each item is cast to
    // TBaseToets without a check.
    for (TGroep* groep : *this) {
        for (opf::Object* item : groep->Toetsen()) {
            auto* toets = static_cast<TBaseToets*>(item);
            if (toets->GetID() == toetsId) return toets;
        }
    }
    return nullptr;
}

TBaseToets* TGroepList::FindToetsInGroep(std::int64_t toetsId, std::int64_t groepId) const {
    TGroep* groep = FindByID(groepId);
    // An unknown group ends the search at once, without looking at other groups.
    if (!groep) return nullptr;
    for (opf::Object* item : groep->Toetsen()) {
        auto* toets = static_cast<TBaseToets*>(item);
        if (toets->GetID() == toetsId) return toets;
    }
    return nullptr;
}

void TGroepList::Read(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("ReadGroepList", *this);
    } else {
        TBaseObjectList::Read(connectionName, layerName);
    }
}

const opf::ClassInfo& TGlobalGroepList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TGlobalGroepList>(
                                           "TGlobalGroepList", &TGroepList::StaticClassInfo())
                                           .Build();
    return info;
}

}  // namespace model
