#pragma once
// What a record was when this program last had the website's copy of it,
// kept only for the records the program changed since: so that a save can
// tell the members the program changed from the members another computer
// changed meanwhile, and send the website's newest copy with only the
// program's own changes on top.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "opf/observer.h"
#include "server/web/jsonfwd.h"

namespace opf {
class ClassInfo;
class Object;
}  // namespace opf

namespace server {

class TRESTVisitorUpdate;

/// Makes the update visitor of a mapped class (the one whose ObjectToJSON
/// writes the class's records).
using TWriterFactory = std::unique_ptr<TRESTVisitorUpdate> (*)();

/// Registers the writer of a class and the classes derived from it. Each
/// mapping module registers its classes; calling it again replaces.
void RegisterRecordWriter(const std::string& className, TWriterFactory factory);

/// The writer of the object's class, or nullptr when it has none.
std::unique_ptr<TRESTVisitorUpdate> MakeRecordWriter(const opf::Object& object);

/// The record as the object's update visitor writes it now (as a PUT), or
/// nullopt when its class has no writer or the writer cannot write it yet
/// (a column without subject, a mark without pupil).
std::optional<Json> WrittenRecord(opf::Object& object);

/// The baselines of the records the program changed: the written form of
/// each, taken when a clean object is first changed (the change hook of
/// opf::Object::BeforeChange). An object that is freed is forgotten.
/// Main thread only.
class TBaselines final : public opf::Observer {
public:
    TBaselines();

    /// The record as it was before the program's first change since it was
    /// last clean; nullptr when none was taken (the object was new, or was
    /// changed where no change is told).
    const Json* Find(const opf::Object& object) const;
    /// Keeps `record` as the object's baseline (replacing one kept before).
    void Set(opf::Object& object, Json record);
    void Forget(opf::Object& object);
    /// Forgets the baselines of the objects that hold no change any more.
    void Prune();

    void ObjectNotify(const opf::Notification& notification) override;

private:
    std::unordered_map<const opf::Object*, Json> records_;
};

/// The process-wide baselines.
TBaselines& GBaselines();

/// Makes opf::Object::BeforeChange keep the baseline of every clean object
/// of a class with a writer. Calling it again is harmless.
void InstallBaselineHook();

}  // namespace server
