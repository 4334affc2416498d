/*
 * Models one code clash between a local test column and a website column, together with the user's
 * chosen resolution, and checks that choice for completeness. A nested observer is attached to
 * whichever column is set, so the conflict drops its pointer when that column is freed. The class
 * info registers the editable properties, and the list type registers itself under the base object
 * list.
 */
#include "server/website/toetsconflict.h"

#include "model/groep.h"
#include "model/toets.h"
#include "opf/objectlist.h"
#include "opf/observer.h"

namespace server {

/// Clears the conflict's column reference when the column is freed.
class TToetsConflict::Watcher : public opf::Observer {
public:
    explicit Watcher(TToetsConflict& owner) : owner_(owner) {}
    void ObjectNotify(const opf::Notification& notification) override {
        // Only a free of the watched column matters here; other notifications, and frees of other
        // subjects, leave the pointer as it is.
        if (notification.operation == opf::noFree && notification.subject == owner_.toets_) {
            owner_.toets_ = nullptr;
        }
    }

private:
    TToetsConflict& owner_;
};

const opf::ClassInfo& TToetsConflict::StaticClassInfo() {
    using C = TToetsConflict;
    // The enum names follow the enum's order, so traDoRename is 0. ConflictCode and
    // LocalDescription have no setter and are read-only values derived from the column.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TToetsConflict", &model::TBaseObject::StaticClassInfo())
            .Enum("Action", &C::Action, &C::SetAction, {"traDoRename", "traDoNotSynchronize"})
            .Prop("ConflictCode", &C::ConflictCode)
            .Prop("LocalDescription", &C::LocalDescription)
            .Prop("RemoteDescription", &C::RemoteDescription, &C::SetRemoteDescription)
            .Prop("NewCode", &C::NewCode, &C::SetNewCode)
            .Prop("DoNotSynchronize", &C::DoNotSynchronize, &C::SetDoNotSynchronize)
            .Build();
    return info;
}

TToetsConflict::TToetsConflict() : watcher_(std::make_unique<Watcher>(*this)) {}

TToetsConflict::~TToetsConflict() = default;

void TToetsConflict::SetAction(TToetsResolveAction value) {
    // Returning early on an equal value keeps an unchanged choice from marking the conflict dirty.
    if (action_ == value) return;
    opf::UpdateBracket bracket(*this);
    action_ = value;
    // Choosing traDoNotSynchronize sets the flag through its setter, which also empties NewCode.
    // Choosing traDoRename again leaves the flag as it was.
    if (value == traDoNotSynchronize) SetDoNotSynchronize(true);
    MarkDirty();
}

void TToetsConflict::SetDoNotSynchronize(bool value) {
    if (doNotSynchronize_ == value) return;
    doNotSynchronize_ = value;
    // Leaving the column out makes a new code meaningless, so it is cleared; for example, NewCode
    // T2 becomes empty.
    if (value) newCode_.clear();
    MarkDirty();
}

void TToetsConflict::SetNewCode(const std::string& value) {
    if (newCode_ == value) return;
    newCode_ = value;
    MarkDirty();
}

void TToetsConflict::SetToets(model::TBaseToets* toets) {
    if (toets_ == toets) return;
    // Taking the watcher off the old column first keeps a later free of that column from clearing
    // the new pointer.
    if (toets_) toets_->DetachObserver(*watcher_);
    toets_ = toets;
    if (toets_) toets_->AttachObserver(*watcher_);
}

// Reads empty once the column is freed, because the watcher then sets toets_ to nullptr.
std::string TToetsConflict::ConflictCode() const { return toets_ ? toets_->Code() : std::string(); }

std::string TToetsConflict::LocalDescription() const {
    return toets_ ? toets_->Omschrijving() : std::string();
}

bool TToetsConflict::IsValid(opf::ErrorList& errors) const {
    TBaseObject::IsValid(errors);
    // A rename needs a code that is present and differs from the current one. With column code T1,
    // an empty NewCode or T1 is an error, while T2 passes this check.
    if (action_ == traDoRename && !doNotSynchronize_ &&
        (newCode_.empty() || newCode_ == ConflictCode())) {
        errors.Add("NewCode", "Toets niet synchroniseren, of hernoemen.");
    }
    // The duplicate search runs only when no error is listed yet, including any the base check
    // added. It looks in the column's group for the same subject and skips the column itself.
    if (action_ == traDoRename && errors.Empty() && !newCode_.empty() && toets_ &&
        toets_->Groep()) {
        const model::TBaseToets* other =
            toets_->Groep()->Toetsen().FindDuplicateCode(toets_->Vak(), newCode_, toets_);
        if (other) {
            errors.Add("NewCode", "Nieuwe code \"" + newCode_ +
                                      "\" bestaat reeds met omschrijving \"" +
                                      other->Omschrijving() + "\"");
        }
    }
    // SetAction sets the flag together with this action, so this error appears only when the flag
    // was cleared afterwards.
    if (action_ == traDoNotSynchronize && !doNotSynchronize_) {
        errors.Add("DoNotSynchronize", "Deze toets kan niet gesynchroniseerd worden.");
    }
    return errors.Empty();
}

const opf::ClassInfo& TToetsConflictList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TToetsConflictList>("TToetsConflictList",
                                                    &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

}  // namespace server
