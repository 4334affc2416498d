#pragma once

// The pupil rows of the grade sheet: one display row per membership of a
// group, sorted by name or by class and number.

#include <string>
#include <vector>

#include "model/baseopf.h"
#include "model/configuratie.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "opf/objectlist.h"
#include "opf/observer.h"

namespace gradesheet {

/// One membership as the grade sheet shows it. Every text is empty when the
/// row has no membership or the membership has no pupil.
///
/// The row observes its membership and the membership's pupil (also a pupil
/// set later); any change of either makes the row notify its own observers
/// (`noChanged`). A membership or pupil that is freed is dropped, so the row
/// never points at a freed object. Never saved.
class TDisplayLid : public model::TBaseObject {
    OPF_CLASS(TDisplayLid)
public:
    explicit TDisplayLid(model::TLid* lid = nullptr);
    ~TDisplayLid() override;

    model::TLid* Lid() const { return lid_; }
    /// The membership's pupil, or nullptr.
    model::TLeerling* Leerling() const;
    /// Forgets the membership (and stops observing it) without any further step.
    void ClearLid();

    /// The texts by index: 0 LBID, 1 Van, 2 Tot, 3 Verbergen, 4 Tonen,
    /// 5 Voornaam, 6 Naam, 7 Geboortedatum, 8 Geslacht, 9 Klasnummer,
    /// 10 KlasCode, 11 KlasID. Empty for another index.
    std::string GetText(int index) const;
    std::string LBID() const { return GetText(0); }
    std::string Van() const { return GetText(1); }
    std::string Tot() const { return GetText(2); }
    std::string Verbergen() const { return GetText(3); }
    std::string Tonen() const { return GetText(4); }
    std::string Voornaam() const { return GetText(5); }
    std::string Naam() const { return GetText(6); }
    std::string Geboortedatum() const { return GetText(7); }
    std::string Geslacht() const { return GetText(8); }
    std::string Klasnummer() const { return GetText(9); }
    std::string KlasCode() const { return GetText(10); }
    std::string KlasID() const { return GetText(11); }

private:
    class Watcher;
    void Watch(model::TLeerling* leerling);
    void Dropped(const opf::Object* subject);

    model::TLid* lid_ = nullptr;
    model::TLeerling* leerling_ = nullptr;
    // The two as plain objects, to recognise them while they are freed.
    const opf::Object* lidSubject_ = nullptr;
    const opf::Object* leerlingSubject_ = nullptr;
    std::unique_ptr<Watcher> watcher_;
};

/// The pupil rows of a grade sheet; owns its rows.
class TDisplayLidList : public opf::TypedList<TDisplayLid, model::TBaseObjectList> {
    OPF_CLASS(TDisplayLidList)
public:
    TDisplayLidList() : TypedList(true) {}
};

/// One entry of SortLeden: the sort key and the membership.
struct TSortedLid {
    std::string key;
    model::TLid* lid = nullptr;
};

/// The memberships that are not hidden (`Verbergen`), sorted by key without
/// regard to case (equal keys keep their order). Key for lsNaam: surname and
/// first name through MakeSortKey; for lsNummer: the class followed by the
/// class number in three digits ("1A002" before "1A010").
std::vector<TSortedLid> SortLeden(const model::TLidList& leden, model::TLeerlingSort sort);
/// As above with the current grade book's order (lsNaam when none is open).
std::vector<TSortedLid> SortLeden(const model::TLidList& leden);

/// Empties `rows` and fills it with one row per entry of SortLeden (current
/// grade book's order), in one bulk load: observers get one reset pair.
/// Answers the number of rows.
int FillDisplayLeden(const model::TLidList& leden, TDisplayLidList& rows);
/// Appends a row for the membership and answers it.
TDisplayLid* AddDisplayLid(TDisplayLidList& rows, model::TLid* lid);
/// Deletes, searching from the end, the first row whose membership has the
/// OID of `object`; nothing when none matches.
void RemoveDisplayLid(TDisplayLidList& rows, const opf::Object& object);

}  // namespace gradesheet
