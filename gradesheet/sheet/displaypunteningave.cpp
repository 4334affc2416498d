/*
 * Binds one grid row to a pupil's membership, a column and the pupil's mark, exposing the mark's
 * value, absence code and comment as properties and, on each edit, making the mark when missing,
 * recording its prior state, storing the change and adjusting its persistence state. A nested
 * observer forwards a change of the mark as the row's own notification and clears any pointer
 * whose object is freed. The snapshot taken in SetPunt is what RestorePunt returns to; a mark the
 * row made itself has none and is emptied instead. A second class observes a list of these rows
 * and every row in it, recomputing the sum, average and median of the numeric marks whenever the
 * list or a row changes.
 */
#include "gradesheet/sheet/displaypunteningave.h"

#include <algorithm>
#include <optional>

#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/puntlist.h"
#include "model/toets.h"
#include "model/undo/toetsmemento.h"
#include "model/util/decimalseparator.h"

namespace gradesheet {

namespace {

// Answered by PuntAsFloat whenever there is no numeric value to show.
const opf::Fixed kGeenPunt = opf::Fixed(-1);

/// Whether the mark holds something of its own to keep: a calculated mark
/// only when it was entered by hand (its value is otherwise computed).
bool HoldsValue(const model::TBasePunt& punt) {
    // For a calculated mark only the hand-entered flag decides, whatever Value() answers; any
    // other mark holds something when it has a value object.
    if (const auto* berekend = dynamic_cast<const model::TBerekenPunt*>(&punt))
        return berekend->TochIngegeven();
    return punt.Value() != nullptr;
}

// Only calculated marks carry the hand-entered flag; any other mark is left as it is.
void SetTochIngegeven(model::TBasePunt& punt) {
    if (auto* berekend = dynamic_cast<model::TBerekenPunt*>(&punt))
        berekend->SetTochIngegeven(true);
}

/// The value object to store into: a calculated mark entered by hand whose
/// value was cleared has none and computes none, so one is made by the
/// column's value type.
model::TPuntValue& ValueToStore(model::TBasePunt& punt) {
    if (model::TPuntValue* value = punt.GetValue()) return *value;
    // The qualified call skips any override of GetValue and reaches the base version, which the
    // comment above relies on to make the value.
    return *punt.model::TBasePunt::GetValue();
}

}  // namespace

// The row's eyes on the model objects it points at: a change of the mark is
// passed on, a freed object is forgotten.
class TDisplayPuntenIngave::Watch final : public opf::Observer {
public:
    explicit Watch(TDisplayPuntenIngave& row) : row_(row) {}
    void ObjectNotify(const opf::Notification& notification) override {
        // A freed object is cleared from whichever fields hold it; a change counts only when it
        // comes from the mark, so changes of column, membership or pupil are ignored.
        if (notification.operation == opf::noFree) {
            row_.ForgetFreed(notification.subject);
        } else if (notification.operation == opf::noChanged && notification.subject == row_.punt_) {
            row_.NotifyChanged();
        }
    }

private:
    TDisplayPuntenIngave& row_;
};

const opf::ClassInfo& TDisplayPuntenIngave::StaticClassInfo() {
    using Row = TDisplayPuntenIngave;
    // Only the four properties given a setter can be edited through the class info; the others are
    // read-only.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<Row>("TDisplayPuntenIngave", &model::TBaseObject::StaticClassInfo())
            .Prop("LeerlingOmschrijving", &Row::LeerlingOmschrijving)
            .Prop("Klascode", &Row::Klascode)
            .Prop("KlasNr", &Row::KlasNr)
            .Prop("IsEmpty", &Row::IsEmpty)
            .Prop("PuntAsFloat", &Row::PuntAsFloat, &Row::SetPuntAsFloat)
            .Prop("PuntAsString", &Row::PuntAsString, &Row::SetPuntAsString)
            .Prop("Afwezigheid", &Row::Afwezigheid, &Row::SetAfwezigheid)
            .Prop("Opmerking", &Row::Opmerking, &Row::SetOpmerking)
            .Build();
    return info;
}

// The watch must exist before the other constructor's setters run, since each of them attaches it.
TDisplayPuntenIngave::TDisplayPuntenIngave() : watch_(std::make_unique<Watch>(*this)) {}

TDisplayPuntenIngave::TDisplayPuntenIngave(model::TBaseToets* toets, model::TLid* lid,
                                           model::TBasePunt* punt)
    : TDisplayPuntenIngave() {
    SetToets(toets);
    SetLid(lid);
    // The mark comes last: SetPunt takes the snapshot and notifies once column, membership and
    // pupil are set.
    SetPunt(punt);
}

TDisplayPuntenIngave::~TDisplayPuntenIngave() {
    // The watch detaches itself from everything it observes.
    watch_.reset();
}

// Each field is tested on its own, so one object held in several fields is cleared from all of
// them; the snapshot belongs to the freed mark and goes with it.
void TDisplayPuntenIngave::ForgetFreed(opf::Object* object) {
    if (object == punt_) {
        punt_ = nullptr;
        memento_.reset();
    }
    if (object == toets_) toets_ = nullptr;
    if (object == lid_) lid_ = nullptr;
    if (object == leerling_) leerling_ = nullptr;
}

namespace {

template <class T>
void Rewatch(opf::Observer& watch, T*& field, T* value) {
    // The same object again is neither detached nor attached, so it is never watched twice.
    if (field == value) return;
    // The fields hold objects of different classes, so an object is watched
    // for one field only and can be let go at once.
    if (field) field->DetachObserver(watch);
    field = value;
    if (field) field->AttachObserver(watch);
}

}  // namespace

void TDisplayPuntenIngave::SetToets(model::TBaseToets* toets) { Rewatch(*watch_, toets_, toets); }

void TDisplayPuntenIngave::SetLid(model::TLid* lid) {
    Rewatch(*watch_, lid_, lid);
    // A null membership or one without pupil leaves the earlier pupil in place.
    if (lid && lid->Leerling()) SetLeerling(lid->Leerling());
}

void TDisplayPuntenIngave::SetLeerling(model::TLeerling* leerling) {
    Rewatch(*watch_, leerling_, leerling);
}

void TDisplayPuntenIngave::SetPunt(model::TBasePunt* punt) {
    Rewatch(*watch_, punt_, punt);
    // Any earlier snapshot goes even when the new mark is nullptr; the saved states are only read
    // while a snapshot exists.
    memento_.reset();
    if (punt_) {
        memento_ = punt_->CreateMemento();
        savedState_ = punt_->ObjectState();
        // Without a value object the value's state defaults to posClean; RestorePunt applies it
        // only to a value that exists by then.
        savedValueState_ = punt_->Value() ? punt_->Value()->ObjectState() : opf::posClean;
    }
    NotifyChanged();
}

std::string TDisplayPuntenIngave::LeerlingOmschrijving() const {
    if (!leerling_) return {};
    return leerling_->Naam() + " " + leerling_->Voornaam();
}

std::string TDisplayPuntenIngave::Klascode() const { return lid_ ? lid_->Klas() : std::string(); }

std::int32_t TDisplayPuntenIngave::KlasNr() const { return lid_ ? lid_->KlasNummer() : -1; }

// A mark that has lost its column counts as empty too.
bool TDisplayPuntenIngave::IsEmpty() const { return !punt_ || !punt_->Toets() || punt_->IsEmpty(); }

model::TBasePunt& TDisplayPuntenIngave::EnsurePunt() {
    if (punt_) return *punt_;
    model::TScorelon* scorelon = model::GetScorelon();
    // Both checks raise before anything is made, so a failing call leaves the grade book
    // unchanged.
    if (!scorelon) model::RaiseScorelonError("Er is geen scorelon geopend");
    if (!toets_) model::RaiseScorelonError("Kan geen punt aanmaken zonder toets");
    model::TBasePunt* punt = scorelon->Punten().CreatePunt(toets_, true);
    punt->SetLeerling(leerling_);
    // A column without group gets the mark only in the grade book's own marks.
    if (toets_->Groep()) toets_->Groep()->Punten().Add(punt);
    // No snapshot: the row made this mark, so undoing empties it again.
    Rewatch(*watch_, punt_, punt);
    return *punt_;
}

void TDisplayPuntenIngave::Revive() {
    if (!punt_) return;
    // A mark waiting for deletion returns to posUpdate and one in posDeleted to posCreate, so it
    // is written again; other states are kept.
    if (punt_->ObjectState() == opf::posDelete) {
        punt_->SetObjectState(opf::posUpdate);
    } else if (punt_->ObjectState() == opf::posDeleted) {
        punt_->SetObjectState(opf::posCreate);
    }
}

void TDisplayPuntenIngave::DropWhenEmpty() {
    // The mark stays while its absence code, its comment or a value of its own remains.
    if (!punt_ || !punt_->AfwezigheidsCode().empty() || !punt_->Commentaar().empty() ||
        HoldsValue(*punt_))
        return;
    if (punt_->ObjectState() == opf::posCreate || punt_->ObjectState() == opf::posEmpty) {
        // Never saved: nothing to delete on the website.
        punt_->SetObjectState(opf::posEmpty);
    } else if (!punt_->Deleted()) {
        punt_->MarkForDeletion();
    }
}

opf::Fixed TDisplayPuntenIngave::PuntAsFloat() const {
    // An empty row and a mark of another type both answer kGeenPunt.
    if (IsEmpty() || punt_->ValueType() != model::vtNumerical) return kGeenPunt;
    const model::TPuntValue* value = punt_->GetValue();
    return value ? value->GetAsFloat() : kGeenPunt;
}

void TDisplayPuntenIngave::SetPuntAsFloat(opf::Fixed value) {
    // The row's column decides, not the mark; a row without column changes nothing and does not
    // notify.
    if (!toets_ || toets_->ValueType() != model::vtNumerical) return;
    opf::UpdateBracket bracket(*this);
    model::TBasePunt& punt = EnsurePunt();
    // What the mark was before the teacher's change is kept (see
    // opf::Object::BeforeChange) before the value is made or stored.
    punt.BeforeChange();
    // The flag goes on before the value is stored, the same order ClearPunt keeps.
    SetTochIngegeven(punt);
    ValueToStore(punt).SetAsFloat(value);
    punt.MarkDirty();
    // After MarkDirty, so a mark that was waiting for deletion is written as an update instead.
    Revive();
    NotifyChanged();
}

std::string TDisplayPuntenIngave::PuntAsString() const {
    // The same text is answered for an empty row and for a mark of another type.
    if (IsEmpty() || punt_->ValueType() != model::vtCharacter) return "Geen character punt";
    const model::TPuntValue* value = punt_->GetValue();
    return value ? value->GetAsString() : "Geen character punt";
}

void TDisplayPuntenIngave::SetPuntAsString(const std::string& value) {
    // Empty text clears through ClearPunt, which does nothing for a mark that is already empty.
    if (value.empty()) {
        ClearPunt();
        return;
    }
    const model::TValueType type = toets_ ? toets_->ValueType() : model::vtUnknown;
    // Only numbers and texts are typed; other columns get no mark made.
    if (type != model::vtNumerical && type != model::vtCharacter) return;
    // A number is read before anything is made, so a text that is none
    // leaves no mark behind.
    std::optional<opf::Fixed> number;
    if (type == model::vtNumerical) number = model::UserTextToFixed(value);
    opf::UpdateBracket bracket(*this);
    model::TBasePunt& punt = EnsurePunt();
    const bool wasEmpty = punt.IsEmpty();
    model::TPuntValue* current = wasEmpty ? nullptr : punt.GetValue();
    // A value whose text equals the new text is left alone: typing the same text again stores
    // nothing but still notifies.
    if (wasEmpty || !current || current->GetAsString() != value) {
        punt.BeforeChange();
        SetTochIngegeven(punt);
        if (number)
            ValueToStore(punt).SetAsFloat(*number);
        else
            ValueToStore(punt).SetAsString(value);
        punt.MarkDirty();
        Revive();
    }
    NotifyChanged();
}

std::string TDisplayPuntenIngave::Afwezigheid() const {
    return punt_ ? punt_->AfwezigheidsCode() : std::string();
}

void TDisplayPuntenIngave::SetAfwezigheid(const std::string& code) {
    opf::UpdateBracket bracket(*this);
    // Only a non-empty code makes a mark; clearing the code of a row without a mark just notifies.
    if (!code.empty()) {
        EnsurePunt().SetAfwezigheidsCode(code);
        Revive();
    } else if (punt_) {
        punt_->SetAfwezigheidsCode(code);
        // Without its code the mark may hold nothing any more and is then dropped.
        DropWhenEmpty();
    }
    NotifyChanged();
}

std::string TDisplayPuntenIngave::Opmerking() const {
    return punt_ ? punt_->Commentaar() : std::string();
}

void TDisplayPuntenIngave::SetOpmerking(const std::string& text) {
    opf::UpdateBracket bracket(*this);
    // Follows SetAfwezigheid step by step, with the comment in place of the code.
    if (!text.empty()) {
        EnsurePunt().SetCommentaar(text);
        Revive();
    } else if (punt_) {
        punt_->SetCommentaar(text);
        DropWhenEmpty();
    }
    NotifyChanged();
}

void TDisplayPuntenIngave::ClearPunt() {
    // Covers no mark, no column and no value; nothing changes and nobody is notified.
    if (IsEmpty()) return;
    opf::UpdateBracket bracket(*this);
    punt_->BeforeChange();
    punt_->MarkDirty();
    // The flag first: switching it on afterwards would bring a value back.
    SetTochIngegeven(*punt_);
    punt_->ClearValue();
    // For a calculated mark the flag just set keeps HoldsValue true, so the mark is kept; any
    // other mark may be dropped here.
    DropWhenEmpty();
    NotifyChanged();
}

void TDisplayPuntenIngave::RestorePunt() {
    if (!punt_) return;
    opf::UpdateBracket bracket(*this);
    if (memento_) {
        punt_->RestoreMemento(*memento_);
        // The states are set after the memento is applied, so the saved states are what remains.
        punt_->SetObjectState(savedState_);
        if (punt_->Value()) punt_->Value()->SetObjectState(savedValueState_);
    } else {
        // No snapshot means the row made this mark; emptying it and setting posEmpty makes Changed
        // false and lets ReleaseMadePunt give it up.
        if (auto* berekend = dynamic_cast<model::TBerekenPunt*>(punt_))
            berekend->SetTochIngegeven(false);
        punt_->SetAfwezigheidsCode({});
        punt_->SetCommentaar({});
        punt_->ClearValue();
        punt_->SetObjectState(opf::posEmpty);
    }
    NotifyChanged();
}

void TDisplayPuntenIngave::Herbereken() {
    auto* berekend = dynamic_cast<model::TBerekenPunt*>(punt_);
    // Only a calculated mark flagged as entered by hand is computed again; any other row is left
    // untouched and not notified.
    if (!berekend || !berekend->TochIngegeven()) return;
    opf::UpdateBracket bracket(*this);
    berekend->SetTochIngegeven(false);
    berekend->Bereken();
    // Never saved and nothing of its own left: nothing to send. A stored
    // mark is sent, so the website learns it is computed again.
    if (berekend->ObjectState() == opf::posCreate && berekend->AfwezigheidsCode().empty() &&
        berekend->Commentaar().empty())
        berekend->SetObjectState(opf::posEmpty);
    // The mark's own observers learn of the computed value as well.
    berekend->NotifyChanged();
    NotifyChanged();
}

model::TBasePunt* TDisplayPuntenIngave::ReleaseMadePunt() {
    // A snapshot means the row was given the mark rather than making it; only a mark in posEmpty
    // is let go.
    if (!punt_ || memento_ || punt_->ObjectState() != opf::posEmpty) return nullptr;
    model::TBasePunt* punt = punt_;
    // The cast gives both arguments the same pointer type so the template's T can be deduced; the
    // watch is detached, so the row hears nothing more of this mark.
    Rewatch(*watch_, punt_, static_cast<model::TBasePunt*>(nullptr));
    NotifyChanged();
    return punt;
}

bool TDisplayPuntenIngave::Changed() const { return punt_ && punt_->SelfDirty(); }

// Summary ---------------------------------------------------------------------

class TDisplayPuntenIngaveGemiddelde::Watch final : public opf::Observer {
public:
    explicit Watch(TDisplayPuntenIngaveGemiddelde& owner) : owner_(owner) {}
    void ObjectNotify(const opf::Notification& notification) override {
        // Notifications from the list itself: a freed list is forgotten, a change of its contents
        // rewatches the rows and recomputes; any other subject is a row, and only its noChanged
        // counts.
        if (notification.subject == owner_.rows_) {
            switch (notification.operation) {
                case opf::noFree:
                    owner_.rows_ = nullptr;
                    // No Recompute here, so the figures keep their last values.
                    owner_.WatchRows();
                    break;
                case opf::noChanged:
                case opf::noAdded:
                case opf::noRemoved:
                case opf::noReset:
                    owner_.WatchRows();
                    owner_.Recompute();
                    break;
                default: break;
            }
        } else if (notification.operation == opf::noChanged) {
            owner_.Recompute();
        }
    }

private:
    TDisplayPuntenIngaveGemiddelde& owner_;
};

const opf::ClassInfo& TDisplayPuntenIngaveGemiddelde::StaticClassInfo() {
    using Sum = TDisplayPuntenIngaveGemiddelde;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<Sum>("TDisplayPuntenIngaveGemiddelde",
                                     &model::TBaseObject::StaticClassInfo())
            .Prop("Gemiddelde", &Sum::Gemiddelde)
            .Prop("Mediaan", &Sum::Mediaan)
            .Prop("Som", &Sum::Som)
            .Build();
    return info;
}

TDisplayPuntenIngaveGemiddelde::TDisplayPuntenIngaveGemiddelde()
    : watch_(std::make_unique<Watch>(*this)) {}

TDisplayPuntenIngaveGemiddelde::~TDisplayPuntenIngaveGemiddelde() { watch_.reset(); }

void TDisplayPuntenIngaveGemiddelde::WatchRows() {
    // A copy of the watched objects is taken before the loop detaches any of them.
    const std::vector<opf::Object*> watched = watch_->Subjects();
    for (opf::Object* subject : watched)
        if (subject != rows_) subject->DetachObserver(*watch_);
    if (!rows_) return;
    // Every current row is attached afresh, so rows added since and rows removed since are both
    // handled.
    for (opf::Object* row : *rows_) row->AttachObserver(*watch_);
}

void TDisplayPuntenIngaveGemiddelde::SetRows(opf::ObjectList* rows) {
    // The same list again does nothing, not even a recompute.
    if (rows == rows_) return;
    if (rows_) rows_->DetachObserver(*watch_);
    rows_ = rows;
    if (rows_) rows_->AttachObserver(*watch_);
    WatchRows();
    Recompute();
}

void TDisplayPuntenIngaveGemiddelde::Recompute() {
    // Figures start at zero, so without a list they stay 0 and the early return skips the
    // notification.
    som_ = gemiddelde_ = mediaan_ = opf::Fixed();
    count_ = 0;
    if (!rows_) return;
    std::vector<opf::Fixed> values;
    for (opf::Object* object : *rows_) {
        const auto* row = dynamic_cast<const TDisplayPuntenIngave*>(object);
        const model::TBasePunt* punt = row ? row->Punt() : nullptr;
        // Rows without mark, mark without column and marks without value are left out, as are
        // non-numeric values below.
        if (!punt || !punt->Toets() || punt->IsEmpty()) continue;
        const model::TPuntValue* value = punt->GetValue();
        if (!value || value->GetValueType() != model::vtNumerical) continue;
        values.push_back(value->GetAsFloat());
        som_ += values.back();
    }
    count_ = static_cast<int>(values.size());
    if (count_ > 0) {
        // Example: values 6, 8 and 7 give a sum of 21, a count of 3 and an average of 7.
        gemiddelde_ = som_ / opf::Fixed(count_);
        std::sort(values.begin(), values.end());
        // Example: sorted 6, 7, 8, 9 give middle 2 and even size, so the median is (7 + 8) / 2 =
        // 7.5; sorted 6, 7, 8 give middle 1 and median 7.
        const std::size_t middle = values.size() / 2;
        mediaan_ = values.size() % 2 == 1 ? values[middle]
                                          : (values[middle - 1] + values[middle]) / opf::Fixed(2);
    }
    NotifyChanged();
}

}  // namespace gradesheet
