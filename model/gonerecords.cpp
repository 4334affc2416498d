#include "model/gonerecords.h"

#include <algorithm>
#include <utility>

#include "opf/log.h"
#include "opf/object.h"
#include "opf/observer.h"

namespace model {

namespace {

/// The noted records; watching them, it forgets an object that is freed.
class GoneList final : public opf::Observer {
public:
    GoneList() : opf::Observer(false) {}

    void Note(opf::Object& object, std::string line) {
        const auto same =
            std::find_if(records_.begin(), records_.end(),
                         [&object](const TGoneRecord& r) { return r.object == &object; });
        if (same != records_.end()) return;
        object.AttachObserver(*this);
        records_.push_back({&object, std::move(line)});
    }

    std::vector<TGoneRecord> Take() {
        for (const TGoneRecord& record : records_)
            if (record.object) record.object->DetachObserver(*this);
        return std::exchange(records_, {});
    }

    bool Any() const { return !records_.empty(); }

    bool Take(const opf::Object& object) {
        const auto it =
            std::find_if(records_.begin(), records_.end(),
                         [&object](const TGoneRecord& r) { return r.object == &object; });
        if (it == records_.end()) return false;
        it->object->DetachObserver(*this);
        records_.erase(it);
        return true;
    }

    void ObjectNotify(const opf::Notification& notification) override {
        if (notification.operation != opf::noFree) return;
        for (TGoneRecord& record : records_)
            if (record.object == notification.subject) record.object = nullptr;
    }

private:
    std::vector<TGoneRecord> records_;
};

GoneList& TheGoneList() {
    // Never freed: objects freed while the program ends still tell it.
    static auto* list = new GoneList();
    return *list;
}

}  // namespace

void NoteGone(opf::Object& object, std::string line) {
    opf::LogWarning(object.ClassName() + " " + object.OID() + " is no longer on the website");
    object.SetObjectState(opf::posDeleted);
    TheGoneList().Note(object, std::move(line));
}

bool AnyGone() { return TheGoneList().Any(); }

std::vector<TGoneRecord> TakeGone() { return TheGoneList().Take(); }

bool TakeGone(const opf::Object& object) { return TheGoneList().Take(object); }

std::string GoneMessage(const std::vector<TGoneRecord>& gone) {
    if (gone.empty()) return {};
    std::string text =
        "Deze gegevens werden op een andere computer verwijderd en staan niet meer op de "
        "website; ze worden hier niet meer bewaard:";
    for (const TGoneRecord& record : gone) text += "\n- " + record.line;
    return text;
}

}  // namespace model
