#pragma once
// The grade-book resources of the fake website: the records a grade book is
// saved into, with the member types the website accepts, the forms in
// which it answers them, the references it checks and the list filters it
// understands.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fakesite/impl.h"

namespace fakesite {

/// Serves "scorelongroep", "scorelonvak", "scorelonbron", "scorelonpersoon",
/// "ScorelonLid", "scorelontoets", "ScorelonPunt" and "ScorelonParameter".
/// ("scorelon" itself keeps the plain store behaviour of the defaults.)
void RegisterGradeBook(FakeSite::Impl& site);

// The parts of a grade-book resource (gradebook.cpp describes each one,
// gradebookhandler.cpp serves them).

/// The JSON type the website accepts for a member in a POST or PUT body.
enum class MemberType {
    Integer,        ///< a whole number
    Number,         ///< any number
    Text,           ///< a text
    IntegerOrText,  ///< a whole number, or a text holding one (stored as the number)
    Boolean,
    Date,        ///< a text "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss"
    DateNumber,  ///< a number of days since 30 December 1899; stored and served as date text
    Ordinal,     ///< a whole number indexing `names`; stored and served as that name
    Name,        ///< a text that must be one of `names`
};

struct MemberRule {
    std::string name;
    MemberType type = MemberType::Text;
    Json initial;                    ///< what a record gets when a POST leaves the member out
    std::vector<std::string> names;  ///< for Ordinal and Name
};

/// A member that names a record of other resources (the first that has it).
struct Reference {
    std::string member;
    std::vector<std::string> resources;
    bool onlyPositive = false;  ///< 0 and less mean "none" and are not checked
};

/// Whether a record belongs to a list.
using Predicate = std::function<bool(const Json& record)>;
/// A list filter beyond the member names: makes the test of the records for
/// the query value (a whole number), once per request.
using Filter = std::function<Predicate(const Store&, std::int64_t value)>;

/// Where the records a list filter lets through are found without visiting
/// every record: each holds in `member` one of `values` (whole numbers).
struct Narrowing {
    std::string member;
    std::vector<std::int64_t> values;
};
/// Makes the narrowing of a list filter for the query value.
using Narrow = std::function<Narrowing(const Store&, std::int64_t value)>;

struct GradeResource {
    std::string name;
    std::vector<MemberRule> members;
    std::vector<Reference> references;
    std::vector<std::pair<std::string, Filter>> filters;
    /// Runs before a GET of the list (the person search fills in pupils that
    /// the administration knows).
    std::function<void(Store&, const Query&)> beforeList;
    /// Per filter name, where its records are found (a year of marks is tens
    /// of thousands of records, and a grade book is read group by group).
    std::vector<std::pair<std::string, Narrow>> narrows = {};
    /// Whether a PUT's body must name the record it writes by its "ID" (the
    /// marks: their mapping sends it on every PUT). Such a PUT without it is
    /// refused with 400, as one whose "ID" differs from the address is on
    /// every resource.
    bool putNamesRecord = false;
};

/// The handler of one grade-book resource.
ResourceHandler GradeResourceHandler(GradeResource resource);

/// The grade book a record belongs to: its "ScorelonID", else through the
/// record it refers to (group, column or source owner); 0 when none.
std::int64_t GradeBookOf(const Store& store, std::string_view resource, const Json& record);

/// A date-time given as days since 30 December 1899 as the website writes
/// it: "yyyy-mm-dd hh:nn:ss", and "0000-00-00 00:00:00" for 0.
std::string DaysToDateText(double days);

/// The member read as a whole number (a text holding one counts); nullopt otherwise.
std::optional<std::int64_t> NumberOf(const Json& record, std::string_view member);

}  // namespace fakesite
