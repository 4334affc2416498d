/*
 * Holds the model's process-wide state (the remote-mode flag and the current grade book) and
 * implements the grade book itself. A TScorelon owns its configuration and four global lists,
 * whose items it also owns, and holds the source list only as a view. Its reads and saves go to
 * the website's visitor groups in remote mode and to the base layer otherwise. ScorelonBeforeSave,
 * installed by InitModel as the before-save hook, stamps the current book's UseCount.
 */
#include "model/scorelon.h"

#include "model/codetabel.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/toetsformule.h"
#include "model/util/decimalseparator.h"
#include "model/util/wautils.h"
#include "opf/datetime.h"

namespace model {

namespace {

bool gRemoteMode = false;

/// The current grade book. Constant-initialised, so it is destroyed after
/// every function-local static it might still need.
std::unique_ptr<TScorelon> gScorelon;

}  // namespace

bool RemoteMode() { return gRemoteMode; }
void SetRemoteMode(bool remote) { gRemoteMode = remote; }

void RaiseScorelonError(const std::string& message) { throw EScorelon(message); }

std::string ScorelonGoneText(const std::string& naam) {
    return "Het scorelonje \"" + naam +
           "\" staat niet meer op de website: het werd op een andere computer verwijderd. Er "
           "wordt niets meer in bewaard.";
}

std::string PuntToStr(opf::Fixed value) { return FixedToUserText(value, 2); }

std::string FormatCellText(std::string_view text) { return MakeSortKey(text, false); }

const opf::ClassInfo& TBaseWithIDObject::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TBaseWithIDObject>(
                                           "TBaseWithIDObject", &TBaseObject::StaticClassInfo())
                                           .Build();
    return info;
}

std::int64_t TBaseWithIDObject::GetID() const { return OIDAsInt64(); }

const opf::ClassInfo& TReferenceCount::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TReferenceCount>("TReferenceCount", &TBaseObject::StaticClassInfo())
            .Prop("Count", &TReferenceCount::Count, &TReferenceCount::SetCount)
            .Build();
    return info;
}

// Configuratie and Modified are registered without a setter, so the property table can read them
// but not write them; the lists are exposed through the private pointer getters.
const opf::ClassInfo& TScorelon::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TScorelon>("TScorelon", &TBaseWithIDObject::StaticClassInfo())
            .Prop("Configuratie", &TScorelon::Configuratie)
            .Prop("Groepen", &TScorelon::GroepenProp)
            .Prop("Leden", &TScorelon::LedenProp)
            .Prop("Leerlingen", &TScorelon::LeerlingenProp)
            .Prop("Name", &TScorelon::Name, &TScorelon::SetName)
            .Prop("Punten", &TScorelon::PuntenProp)
            .Prop("Schooljaar", &TScorelon::Schooljaar, &TScorelon::SetSchooljaar)
            .Prop("UseCount", &TScorelon::UseCount, &TScorelon::SetUseCount)
            .Prop("Versie", &TScorelon::Versie, &TScorelon::SetVersie)
            .Prop("Modified", &TScorelon::Modified)
            .Prop("Bronnen", &TScorelon::BronnenProp)
            .Build();
    return info;
}

TScorelon::TScorelon()
    : configuratie_(std::make_unique<TConfiguratie>()),
      groepen_(std::make_unique<TGlobalGroepList>()),
      leden_(std::make_unique<TGlobalLidList>()),
      leerlingen_(std::make_unique<TGlobalLeerlingList>()),
      punten_(std::make_unique<TGlobalPuntList>()),
      bronnen_(std::make_unique<TGlobalBronList>()) {
    configuratie_->SetObjectState(opf::posPK);
    configuratie_->SetOwner(this);
    for (opf::ObjectList* list : std::initializer_list<opf::ObjectList*>{
             groepen_.get(), leden_.get(), leerlingen_.get(), punten_.get()}) {
        list->SetOwner(this);
        // The grade book becomes the item owner of these four lists, which is what makes every
        // group, membership, pupil and mark in them owned by it.
        list->SetItemOwner(this);
    }
    // The source list gets a list owner but no item owner, so its sources stay owned by the
    // groups, subjects and columns that hold them.
    bronnen_->SetOwner(this);
}

TScorelon::~TScorelon() {
    configuratie_.reset();
    punten_.reset();
    leden_.reset();
    leerlingen_.reset();
    groepen_.reset();
    // The source view goes last: sources freed with their groups leave the view, which must still
    // exist while that happens.
    bronnen_.reset();
}

void TScorelon::SetConfiguratie(std::unique_ptr<TConfiguratie> configuratie) {
    // Passing in the object already held would leave two unique_ptrs owning it; releasing the
    // argument keeps a single owner and leaves the book unchanged and not dirty. Passing nullptr
    // while none is set also lands here.
    if (configuratie.get() == configuratie_.get()) {
        (void)configuratie.release();
        return;
    }
    configuratie_ = std::move(configuratie);
    // A null configuration is accepted; ForEachOwned checks for it.
    if (configuratie_) configuratie_->SetOwner(this);
    MarkDirty();
}

void TScorelon::SetUseCount(std::int32_t value) { StoreIfChanged(*this, useCount_, value); }
void TScorelon::SetVersie(std::int32_t value) { StoreIfChanged(*this, versie_, value); }

void TScorelon::SetModified() {
    // The early return makes repeated calls mark the book dirty only on the first one; nothing
    // here resets Modified.
    if (modified_) return;
    modified_ = true;
    MarkDirty();
}

void TScorelon::ReadThis(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("LoadScorelon", *this);
    } else {
        TBaseWithIDObject::ReadThis(connectionName, layerName);
    }
}

void TScorelon::Save(const std::string& connectionName, const std::string& layerName) {
    if (RemoteMode()) {
        ExecuteVisitorGroup("SaveScorelon", *this);
    } else {
        TBaseWithIDObject::Save(connectionName, layerName);
    }
}

void TScorelon::ForEachOwned(const std::function<void(opf::Object&)>& fn) {
    // The configuration may be null after SetConfiguratie(nullptr). The source list is not visited
    // because it is a view whose sources are owned elsewhere.
    if (configuratie_) fn(*configuratie_);
    fn(*groepen_);
    fn(*leden_);
    fn(*leerlingen_);
    fn(*punten_);
}

TScorelon* GetScorelon() { return gScorelon.get(); }

void SetScorelon(std::unique_ptr<TScorelon> scorelon) {
    // Handing back the current book must not free it, so the argument is released and gScorelon
    // stays its only owner.
    if (scorelon && scorelon.get() == gScorelon.get()) {
        (void)scorelon.release();
        return;
    }
    // The new one is current before the old one dies, so nothing freed with
    // the old grade book can find it through GetScorelon.
    std::unique_ptr<TScorelon> previous = std::move(gScorelon);
    gScorelon = std::move(scorelon);
    previous.reset();
}

void ScorelonBeforeSave(opf::Object&) {
    TScorelon* scorelon = GetScorelon();
    // With no open grade book, nothing is stamped.
    if (!scorelon) return;
    // The day difference since 2000-01-01 is turned back into a DateTime and its fields are
    // decoded, so the stamp is built from that difference rather than from the calendar date.
    const opf::DateTime since2000(opf::Now().Days() - opf::DateTime::EncodeDate(2000, 1, 1).Days());
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    since2000.DecodeDate(year, month, day);
    since2000.DecodeTime(hour, minute, second, millisecond);
    const std::int64_t stamp =
        minute + 60LL * hour + 1440LL * day + 44640LL * month + 535680LL * year;
    scorelon->SetUseCount(static_cast<std::int32_t>(stamp));
}

void InitModel() {
    // Both calls only install handlers, so InitModel has to run before the first save that should
    // be stamped.
    SetBeforeSaveHook(&ScorelonBeforeSave);
    InstallFormuleEngine();
}

}  // namespace model
