#pragma once

// A pupil's mark in a column as the print and the spreadsheet export show
// it: looked up, never made, and for a calculated column computed as the
// formula gives it now, not as it was last stored.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/puntvalue.h"
#include "opf/fixed.h"

namespace model {
class TBasePunt;
class TBaseToets;
class TLeerling;
}  // namespace model

namespace gradesheet {

/// What there is to show of one pupil's mark in one column.
struct MarkReading {
    /// The pupil has a mark object in the column.
    bool found = false;
    /// There is a value (entered, or computed for a calculated column).
    bool hasValue = false;
    /// The value's kind; `number` holds a numeric value, `text` any other.
    model::TValueType type = model::vtUnknown;
    opf::Fixed number;
    std::string text;
    std::string afwezig;
    std::string commentaar;

    bool Numeric() const { return hasValue && type == model::vtNumerical; }
};

/// The live marks of a set of columns by pupil, each column's marks walked
/// once, so reading every pupil's marks is linear in the marks. An index
/// that the marks' links have outgrown (TBasePunt::LinkGeneration) answers
/// by a fresh look-up instead.
class ColumnMarkIndex {
public:
    explicit ColumnMarkIndex(const std::vector<model::TBaseToets*>& toetsen);

    /// TBasePunt::FindLive's answer, or nullptr.
    model::TBasePunt* Find(const model::TBaseToets& toets, const model::TLeerling& leerling) const;
    /// The pupil's mark in the column as shown. A calculated mark is
    /// computed again unless it was entered anyway; a calculated column
    /// computes the value of a pupil without a mark object. Never makes a
    /// mark or a value object of an entered mark.
    MarkReading Read(model::TBaseToets* toets, model::TLeerling* leerling) const;

private:
    using Marks = std::unordered_map<const model::TLeerling*, model::TBasePunt*>;
    std::unordered_map<const model::TBaseToets*, Marks> marks_;
    std::uint64_t generation_ = 0;
};

/// One mark read without an index (for a single look-up).
MarkReading ReadMark(model::TBaseToets* toets, model::TLeerling* leerling);

}  // namespace gradesheet
