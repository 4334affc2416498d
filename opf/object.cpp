#include "opf/object.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "opf/exceptions.h"
#include "opf/visitor.h"

namespace opf {

namespace {
// Each subject appears once; searching from the end makes the usual
// last-attached-first-detached order cheap.
void EraseSubject(std::vector<Object*>& subjects, Object* subject) {
    auto it = std::find(subjects.rbegin(), subjects.rend(), subject);
    if (it != subjects.rend()) subjects.erase(std::next(it).base());
}
}  // namespace

struct Object::ObserverData {
    /// Every observer, in the order attached.
    std::vector<Observer*> observers;
    int updateCount = 0;
    bool changedInUpdate = false;
};

namespace {
constexpr std::uintptr_t kDataTag = 1;
}  // namespace

const char* ObjectStateName(TPerObjectState state) {
    switch (state) {
        case posEmpty: return "posEmpty";
        case posPK: return "posPK";
        case posCreate: return "posCreate";
        case posUpdate: return "posUpdate";
        case posDelete: return "posDelete";
        case posDeleted: return "posDeleted";
        case posClean: return "posClean";
        case posLoading: return "posLoading";
    }
    return "?";
}

const ClassInfo& Object::StaticClassInfo() {
    static const ClassInfo info = ClassInfo::Builder<Object>("TtiObject", nullptr).Build();
    return info;
}

Object::Object() = default;

Observer* Object::Single() const {
    return (observers_ & kDataTag) ? nullptr : reinterpret_cast<Observer*>(observers_);
}

Object::ObserverData* Object::Data() const {
    return (observers_ & kDataTag) ? reinterpret_cast<ObserverData*>(observers_ & ~kDataTag)
                                   : nullptr;
}

Object::ObserverData& Object::MakeData() {
    if (ObserverData* data = Data()) return *data;
    auto data = std::make_unique<ObserverData>();
    if (Observer* single = Single()) data->observers.push_back(single);
    observers_ = reinterpret_cast<std::uintptr_t>(data.release()) | kDataTag;
    return *Data();
}

void Object::FreeDataIfUnused() {
    ObserverData* data = Data();
    if (!data || data->updateCount > 0 || data->changedInUpdate || data->observers.size() > 1)
        return;
    Observer* single = data->observers.empty() ? nullptr : data->observers.front();
    delete data;
    observers_ = reinterpret_cast<std::uintptr_t>(single);
}

template <class F>
void Object::ForEachObserver(F&& fn) const {
    if (Observer* single = Single()) fn(single);
    if (ObserverData* data = Data()) {
        for (Observer* o : data->observers) fn(o);
    }
}

namespace {
// Dirty objects by slot; a freed slot holds nullptr until the log is packed.
struct DirtyLog {
    std::vector<Object*> slots;
    std::size_t freed = 0;
    // Set for good when an object found no slot.
    bool overflowed = false;
};

// Never freed: objects freed while the program ends (a grade book held by
// a static) still leave it.
DirtyLog& TheDirtyLog() {
    static DirtyLog* const log = new DirtyLog;
    return *log;
}
}  // namespace

void Object::TrackDirty() {
    if (!SelfDirty() || SavedWithOwner()) {
        LeaveDirtyLog();
        return;
    }
    if (dirtySlot_ != 0) return;
    DirtyLog& log = TheDirtyLog();
    if (log.slots.size() >= kMaxDirtySlots) PackDirtyLog();
    if (log.slots.size() >= kMaxDirtySlots) {
        log.overflowed = true;
        return;
    }
    log.slots.push_back(this);
    dirtySlot_ = static_cast<std::uint32_t>(log.slots.size());
}

void Object::LeaveDirtyLog() {
    if (dirtySlot_ == 0) return;
    DirtyLog& log = TheDirtyLog();
    log.slots[dirtySlot_ - 1] = nullptr;
    dirtySlot_ = 0;
    ++log.freed;
    // Packed once half the slots are free, which keeps each change O(1)
    // on average and the log no larger than twice the dirty objects.
    if (log.freed < 64 || log.freed * 2 < log.slots.size()) return;
    PackDirtyLog();
}

void Object::PackDirtyLog() {
    DirtyLog& log = TheDirtyLog();
    std::size_t kept = 0;
    for (Object* o : log.slots) {
        if (!o) continue;
        log.slots[kept++] = o;
        o->dirtySlot_ = static_cast<std::uint32_t>(kept);
    }
    log.slots.resize(kept);
    log.freed = 0;
    if (log.slots.capacity() > 4 * kept + 256) log.slots.shrink_to_fit();
}

std::vector<Object*> DirtyObjects() {
    const DirtyLog& log = TheDirtyLog();
    std::vector<Object*> objects;
    objects.reserve(log.slots.size() - log.freed);
    for (Object* o : log.slots)
        if (o) objects.push_back(o);
    return objects;
}

std::size_t DirtyObjectCount() {
    const DirtyLog& log = TheDirtyLog();
    if (log.overflowed) return std::numeric_limits<std::size_t>::max();
    return log.slots.size() - log.freed;
}

Object::~Object() {
    LeaveDirtyLog();
    if (observers_ == 0) return;
    // Forget every observer first, then tell them, so none keeps this pointer.
    std::vector<Observer*> observers;
    ForEachObserver([&](Observer* o) { observers.push_back(o); });
    delete Data();
    observers_ = 0;
    for (Observer* o : observers) {
        if (o->trackSubjects_) EraseSubject(o->subjects_, this);
    }
    Notification n{noFree, this};
    for (Observer* o : observers) o->ObjectNotify(n);
}

Observer::~Observer() {
    while (!subjects_.empty()) subjects_.back()->DetachObserver(*this);
}

bool Object::Dirty() const {
    if (SelfDirty()) return true;
    bool dirty = false;
    const_cast<Object*>(this)->ForEachOwned([&](Object& o) {
        if (!dirty && o.Dirty()) dirty = true;
    });
    return dirty;
}

bool Object::Deleted() const { return state_ == posDelete || state_ == posDeleted; }

void Object::BeforeObjectStateChange(TPerObjectState) {}

namespace {
ChangeHook gChangeHook = nullptr;
int gQuietChanges = 0;
}  // namespace

void SetChangeHook(ChangeHook hook) { gChangeHook = hook; }

void Object::CallChangeHook() {
    if (gChangeHook && gQuietChanges == 0) gChangeHook(*this);
}

QuietChanges::QuietChanges() { ++gQuietChanges; }
QuietChanges::~QuietChanges() { --gQuietChanges; }

void Object::MarkDirty() {
    if (state_ == posEmpty) {
        state_ = posCreate;
    } else if (state_ != posCreate && state_ != posDelete) {
        state_ = posUpdate;
    }
    TrackDirty();
    NotifyChanged();
}

void Object::MarkForDeletion() {
    if (state_ == posDelete) return;
    BeforeObjectStateChange(posDelete);
    state_ = posDelete;
    TrackDirty();
    NotifyChanged();
}

void Object::ForEachOwned(const std::function<void(Object&)>&) {}

void Object::AttachObserver(Observer& observer) {
    if (HasObserver(observer)) return;
    if (observers_ == 0) {
        observers_ = reinterpret_cast<std::uintptr_t>(&observer);
    } else {
        MakeData().observers.push_back(&observer);
    }
    if (observer.trackSubjects_) observer.subjects_.push_back(this);
}

void Object::DetachObserver(Observer& observer) {
    if (observer.trackSubjects_) EraseSubject(observer.subjects_, this);
    if (Single() == &observer) {
        observers_ = 0;
        return;
    }
    ObserverData* data = Data();
    if (!data) return;
    // The others keep their order.
    auto& v = data->observers;
    auto it = std::find(v.begin(), v.end(), &observer);
    if (it == v.end()) return;
    v.erase(it);
    FreeDataIfUnused();
}

bool Object::HasObserver(const Observer& observer) const {
    if (Single() == &observer) return true;
    const ObserverData* data = Data();
    if (!data) return false;
    const auto& v = data->observers;
    return std::find(v.begin(), v.end(), &observer) != v.end();
}

std::size_t Object::ObserverCount() const {
    if (const ObserverData* data = Data()) return data->observers.size();
    return Single() ? 1 : 0;
}

void Object::BeginUpdate() { ++MakeData().updateCount; }

void Object::EndUpdate() {
    ObserverData* data = Data();
    if (!data || data->updateCount == 0) return;
    if (--data->updateCount > 0) return;
    if (data->changedInUpdate) {
        data->changedInUpdate = false;
        FreeDataIfUnused();
        Notify(Notification{noChanged, this});
        return;
    }
    FreeDataIfUnused();
}

bool Object::InUpdate() const {
    const ObserverData* data = Data();
    return data && data->updateCount > 0;
}

void Object::NotifyChanged() {
    if (ObserverData* data = Data(); data && data->updateCount > 0) {
        data->changedInUpdate = true;
        return;
    }
    Notify(Notification{noChanged, this});
}

void Object::Notify(const Notification& notification) {
    if (Observer* single = Single()) {
        single->ObjectNotify(notification);
        return;
    }
    const ObserverData* data = Data();
    if (!data || data->observers.empty()) return;
    // Observers may detach themselves (or others) while being told.
    const std::vector<Observer*> observers = data->observers;
    for (Observer* o : observers) {
        if (HasObserver(*o)) o->ObjectNotify(notification);
    }
}

Value Object::GetPropValue(std::string_view name) const {
    const PropertyInfo* p = GetClassInfo().FindProperty(name);
    if (!p) throw Exception("Unknown property \"" + std::string(name) + "\" of " + ClassName());
    return p->get(*this);
}

void Object::SetPropValue(std::string_view name, const Value& value) {
    const PropertyInfo* p = GetClassInfo().FindProperty(name);
    if (!p) throw Exception("Unknown property \"" + std::string(name) + "\" of " + ClassName());
    if (p->readOnly)
        throw Exception("Property \"" + p->name + "\" of " + ClassName() + " is read-only");
    p->set(*this, ConvertValue(value, p->kind));
}

void Object::AssignProperties(const Object& source) {
    for (const PropertyInfo* p : source.GetClassInfo().Properties()) {
        if (p->readOnly) continue;
        const PropertyInfo* mine = GetClassInfo().FindProperty(p->name);
        if (!mine || mine->readOnly) continue;
        mine->set(*this, ConvertValue(p->get(source), mine->kind));
    }
}

bool Object::IsValid(ErrorList& errors) const {
    errors.Clear();
    return true;
}

bool Object::IsValid() const {
    ErrorList errors;
    return IsValid(errors);
}

namespace {
// The objects a walk has met: open addressing on the address, a power of two
// long and at most half full. A walk meets every object of a grade book, so
// a node allocated per object (as std::unordered_set does) would cost more
// than the visit.
class MetSet {
public:
    /// Whether the object was not met before (it is now).
    bool Insert(const Object* object) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        std::size_t at = Hash(object);
        while (const Object* there = slots_[at]) {
            if (there == object) return false;
            at = (at + 1) & (slots_.size() - 1);
        }
        slots_[at] = object;
        ++count_;
        return true;
    }

private:
    std::size_t Hash(const Object* object) const {
        const auto bits = reinterpret_cast<std::uintptr_t>(object) >> 4;
        return static_cast<std::size_t>(bits * 0x9E3779B97F4A7C15ull >> 32) & (slots_.size() - 1);
    }
    void Grow() {
        std::vector<const Object*> old(std::max<std::size_t>(64, 2 * slots_.size()), nullptr);
        old.swap(slots_);
        count_ = 0;
        for (const Object* object : old)
            if (object) Insert(object);
    }

    std::vector<const Object*> slots_;
    std::size_t count_ = 0;
};
}  // namespace

void Object::Iterate(Visitor& visitor) {
    // Pre-order without recursion: an object's children go on the stack in
    // reverse, so the first is walked whole before the second is met.
    MetSet met;
    std::vector<Object*> pending{this};
    std::vector<Object*> children;
    while (!pending.empty()) {
        Object* o = pending.back();
        pending.pop_back();
        if (!met.Insert(o)) continue;
        if (visitor.AcceptVisitor(*o)) visitor.Execute(*o);
        // Children are collected after the visit, so objects a visitor adds
        // (a read filling a list) are walked too.
        children.clear();
        o->ForEachOwned([&](Object& c) { children.push_back(&c); });
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

}  // namespace opf
