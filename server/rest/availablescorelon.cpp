/*
 * Loads the list of scorelon databases the website offers, through the visitor group
 * "LoadAvailScorelonList" and the REST mappings registered here. TVisScorelon_ReadList accepts an
 * empty TAvailableScorelonList and turns each JSON item into a clean TAvailableScorelon owned by
 * the list. Read replaces the website's "unknown resource" error with the fixed kNoDatabank text.
 * The setters notify only on a real change.
 */
#include "server/rest/availablescorelon.h"

#include <memory>

#include "server/rest/restregistration.h"
#include "server/web/serverexceptions.h"

namespace server {

namespace {

constexpr const char* kNoDatabank =
    "De website heeft geen scorelon databank gedefinieerd. Contacteer de beheerder van de website.";

// The website names the resource it does not know in its error text; the
// web client's message may quote the reply's JSON, with escaped quotes.
bool IsMissingScorelonResource(const std::exception& error) {
    // Both the plain and the backslash-escaped form of the quoted type name are checked, as the
    // error may quote the reply's JSON.
    const std::string text = error.what();
    return text.find("Type: \"scorelon\"") != std::string::npos ||
           text.find("Type: \\\"scorelon\\\"") != std::string::npos;
}

template <class T>
void StoreInBracket(opf::Object& object, T& field, const T& value) {
    // An equal value returns before the bracket, so no change notification is sent.
    if (field == value) return;
    opf::UpdateBracket bracket(object);
    field = value;
    object.NotifyChanged();
}

const TJSONFields& ReadFields() {
    static const TJSONFields fields = {
        ReadField("ID", kOIDAttribute, jkInteger).Required(),
        ReadField("Naam", "Description", jkText),
        ReadField("Schooljaar", "Schooljaar", jkInteger),
    };
    return fields;
}

}  // namespace

const opf::ClassInfo& TAvailableScorelon::StaticClassInfo() {
    using C = TAvailableScorelon;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TAvailableScorelon", &opf::Object::StaticClassInfo())
            .Prop("Description", &C::Description, &C::SetDescription)
            .Prop("OwnerID", &C::OwnerID, &C::SetOwnerID)
            .Prop("Schooljaar", &C::Schooljaar, &C::SetSchooljaar)
            .Build();
    return info;
}

void TAvailableScorelon::SetDescription(const std::string& value) {
    StoreInBracket(*this, description_, value);
}
void TAvailableScorelon::SetOwnerID(std::int32_t value) { StoreInBracket(*this, ownerID_, value); }
void TAvailableScorelon::SetSchooljaar(std::int32_t value) {
    StoreInBracket(*this, schooljaar_, value);
}

std::string TAvailableScorelon::GetCaption() const {
    // For description "A" and schooljaar 3 this gives "A (schooljaar: 3)".
    return description_ + " (schooljaar: " + std::to_string(schooljaar_) + ")";
}

std::int64_t TAvailableScorelon::GetID() const { return ParseItemID(OID()); }

std::string TAvailableScorelon::GetKey() const {
    // A schooljaar of 0 or less adds nothing, so the key is just the description; 12 and "A" give
    // "12A".
    return (schooljaar_ > 0 ? std::to_string(schooljaar_) : std::string()) + description_;
}

TAvailableScorelonList* TAvailableScorelon::OwnerList() const {
    return dynamic_cast<TAvailableScorelonList*>(Owner());
}

const opf::ClassInfo& TAvailableScorelonList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TAvailableScorelonList>("TAvailableScorelonList",
                                                        &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

void TAvailableScorelonList::SetItems(int index, TAvailableScorelon* item) {
    // The list takes ownership of item; the guard frees it if a call throws before Insert takes it
    // over.
    std::unique_ptr<TAvailableScorelon> guard(item);
    // Setting the same pointer again only notifies and keeps the item in place.
    if (Items(index) == item) {
        guard.release();
        NotifyChanged();
        return;
    }
    opf::UpdateBracket bracket(*this);
    Delete(index);
    Insert(index, guard.release());
}

// The database and layer names are not used; the group's own context decides where it reads.
void TAvailableScorelonList::Read(const std::string&, const std::string&) {
    try {
        model::ExecuteVisitorGroup("LoadAvailScorelonList", *this);
    } catch (const EUlvoWebClient& error) {
        // Only the scorelon-resource error is replaced, and the exception type is kept; every
        // other error is rethrown unchanged.
        if (IsMissingScorelonResource(error)) throw EUlvoWebClient(kNoDatabank);
        throw;
    } catch (const opf::Exception& error) {
        if (IsMissingScorelonResource(error)) throw opf::Exception(kNoDatabank);
        throw;
    }
}

bool TVisScorelon_ReadList::AcceptVisitor(opf::Object& visited) {
    // Only a list still in the empty state is read, so an already loaded list is not filled twice.
    return AcceptsState<TAvailableScorelonList>(visited, {opf::posEmpty});
}

void TVisScorelon_ReadList::JSONToObject(const Json& json) {
    auto item = std::make_unique<TAvailableScorelon>();
    ReadJSONFields(json, *item, ReadFields());
    // OwnerID is always 0 for items read here; the read fields do not set it.
    item->SetOwnerID(0);
    // A freshly read item is marked clean so it does not count as changed.
    item->SetObjectState(opf::posClean);
    static_cast<TAvailableScorelonList*>(GetVisitedObject())->Add(item.release());
}

void RegisterAvailableScorelonVisitors() {
    // The mapping ties OID and OwnerID to the JSON field "ID" and the other properties to their
    // Dutch field names.
    GRESTMappings().RegisterClass("TAvailableScorelon", "scorelon",
                                  {{"OID", "ID", true},
                                   {"OwnerID", "ID"},
                                   {"Description", "Naam"},
                                   {"Schooljaar", "Schooljaar"}});
    GRESTMappings().RegisterCollection("TAvailableScorelonList", "TAvailableScorelon");
    GRESTVisitorClasses().Add<TVisScorelon_ReadList>();
}

}  // namespace server
