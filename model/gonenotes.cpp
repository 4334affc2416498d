/*
 * Keeps one process-wide list of objects found gone, without duplicates and in the order they were
 * first noted. Each noted object is watched, so that freeing it removes its pointer before anyone
 * takes it. NoteGone logs the object, makes it posDeleted and notes it. AnyGone and TakeGone() act
 * as if the list were empty while a plain counter shows that any TGoneNotesHeld lives.
 * TakeGone(object) removes one entry whether or not notes are held.
 */
#include "model/gonenotes.h"

#include <algorithm>
#include <utility>

#include "opf/log.h"
#include "opf/object.h"
#include "opf/observer.h"

namespace model {

namespace {

/// The noted objects; watching them, it forgets one that is freed.
class GoneNotes final : public opf::Observer {
public:
    GoneNotes() : opf::Observer(false) {}

    // A second note of the same object is ignored, so each object is watched and listed once and
    // keeps its first place.
    void Note(opf::Object& object) {
        if (std::find(objects_.begin(), objects_.end(), &object) != objects_.end()) return;
        object.AttachObserver(*this);
        objects_.push_back(&object);
    }

    // Detaches from every listed object first, so that a later free of a returned object no longer
    // calls back here; std::exchange hands over the list and leaves it empty.
    std::vector<opf::Object*> Take() {
        for (opf::Object* object : objects_) object->DetachObserver(*this);
        return std::exchange(objects_, {});
    }

    // False when the object was never noted, was taken already or was freed meanwhile.
    bool Take(const opf::Object& object) {
        const auto it = std::find(objects_.begin(), objects_.end(), &object);
        if (it == objects_.end()) return false;
        (*it)->DetachObserver(*this);
        objects_.erase(it);
        return true;
    }

    bool Any() const { return !objects_.empty(); }

    // Only a free matters: dropping the pointer keeps Take from returning a freed object.
    void ObjectNotify(const opf::Notification& notification) override {
        if (notification.operation != opf::noFree) return;
        objects_.erase(std::remove(objects_.begin(), objects_.end(), notification.subject),
                       objects_.end());
    }

private:
    std::vector<opf::Object*> objects_;
};

// Count of living TGoneNotesHeld; nesting raises it above 1, and notes are handed out only at 0.
int notesHeld = 0;

GoneNotes& TheGoneNotes() {
    // Never freed: objects freed while the program ends still tell it.
    static auto* notes = new GoneNotes();
    return *notes;
}

}  // namespace

void NoteGone(opf::Object& object) {
    opf::LogWarning(object.ClassName() + " " + object.OID() +
                    " is no longer on the website: it is not written again");
    object.SetObjectState(opf::posDeleted);
    TheGoneNotes().Note(object);
}

bool AnyGone() { return notesHeld == 0 && TheGoneNotes().Any(); }

std::vector<opf::Object*> TakeGone() {
    if (notesHeld > 0) return {};
    return TheGoneNotes().Take();
}

bool TakeGone(const opf::Object& object) { return TheGoneNotes().Take(object); }

bool GoneNotesHeld() { return notesHeld > 0; }

TGoneNotesHeld::TGoneNotesHeld() { ++notesHeld; }

TGoneNotesHeld::~TGoneNotesHeld() { --notesHeld; }

}  // namespace model
