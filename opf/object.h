#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "opf/classinfo.h"
#include "opf/errorlist.h"
#include "opf/objectid.h"
#include "opf/observer.h"

namespace opf {

/// Persistence states of an object, in this order.
enum class TPerObjectState : std::uint8_t {
    posEmpty,
    posPK,
    posCreate,
    posUpdate,
    posDelete,
    posDeleted,
    posClean,
    posLoading,
};
using enum TPerObjectState;

/// The state's name for logs ("posEmpty", ...).
const char* ObjectStateName(TPerObjectState state);

class Visitor;

/// Base of every persistent object: identity (OID text), owner, persistence
/// state, observers and validation.
///
/// Ownership: an object is owned by whoever created it or by the owning list
/// it was added to; `Owner()` is informational and never frees anything.
/// When an object is destroyed its observers get `noFree` first, so nothing
/// keeps a dangling pointer to it.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static const ClassInfo& StaticClassInfo();
    /// The class description; every class with properties overrides it (OPF_CLASS).
    virtual const ClassInfo& GetClassInfo() const { return StaticClassInfo(); }
    const std::string& ClassName() const { return GetClassInfo().Name(); }

    /// The OID text, exactly as it was set (kept compactly, see ObjectID, so
    /// it is made on each call: keep a copy, not a view).
    std::string OID() const { return oid_.Text(); }
    void SetOID(std::string_view oid) { oid_.Assign(oid); }
    /// Whether the OID is the empty text.
    bool OIDEmpty() const { return oid_.Empty(); }
    /// Whether the OID reads as `text`, without making its text.
    bool OIDIs(std::string_view text) const { return oid_ == text; }
    /// The OID read as a decimal 64-bit integer; -1 when it is empty or not one.
    std::int64_t OIDAsInt64() const { return oid_.AsInt64(); }

    Object* Owner() const { return owner_; }
    void SetOwner(Object* owner) { owner_ = owner; }

    TPerObjectState ObjectState() const { return state_; }
    /// Sets the state without notifying; visitors and loaders use it. A
    /// change of state is first offered to BeforeObjectStateChange, which may
    /// refuse it by throwing; the state then stays as it was.
    void SetObjectState(TPerObjectState state) {
        if (state == state_) return;
        BeforeObjectStateChange(state);
        state_ = state;
        if (SelfDirty() != (dirtySlot_ != 0)) TrackDirty();
    }
    const char* ObjectStateAsString() const { return ObjectStateName(state_); }

    /// Whether the object or any object it owns is new, changed or to be deleted.
    /// Lists count their items only when they own them.
    bool Dirty() const;
    /// Whether this object alone is new, changed or to be deleted.
    bool SelfDirty() const {
        return state_ == posCreate || state_ == posUpdate || state_ == posDelete;
    }
    /// `posDelete` or `posDeleted`.
    bool Deleted() const;

    /// Whether the object is only ever saved as part of its owner (a value
    /// inside a record), never by a visitor of its own. Such objects stay out
    /// of the dirty log (see DirtyObjects). The default says no.
    virtual bool SavedWithOwner() const { return false; }

    /// Marks the object changed: `posEmpty` becomes `posCreate`; any state but
    /// `posCreate` and `posDelete` becomes `posUpdate`; then notifies observers.
    virtual void MarkDirty();
    /// Called by a setter right before it changes what the object holds. A
    /// clean object (`posClean`) hands itself to the change hook (see
    /// SetChangeHook) while no QuietChanges is open, so that what it was
    /// before its first change can be kept; any other state does nothing.
    void BeforeChange() {
        if (state_ == posClean) CallChangeHook();
    }
    /// Marks the object (and nothing else) for deletion and notifies.
    virtual void MarkForDeletion();

    /// Calls `fn` with every object this one owns (owned members and the items
    /// of owning lists), in a fixed order. Views report nothing. The default
    /// owns nothing.
    virtual void ForEachOwned(const std::function<void(Object&)>& fn);

    // Observers -----------------------------------------------------------

    /// Adds an observer once; the observer is not owned.
    void AttachObserver(Observer& observer);
    void DetachObserver(Observer& observer);
    bool HasObserver(const Observer& observer) const;
    std::size_t ObserverCount() const;

    /// Opens an update bracket: `noChanged` notifications are held back until
    /// the outermost `EndUpdate`, which sends one when anything changed.
    void BeginUpdate();
    void EndUpdate();
    bool InUpdate() const;

    /// Tells observers the object changed (once per bracket while one is open).
    void NotifyChanged();
    /// Sends any other notification at once (list events, reset...).
    void Notify(const Notification& notification);

    // Properties ----------------------------------------------------------

    /// Reads a property by name (case ignored); throws Exception for an unknown name.
    Value GetPropValue(std::string_view name) const;
    /// Sets a property by name, converting the value to the property's kind;
    /// throws Exception for an unknown or read-only property and EConvertError
    /// for a value that does not convert.
    void SetPropValue(std::string_view name, const Value& value);
    /// Copies every settable property of `source` (same class or a parent
    /// class) into this object through its setters.
    void AssignProperties(const Object& source);

    // Validation ----------------------------------------------------------

    /// Clears `errors`, then lets each class add its texts; answers whether
    /// the list stayed empty. Overrides call the inherited version first.
    virtual bool IsValid(ErrorList& errors) const;
    bool IsValid() const;

    // Visitors ------------------------------------------------------------

    /// Walks this object and, after each object's own visit, the objects it
    /// owns (pre-order, each object once); calls the visitor's accept and
    /// execute hooks.
    void Iterate(Visitor& visitor);

protected:
    /// Called by SetObjectState and MarkForDeletion before the state becomes
    /// `state` (only when it differs). A class vetoes the change by throwing.
    /// The default accepts every change.
    virtual void BeforeObjectStateChange(TPerObjectState state);

private:
    void CallChangeHook();
    /// Enters the object in the dirty log or takes it out, by SelfDirty.
    void TrackDirty();
    void LeaveDirtyLog();
    static void PackDirtyLog();

    struct ObserverData;
    /// The observer kept in place, or nullptr (also when Data() holds them).
    Observer* Single() const;
    /// The observers and update bracket held apart, or nullptr.
    ObserverData* Data() const;
    /// Data(), made first (taking over the observer kept in place).
    ObserverData& MakeData();
    void FreeDataIfUnused();
    template <class F>
    void ForEachObserver(F&& fn) const;

    ObjectID oid_;
    Object* owner_ = nullptr;
    // Most objects have no observer or one (a view they are in), and an
    // allocation per object would cost more than the object itself: one
    // observer is kept here as it stands; more observers, or an update
    // bracket, live in an ObserverData this word points at, marked by its
    // lowest bit (both are aligned, so that bit is free).
    std::uintptr_t observers_ = 0;
    // The state and the object's place in the dirty log plus one (0 while it
    // is not there) share one word, so the object's data ends where it did
    // before the log and derived classes keep using the padding after it.
    TPerObjectState state_ : 8 = posEmpty;
    std::uint32_t dirtySlot_ : 24 = 0;

public:
    /// Slots the dirty log can number.
    static constexpr std::uint32_t kMaxDirtySlots = (1u << 24) - 1;
};

/// What BeforeChange calls with a clean object about to change (nullptr:
/// nothing). The hook must not throw and must not change the object.
using ChangeHook = void (*)(Object& object);
void SetChangeHook(ChangeHook hook);

/// While one is open, BeforeChange calls no hook: the objects are being
/// brought up to a copy read from elsewhere, not changed by the program.
/// Nests; main thread only.
class QuietChanges {
public:
    QuietChanges();
    ~QuietChanges();
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;
};

/// Every live object that is new, changed or to be deleted (SelfDirty) and
/// not SavedWithOwner, in no fixed order. Objects enter and leave this log as their state changes
/// and leave it when destroyed, so a save can find what changed without
/// walking every clean object. Not thread-safe, as objects are not.
std::vector<Object*> DirtyObjects();
/// How many objects DirtyObjects would answer; the largest size_t once the
/// log has run out of slots (it then no longer holds every dirty object and
/// stays so for the process), so callers walk the objects instead.
std::size_t DirtyObjectCount();

}  // namespace opf
