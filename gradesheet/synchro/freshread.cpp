#include "gradesheet/synchro/freshread.h"

#include <utility>

#include "model/baseopf.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "opf/classinfo.h"
#include "opf/object.h"
#include "opf/value.h"

namespace gradesheet {

namespace {

/// An object as it stood before the read: its state and, when it carries a
/// change of its own, the values of its settable properties.
struct Before {
    opf::Object* object;
    opf::TPerObjectState state;
    std::vector<std::pair<const opf::PropertyInfo*, opf::Value>> values;
};

Before Remember(opf::Object& object) {
    Before before{&object, object.ObjectState(), {}};
    if (!object.SelfDirty()) return before;
    for (const opf::PropertyInfo* p : object.GetClassInfo().Properties())
        if (!p->readOnly && p->set) before.values.emplace_back(p, p->get(object));
    return before;
}

void PutBack(const Before& before) {
    for (const auto& [property, value] : before.values)
        if (property->get(*before.object) != value) property->set(*before.object, value);
    before.object->SetObjectState(before.state);
}

/// Whether the object came from the website and is to be found there again.
bool FromWebsite(const opf::Object& object) {
    const opf::TPerObjectState state = object.ObjectState();
    return state == opf::posClean || state == opf::posUpdate || state == opf::posDelete;
}

template <class List>
std::vector<opf::Object*> Held(const List& list) {
    std::vector<opf::Object*> held;
    for (opf::Object* object : list)
        if (FromWebsite(*object)) held.push_back(object);
    return held;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string GroepText(const model::TGroep* groep) {
    return groep ? "groep " + Quoted(groep->Omschrijving()) : std::string("een groep");
}

const char* const kKept = " (de wijzigingen die nog niet bewaard zijn, blijven behouden)";

/// Whether letting the group go would lose work the website has not taken.
bool HoldsUnsavedWork(const model::TGroep& groep) {
    if (groep.Dirty()) return true;
    for (const model::TLid* lid : groep.Leden())
        if (lid->SelfDirty()) return true;
    for (const model::TBasePunt* punt : groep.Punten())
        if (punt->SelfDirty()) return true;
    return false;
}

/// Frees the group with the memberships and marks the book holds of it (the
/// website holds none of them any more). Every window that shows the group
/// watches the book's group list and lets it go.
void LetGo(model::TScorelon& book, model::TGroep& groep) {
    std::vector<opf::Object*> held;
    for (model::TBasePunt* punt : groep.Punten()) held.push_back(punt);
    for (opf::Object* punt : held) book.Punten().Remove(punt);
    held.clear();
    for (model::TLid* lid : groep.Leden()) held.push_back(lid);
    for (opf::Object* lid : held) book.Leden().Remove(lid);
    book.Groepen().Remove(&groep);
}

}  // namespace

std::vector<opf::Object*> ReadAfresh(model::TBaseObjectList& list,
                                     const std::vector<opf::Object*>& held) {
    std::vector<Before> before;
    before.reserve(held.size());
    for (opf::Object* object : held) before.push_back(Remember(*object));
    const opf::TPerObjectState listState = list.ObjectState();
    // Known by key only until the read finds them: the read makes what it
    // finds clean, so what stays known by key only is gone from the website.
    for (const Before& b : before) b.object->SetObjectState(opf::posPK);
    list.SetObjectState(opf::posEmpty);
    try {
        list.Read();
    } catch (...) {
        for (const Before& b : before) PutBack(b);
        list.SetObjectState(listState);
        throw;
    }
    std::vector<opf::Object*> gone;
    for (const Before& b : before) {
        const bool found = b.object->ObjectState() != opf::posPK;
        if (!found) gone.push_back(b.object);
        if (!found || b.state != opf::posClean) PutBack(b);
    }
    return gone;
}

std::vector<opf::Object*> ReadAfresh(model::TBaseObjectList& list) {
    return ReadAfresh(list, Held(list));
}

void ReadGroepenAfresh(model::TScorelon& book, std::vector<std::string>& lines) {
    // Only a book on the website is shared with other computers.
    if (!model::RemoteMode()) return;
    for (opf::Object* object : ReadAfresh(book.Groepen(), Held(book.Groepen()))) {
        auto& groep = static_cast<model::TGroep&>(*object);
        if (HoldsUnsavedWork(groep)) {
            lines.push_back(GroepText(&groep) + kKept);
        } else {
            lines.push_back(GroepText(&groep));
            LetGo(book, groep);
        }
    }
    for (model::TGroep* groep : book.Groepen()) {
        // A group never saved has no sources on the website to read.
        if (!FromWebsite(*groep)) continue;
        model::TBronList& bronnen = groep->Bronnen();
        for (opf::Object* object : ReadAfresh(bronnen, Held(bronnen))) {
            auto& bron = static_cast<model::TBron&>(*object);
            std::string line = "bron " + Quoted(bron.Omschrijving()) + " van " + GroepText(groep);
            if (bron.SelfDirty()) {
                lines.push_back(line + kKept);
            } else {
                lines.push_back(std::move(line));
                bronnen.Remove(&bron);
            }
        }
    }
}

void ReadLedenAfresh(model::TScorelon& book, std::vector<std::string>& lines) {
    if (!model::RemoteMode()) return;
    // The pupils first: a membership names its pupil, whom the read must know.
    ReadAfresh(book.Leerlingen(), Held(book.Leerlingen()));
    for (opf::Object* object : ReadAfresh(book.Leden(), Held(book.Leden()))) {
        auto& lid = static_cast<model::TLid&>(*object);
        const model::TLeerling* leerling = lid.Leerling();
        std::string line = "leerling " +
                           Quoted(leerling ? leerling->Voornaam() + " " + leerling->Naam() : "") +
                           " in " + GroepText(lid.Groep());
        if (lid.SelfDirty()) {
            lines.push_back(line + kKept);
        } else {
            lines.push_back(std::move(line));
            book.Leden().Remove(&lid);
        }
    }
}

std::string GoneMessage(const std::vector<std::string>& lines) {
    if (lines.empty()) return {};
    std::string text = "Deze gegevens werden elders verwijderd en staan niet meer op de website:";
    for (const std::string& line : lines) text += "\n- " + line;
    return text;
}

}  // namespace gradesheet
