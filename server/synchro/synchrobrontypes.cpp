#include "server/synchro/synchrobrontypes.h"

namespace server {

TBronDataType BronSubTypeToBronDataType(model::TBronSubType subType) {
    switch (subType) {
        case model::bstOnbekend:
        case model::bstKlas:
            return bdtKlas;
        case model::bstKlasgroep:
            return bdtKlasGroep;
        case model::bstLesEenheid:
            return bdtLesEenheid;
        case model::bstPeriode:
            return bdtPeriode;
        case model::bstIngerichtVak:
            return bdtIngerichtVak;
        case model::bstVakOnderdeel:
            return bdtVakOnderdeel;
    }
    return bdtKlas;
}

model::TBronSubType BronDataTypeToBronSubType(TBronDataType type) {
    switch (type) {
        case bdtKlas:
            return model::bstKlas;
        case bdtKlasGroep:
            return model::bstKlasgroep;
        case bdtLesEenheid:
            return model::bstLesEenheid;
        case bdtPeriode:
            return model::bstPeriode;
        case bdtIngerichtVak:
            return model::bstIngerichtVak;
        case bdtVakOnderdeel:
            return model::bstVakOnderdeel;
    }
    return model::bstOnbekend;
}

model::TBronType LesgroepTypeToBronType(TLesgroepType type) {
    switch (type) {
        case ltLesverdeling:
            return model::btLesverdeling;
        case ltRapport:
            return model::btRapport;
        case ltMijnLeerlingen:
            return model::btMijnleerlingen;
        case ltKlasTitularis:
            return model::btKlastitularis;
    }
    return model::btOnbekend;
}

std::string SourceTypeName(TBronDataType type) {
    switch (type) {
        case bdtKlas:
            return "Klas";
        case bdtKlasGroep:
            return "Klasgroep";
        case bdtLesEenheid:
            return "Leseenheid";
        default:
            return {};
    }
}

TBronDataType GroepTypeToBronType(model::TBronSubType subType) {
    switch (subType) {
        case model::bstKlas:
            return bdtKlas;
        case model::bstKlasgroep:
            return bdtKlasGroep;
        case model::bstLesEenheid:
            return bdtLesEenheid;
        default:
            model::RaiseScorelonError("Interne fout: onbekend groep type " +
                                      std::to_string(static_cast<int>(subType)));
    }
}

bool SameBron(const model::TBron& local, const TBronData& admin) {
    return local.BronID() == admin.ID() &&
           BronSubTypeToBronDataType(local.BronSubType()) == admin.BronDataType();
}

}  // namespace server
