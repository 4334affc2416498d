#pragma once

#include <cstdint>
#include <string>

#include "model/baseopf.h"
#include "opf/objectlist.h"
#include "server/rest/restvisitor.h"

namespace server {

class TAvailableScorelonList;

/// A grade book offered for opening. Its OID is the grade book's server ID
/// as a decimal text. Each setter stores a changed value inside one update
/// bracket, so observers are told once; the object state is not touched.
class TAvailableScorelon : public opf::Object {
    OPF_CLASS(TAvailableScorelon)
public:
    const std::string& Description() const { return description_; }
    void SetDescription(const std::string& value);
    std::int32_t OwnerID() const { return ownerID_; }
    void SetOwnerID(std::int32_t value);
    std::int32_t Schooljaar() const { return schooljaar_; }
    void SetSchooljaar(std::int32_t value);

    /// "<Description> (schooljaar: <Schooljaar>)".
    std::string GetCaption() const;
    /// The OID as an integer; opf::EConvertError when it is none.
    std::int64_t GetID() const;
    /// The school year (empty when 0 or less) followed by the description.
    std::string GetKey() const;
    /// The list that holds the item, or nullptr.
    TAvailableScorelonList* OwnerList() const;

private:
    std::string description_;
    std::int32_t ownerID_ = 0;
    std::int32_t schooljaar_ = 0;
};

/// The grade books on offer; owns its items.
class TAvailableScorelonList : public opf::TypedList<TAvailableScorelon, model::TBaseObjectList> {
    OPF_CLASS(TAvailableScorelonList)
public:
    TAvailableScorelon* GetItems(int index) const { return Items(index); }
    /// Puts the item at the index in place of the one there, which is freed.
    void SetItems(int index, TAvailableScorelon* item);

    /// Fills the (empty, posEmpty) list from the website's grade books by
    /// running "LoadAvailScorelonList". A website without the grade-book
    /// resource fails with "De website heeft geen scorelon databank
    /// gedefinieerd. Contacteer de beheerder van de website."; other errors
    /// pass on unchanged.
    using TBaseObjectList::Read;
    void Read(const std::string& connectionName, const std::string& layerName) override;
};

/// Reads the website's grade books into a TAvailableScorelonList.
class TVisScorelon_ReadList : public TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisScorelon_ReadList"; }
    /// A TAvailableScorelonList in posEmpty.
    bool AcceptVisitor(opf::Object& visited) override;
    /// One TAvailableScorelon per element: OID from "ID" (required), Description
    /// from "Naam", Schooljaar from "Schooljaar" (0 when absent), OwnerID 0.
    void JSONToObject(const Json& json) override;
};

/// Registers the mapping of TAvailableScorelon on "scorelon" and its visitor.
void RegisterAvailableScorelonVisitors();

}  // namespace server
