/*
 * Translates between the grade book's source kinds and the administration's by scanning one table
 * of six sub-type pairs in either direction. It also adds new sources so that they appear both in
 * their owning list and in the open grade book's own list.
 */
#include "server/synchro/synchrobrontypes.h"

#include <utility>

#include "model/scorelon.h"
#include "server/admin/commwebsiteadmin.h"

namespace server {

namespace {

/// The local source sub types and their namesakes in the administration.
constexpr std::pair<model::TBronSubType, TBronDataType> kSubTypes[] = {
    {model::bstKlas, bdtKlas},
    {model::bstKlasgroep, bdtKlasGroep},
    {model::bstLesEenheid, bdtLesEenheid},
    {model::bstPeriode, bdtPeriode},
    {model::bstIngerichtVak, bdtIngerichtVak},
    {model::bstVakOnderdeel, bdtVakOnderdeel},
};

}  // namespace

// This is a linear scan of the six pairs, and the first pair whose local half matches wins; a sub
// type without a pair reaches the bdtKlas fallback below.
TBronDataType BronSubTypeToBronDataType(model::TBronSubType subType) {
    for (const auto& [local, admin] : kSubTypes) {
        if (local == subType) return admin;
    }
    return bdtKlas;
}

model::TBronSubType BronDataTypeToBronSubType(TBronDataType type) {
    for (const auto& [local, admin] : kSubTypes) {
        if (admin == type) return local;
    }
    return model::bstOnbekend;
}

model::TBronType LesgroepTypeToBronType(TLesgroepType type) {
    switch (type) {
        case ltLesverdeling: return model::btLesverdeling;
        case ltRapport: return model::btRapport;
        case ltMijnLeerlingen: return model::btMijnleerlingen;
        case ltKlasTitularis: return model::btKlastitularis;
    }
    // This line is reached only for a value outside the four enumerators that the switch names.
    return model::btOnbekend;
}

std::string SourceTypeName(TBronDataType type) { return BronDataTypeText(type); }

TBronDataType GroepTypeToBronType(model::TBronSubType subType) {
    if (subType == model::bstKlas || subType == model::bstKlasgroep ||
        subType == model::bstLesEenheid) {
        return BronSubTypeToBronDataType(subType);
    }
    model::RaiseScorelonError("Interne fout: onbekend groep type " +
                              std::to_string(static_cast<int>(subType)));
}

bool SameBron(const model::TBron& local, const TBronData& admin) {
    return local.BronID() == admin.ID() &&
           BronSubTypeToBronDataType(local.BronSubType()) == admin.BronDataType();
}

model::TBron* AddNewBron(model::TBronList& list) {
    model::TBron* bron = list.AddNew(true);
    model::TScorelon* scorelon = model::GetScorelon();
    // The Contains check keeps the grade book's list free of a second entry for the same source.
    // With no grade book open, only the owning list holds the new source.
    if (scorelon && !scorelon->Bronnen().Contains(bron)) scorelon->Bronnen().Add(bron);
    return bron;
}

}  // namespace server
