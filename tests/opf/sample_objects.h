/*
 * Test model classes built on the opf framework: a pupil with one field of each property kind, a
 * typed list of pupils, a book, and an observer that records notifications. Each class's
 * StaticClassInfo registers a published name and a parent class info. Pupil's builder also
 * registers getter and setter pairs, plus a read-only Caption, so the framework can reach fields
 * by name. Setters call MarkDirty so that changes are seen, and Recorder keeps every notification
 * so tests can count them by operation.
 */
#pragma once

#include <string>
#include <vector>

#include "opf/objectlist.h"

// Small classes shaped like the grade-book model, for the framework tests.
namespace opf_test {

enum class Colour { Red, Green, Blue };

class Pupil : public opf::Object {
    OPF_CLASS(Pupil)
public:
    const std::string& Naam() const { return naam_; }
    void SetNaam(const std::string& v) {
        // The name and number setters return early on an unchanged value, so assigning the same
        // value does not mark the object dirty; the setters below mark it dirty on every call.
        if (v == naam_) return;
        naam_ = v;
        MarkDirty();
    }
    int Nummer() const { return nummer_; }
    void SetNummer(int v) {
        if (v == nummer_) return;
        nummer_ = v;
        MarkDirty();
    }
    opf::Fixed Max() const { return max_; }
    void SetMax(opf::Fixed v) {
        max_ = v;
        MarkDirty();
    }
    opf::DateTime Geboren() const { return geboren_; }
    void SetGeboren(opf::DateTime v) {
        geboren_ = v;
        MarkDirty();
    }
    bool Actief() const { return actief_; }
    void SetActief(bool v) {
        actief_ = v;
        MarkDirty();
    }
    Colour Kleur() const { return kleur_; }
    void SetKleur(Colour v) {
        kleur_ = v;
        MarkDirty();
    }
    Pupil* Buddy() const { return buddy_; }
    void SetBuddy(Pupil* v) {
        // Only the pointer is stored; nothing here follows or checks the pupil it points to.
        buddy_ = v;
        MarkDirty();
    }
    // Example: name "Jan" with number 5 gives "Jan (5)". It is registered below without a setter.
    std::string Caption() const { return naam_ + " (" + std::to_string(nummer_) + ")"; }

    // The base class adds its errors first, then one is added for an empty name. The result is
    // true only when the whole list is empty, so errors already in it before the call also make it
    // false.
    bool IsValid(opf::ErrorList& errors) const override {
        Object::IsValid(errors);
        if (naam_.empty()) errors.Add("Naam", "Naam mag niet leeg zijn");
        return errors.Empty();
    }

private:
    std::string naam_;
    int nummer_ = 0;
    opf::Fixed max_;
    opf::DateTime geboren_;
    bool actief_ = false;
    Colour kleur_ = Colour::Red;
    Pupil* buddy_ = nullptr;
};

class PupilList : public opf::TypedList<Pupil> {
    OPF_CLASS(PupilList)
public:
    using TypedList::TypedList;
};

/// Owns a list of pupils and a view on some of them.
class Book : public opf::Object {
    OPF_CLASS(Book)
public:
    Book() : view_(false) {}
    PupilList& Pupils() { return pupils_; }
    PupilList& Favourites() { return view_; }
    // Only pupils_ is handed to fn, so view_ is not reported as an owned child.
    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override { fn(pupils_); }

private:
    PupilList pupils_;
    PupilList view_;
};

// The info is built once, on the first call. Kleur goes through Enum with its three names in the
// order of the Colour values.
inline const opf::ClassInfo& Pupil::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<Pupil>("TPupil", &opf::Object::StaticClassInfo())
            .Prop("Naam", &Pupil::Naam, &Pupil::SetNaam)
            .Prop("Nummer", &Pupil::Nummer, &Pupil::SetNummer)
            .Prop("Max", &Pupil::Max, &Pupil::SetMax)
            .Prop("Geboren", &Pupil::Geboren, &Pupil::SetGeboren)
            .Prop("Actief", &Pupil::Actief, &Pupil::SetActief)
            .Enum("Kleur", &Pupil::Kleur, &Pupil::SetKleur, {"Red", "Green", "Blue"})
            .Prop("Buddy", &Pupil::Buddy, &Pupil::SetBuddy)
            .Prop("Caption", &Pupil::Caption)
            .Build();
    return info;
}

inline const opf::ClassInfo& PupilList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<PupilList>("TPupilList", &opf::ObjectList::StaticClassInfo())
            .Build();
    return info;
}

inline const opf::ClassInfo& Book::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<Book>("TBook", &opf::Object::StaticClassInfo()).Build();
    return info;
}

/// Records every notification it gets.
class Recorder : public opf::Observer {
public:
    void ObjectNotify(const opf::Notification& n) override { events.push_back(n); }
    // Adds each comparison's bool as 0 or 1 to count the events whose operation equals op.
    int Count(opf::NotifyOperation op) const {
        int c = 0;
        for (const auto& e : events) c += e.operation == op;
        return c;
    }
    std::vector<opf::Notification> events;
};

}  // namespace opf_test
