/*
 * Lays the grade sheet out as a Sheet of plain cells and hands it to WriteSheetFile. SetToetsen
 * keeps the given columns and a copy ordered by date. BuildSheet reads the options, that ordered
 * copy and the rows picked by Members to place title rows, column header rows, a row of pupil
 * titles and a row per member. Export writes only what BuildSheet returns, so a missing column is
 * thrown before the file writer runs.
 */
#include "gradesheet/export/exportpuntenblad.h"

#include <algorithm>
#include <cstdio>

#include "gradesheet/export/sheetwriter.h"
#include "gradesheet/sheet/displayformat.h"
#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/markreading.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/util/wautils.h"
#include "model/vak.h"

namespace gradesheet {

namespace {

// The date as "yyyymmdd", the key columns are ordered by; an empty or
// impossible date sorts first.
std::string DateKey(const model::TBaseToets& toets) {
    const opf::DateTime datum = toets.Datum();
    // A day count outside this range gets the lowest key, so undated columns come first.
    // Fixed-width, zero-padded digits make string order equal date order: month 3 and day 5 become
    // "03" and "05".
    if (datum.Days() < 1 || datum.Days() > 2958465) return "00000000";
    int y = 0;
    int m = 0;
    int d = 0;
    datum.DecodeDate(y, m, d);
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d%02d", y, m, d);
    return key;
}

// Writes the pupil's mark in the column as the print shows it (a calculated
// column computed now), when there is anything to show.
void PutMark(Sheet& sheet, int row, int column, const MarkReading& mark) {
    // An absence text wins over any value the mark holds.
    if (!mark.afwezig.empty()) {
        sheet.SetText(row, column, mark.afwezig);
        return;
    }
    if (!mark.hasValue) return;
    // Numbers go in as numbers so the spreadsheet can compute with them; an empty character mark
    // and any symbol mark leave the cell empty.
    switch (mark.type) {
        case model::vtNumerical: sheet.SetNumber(row, column, mark.number.ToDouble()); break;
        case model::vtCharacter:
            if (!mark.text.empty()) sheet.SetText(row, column, mark.text);
            break;
        case model::vtUnknown: sheet.SetText(row, column, "?"); break;
        case model::vtSymbol: break;
    }
}

}  // namespace

void TExportPuntenBlad::SetToetsen(const std::vector<model::TBaseToets*>& toetsen) {
    // The same columns again keep the existing order. Null entries stay in toetsen_ but never
    // reach opDatum_.
    if (toetsen == toetsen_) return;
    toetsen_ = toetsen;
    std::vector<std::pair<std::string, model::TBaseToets*>> keyed;
    for (model::TBaseToets* toets : toetsen_) {
        if (toets) keyed.emplace_back(DateKey(*toets), toets);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    opDatum_.clear();
    for (const auto& entry : keyed) opDatum_.push_back(entry.second);
}

std::vector<model::TLid*> TExportPuntenBlad::Members() const {
    std::vector<model::TLid*> members;
    auto take = [&](model::TLid* lid) {
        if (lid && !lid->Deleted()) members.push_back(lid);
    };
    // Given pupil rows take precedence over the group; with neither, the sheet gets no pupil rows.
    if (leden_) {
        for (const TDisplayLid* row : *leden_) take(row->Lid());
    } else if (groep_) {
        for (model::TLid* lid : groep_->Leden()) take(lid);
    }
    return members;
}

Sheet TExportPuntenBlad::BuildSheet() const {
    // opDatum_ holds only non-null columns, so passing this test also means the search for the
    // first non-null column below always finds one.
    if (opDatum_.empty()) {
        throw EExport("Er zijn geen toetsen om te exporteren.");
    }
    Sheet sheet;
    // The titles come from the first column as given (all columns of one
    // subject share its group and subject).
    const model::TBaseToets& first =
        **std::find_if(toetsen_.begin(), toetsen_.end(), [](auto* t) { return t != nullptr; });

    int row = 0;
    if (options_.Has(ehoGroep)) {
        if (first.Groep()) sheet.SetText(row, 0, first.Groep()->Omschrijving());
        ++row;
    }
    if (options_.Has(ehoVak)) {
        if (first.Vak()) sheet.SetText(row, 0, first.Vak()->Naam());
        ++row;
    }
    const int titleRows = row;

    static constexpr TExportHeaderOption kPupilFields[] = {ehoNaam, ehoVoornaam, ehoStamboekNummer,
                                                           ehoKlas, ehoKlasNummer};
    static constexpr const char* kPupilTitles[] = {"Naam", "Voornaam", "Stamboek", "Klas",
                                                   "KlasNr"};
    int pupilColumns = 0;
    for (TExportHeaderOption field : kPupilFields) pupilColumns += options_.Has(field) ? 1 : 0;

    static constexpr TExportHeaderOption kColumnFields[] = {ehoCode, ehoDatum, ehoMax,
                                                            ehoOmschrijving};
    int headerRows = 0;
    for (TExportHeaderOption field : kColumnFields) headerRows += options_.Has(field) ? 1 : 0;

    for (std::size_t j = 0; j < opDatum_.size(); ++j) {
        const model::TBaseToets& toets = *opDatum_[j];
        // Test columns begin right after the chosen pupil columns; the header fields fill rows
        // from titleRows in the fixed order Code, Datum, Max, Omschrijving, skipping those not
        // chosen.
        const int column = pupilColumns + static_cast<int>(j);
        int r = titleRows;
        if (options_.Has(ehoCode)) sheet.SetText(r++, column, toets.Code());
        if (options_.Has(ehoDatum)) sheet.SetText(r++, column, FormatDisplayDate(toets.Datum()));
        if (options_.Has(ehoMax)) sheet.SetNumber(r++, column, toets.Maximum().ToDouble());
        if (options_.Has(ehoOmschrijving)) sheet.SetText(r++, column, toets.Omschrijving());
    }

    // Without any column header row the pupil titles get a row of their own,
    // so they never fall before the first row or onto a title row.
    const int titleRow = titleRows + std::max(headerRows, 1) - 1;
    // With the default options titleRows is 2 (Groep, Vak) and headerRows 2 (Code, Datum), so the
    // pupil titles share row 3 with the Datum row and pupils start at row 4.
    int column = 0;
    for (std::size_t f = 0; f < std::size(kPupilFields); ++f) {
        // Titles follow the same fixed field order as the pupil rows below, so each title sits
        // above its values.
        if (options_.Has(kPupilFields[f])) sheet.SetText(titleRow, column++, kPupilTitles[f]);
    }

    row = titleRow + 1;
    // Every column's marks by pupil, found once: the sheet is linear in the
    // pupils and marks.
    const ColumnMarkIndex marks(opDatum_);
    for (const model::TLid* lid : Members()) {
        model::TLeerling* leerling = lid->Leerling();
        column = 0;
        // An unchosen field takes no column; a chosen one always does, even when its text is
        // empty, so the mark columns stay aligned.
        auto put = [&](TExportHeaderOption field, const std::string& text) {
            if (!options_.Has(field)) return;
            if (!text.empty()) sheet.SetText(row, column, text);
            ++column;
        };
        put(ehoNaam, leerling ? leerling->Naam() : std::string());
        put(ehoVoornaam, leerling ? leerling->Voornaam() : std::string());
        put(ehoStamboekNummer, leerling ? leerling->StamboekNummer() : std::string());
        put(ehoKlas, lid->Klas());
        // A class number of 0 is left as an empty cell.
        put(ehoKlasNummer,
            lid->KlasNummer() == 0 ? std::string() : std::to_string(lid->KlasNummer()));
        // A membership without a pupil still gets its class fields, but no names and no marks.
        if (leerling) {
            for (std::size_t j = 0; j < opDatum_.size(); ++j) {
                PutMark(sheet, row, pupilColumns + static_cast<int>(j),
                        marks.Read(opDatum_[j], leerling));
            }
        }
        ++row;
    }
    return sheet;
}

void TExportPuntenBlad::Export() const {
    const Sheet sheet = BuildSheet();
    WriteSheetFile(sheet, fileName_, format_);
}

}  // namespace gradesheet
