/*
 * Implements the mark lists: lookup by ID or column, creation of a mark of the column's kind, and
 * on-demand creation of computed marks that a list lacks. Marks made on demand always come from a
 * list that owns its marks, through CreatePunt. A view then only adds a reference to a mark held
 * by the grade book's list.
 */
#include "model/puntlist.h"

#include "model/toets.h"

namespace model {

// Lists --------------------------------------------------------------------

const opf::ClassInfo& TBasePuntList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TBasePuntList>("TBasePuntList", &TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

// Linear scan; with duplicate IDs the first one wins.
TBasePunt* TBasePuntList::FindByID(std::int64_t id) const {
    return FindIf([id](const TBasePunt& punt) { return punt.GetID() == id; });
}

bool TBasePuntList::HasToets(const TBaseToets* toets) const {
    return FindIf([toets](const TBasePunt& punt) { return punt.Toets() == toets; }) != nullptr;
}

// The column is set through AssignToets, so the new mark is not marked dirty for it. asNew gives a
// fresh OID and posCreate, and one NotifyChanged follows the add.
TBasePunt* TBasePuntList::CreatePunt(TBaseToets* toets, bool asNew) {
    if (!toets) RaiseScorelonError("Kan geen punt aanmaken zonder toets");
    std::unique_ptr<TBasePunt> punt;
    switch (toets->PuntBron()) {
        case pbIngegeven: punt = std::make_unique<TIngavePunt>(); break;
        case pbBerekend: punt = std::make_unique<TBerekenPunt>(); break;
        default: RaiseScorelonError("Kan geen punt aanmaken voor onbekend brontype");
    }
    if (asNew) {
        punt->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
        punt->SetObjectState(opf::posCreate);
    }
    punt->AssignToets(toets);
    TBasePunt* result = punt.get();
    Add(punt.release());
    NotifyChanged();
    return result;
}

TBasePunt* TBasePuntList::FindOrCreatePunt(TLeerling* leerling, TBaseToets* toets) {
    // Searched from the end so the most recently added live mark wins.
    for (int i = Count() - 1; i >= 0; --i) {
        TBasePunt* punt = Items(i);
        if (punt->Leerling() == leerling && punt->Toets() == toets && !punt->Deleted()) return punt;
    }
    // Only calculated columns get a mark made here.
    if (!dynamic_cast<TBerekenToets*>(toets)) return nullptr;
    TScorelon* scorelon = GetScorelon();
    // Prefers the grade book's list. Without a grade book, this list is the home only when it owns
    // its marks; otherwise nothing is made.
    TBasePuntList* home = scorelon ? &scorelon->Punten() : (OwnsObjects() ? this : nullptr);
    // The grade book's own list never makes marks here.
    if (!home || (scorelon && home == this)) return nullptr;
    TBasePunt* punt = home->CreatePunt(toets, false);
    punt->SetLeerling(leerling);
    // posEmpty replaces the dirty state that SetLeerling left on the new mark.
    punt->SetObjectState(opf::posEmpty);
    // CreatePunt already added the mark to its home; a view adds it as well.
    if (home != this) Add(punt);
    return punt;
}

void TBasePuntList::Read(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("ReadPuntList", *this);
    } else {
        TBaseObjectList::Read(connectionName, layerName);
    }
}

const opf::ClassInfo& TIngavePuntList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TIngavePuntList>(
                                           "TIngavePuntList", &TBasePuntList::StaticClassInfo())
                                           .Build();
    return info;
}

const opf::ClassInfo& TBerekenPuntList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TBerekenPuntList>(
                                           "TBerekenPuntList", &TBasePuntList::StaticClassInfo())
                                           .Build();
    return info;
}

const opf::ClassInfo& TGlobalPuntList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TGlobalPuntList>(
                                           "TGlobalPuntList", &TBasePuntList::StaticClassInfo())
                                           .Build();
    return info;
}

}  // namespace model
