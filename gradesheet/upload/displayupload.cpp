/*
 * Backs the upload window's grids with observable row objects and converts marks between the
 * number sent and the text shown. Each class row owns its record list and one subject-part row per
 * record. A subject-part row reads its texts from its record and routes selection through its
 * class row, which holds the single chosen record and tells every row when the choice changes. The
 * list of class rows says whether each class has a choice and names the classes without one. A
 * mark is -1 for none, zero or more for a value, and minus a Windows-1252 capital's code for an
 * absence letter.
 */
#include "gradesheet/upload/displayupload.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/util/decimalseparator.h"
#include "model/util/wautils.h"
#include "opf/text.h"

namespace gradesheet {

namespace {

/// The Windows-1252 capital of a Windows-1252 letter: a-z and the accented
/// small letters 224-254 (not 247, the division sign); others stay.
unsigned char Win1252Upper(unsigned char c) {
    // ASCII small letters move down to their capitals: 'b' (98) becomes 'B' (66).
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    // The accented small letters sit 32 above their capitals, so 233 becomes 201; 255 lies outside
    // the range and stays.
    if (c >= 224 && c <= 254 && c != 247) return static_cast<unsigned char>(c - 32);
    return c;
}

bool IsWin1252Letter(unsigned char c) {
    // std::isalpha covers the ASCII letters; every byte from 192 up also counts, except 215 and
    // 247.
    return std::isalpha(c) != 0 || (c >= 192 && c != 215 && c != 247);
}

}  // namespace

// ---------------------------------------------------------------------------

const opf::ClassInfo& TDisplayVakOnderdeelData::StaticClassInfo() {
    using C = TDisplayVakOnderdeelData;
    // Built once, on the first call; each Prop registers a getter only, so these properties cannot
    // be written.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TDisplayVakOnderdeelData",
                                   &model::TBaseObject::StaticClassInfo())
            .Prop("VakOnderdeelCode", &C::VakOnderdeelCode)
            .Prop("VakOnderdeel", &C::VakOnderdeel)
            .Prop("VakCode", &C::VakCode)
            .Prop("Vak", &C::Vak)
            .Build();
    return info;
}

std::string TDisplayVakOnderdeelData::VakOnderdeelCode() const {
    return data_ ? data_->Code() : std::string();
}
std::string TDisplayVakOnderdeelData::VakOnderdeel() const {
    return data_ ? data_->Omschrijving() : std::string();
}
std::string TDisplayVakOnderdeelData::VakCode() const {
    return data_ ? data_->VakCode() : std::string();
}
std::string TDisplayVakOnderdeelData::Vak() const {
    return data_ ? data_->VakOmschrijving() : std::string();
}

bool TDisplayVakOnderdeelData::IsSelected() const {
    // Both pointers are required, so a row without a record is never selected, even while its
    // class has no choice (nullptr equal to nullptr).
    return klas_ && data_ && klas_->Selected() == data_;
}

void TDisplayVakOnderdeelData::SetSelected(bool value) {
    if (!klas_) return;
    // Clearing from any row clears the class's choice, whichever record was chosen.
    klas_->SetSelected(value ? data_ : nullptr);
}

// ---------------------------------------------------------------------------

const opf::ClassInfo& TDisplayKlasVakonderdelen::StaticClassInfo() {
    using C = TDisplayKlasVakonderdelen;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TDisplayKlasVakonderdelen",
                                   &model::TBaseObject::StaticClassInfo())
            .Prop("KlasNaam", &C::KlasNaam)
            .Prop("KlasID", &C::KlasID)
            .Build();
    return info;
}

TDisplayKlasVakonderdelen::TDisplayKlasVakonderdelen(
    std::unique_ptr<server::TVakOnderDeelDataList> list, std::string klasNaam, std::int32_t klasID)
    : klasNaam_(std::move(klasNaam)),
      klasId_(klasID),
      list_(list ? std::move(list) : std::make_unique<server::TVakOnderDeelDataList>()),
      rows_(std::make_unique<Rows>(true)) {
    for (server::TVakOnderdeelData* data : *list_)
        rows_->Add(new TDisplayVakOnderdeelData(this, data));
}

// The rows go before the records they refer to.
TDisplayKlasVakonderdelen::~TDisplayKlasVakonderdelen() { rows_.reset(); }

void TDisplayKlasVakonderdelen::SetSelected(server::TVakOnderdeelData* data) {
    // Choosing the same record again notifies nobody.
    if (data == selected_) return;
    selected_ = data;
    // Every row is told, because both the old and the new choice change their IsSelected; then the
    // class itself is told.
    for (TDisplayVakOnderdeelData* row : *rows_) row->NotifyChanged();
    NotifyChanged();
}

bool TDisplayKlasVakonderdelen::AddVakOnderdeel(std::unique_ptr<server::TVakOnderdeelData> data) {
    // A linear check by ID; on a duplicate, the unique_ptr frees the record when the function
    // returns.
    for (const server::TVakOnderdeelData* held : *list_)
        if (held->ID() == data->ID()) return false;
    // Released only after the check has passed; list_ keeps the record from here on.
    server::TVakOnderdeelData* added = data.release();
    list_->Add(added);
    rows_->Add(new TDisplayVakOnderdeelData(this, added));
    NotifyChanged();
    return true;
}

// ---------------------------------------------------------------------------

const opf::ClassInfo& TDisplaySelectKlasVakken::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplaySelectKlasVakken>(
            "TDisplaySelectKlasVakken", &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

int TDisplaySelectKlasVakken::IndexOfKlasID(std::int32_t klasID) const {
    // Searching from the last means that, with duplicate IDs, the later class is found.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->KlasID() == klasID) return i;
    return -1;
}

bool TDisplaySelectKlasVakken::AllSelected() const {
    // An empty list yields true.
    for (TDisplayKlasVakonderdelen* klas : *this)
        if (!klas->HasSelection()) return false;
    return true;
}

std::string TDisplaySelectKlasVakken::GetMissingKlassen() const {
    std::string names;
    for (TDisplayKlasVakonderdelen* klas : *this) {
        if (klas->HasSelection()) continue;
        // Names are joined as "3A, 4B", with no separator before the first.
        if (!names.empty()) names += ", ";
        names += klas->KlasNaam();
    }
    return names;
}

// ---------------------------------------------------------------------------

std::string UploadWaardeText(double punt) {
    // Exactly -1 is no mark and shows as empty text.
    if (punt == -1) return {};
    if (punt >= 0) return model::FixedToUserText(opf::Fixed::FromDouble(punt), 4);
    const double code = -punt;
    // Only whole codes from 1 to 255 map to one byte, which is then converted from Windows-1252 to
    // UTF-8: -65 shows as "A", while -0.5 or -300 show "?".
    if (code >= 1 && code <= 255 && code == std::floor(code))
        return model::Win1252ToUTF8(std::string(1, static_cast<char>(static_cast<int>(code))));
    return "?";
}

double AfwezigheidsWaarde(const std::string& code) {
    // Only the first character counts, with '?' standing for any that Windows-1252 cannot hold; an
    // empty code gives no byte and so -1, the no-mark value.
    const std::string bytes = model::UTF8ToWin1252(model::UTF8Left(code, 1), '?');
    if (bytes.empty()) return -1;
    // "a" gives byte 97, its capital 65, and the value -65, so small and capital letters send the
    // same code.
    return -static_cast<double>(Win1252Upper(static_cast<unsigned char>(bytes[0])));
}

double ParseUploadWaarde(const std::string& text) {
    const std::string typed(opf::TrimBlanks(text));
    if (typed.empty()) return -1;
    // Only a single character can be an absence letter; "7" fails IsWin1252Letter and goes on to
    // number parsing.
    if (model::UTF8Length(typed) == 1) {
        const std::string bytes = model::UTF8ToWin1252(typed, '?');
        if (IsWin1252Letter(static_cast<unsigned char>(bytes[0]))) return AfwezigheidsWaarde(typed);
    }
    const std::optional<opf::Fixed> number = model::TryUserTextToFixed(typed);
    // A negative number is refused (Raw below zero), so codes cannot be typed as numbers: "-3"
    // reaches the error.
    if (number && number->Raw() >= 0) return number->ToDouble();
    model::RaiseScorelonError("\"" + typed +
                              "\" is geen geldig punt. Geef een getal van 0 of meer, een "
                              "afwezigheidsletter of niets in.");
}

// ---------------------------------------------------------------------------

const opf::ClassInfo& TDisplayUploadPunt::StaticClassInfo() {
    using C = TDisplayUploadPunt;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TDisplayUploadPunt", &model::TBaseObject::StaticClassInfo())
            .Prop("Leerling", &C::Leerling)
            .Prop("Klas", &C::Klas)
            .Prop("Nummer", &C::Nummer)
            .Prop("Waarde", &C::Waarde, &C::SetWaarde)
            .Prop("Commentaar", &C::Commentaar, &C::SetCommentaar)
            .Build();
    return info;
}

std::string TDisplayUploadPunt::Leerling() const {
    const model::TLeerling* leerling = lid_ ? lid_->Leerling() : nullptr;
    return leerling ? leerling->Voornaam() + " " + leerling->Naam() : std::string();
}

std::string TDisplayUploadPunt::Klas() const { return lid_ ? lid_->Klas() : std::string(); }

std::string TDisplayUploadPunt::Nummer() const {
    // Class number 0 counts as no number and shows empty.
    return lid_ && lid_->KlasNummer() != 0 ? std::to_string(lid_->KlasNummer()) : std::string();
}

std::string TDisplayUploadPunt::Waarde() const {
    return data_ ? UploadWaardeText(data_->Punt()) : std::string();
}

void TDisplayUploadPunt::SetWaarde(const std::string& text) {
    if (!data_) return;
    // Parsing comes first, so a refused text throws before the record is touched.
    const double punt = ParseUploadWaarde(text);
    // An unchanged value sends no notification; typing "a" over an existing -65 does nothing.
    if (punt == data_->Punt()) return;
    data_->SetPunt(punt);
    NotifyChanged();
}

std::string TDisplayUploadPunt::Commentaar() const {
    return data_ ? data_->Commentaar() : std::string();
}

void TDisplayUploadPunt::SetCommentaar(const std::string& text) {
    // The same text again leaves the record alone and sends no notification.
    if (!data_ || text == data_->Commentaar()) return;
    data_->SetCommentaar(text);
    NotifyChanged();
}

const opf::ClassInfo& TDisplayUploadPuntList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TDisplayUploadPuntList>("TDisplayUploadPuntList",
                                                        &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

}  // namespace gradesheet
