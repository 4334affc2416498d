/*
 * Registers the persisted properties of persons and pupils, validates a person and links a pupil
 * to its memberships. A pupil's Leden list holds memberships whose pupil pointer AddLid and
 * RemoveLid write directly, and the destructor clears those pointers first. AddToGroep reuses the
 * membership for a group, or creates one in the grade book's membership list with a fresh OID, and
 * then sets its start date when one is given. Person saves do nothing in remote mode. The lists
 * read through a named visitor group in remote mode and through the base layer otherwise.
 */
#include "model/leerling.h"

#include <charconv>
#include <cmath>

#include "model/groep.h"

namespace model {

const opf::ClassInfo& TPersoon::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TPersoon>("TPersoon", &TBaseWithIDObject::StaticClassInfo())
            .Prop("Geboortedatum", &TPersoon::Geboortedatum, &TPersoon::SetGeboortedatum)
            .Enum("Geslacht", &TPersoon::Geslacht, &TPersoon::SetGeslacht, {"man", "vrouw"})
            .Prop("Naam", &TPersoon::Naam, &TPersoon::SetNaam)
            .Prop("Voornaam", &TPersoon::Voornaam, &TPersoon::SetVoornaam)
            .Prop("StamboekNummer", &TPersoon::StamboekNummer, &TPersoon::SetStamboekNummer)
            .Build();
    return info;
}

void TPersoon::SetGeboortedatum(opf::DateTime value) {
    StoreIfChanged(*this, geboortedatum_, value);
}
void TPersoon::SetGeslacht(TGeslacht value) { StoreIfChanged(*this, geslacht_, value); }

void TPersoon::SetText(int index, std::string value) {
    // at() checks the index: one outside texts_ throws std::out_of_range.
    StoreIfChanged(*this, texts_.at(static_cast<std::size_t>(index)), std::move(value));
}

namespace {

// True only when the whole text is one 32-bit signed integer: "123" and "-5" pass, while "", "+5",
// "12a" and "99999999999" fail, the last because it is out of range.
bool IsInt32(const std::string& text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool TPersoon::IsValid(opf::ErrorList& errors) const {
    TBaseWithIDObject::IsValid(errors);
    CheckNotEmpty("Naam", Naam(), errors);
    CheckNotEmpty("VoorNaam", Voornaam(), errors);
    if (geboortedatum_ > opf::Today()) {
        errors.Add("GeboorteDatum", "Geboortedatum ligt in de toekomst");
    }
    // A date before day 0 of opf::DateTime is rejected.
    if (geboortedatum_.Days() < 0) {
        errors.Add("GeboorteDatum", "Geboortedatum ligt te ver in het verleden");
    }
    // Empty is allowed; otherwise the text must parse fully as an int32 and, below, fit in 7
    // characters.
    if (!StamboekNummer().empty() && !IsInt32(StamboekNummer())) {
        errors.Add("StamboekNummer", "Stamboeknummer kan alleen numeriek zijn");
    }
    CheckMaxLength("Naam", Naam(), errors, 50);
    CheckMaxLength("Voornaam", Voornaam(), errors, 30);
    CheckMaxLength("StamboekNummer", StamboekNummer(), errors, 7);
    return errors.Empty();
}

// Nothing is written in remote mode; the overload below keeps the same rule.
void TPersoon::Save() {
    if (!RemoteMode()) TBaseWithIDObject::Save();
}

void TPersoon::Save(const std::string& connectionName, const std::string& layerName) {
    if (!RemoteMode()) TBaseWithIDObject::Save(connectionName, layerName);
}

const opf::ClassInfo& TLeerling::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TLeerling>("TLeerling", &TPersoon::StaticClassInfo())
            .Prop("LL_ID", &TLeerling::LL_ID, &TLeerling::SetLL_ID)
            .Build();
    return info;
}

TLeerling::TLeerling() : leden_(std::make_unique<TLidList>(false)) { leden_->SetOwner(this); }

TLeerling::~TLeerling() {
    // Memberships stay in the book's list after the pupil is freed, so their pupil pointer is
    // cleared first.
    for (TLid* lid : *leden_) lid->leerling_ = nullptr;
    leden_.reset();
}

void TLeerling::SetLL_ID(std::int32_t value) { StoreIfChanged(*this, llId_, value); }

void TLeerling::AddLid(TLid* lid) {
    if (!leden_->Contains(lid)) leden_->Add(lid);
    lid->leerling_ = this;
}

void TLeerling::RemoveLid(TLid* lid) {
    leden_->Remove(lid);
    lid->leerling_ = nullptr;
}

bool TLeerling::AddToGroep(TGroep* groep, opf::DateTime van) {
    // An existing membership for the group is reused, so a second call creates nothing and only
    // the date may change; the result is true only when a membership was created.
    TLid* lid = leden_->FindByGroep(groep);
    const bool created = lid == nullptr;
    if (created) {
        TScorelon* scorelon = GetScorelon();
        if (!scorelon) RaiseScorelonError("Er is geen scorelonje geopend.");
        std::string oid = opf::DefaultOIDGenerator().NextOIDAsString();
        // The new membership goes into the book's membership list and is then linked through
        // SetGroep and SetLeerling, which put it into the group's and the pupil's Leden.
        lid = scorelon->Leden().AddNew(false);
        lid->SetOID(std::move(oid));
        lid->SetGroep(groep);
        lid->SetLeerling(this);
    }
    // van is rounded to whole days, and a value that rounds to day 0 counts as not given. Example:
    // 0.4 rounds to 0 and is ignored; 0.6 rounds to 1 and is set.
    if (std::round(van.Days()) != 0.0) lid->SetVan(van);
    return created;
}

const opf::ClassInfo& TPersoonList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TPersoonList>("TPersoonList", &TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

TPersoon* TPersoonList::AddPersoon() { return AddNew(false); }

const opf::ClassInfo& TLeerlingList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TLeerlingList>("TLeerlingList", &TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

TLeerling* TLeerlingList::FindByLL_ID(std::int64_t id) const {
    // Searched from the end, so when two pupils share an LL_ID the later one in the list is
    // returned.
    for (int i = Count() - 1; i >= 0; --i) {
        TLeerling* leerling = Items(i);
        if (static_cast<std::int64_t>(leerling->LL_ID()) == id) return leerling;
    }
    return nullptr;
}

void TLeerlingList::Read(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("ReadLeerlingList", *this);
    } else {
        TBaseObjectList::Read(connectionName, layerName);
    }
}

const opf::ClassInfo& TGlobalLeerlingList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TGlobalLeerlingList>(
                                           "TGlobalLeerlingList", &TLeerlingList::StaticClassInfo())
                                           .Build();
    return info;
}

}  // namespace model
