/*
 * Wraps each group membership in a display row that the grade sheet reads by column index or by
 * property name. One Watcher, attached both to the membership and to its pupil, keeps the row
 * current. A change of either reaches the row's own observers, and a free of either clears the
 * row's pointer to it. The free functions filter memberships and sort them by the grade book's
 * configured order, then load them as rows in one bulk update, add rows singly or remove them by
 * OID.
 */
#include "gradesheet/sheet/displaylid.h"

#include <algorithm>
#include <cstdio>

#include "gradesheet/sheet/displayformat.h"
#include "model/scorelon.h"
#include "model/util/wautils.h"

namespace gradesheet {

/// Forwards the membership's and the pupil's notifications to the row.
class TDisplayLid::Watcher : public opf::Observer {
public:
    explicit Watcher(TDisplayLid& row) : row_(row) {}
    void ObjectNotify(const opf::Notification& n) override {
        // A freed subject is only forgotten and no change is forwarded. Dropped tells the
        // membership from the pupil by comparing plain object pointers.
        if (n.operation == opf::noFree) {
            row_.Dropped(n.subject);
        } else if (n.operation == opf::noChanged) {
            // The membership may have got another pupil.
            if (row_.lid_ && row_.lid_->Leerling() != row_.leerling_) {
                // The old pupil is detached and the new one attached before the row notifies, so
                // later pupil changes reach the row.
                row_.Watch(row_.lid_->Leerling());
            }
            row_.NotifyChanged();
        }
    }

private:
    TDisplayLid& row_;
};

const opf::ClassInfo& TDisplayLid::StaticClassInfo() {
    // Built once, on first call. It chains to TBaseObject's class info and maps each published
    // name to the getter for that column, so the names follow GetText's indices.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplayLid>("TDisplayLid", &model::TBaseObject::StaticClassInfo())
            .Prop("LBID", &TDisplayLid::LBID)
            .Prop("Van", &TDisplayLid::Van)
            .Prop("Tot", &TDisplayLid::Tot)
            .Prop("Verbergen", &TDisplayLid::Verbergen)
            .Prop("Tonen", &TDisplayLid::Tonen)
            .Prop("Voornaam", &TDisplayLid::Voornaam)
            .Prop("Naam", &TDisplayLid::Naam)
            .Prop("Geboortedatum", &TDisplayLid::Geboortedatum)
            .Prop("Geslacht", &TDisplayLid::Geslacht)
            .Prop("Klasnummer", &TDisplayLid::Klasnummer)
            .Prop("KlasCode", &TDisplayLid::KlasCode)
            .Prop("KlasID", &TDisplayLid::KlasID)
            .Build();
    return info;
}

const opf::ClassInfo& TDisplayLidList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplayLidList>("TDisplayLidList",
                                                 &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

TDisplayLid::TDisplayLid(model::TLid* lid)
    : lid_(lid), lidSubject_(lid), watcher_(std::make_unique<Watcher>(*this)) {
    if (lid_) {
        lid_->AttachObserver(*watcher_);
        Watch(lid_->Leerling());
    }
}

TDisplayLid::~TDisplayLid() = default;  // the watcher detaches itself

model::TLeerling* TDisplayLid::Leerling() const { return lid_ ? lid_->Leerling() : nullptr; }

void TDisplayLid::ClearLid() {
    // Detaches while lid_ still points at the membership; Watch(nullptr) then detaches the pupil,
    // so the watcher ends up attached to neither.
    if (lid_) lid_->DetachObserver(*watcher_);
    Watch(nullptr);
    lid_ = nullptr;
    lidSubject_ = nullptr;
}

void TDisplayLid::Watch(model::TLeerling* leerling) {
    // Returning early for the pupil already watched keeps the watcher from being attached twice to
    // one pupil. The old pupil is detached before the new one is attached.
    if (leerling_ == leerling) return;
    if (leerling_) leerling_->DetachObserver(*watcher_);
    leerling_ = leerling;
    leerlingSubject_ = leerling;
    if (leerling_) leerling_->AttachObserver(*watcher_);
}

void TDisplayLid::Dropped(const opf::Object* subject) {
    // A freed membership also ends the watch on its pupil, which is detached the normal way. A
    // freed pupil only has its pointers cleared, with no detach.
    if (subject == lidSubject_) {
        Watch(nullptr);
        lid_ = nullptr;
        lidSubject_ = nullptr;
    } else if (subject == leerlingSubject_) {
        leerling_ = nullptr;
        leerlingSubject_ = nullptr;
    }
}

std::string TDisplayLid::GetText(int index) const {
    const model::TLeerling* leerling = Leerling();
    if (!lid_ || !leerling) return {};
    switch (index) {
        // Ids of 0 or less show as empty text, as does class number 0 through IntToDisplayText.
        case 0: return lid_->LB_ID() > 0 ? std::to_string(lid_->LB_ID()) : std::string();
        case 1: return FormatDisplayDate(lid_->Van());
        case 2: return FormatDisplayDate(lid_->Tot());
        case 3: return JaNee(lid_->Verbergen());
        case 4: return JaNee(lid_->Tonen());
        case 5: return leerling->Voornaam();
        case 6: return leerling->Naam();
        case 7: return FormatDisplayDate(leerling->Geboortedatum());
        case 8: return GeslachtText(leerling->Geslacht());
        case 9: return IntToDisplayText(lid_->KlasNummer());
        case 10: return lid_->Klas();
        case 11: return lid_->KL_ID() > 0 ? std::to_string(lid_->KL_ID()) : std::string();
        default: return {};
    }
}

namespace {

std::string Upper(std::string text) {
    for (char& c : text) {
        // Only ASCII a to z are changed; other bytes, such as those of accented letters, stay as
        // they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string SortKey(const model::TLid& lid, model::TLeerlingSort sort) {
    if (sort == model::lsNummer) {
        char number[16];
        // "%.3d" writes at least three digits: class "1A" with number 2 gives "1A002", and numbers
        // from 1000 up get more digits.
        std::snprintf(number, sizeof number, "%.3d", lid.KlasNummer());
        return lid.Klas() + number;
    }
    const model::TLeerling* leerling = lid.Leerling();
    // A membership without a pupil gets the empty key, which sorts before every other key.
    if (!leerling) return {};
    return model::MakeSortKey(Upper(leerling->Naam()) + Upper(leerling->Voornaam()), true);
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        // Compared as unsigned bytes, so bytes above 127 sort after all ASCII characters.
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
}

model::TLeerlingSort CurrentSort() {
    const model::TScorelon* book = model::GetScorelon();
    return book && book->Configuratie() ? book->Configuratie()->LeerlingSort() : model::lsNaam;
}

}  // namespace

std::vector<TSortedLid> SortLeden(const model::TLidList& leden, model::TLeerlingSort sort) {
    std::vector<TSortedLid> sorted;
    sorted.reserve(static_cast<std::size_t>(leden.Count()));
    for (model::TLid* lid : leden) {
        if (lid->Verbergen()) continue;
        sorted.push_back({SortKey(*lid, sort), lid});
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const TSortedLid& a, const TSortedLid& b) {
        return LessIgnoringCase(a.key, b.key);
    });
    return sorted;
}

std::vector<TSortedLid> SortLeden(const model::TLidList& leden) {
    return SortLeden(leden, CurrentSort());
}

int FillDisplayLeden(const model::TLidList& leden, TDisplayLidList& rows) {
    const std::vector<TSortedLid> sorted = SortLeden(leden);
    // Rows are made only after sorting, inside the bracket, so observers see the clear and the
    // refill as one bulk load.
    opf::UpdateBracket bracket(rows);
    opf::BulkLoad bulk(rows);
    rows.Clear();
    for (const TSortedLid& entry : sorted) rows.Add(new TDisplayLid(entry.lid));
    return rows.Count();
}

TDisplayLid* AddDisplayLid(TDisplayLidList& rows, model::TLid* lid) {
    auto* row = new TDisplayLid(lid);
    // Appended at the end, not at its sorted place; the list keeps the row as one of its own.
    rows.Add(row);
    return row;
}

void RemoveDisplayLid(TDisplayLidList& rows, const opf::Object& object) {
    for (int i = rows.Count() - 1; i >= 0; --i) {
        const model::TLid* lid = rows.Items(i)->Lid();
        // Matched by OID, not by pointer, so any object carrying the membership's OID matches, not
        // only the same instance. Rows without a membership are skipped.
        if (lid && lid->OID() == object.OID()) {
            rows.Delete(i);
            return;
        }
    }
}

}  // namespace gradesheet
