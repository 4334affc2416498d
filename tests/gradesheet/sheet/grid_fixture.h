#pragma once

// A grade sheet shown in a grid: the sheet fixture's group with pupils that
// have memberships, configured colours, the pupil rows and the subject's
// column list, and a grid mediator over them (switched off until Show).

#include <memory>
#include <string>

#include "gradesheet/sheet/displaylid.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "model/configuratie.h"
#include "model/lid.h"
#include "model/puntlist.h"
#include "support/sheet_fixture.h"

namespace sheettest {

/// The colour configured for index i: distinct and easy to read back.
inline gradesheet::TColor Kleur(int index) { return 0x010101 * index; }
inline constexpr gradesheet::TColor kTypeKleur = 0x00AA00;

inline opf::DateTime Day(int month, int day) {
    return opf::DateTime::EncodeDate(month >= 9 ? 2026 : 2027, month, day);
}

class GridTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        for (int i = 1; i <= 8; ++i) book->Configuratie()->SetKleur(i, Kleur(i));
        type->SetKleur(kTypeKleur);
    }

    /// A pupil in the group, with a membership in class `klas`.
    model::TLid* AddLid(const std::string& naam, const std::string& klas = "1A", int nummer = 1,
                        const std::string& voornaam = "An") {
        model::TLeerling* leerling = AddLeerling(naam);
        leerling->SetVoornaam(voornaam);
        leerling->AddToGroep(groep, opf::DateTime());
        model::TLid* lid = groep->Leden().FindByLeerling(leerling);
        lid->SetKlas(klas);
        lid->SetKlasNummer(nummer);
        return lid;
    }

    /// An entered numeric column of WI dated `datum`, maximum 20.
    model::TIngaveToets* AddDated(const std::string& code, opf::DateTime datum) {
        model::TIngaveToets* toets = AddIngave(code);
        toets->SetDatum(datum);
        return toets;
    }

    /// Fills the rows and the WI column list and switches the grid on.
    void Show() {
        grid.SetActive(false);
        gradesheet::FillDisplayLeden(groep->Leden(), rows);
        source.Clear();
        for (model::TBaseToets* toets : groep->Toetsen()) {
            if (toets->Vak() == wi) source.Add(toets);
        }
        grid.SetLeden(&rows);
        grid.SetToetsen(&source);
        grid.SetActive(true);
    }

    /// Reads every cell's text once, as a full paint does.
    void ReadAllTexts() {
        for (int col = 0; col < grid.ColCount(); ++col) {
            for (int row = 0; row < grid.RowCount(); ++row) {
                if (gradesheet::TGridCellMediator* cell = grid.GetCell(col, row)) cell->GetText();
            }
        }
    }

    std::string Text(int col, int row) { return grid.GetCell(col, row)->GetText(); }

    gradesheet::TDisplayLidList rows;
    model::TBaseToetsList source{false};
    gradesheet::TPuntenGridMediator grid;
};

}  // namespace sheettest
