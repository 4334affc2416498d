#pragma once

// The grade book open on two computers. The sheet here (computer A) read the
// book first; then the other computer (B, played by the test on the
// website's records) changes the book; then the teacher on A acts.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sheetendtoend_fixture.h"
#include "support/othercomputer.h"

namespace windowtest {

class TwoComputers : public SheetEndToEnd {
protected:
    /// The other computer changes a record on the website.
    void OtherComputer(const std::string& resource, std::int64_t id,
                       const std::function<void(server::Json&)>& change) {
        testsupport::OtherComputerChanges(*site, resource, id, change);
    }
    /// The other computer deletes the records `which` picks.
    void OtherComputerDeletes(const std::string& resource,
                              const std::function<bool(const server::Json&)>& which) {
        testsupport::OtherComputerDeletes(*site, resource, which);
    }

    /// The other computer makes a record: a copy of `like` without its ID,
    /// changed. Answers the new record's ID.
    std::int64_t OtherComputerMakes(const std::string& resource, server::Json like,
                                    const std::function<void(server::Json&)>& change) {
        return testsupport::OtherComputerMakes(*site, resource, std::move(like), change);
    }

    static std::int64_t ID(const model::TBaseToets& toets) { return toets.OIDAsInt64(); }

    server::Json Stored(const model::TBaseToets& toets) const {
        return *site->FindRecord("scorelontoets", ID(toets));
    }

    int Told(const std::string& start) const {
        return static_cast<int>(
            std::count_if(prompts.History().begin(), prompts.History().end(),
                          [&](const auto& shown) { return shown.text.rfind(start, 0) == 0; }));
    }
};

}  // namespace windowtest
