/*
 * Implements the subject TVak and its list TVakList on the opf object framework. StaticClassInfo
 * registers the fields by name so the framework can read and write them through Values, and each
 * setter stores through StoreIfChanged. The constructor wires the owned source list back to its
 * subject, and ForEachOwned hands that list to code that walks owned objects. Read and Save use a
 * named remote visitor group when RemoteMode is on, and otherwise defer to the base layer.
 */
#include "model/vak.h"
#include "opf/text.h"

#include <algorithm>
#include <cctype>

#include "model/groep.h"

namespace model {

const opf::ClassInfo& TVak::StaticClassInfo() {
    // Built once on first call. The parent's info is passed so inherited properties come first.
    // "Bronnen" has only a getter, so it is read-only, and its raw-pointer return type makes its
    // kind Object.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TVak>("TVak", &TBaseWithIDObject::StaticClassInfo())
            .Prop("Bronnen", &TVak::BronnenProp)
            .Prop("Code", &TVak::Code, &TVak::SetCode)
            .Prop("Groep", &TVak::Groep, &TVak::SetGroep)
            .Prop("IV_ID", &TVak::IV_ID, &TVak::SetIV_ID)
            .Prop("Naam", &TVak::Naam, &TVak::SetNaam)
            .Prop("PubliekeOmschrijving", &TVak::PubliekeOmschrijving,
                  &TVak::SetPubliekeOmschrijving)
            .Build();
    return info;
}

TVak::TVak() : bronnen_(std::make_unique<TBronList>()) {
    // bronnen_ is created here and never reassigned in this file, so Bronnen() and ForEachOwned
    // dereference it without a null check.
    bronnen_->SetOwner(this);
    bronnen_->SetItemOwner(this);
    bronnen_->SetSubTypes({bstIngerichtVak});
}

TVak::~TVak() = default;

void TVak::SetCode(std::string value) { StoreIfChanged(*this, code_, std::move(value)); }
void TVak::SetGroep(TGroep* groep) { StoreIfChanged(*this, groep_, groep); }
void TVak::SetIV_ID(std::int32_t value) { StoreIfChanged(*this, ivId_, value); }
void TVak::SetNaam(std::string value) { StoreIfChanged(*this, naam_, std::move(value)); }
void TVak::SetPubliekeOmschrijving(std::string value) {
    StoreIfChanged(*this, publiekeOmschrijving_, std::move(value));
}

bool TVak::IsValid(opf::ErrorList& errors) const {
    // The base checks add to the same list. The result is judged on the whole list, so errors
    // already in it before the call also make this return false.
    TBaseWithIDObject::IsValid(errors);
    // The length check runs only when CheckNotEmpty returns true. Code may have up to 10
    // characters and Naam up to 50.
    if (CheckNotEmpty("Code", code_, errors)) CheckMaxLength("Code", code_, errors, 10);
    if (CheckNotEmpty("Naam", naam_, errors)) CheckMaxLength("Naam", naam_, errors, 50);
    // PubliekeOmschrijving may be empty; only its length is limited.
    CheckMaxLength("PubliekeOmschrijving", publiekeOmschrijving_, errors, 50);
    return errors.Empty();
}

void TVak::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        // In remote mode connectionName and layerName are not used.
        ExecuteVisitorGroup("SaveVak", *this);
    } else {
        TBaseWithIDObject::Save(connectionName, layerName);
    }
}

// Only the source list is visited; groep_ is not owned and is left out.
void TVak::ForEachOwned(const std::function<void(opf::Object&)>& fn) { fn(*bronnen_); }

const opf::ClassInfo& TVakList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TVakList>("TVakList", &TBaseObjectList::StaticClassInfo()).Build();
    return info;
}

TVak* TVakList::FindByCode(std::string_view code) const {
    // The search runs from the end, so the later item wins when codes collide. For example, with
    // "WI" at index 0 and "wi" at index 3, FindByCode("Wi") returns item 3.
    for (int i = Count() - 1; i >= 0; --i) {
        if (opf::SameText(Items(i)->Code(), code)) return Items(i);
    }
    return nullptr;
}

void TVakList::Read(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("ReadVakList", *this);
    } else {
        TBaseObjectList::Read(connectionName, layerName);
    }
}

void TVakList::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("SaveVak", *this);
    } else {
        TBaseObjectList::Save(connectionName, layerName);
    }
}

}  // namespace model
