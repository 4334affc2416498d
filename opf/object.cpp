#include "opf/object.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <unordered_set>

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
    std::vector<Observer*> more;
    int updateCount = 0;
    bool changedInUpdate = false;
};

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

template <class F>
void Object::ForEachObserver(F&& fn) const {
    if (observer1_) fn(observer1_);
    if (extra_) {
        for (Observer* o : extra_->more) fn(o);
    }
}

Object::~Object() {
    if (!observer1_ && (!extra_ || extra_->more.empty())) return;
    // Forget every observer first, then tell them, so none keeps this pointer.
    std::vector<Observer*> observers;
    ForEachObserver([&](Observer* o) { observers.push_back(o); });
    observer1_ = nullptr;
    if (extra_) extra_->more.clear();
    for (Observer* o : observers) {
        if (o->trackSubjects_) EraseSubject(o->subjects_, this);
    }
    Notification n{noFree, this};
    for (Observer* o : observers) o->ObjectNotify(n);
}

Observer::~Observer() {
    while (!subjects_.empty()) subjects_.back()->DetachObserver(*this);
}

std::int64_t Object::OIDAsInt64() const {
    if (oid_.empty()) return -1;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(oid_.data(), oid_.data() + oid_.size(), v);
    if (ec != std::errc() || p != oid_.data() + oid_.size()) return -1;
    return v;
}

bool Object::SelfDirty() const {
    return state_ == posCreate || state_ == posUpdate || state_ == posDelete;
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

void Object::MarkDirty() {
    if (state_ == posEmpty) {
        state_ = posCreate;
    } else if (state_ != posCreate && state_ != posDelete) {
        state_ = posUpdate;
    }
    NotifyChanged();
}

void Object::MarkForDeletion() {
    if (state_ == posDelete) return;
    BeforeObjectStateChange(posDelete);
    state_ = posDelete;
    NotifyChanged();
}

void Object::ForEachOwned(const std::function<void(Object&)>&) {}

Object::ObserverData& Object::Extra() {
    if (!extra_) extra_ = std::make_unique<ObserverData>();
    return *extra_;
}

void Object::AttachObserver(Observer& observer) {
    if (HasObserver(observer)) return;
    if (!observer1_ && (!extra_ || extra_->more.empty())) {
        observer1_ = &observer;
    } else {
        Extra().more.push_back(&observer);
    }
    if (observer.trackSubjects_) observer.subjects_.push_back(this);
}

void Object::DetachObserver(Observer& observer) {
    if (observer.trackSubjects_) EraseSubject(observer.subjects_, this);
    if (observer1_ == &observer) {
        // Keep the order of the others: the next one moves into the first place.
        observer1_ = nullptr;
        if (extra_ && !extra_->more.empty()) {
            observer1_ = extra_->more.front();
            extra_->more.erase(extra_->more.begin());
        }
        return;
    }
    if (!extra_) return;
    auto& v = extra_->more;
    auto it = std::find(v.begin(), v.end(), &observer);
    if (it != v.end()) v.erase(it);
}

bool Object::HasObserver(const Observer& observer) const {
    if (observer1_ == &observer) return true;
    if (!extra_) return false;
    const auto& v = extra_->more;
    return std::find(v.begin(), v.end(), &observer) != v.end();
}

std::size_t Object::ObserverCount() const {
    return (observer1_ ? 1 : 0) + (extra_ ? extra_->more.size() : 0);
}

void Object::BeginUpdate() { ++Extra().updateCount; }

void Object::EndUpdate() {
    if (!extra_ || extra_->updateCount == 0) return;
    if (--extra_->updateCount > 0) return;
    if (extra_->changedInUpdate) {
        extra_->changedInUpdate = false;
        Notify(Notification{noChanged, this});
    }
}

bool Object::InUpdate() const { return extra_ && extra_->updateCount > 0; }

void Object::NotifyChanged() {
    if (extra_ && extra_->updateCount > 0) {
        extra_->changedInUpdate = true;
        return;
    }
    Notify(Notification{noChanged, this});
}

void Object::Notify(const Notification& notification) {
    if (!observer1_) return;
    if (!extra_ || extra_->more.empty()) {
        observer1_->ObjectNotify(notification);
        return;
    }
    // Observers may detach themselves (or others) while being told.
    std::vector<Observer*> observers;
    ForEachObserver([&](Observer* o) { observers.push_back(o); });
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
void Walk(Object& o, Visitor& visitor, std::unordered_set<const Object*>& seen) {
    if (!seen.insert(&o).second) return;
    if (visitor.AcceptVisitor(o)) visitor.Execute(o);
    // Children are collected after the visit, so objects a visitor adds
    // (a read filling a list) are walked too.
    std::vector<Object*> children;
    o.ForEachOwned([&](Object& c) { children.push_back(&c); });
    for (Object* c : children) Walk(*c, visitor, seen);
}
}  // namespace

void Object::Iterate(Visitor& visitor) {
    std::unordered_set<const Object*> seen;
    Walk(*this, visitor, seen);
}

}  // namespace opf
