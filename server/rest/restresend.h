#pragma once
// The look-up of a POST sent again after its reply was lost: the parts of
// TRESTVisitorUpdate that only its own sources use.

#include <cstdint>
#include <optional>
#include <set>

#include "server/rest/restupdate.h"

namespace server {

class TRESTVisitorUpdate::Resend {
public:
    /// The IDs of the records the save read under the key's query of the
    /// POST `visitor` sends now (none when that query names a record this
    /// save made: nothing else can be there); nullopt when it read none.
    /// Throws nothing.
    static std::optional<std::set<std::int64_t>> KeyListBefore(TRESTVisitorUpdate& visitor,
                                                               TWebSiteComm& comm) noexcept;
    /// Whether the website's record `found` holds every member the POST
    /// `sent`, in the form the website serves it (a member it does not serve
    /// is passed over): what that POST stored, as it stored it.
    static bool HoldsAsSent(const TRESTVisitorUpdate& visitor, const Json& found, Json sent);
    /// Keeps the baseline of the visited object for the write over the
    /// record its resend found (`written`: the object as a PUT writes it).
    /// As sent: the POST's body, so only what changed here since is its own.
    /// Otherwise everything set here is its own: the record a new object
    /// holds before anything is set on it (UntouchedRecord) with what
    /// changed since the POST on top, or none (the whole record).
    static void SetBaseline(TRESTVisitorUpdate& visitor, const Json& sent, const Json& written,
                            bool asSent);
    /// Maps the website's newest copy of the record `id` (as the save wrote
    /// it) over `held`, the book's other object of that record, unless it
    /// holds a change of its own.
    static void RefreshHeld(TRESTVisitorUpdate& visitor, TWebSiteComm& comm, opf::Object& held,
                            std::int64_t id);
};

}  // namespace server
