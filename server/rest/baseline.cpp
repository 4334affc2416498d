/*
 * Keeps one update-visitor factory per mapped class and uses it to store a baseline of an object's
 * written record just before its first change. RegisterRecordWriter fills a table by class name.
 * WriterOf resolves a class by walking up its parents and caches the answer per class, so each
 * registration clears that cache. The change hook calls TakeBaseline, which writes the record
 * through WrittenRecord and keeps it in the process-wide TBaselines; TBaselines observes each
 * object it holds, so a freed object's entry is dropped.
 */
#include "server/rest/baseline.h"

#include <utility>
#include <vector>

#include "opf/classinfo.h"
#include "opf/log.h"
#include "opf/object.h"
#include "server/rest/restupdate.h"
#include "server/web/jsonutil.h"

namespace server {

namespace {

struct Writers {
    std::unordered_map<std::string, TWriterFactory> byName;
    // Per class met, its writer or none (found by walking the class's parents).
    std::unordered_map<const opf::ClassInfo*, TWriterFactory> byClass;
};

Writers& TheWriters() {
    static Writers writers;
    return writers;
}

// A cached nullptr counts as known, so a class found to have no writer is not walked again until
// the next registration. Example: with a writer registered only for base B, class D derived from B
// finds nothing under its own name, takes B's factory on the next step, and caches it.
TWriterFactory WriterOf(const opf::ClassInfo& info) {
    Writers& writers = TheWriters();
    if (const auto known = writers.byClass.find(&info); known != writers.byClass.end())
        return known->second;
    TWriterFactory factory = nullptr;
    for (const opf::ClassInfo* c = &info; c && !factory; c = c->Parent()) {
        const auto named = writers.byName.find(c->Name());
        if (named != writers.byName.end()) factory = named->second;
    }
    writers.byClass.emplace(&info, factory);
    return factory;
}

void TakeBaseline(opf::Object& object) {
    // A class without a writer gets no baseline and is not observed. A record that cannot be
    // written yet also leaves no baseline, so Find later answers nullptr.
    if (!WriterOf(object.GetClassInfo())) return;
    std::optional<Json> record = WrittenRecord(object);
    if (record) GBaselines().Set(object, std::move(*record));
}

}  // namespace

void RegisterRecordWriter(const std::string& className, TWriterFactory factory) {
    Writers& writers = TheWriters();
    writers.byName[className] = factory;
    writers.byClass.clear();
}

std::unique_ptr<TRESTVisitorUpdate> MakeRecordWriter(const opf::Object& object) {
    const TWriterFactory factory = WriterOf(object.GetClassInfo());
    return factory ? factory() : nullptr;
}

std::optional<Json> WrittenRecord(opf::Object& object) {
    std::unique_ptr<TRESTVisitorUpdate> writer = MakeRecordWriter(object);
    if (!writer) return std::nullopt;
    try {
        return writer->WrittenAsPut(object);
    } catch (const std::exception& e) {
        // Not writable yet (a reference still missing): nothing to compare
        // with later, so the program's own copy is sent whole.
        opf::LogDebug("No written form of " + object.ClassName() + " " + object.OID() + ": " +
                      e.what());
        return std::nullopt;
    }
}

TBaselines::TBaselines() : opf::Observer(false) {}

const Json* TBaselines::Find(const opf::Object& object) const {
    const auto it = records_.find(&object);
    return it == records_.end() ? nullptr : &it->second;
}

void TBaselines::Set(opf::Object& object, Json record) {
    // insert_or_assign replaces an earlier baseline, and only a first entry attaches the observer,
    // so each object is attached once.
    const auto [it, added] = records_.insert_or_assign(&object, std::move(record));
    (void)it;
    if (added) object.AttachObserver(*this);
}

void TBaselines::Forget(opf::Object& object) {
    if (records_.erase(&object) > 0) object.DetachObserver(*this);
}

void TBaselines::Prune() {
    // The objects are gathered first because Forget erases from records_, which would invalidate
    // the loop's iterator.
    std::vector<opf::Object*> clean;
    for (const auto& [object, record] : records_)
        if (!object->SelfDirty()) clean.push_back(const_cast<opf::Object*>(object));
    for (opf::Object* object : clean) Forget(*object);
}

void TBaselines::ObjectNotify(const opf::Notification& notification) {
    if (notification.operation == opf::noFree) records_.erase(notification.subject);
}

TBaselines& GBaselines() {
    // Never freed: objects freed while the program ends still tell it.
    static auto* baselines = new TBaselines();
    return *baselines;
}

void InstallBaselineHook() { opf::SetChangeHook(&TakeBaseline); }

}  // namespace server
