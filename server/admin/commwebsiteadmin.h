#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/admin/scorelonsynchro.h"

/// Helpers of the administration data fetches (TWebSiteComm::GetBronnen and
/// the other fetches declared in server/commwebsite.h).
namespace server {

/// The query filter of one administration source: "Klas=", "Klasgroep=" or
/// "Leseenheid=" followed by the ID in decimal; empty for any other type.
std::string BronFilter(TBronDataType type, std::int32_t bronID);
/// "Klas", "Klasgroep" or "Leseenheid" for status lines; empty for any other type.
std::string BronDataTypeText(TBronDataType type);
/// The value name for the log ("bdtKlas", ...); the number in decimal for a
/// value the administration sent outside the enumeration.
std::string BronDataTypeName(TBronDataType type);
/// The query of "LesGroepKandidaatDeel" and "LesGroepKandidaat":
/// "LeraarID=%d&Schooljaar=%d&ISID=%d&TypeID=%d".
std::string KandidaatQuery(std::int32_t leraarID, std::int32_t schooljaar, std::int32_t isid,
                           std::int32_t typeID);

/// One administration source of a proposed lesson group. Two items are the
/// same when all three values are equal.
struct TBronGroepItem {
    std::int32_t BronID = 0;
    /// A TBronDataType ordinal.
    std::int32_t BronDataType = 0;
    std::int32_t InstellingID = 0;
    friend bool operator==(const TBronGroepItem&, const TBronGroepItem&) = default;
};

/// The sources of one proposed lesson group, in the order found.
class TBronGroepItems {
public:
    TBronGroepItem& Add(const TBronGroepItem& item);
    int Count() const { return static_cast<int>(items_.size()); }
    /// Throws opf::Exception for an index out of range.
    const TBronGroepItem& Items(int index) const;
    /// Same count, and every item of this collection has a same item in the
    /// other (order does not matter).
    bool SameAs(const TBronGroepItems& other) const;

private:
    std::vector<TBronGroepItem> items_;
};

}  // namespace server
