#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/baseopf.h"
#include "model/entitylist.h"
#include "model/modelfwd.h"
#include "opf/exceptions.h"
#include "opf/fixed.h"

namespace model {

/// Whether the grade book lives on the website: reads and saves of model
/// objects then run the website's visitor groups ("SaveLid", ...) instead of
/// the class-name groups. False until start-up sets it, once.
bool RemoteMode();
void SetRemoteMode(bool remote);

/// The exception of every domain rule of the model; its Dutch message is
/// shown to the user as it stands.
class EScorelon : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EScorelon"; }
};

/// Throws EScorelon with the message.
[[noreturn]] void RaiseScorelonError(const std::string& message);

/// What the teacher reads when the open grade book `naam` is no longer on
/// the website: another computer deleted it.
std::string ScorelonGoneText(const std::string& naam);

/// A save into the open grade book after another computer deleted it from
/// the website: nothing more is saved into it. The message is
/// ScorelonGoneText; no retry can help.
class EScorelonGone : public EScorelon {
public:
    explicit EScorelonGone(const std::string& naam)
        : EScorelon(ScorelonGoneText(naam)), text_(ScorelonGoneText(naam)) {}
    const char* ClassName() const noexcept override { return "EScorelonGone"; }
    /// The message as it was made, without what a handler put before it.
    const std::string& Text() const noexcept { return text_; }

private:
    std::string text_;
};

/// A mark, average or weight as text: at most two decimals (rounded half away
/// from zero), no trailing zeros, the user's decimal separator
/// (DecimalSeparator: 12,5 on a Dutch desktop, 12.5 on an English one), no
/// thousands separator (7, 0.004 gives 0). For the user's eyes only: what
/// travels to the website is the number itself.
std::string PuntToStr(opf::Fixed value);

/// The sort key of a grade-sheet cell text (MakeSortKey of Windows-1252 text).
std::string FormatCellText(std::string_view text);

/// Base of every entity the website knows by a numeric ID. The ID is the OID
/// text; there is no separate field.
class TBaseWithIDObject : public TBaseObject {
    OPF_CLASS(TBaseWithIDObject)
public:
    /// The OID read as a 32-bit signed decimal, widened; -1 when the OID is
    /// empty, not such a number or outside the 32-bit range. Never throws.
    std::int64_t GetID() const;
};

/// How often something is referenced, read through the class-name group
/// "<class>ReadThis" in both modes (no website group exists for it).
class TReferenceCount : public TBaseObject {
    OPF_CLASS(TReferenceCount)
public:
    std::int32_t Count() const { return count_; }
    void SetCount(std::int32_t value) { count_ = value; }

private:
    std::int32_t count_ = 0;
};

/// One grade book: its name and school year, its configuration and the global
/// lists that own every pupil, group, membership and mark of it.
///
/// Ownership: the configuration and the lists of groups, memberships, pupils
/// and marks are owned and own their items (whose owner is the grade book).
/// `Bronnen` is a view: the sources belong to the groups, subjects and
/// columns that hold them, and leave the view when they are freed.
class TScorelon : public TBaseWithIDObject {
    OPF_CLASS(TScorelon)
public:
    /// An empty grade book: configuration in state posPK, five empty lists,
    /// `UseCount` 1, `Versie` 0, `Modified` false.
    TScorelon();
    /// Frees the configuration, then the marks, memberships, pupils, groups
    /// and the source view, in this order: a membership detaches itself from
    /// its pupil and group, which must still exist then.
    ~TScorelon() override;

    TConfiguratie* Configuratie() const { return configuratie_.get(); }
    /// Replaces (and frees) the configuration and becomes the new one's
    /// owner; marks the grade book dirty when it is another object.
    void SetConfiguratie(std::unique_ptr<TConfiguratie> configuratie);

    TGlobalGroepList& Groepen() const { return *groepen_; }
    TGlobalLidList& Leden() const { return *leden_; }
    TGlobalLeerlingList& Leerlingen() const { return *leerlingen_; }
    TGlobalPuntList& Punten() const { return *punten_; }
    TGlobalBronList& Bronnen() const { return *bronnen_; }

    /// Plain fields: setting them marks nothing dirty.
    const std::string& Name() const { return name_; }
    void SetName(std::string value) { name_ = std::move(value); }
    std::int32_t Schooljaar() const { return schooljaar_; }
    void SetSchooljaar(std::int32_t value) { schooljaar_ = value; }

    /// The stamp of the last save (see ScorelonBeforeSave).
    std::int32_t UseCount() const { return useCount_; }
    void SetUseCount(std::int32_t value);
    std::int32_t Versie() const { return versie_; }
    void SetVersie(std::int32_t value);
    bool Modified() const { return modified_; }
    /// Sets `Modified` and marks the grade book dirty, once.
    void SetModified();

    /// Remote mode: "LoadScorelon" / "SaveScorelon"; local mode: the base layer.
    using TBaseObject::ReadThis;
    void ReadThis(const std::string& connectionName, const std::string& layerName) override;
    using TBaseObject::Save;
    void Save(const std::string& connectionName, const std::string& layerName) override;

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    // Pointer getters for the property table.
    TGlobalGroepList* GroepenProp() const { return groepen_.get(); }
    TGlobalLidList* LedenProp() const { return leden_.get(); }
    TGlobalLeerlingList* LeerlingenProp() const { return leerlingen_.get(); }
    TGlobalPuntList* PuntenProp() const { return punten_.get(); }
    TGlobalBronList* BronnenProp() const { return bronnen_.get(); }

    std::unique_ptr<TConfiguratie> configuratie_;
    std::unique_ptr<TGlobalGroepList> groepen_;
    std::unique_ptr<TGlobalLidList> leden_;
    std::unique_ptr<TGlobalLeerlingList> leerlingen_;
    std::string name_;
    std::unique_ptr<TGlobalPuntList> punten_;
    std::int32_t schooljaar_ = 0;
    std::int32_t useCount_ = 1;
    std::int32_t versie_ = 0;
    bool modified_ = false;
    std::unique_ptr<TGlobalBronList> bronnen_;
};

/// The current grade book, or nullptr when none is open.
TScorelon* GetScorelon();
/// Makes `scorelon` current (nullptr closes the grade book) and frees the
/// previous one unless it is the same object.
void SetScorelon(std::unique_ptr<TScorelon> scorelon);

/// The before-save hook: stamps the current grade book's `UseCount` with the
/// clock (minute + 60·hour + 1440·day + 44640·month + 535680·year of the
/// moment minus 2000-01-01 read as a date); does nothing without a current
/// grade book. The argument is not used.
void ScorelonBeforeSave(opf::Object& saved);

/// Initialises the model: installs ScorelonBeforeSave as the base layer's
/// before-save hook and the formula engine of calculated columns
/// (InstallFormuleEngine). Start-up and tests call it; calling it again is
/// harmless.
void InitModel();

}  // namespace model
