/*
 * Turns objects that a read found gone into names the teacher reads, and removes them from the
 * grade book's lists. LetGoGone sorts the objects by type and names groups, subjects, columns,
 * sources and memberships while all of them still exist. It then logs every object and removes
 * them with the dependents first. The Drop helpers gather marks into one set and take them out of
 * the group views and the book's mark list, walking each list once, before they remove the
 * columns, subjects or groups above those marks. TGoneRecords collects the names, and Message
 * builds the text from them.
 */
#include "model/gonerecords.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/log.h"
#include "opf/object.h"

namespace model {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A null group gives the generic words instead of being dereferenced.
std::string GroepText(const TGroep* groep) {
    return groep ? "groep " + Quoted(groep->Omschrijving()) : std::string("een groep");
}

std::string KolomText(const TBaseToets& toets) {
    return toets.Code() + " " + Quoted(toets.Omschrijving());
}

/// The source's owner as the teacher knows it.
std::string OwnerText(const TBron& bron) {
    // Tried in this order: group, subject, column; any other owner, null included, is named as the
    // grade book itself.
    const opf::Object* owner = bron.Owner();
    if (const auto* groep = dynamic_cast<const TGroep*>(owner)) return GroepText(groep);
    if (const auto* vak = dynamic_cast<const TVak*>(owner))
        return "puntenblad " + Quoted(vak->Naam());
    if (const auto* toets = dynamic_cast<const TBaseToets*>(owner)) return "kolom " + toets->Code();
    return "het scorelonje";
}

std::string LidText(const TLid& lid) {
    const TLeerling* leerling = lid.Leerling();
    // A membership without a pupil gets empty quotes where the name would be.
    return "leerling " + Quoted(leerling ? leerling->Voornaam() + " " + leerling->Naam() : "") +
           " in " + GroepText(lid.Groep());
}

/// The list that owns the source, or nullptr.
TBronList* OwningList(TBron& bron) {
    opf::Object* owner = bron.Owner();
    std::vector<TBronList*> lists;
    if (auto* groep = dynamic_cast<TGroep*>(owner)) lists.push_back(&groep->Bronnen());
    if (auto* vak = dynamic_cast<TVak*>(owner)) lists.push_back(&vak->Bronnen());
    if (auto* toets = dynamic_cast<TBerekenToets*>(owner)) {
        lists.push_back(&toets->PeriodeBronnen());
        lists.push_back(&toets->VakOnderdeelBronnen());
    }
    // Only a list that owns its items and holds this source qualifies; for a TBerekenToets the
    // period list is tried before the subject-part list. nullptr sends the caller to the book's
    // own source list.
    for (TBronList* list : lists)
        if (list->OwnsObjects() && list->Contains(&bron)) return list;
    return nullptr;
}

/// Frees the marks: each leaves its group's view and the grade book's list
/// (one walk of each list, not a search per mark).
void DropPunten(TScorelon& scorelon, const std::unordered_set<TBasePunt*>& punten) {
    // An empty set returns before any list is walked or bracketed.
    if (punten.empty()) return;
    // Views go into a set so that each group's mark list is walked once, even when many marks
    // share it; a mark without a column or a group only leaves the book's list.
    std::unordered_set<TBasePuntList*> views;
    for (TBasePunt* punt : punten)
        if (punt->Toets() && punt->Toets()->Groep())
            views.insert(&punt->Toets()->Groep()->Punten());
    for (TBasePuntList* view : views)
        for (int i = view->Count() - 1; i >= 0; --i)
            if (punten.count(view->Items(i)) > 0) view->Delete(i);
    TGlobalPuntList& all = scorelon.Punten();
    // The bracket spans all deletions from the book's list below.
    opf::UpdateBracket bracket(all);
    for (int i = all.Count() - 1; i >= 0; --i)
        if (punten.count(all.Items(i)) > 0) all.Delete(i);
}

void DropToetsen(TScorelon& scorelon, const std::vector<TBaseToets*>& toetsen) {
    // The marks of every column are collected and dropped before any column leaves its group.
    std::unordered_set<TBasePunt*> punten;
    for (TBaseToets* toets : toetsen)
        TBasePunt::ForEachOfToets(*toets, [&punten](TBasePunt& punt) { punten.insert(&punt); });
    DropPunten(scorelon, punten);
    for (TBaseToets* toets : toetsen) {
        toets->SetObjectState(opf::posDeleted);
        // A column without a group is only made posDeleted.
        if (TGroep* groep = toets->Groep()) groep->Toetsen().Remove(toets);
    }
}

void DropVak(TScorelon& scorelon, TVak& vak) {
    TGroep* groep = vak.Groep();
    // A subject without a group leaves nothing removed.
    if (!groep) return;
    std::vector<TBaseToets*> toetsen;
    // Only the group's columns that point at this subject go with it.
    for (TBaseToets* toets : groep->Toetsen())
        if (toets->Vak() == &vak) toetsen.push_back(toets);
    DropToetsen(scorelon, toetsen);
    groep->Vakken().Remove(&vak);
}

void DropGroep(TScorelon& scorelon, TGroep& groep) {
    std::unordered_set<TBasePunt*> punten;
    // The group's mark view and the marks found through each column share one set, so a mark
    // reached both ways is dropped once.
    for (TBasePunt* punt : groep.Punten()) punten.insert(punt);
    for (TBaseToets* toets : groep.Toetsen())
        TBasePunt::ForEachOfToets(*toets, [&punten](TBasePunt& punt) { punten.insert(&punt); });
    DropPunten(scorelon, punten);
    std::vector<TLid*> leden;
    // The memberships are copied out first, so the loop below does not walk Leden while
    // memberships are being removed.
    for (TLid* lid : groep.Leden()) leden.push_back(lid);
    for (TLid* lid : leden) scorelon.Leden().Remove(lid);
    // Every window that shows the group watches the book's group list.
    scorelon.Groepen().Remove(&groep);
}

}  // namespace

std::string TGoneRecords::Message() const {
    // Example: records Toets `T1 "Toets 1"` and Groep `groep "5A"` give the general heading, then
    // `- kolom T1 "Toets 1"` and `- groep "5A"`. With columns alone, the count chooses the
    // singular or plural text and each line is the bare name.
    if (records_.empty()) return {};
    bool onlyToetsen = true;
    for (const Record& record : records_) onlyToetsen = onlyToetsen && record.kind == Kind::Toets;
    std::string text;
    if (onlyToetsen) {
        text = records_.size() == 1
                   ? "Deze kolom staat niet meer op de website: ze werd op een andere computer "
                     "verwijderd en verdwijnt van het puntenblad."
                   : "Deze kolommen staan niet meer op de website: ze werden op een andere "
                     "computer verwijderd en verdwijnen van het puntenblad.";
        for (const Record& record : records_) text += "\n" + record.name;
        return text;
    }
    text = "Deze gegevens werden elders verwijderd en staan niet meer op de website:";
    for (const Record& record : records_)
        text += "\n- " + (record.kind == Kind::Toets ? "kolom " + record.name : record.name);
    return text;
}

void LetGoGone(TScorelon& scorelon, const std::vector<opf::Object*>& gone, TGoneRecords& told) {
    std::unordered_set<TBasePunt*> punten;
    std::vector<TBron*> bronnen;
    std::vector<TLid*> leden;
    std::vector<TBaseToets*> toetsen;
    std::vector<TVak*> vakken;
    std::vector<TGroep*> groepen;
    // An object of none of these types is logged below but is neither named nor dropped.
    for (opf::Object* object : gone) {
        if (auto* punt = dynamic_cast<TBasePunt*>(object)) {
            // Typed here and not saved yet: the later save makes it again.
            if (punt->ObjectState() == opf::posUpdate)
                punt->SetObjectState(opf::posCreate);
            else
                punten.insert(punt);
        } else if (auto* bron = dynamic_cast<TBron*>(object)) {
            bronnen.push_back(bron);
        } else if (auto* lid = dynamic_cast<TLid*>(object)) {
            leden.push_back(lid);
        } else if (auto* toets = dynamic_cast<TBaseToets*>(object)) {
            toetsen.push_back(toets);
        } else if (auto* vak = dynamic_cast<TVak*>(object)) {
            vakken.push_back(vak);
        } else if (auto* groep = dynamic_cast<TGroep*>(object)) {
            groepen.push_back(groep);
        }
    }
    // Named while every one of them still stands, the larger records first.
    for (TGroep* groep : groepen) told.Add(TGoneRecords::Kind::Groep, GroepText(groep));
    for (TVak* vak : vakken)
        told.Add(TGoneRecords::Kind::Vak,
                 "puntenblad " + Quoted(vak->Naam()) + " van " + GroepText(vak->Groep()));
    for (TBaseToets* toets : toetsen) told.Add(TGoneRecords::Kind::Toets, KolomText(*toets));
    for (TBron* bron : bronnen)
        told.Add(TGoneRecords::Kind::Bron,
                 "bron " + Quoted(bron->Omschrijving()) + " van " + OwnerText(*bron));
    for (TLid* lid : leden) told.Add(TGoneRecords::Kind::Lid, LidText(*lid));
    // Every object in `gone` is logged, marks included.
    for (opf::Object* object : gone)
        opf::LogWarning(object->ClassName() + " " + object->OID() +
                        " is no longer on the website and is let go");

    // What depends on a record goes before the record, so that nothing is
    // freed twice: marks, sources, memberships, columns, subjects, groups.
    DropPunten(scorelon, punten);
    // A source leaves the list that owns it, or otherwise the book's own source list.
    for (TBron* bron : bronnen) {
        if (TBronList* list = OwningList(*bron))
            list->Remove(bron);
        else
            scorelon.Bronnen().Remove(bron);
    }
    for (TLid* lid : leden) scorelon.Leden().Remove(lid);
    DropToetsen(scorelon, toetsen);
    // Columns dropped above have already left their group's Toetsen, so DropVak and DropGroep find
    // only the columns that remain, and none is dropped twice.
    for (TVak* vak : vakken) DropVak(scorelon, *vak);
    for (TGroep* groep : groepen) DropGroep(scorelon, *groep);
}

void LetGoToets(TScorelon& scorelon, TBaseToets& toets, TGoneRecords& told) {
    // Named first, because dropping frees the column.
    told.Add(TGoneRecords::Kind::Toets, KolomText(toets));
    DropToetsen(scorelon, {&toets});
}

}  // namespace model
