/*
 * Registers the membership's and its lists' persisted properties and keeps a membership's pupil
 * and group links in step with those objects' member views. The group and pupil setters leave the
 * old view, store the new pointer, join the new view and then mark the membership dirty once. The
 * view calls do not mark it themselves. The destructor only leaves the views, so a freed
 * membership marks nothing. Saving and reading go to a named remote visitor group in remote mode
 * and to the base layer otherwise.
 */
#include "model/lid.h"

#include "model/groep.h"
#include "model/leerling.h"

namespace model {

// Built once, on the first call, and chained to the base class's info so the inherited properties
// come along.
const opf::ClassInfo& TLid::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TLid>("TLid", &TBaseWithIDObject::StaticClassInfo())
            .Prop("Groep", &TLid::Groep, &TLid::SetGroep)
            .Prop("InstellingID", &TLid::InstellingID, &TLid::SetInstellingID)
            .Prop("Klas", &TLid::Klas, &TLid::SetKlas)
            .Prop("KlasNummer", &TLid::KlasNummer, &TLid::SetKlasNummer)
            .Prop("KL_ID", &TLid::KL_ID, &TLid::SetKL_ID)
            .Prop("LB_ID", &TLid::LB_ID, &TLid::SetLB_ID)
            .Prop("Leerling", &TLid::Leerling, &TLid::SetLeerling)
            .Prop("Tonen", &TLid::Tonen, &TLid::SetTonen)
            .Prop("Tot", &TLid::Tot, &TLid::SetTot)
            .Prop("Van", &TLid::Van, &TLid::SetVan)
            .Prop("Verbergen", &TLid::Verbergen, &TLid::SetVerbergen)
            .Build();
    return info;
}

TLid::~TLid() {
    // Leave both views before dying; a dying object is not marked dirty.
    if (leerling_) leerling_->RemoveLid(this);
    if (groep_) groep_->RemoveLid(this);
}

// Order matters: the old group's view drops this membership before the pointer changes. Moving
// from group A to B takes it out of A's `Leden`, puts it in B's and marks it dirty once.
void TLid::SetGroep(TGroep* groep) {
    if (groep == groep_) return;
    BeforeChange();
    if (groep_) groep_->RemoveLid(this);
    groep_ = groep;
    if (groep) groep->AddLid(this);
    MarkDirty();
}

void TLid::SetLeerling(TLeerling* leerling) {
    if (leerling == leerling_) return;
    BeforeChange();
    if (leerling_) leerling_->RemoveLid(this);
    leerling_ = leerling;
    if (leerling) leerling->AddLid(this);
    MarkDirty();
}

void TLid::SetInstellingID(std::int32_t value) { StoreIfChanged(*this, instellingId_, value); }
void TLid::SetKlas(std::string value) { StoreIfChanged(*this, klas_, std::move(value)); }
void TLid::SetKlasNummer(std::int32_t value) { StoreIfChanged(*this, klasNummer_, value); }
void TLid::SetKL_ID(std::int32_t value) { StoreIfChanged(*this, klId_, value); }
void TLid::SetLB_ID(std::int32_t value) { StoreIfChanged(*this, lbId_, value); }
void TLid::SetTonen(bool value) { StoreIfChanged(*this, tonen_, value); }
void TLid::SetTot(opf::DateTime value) { StoreIfChanged(*this, tot_, value); }
void TLid::SetVan(opf::DateTime value) { StoreIfChanged(*this, van_, value); }
void TLid::SetVerbergen(bool value) { StoreIfChanged(*this, verbergen_, value); }

// The answer reflects the whole list, so errors already in `errors` before the call also make it
// false.
bool TLid::IsValid(opf::ErrorList& errors) const {
    TBaseWithIDObject::IsValid(errors);
    CheckAssigned("Leerling", leerling_, errors);
    CheckAssigned("Groep", groep_, errors);
    CheckMaxLength("Klas", klas_, errors, 10);
    return errors.Empty();
}

// In remote mode the connection and layer names are not used.
void TLid::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("SaveLid", *this);
    } else {
        TBaseWithIDObject::Save(connectionName, layerName);
    }
}

const opf::ClassInfo& TLidList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TLidList>("TLidList", &TBaseObjectList::StaticClassInfo()).Build();
    return info;
}

namespace {

// Searching backwards means the match added last wins. With matches at indices 1 and 3, index 3 is
// answered. An empty list answers nullptr.
template <class Pred>
TLid* FindLastLid(const TLidList& list, Pred pred) {
    for (int i = list.Count() - 1; i >= 0; --i) {
        TLid* lid = list.Items(i);
        if (pred(*lid)) return lid;
    }
    return nullptr;
}

}  // namespace

TLid* TLidList::FindByGroep(const TGroep* groep) const {
    return FindLastLid(*this, [&](const TLid& lid) { return lid.Groep() == groep; });
}

TLid* TLidList::FindByLeerling(const TLeerling* leerling) const {
    return FindLastLid(*this, [&](const TLid& lid) { return lid.Leerling() == leerling; });
}

// The pupil is checked first, so a membership without a pupil is never dereferenced.
TLid* TLidList::FindByLL_ID(std::int32_t id) const {
    return FindLastLid(
        *this, [&](const TLid& lid) { return lid.Leerling() && lid.Leerling()->LL_ID() == id; });
}

// In remote mode the connection and layer names are not used.
void TLidList::Read(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("ReadLidList", *this);
    } else {
        TBaseObjectList::Read(connectionName, layerName);
    }
}

const opf::ClassInfo& TGlobalLidList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TGlobalLidList>("TGlobalLidList", &TLidList::StaticClassInfo())
            .Build();
    return info;
}

}  // namespace model
