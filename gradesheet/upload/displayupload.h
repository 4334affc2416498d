#pragma once

// The report-mark upload window's display models: the report subject parts
// the administration offers per class with the teacher's choice, and one row
// per pupil with the mark as it will travel to the school report.

#include <cstdint>
#include <memory>
#include <string>

#include "model/baseopf.h"
#include "opf/objectlist.h"
#include "server/admin/scorelonsynchrorapport.h"

namespace model {
class TLid;
}

namespace gradesheet {

class TDisplayKlasVakonderdelen;

/// One report subject part of a class as a row. Refers to its class row and
/// to the record (neither owned); the class row owns both.
class TDisplayVakOnderdeelData : public model::TBaseObject {
    OPF_CLASS(TDisplayVakOnderdeelData)
public:
    explicit TDisplayVakOnderdeelData(TDisplayKlasVakonderdelen* klas = nullptr,
                                      server::TVakOnderdeelData* data = nullptr)
        : klas_(klas), data_(data) {}

    TDisplayKlasVakonderdelen* Klas() const { return klas_; }
    server::TVakOnderdeelData* VakOnderdeelData() const { return data_; }

    /// The record's texts; empty without a record.
    std::string VakOnderdeelCode() const;
    std::string VakOnderdeel() const;
    std::string VakCode() const;
    std::string Vak() const;

    /// Whether this record is its class's choice.
    bool IsSelected() const;
    /// Makes this record its class's choice (true) or clears it (false).
    void SetSelected(bool value);

private:
    TDisplayKlasVakonderdelen* klas_;
    server::TVakOnderdeelData* data_;
};

/// The report subject parts of one class with the part the teacher chose.
/// Owns the record list and one row per record, in the list's order.
class TDisplayKlasVakonderdelen : public model::TBaseObject {
    OPF_CLASS(TDisplayKlasVakonderdelen)
public:
    using Rows = opf::TypedList<TDisplayVakOnderdeelData, model::TBaseObjectList>;

    /// Takes the list over (nullptr: no parts).
    explicit TDisplayKlasVakonderdelen(std::unique_ptr<server::TVakOnderDeelDataList> list = {},
                                       std::string klasNaam = {}, std::int32_t klasID = 0);
    ~TDisplayKlasVakonderdelen() override;

    const std::string& KlasNaam() const { return klasNaam_; }
    std::int32_t KlasID() const { return klasId_; }
    server::TVakOnderDeelDataList& VakOnderdeelDataList() const { return *list_; }

    int Count() const { return rows_->Count(); }
    /// Throws opf::Exception for an index out of range.
    TDisplayVakOnderdeelData* Items(int index) const { return rows_->Items(index); }

    /// The chosen record; nullptr while none is chosen.
    server::TVakOnderdeelData* Selected() const { return selected_; }
    bool HasSelection() const { return selected_ != nullptr; }
    /// Chooses the record (nullptr: none); a change tells every row, then this.
    void SetSelected(server::TVakOnderdeelData* data);
    /// Appends a record (taken over) with its row; false (freed) for an ID held.
    bool AddVakOnderdeel(std::unique_ptr<server::TVakOnderdeelData> data);

private:
    std::string klasNaam_;
    std::int32_t klasId_;
    std::unique_ptr<server::TVakOnderDeelDataList> list_;
    server::TVakOnderdeelData* selected_ = nullptr;
    std::unique_ptr<Rows> rows_;
};

/// The classes of a group, each with its subject parts; owns them.
class TDisplaySelectKlasVakken
    : public opf::TypedList<TDisplayKlasVakonderdelen, model::TBaseObjectList> {
    OPF_CLASS(TDisplaySelectKlasVakken)
public:
    TDisplaySelectKlasVakken() : TypedList(true) {}

    /// The index of the class with that ID, searching from the last; -1.
    int IndexOfKlasID(std::int32_t klasID) const;
    /// Whether every class has a chosen part (true for no classes).
    bool AllSelected() const;
    /// The names of the classes without a choice, joined with ", ".
    std::string GetMissingKlassen() const;
};

/// The text a mark to send shows: empty for -1 (no mark); for 0 or more the
/// mark as it travels, with each of its (at most four) decimals and the
/// user's separator, so that 75.625 reads 75,625 and an editor opened and
/// left on it changes nothing; the absence letter for any other negative
/// value (minus its character code).
std::string UploadWaardeText(double punt);
/// Reads what the teacher typed as a mark to send: blank is no mark (-1), one
/// letter an absence code (minus the code of its capital), a number of 0 or
/// more itself. Throws model::EScorelon with a Dutch text for anything else.
double ParseUploadWaarde(const std::string& text);
/// The value sent for an absence code: minus the code of its first capital.
double AfwezigheidsWaarde(const std::string& code);

/// One pupil's row: the membership and the record that will be sent (neither
/// owned). Properties "Leerling", "Klas", "Nummer", "Waarde" and
/// "Commentaar"; the last two may be written.
class TDisplayUploadPunt : public model::TBaseObject {
    OPF_CLASS(TDisplayUploadPunt)
public:
    explicit TDisplayUploadPunt(model::TLid* lid = nullptr, server::TPuntData* data = nullptr)
        : lid_(lid), data_(data) {}

    model::TLid* Lid() const { return lid_; }
    server::TPuntData* PuntData() const { return data_; }

    /// First name, a blank and name.
    std::string Leerling() const;
    std::string Klas() const;
    /// The class number; empty for 0.
    std::string Nummer() const;
    /// See UploadWaardeText.
    std::string Waarde() const;
    /// See ParseUploadWaarde; a refused text leaves the record as it was.
    void SetWaarde(const std::string& text);
    std::string Commentaar() const;
    void SetCommentaar(const std::string& text);

private:
    model::TLid* lid_;
    server::TPuntData* data_;
};

/// The rows of the marks page; owns them.
class TDisplayUploadPuntList : public opf::TypedList<TDisplayUploadPunt, model::TBaseObjectList> {
    OPF_CLASS(TDisplayUploadPuntList)
public:
    TDisplayUploadPuntList() : TypedList(true) {}
};

}  // namespace gradesheet
