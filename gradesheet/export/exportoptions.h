#pragma once

// What the spreadsheet export can be asked for: the file format and the
// header and pupil fields written into the sheet.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace gradesheet {

/// The file format of an export. `efUnknown` writes the Excel 5 workbook.
enum class TExportFormat { efUnknown, efExcel5, efExcel8, efOpenOffice, efOOXML };
using enum TExportFormat;

/// The fields the sheet can hold. The first four are one header row per test
/// column, `ehoGroep` and `ehoVak` title rows, the last five pupil columns.
enum class TExportHeaderOption {
    ehoCode,
    ehoDatum,
    ehoMax,
    ehoOmschrijving,
    ehoGroep,
    ehoVak,
    ehoNaam,
    ehoVoornaam,
    ehoStamboekNummer,
    ehoKlas,
    ehoKlasNummer
};
using enum TExportHeaderOption;

/// A set of TExportHeaderOption.
class TExportHeaderOptions {
public:
    TExportHeaderOptions() = default;
    TExportHeaderOptions(std::initializer_list<TExportHeaderOption> options) {
        for (TExportHeaderOption o : options) Include(o);
    }
    /// Code, Datum, Groep, Vak, Naam and Voornaam.
    static TExportHeaderOptions Default() {
        return {ehoCode, ehoDatum, ehoGroep, ehoVak, ehoNaam, ehoVoornaam};
    }

    bool Has(TExportHeaderOption o) const { return (bits_ & Bit(o)) != 0; }
    void Include(TExportHeaderOption o) { bits_ |= Bit(o); }
    void Exclude(TExportHeaderOption o) { bits_ &= ~Bit(o); }
    void Set(TExportHeaderOption o, bool on) { on ? Include(o) : Exclude(o); }
    friend bool operator==(TExportHeaderOptions a, TExportHeaderOptions b) = default;

private:
    static std::uint32_t Bit(TExportHeaderOption o) { return 1u << static_cast<unsigned>(o); }
    std::uint32_t bits_ = 0;
};

/// An export that could not be done. `what()` is a Dutch text for the user;
/// the technical cause has gone to the log.
class EExport : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gradesheet
