/*
 * Implements sources and source lists: property registration, setters, validation, and reads and
 * saves that run the fixed website groups in remote mode and the base layer otherwise. Lists find
 * a source by its administration ID with a scan from the last item back, and can add one that is
 * missing. In remote mode the grade book's global view is skipped when reading.
 */
#include "model/bron.h"

#include "opf/log.h"

namespace model {

// The enum names are given in the same order as the enum declarations, so each value matches the
// name at its position.
const opf::ClassInfo& TBron::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TBron>("TBron", &TBaseWithIDObject::StaticClassInfo())
            .Prop("BronID", &TBron::BronID, &TBron::SetBronID)
            .Enum("BronSubType", &TBron::BronSubType, &TBron::SetBronSubType,
                  {"bstOnbekend", "bstKlas", "bstKlasgroep", "bstLesEenheid", "bstPeriode",
                   "bstIngerichtVak", "bstVakOnderdeel"})
            .Enum("BronType", &TBron::BronType, &TBron::SetBronType,
                  {"btOnbekend", "btMijnleerlingen", "btRapport", "btLesverdeling",
                   "btKlastitularis"})
            .Prop("Code", &TBron::Code, &TBron::SetCode)
            .Prop("InstellingID", &TBron::InstellingID, &TBron::SetInstellingID)
            .Prop("Omschrijving", &TBron::Omschrijving, &TBron::SetOmschrijving)
            .Build();
    return info;
}

// Unlike SetInstellingID, which stores plainly, these setters go through StoreIfChanged.
void TBron::SetBronID(std::int32_t value) { StoreIfChanged(*this, bronId_, value); }
void TBron::SetBronSubType(TBronSubType value) { StoreIfChanged(*this, bronSubType_, value); }
void TBron::SetBronType(TBronType value) { StoreIfChanged(*this, bronType_, value); }
void TBron::SetCode(std::string value) { StoreIfChanged(*this, code_, std::move(value)); }
void TBron::SetOmschrijving(std::string value) {
    StoreIfChanged(*this, omschrijving_, std::move(value));
}

bool TBron::IsValid(opf::ErrorList& errors) const {
    TBaseWithIDObject::IsValid(errors);
    // -1 is the value of a freshly made source, so a source whose ID was never set fails here.
    if (bronId_ == -1) errors.Add("BronID", "Geen bron ID");
    if (bronType_ == btOnbekend) errors.Add("BronType", "Onbekend brontype");
    if (bronSubType_ == bstOnbekend) errors.Add("BronSubType", "Onbekend bronsubtype");
    CheckNotEmpty("Omschrijving", omschrijving_, errors);
    // Limits count characters: a 101-character description gets one error, and an empty one gets
    // only the not-empty error.
    CheckMaxLength("Code", code_, errors, 20);
    CheckMaxLength("Omschrijving", omschrijving_, errors, 100);
    return errors.Empty();
}

void TBron::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        // In remote mode the connection and layer names are not passed on.
        ExecuteVisitorGroup("SaveBron", *this);
    } else {
        TBaseWithIDObject::Save(connectionName, layerName);
    }
}

const opf::ClassInfo& TBronList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TBronList>("TBronList", &TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

int TBronList::IndexOfBronID(std::int32_t bronId) const {
    // Scanning from the end means that with duplicate IDs the last one wins. Example: IDs [5, 7,
    // 5] and a search for 5 give index 2.
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i)->BronID() == bronId) return i;
    }
    return -1;
}

TBron* TBronList::FindByBronID(std::int32_t bronId) const {
    int index = IndexOfBronID(bronId);
    return index < 0 ? nullptr : Items(index);
}

TBron* TBronList::FindOrAddByBronID(std::int32_t bronId) {
    if (TBron* found = FindByBronID(bronId)) return found;
    // Whatever OID the new source got, it is then replaced by the ID's decimal text, for example
    // 42 gives "42".
    TBron* bron = AddNew(!RemoteMode());
    bron->SetBronID(bronId);
    bron->SetOID(std::to_string(bronId));
    return bron;
}

void TBronList::Read(const std::string& connectionName, const std::string& layerName) {
    if (!RemoteMode()) {
        TBaseObjectList::Read(connectionName, layerName);
    } else if (dynamic_cast<const TGlobalBronList*>(this)) {
        opf::LogDebug("GlobalBronlist wordt niet ingelezen");
    } else {
        ExecuteVisitorGroup("ReadBronList", *this);
    }
}

void TBronList::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("SaveBron", *this);
    } else {
        TBaseObjectList::Save(connectionName, layerName);
    }
}

const opf::ClassInfo& TGlobalBronList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TGlobalBronList>("TGlobalBronList", &TBronList::StaticClassInfo())
            .Build();
    return info;
}

}  // namespace model
