#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/baseopf.h"
#include "opf/datetime.h"
#include "opf/objectlist.h"
// The other website list types: school data and administration sources,
// test-column conflicts. The grade books on offer are read through a REST
// visitor and live in server/rest/availablescorelon.h.
#include "server/website/schooldata.h"
#include "server/website/toetsconflict.h"

namespace server {

/// One grade book as the website lists it. The OID is its server ID.
/// Every setter stores a value only when it differs and then marks the object
/// changed (MarkDirty: observers are notified).
class TServerScorelon : public model::TBaseObject {
    OPF_CLASS(TServerScorelon)
public:
    /// The grade book's name.
    const std::string& Description() const { return description_; }
    void SetDescription(const std::string& value);
    /// The school year, named by the calendar year in which it starts.
    std::int32_t Schooljaar() const { return schooljaar_; }
    void SetSchooljaar(std::int32_t value);
    /// A new name chosen for it in the main window.
    const std::string& NewDescription() const { return newDescription_; }
    void SetNewDescription(const std::string& value);
    /// "remote" followed by the server ID.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value);
    opf::DateTime LastModified() const { return lastModified_; }
    void SetLastModified(opf::DateTime value);
    opf::DateTime CreatedOn() const { return createdOn_; }
    void SetCreatedOn(opf::DateTime value);

private:
    std::string description_;
    std::int32_t schooljaar_ = 0;
    std::string newDescription_;
    std::string fileName_;
    opf::DateTime lastModified_;
    opf::DateTime createdOn_;
};

/// The website's grade books; owns its items.
class TServerScorelonList : public opf::TypedList<TServerScorelon, model::TBaseObjectList> {
    OPF_CLASS(TServerScorelonList)
public:
    TServerScorelon* GetItems(int index) const { return Items(index); }
    /// Puts the item at the index in place of the one there, which is freed.
    void SetItems(int index, TServerScorelon* item);
    /// The index of the last item whose Description equals the name (letters
    /// A-Z compared without case); -1 when none.
    int IndexOfDescription(std::string_view name) const;
    /// The index of the last item whose OID read as an integer (-1 when it is
    /// not a number) equals the ID; -1 when none.
    int IndexOfID(std::int64_t id) const;
};

}  // namespace server
