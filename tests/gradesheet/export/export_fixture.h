#pragma once

// A small grade book for the export tests: one group "Klas 1" with subject
// "Wiskunde" and three pupils, columns and marks added per test.

#include <charconv>
#include <string>
#include <vector>

#include "gradesheet/export/sheetcells.h"
#include "model/berekentoets.h"
#include "model/ingavetoets.h"
#include "opf/oid.h"
#include "support/stateguard.h"
#include "support/yearbook.h"

namespace exporttest {

/// Every cell of the sheet as "row,column:T:text" or "row,column:N:number",
/// by row, then column (numbers in their shortest form: "20", "15.5").
inline std::vector<std::string> Dump(const gradesheet::Sheet& sheet) {
    std::vector<std::string> lines;
    for (const gradesheet::SheetCell& cell : sheet.SortedCells()) {
        std::string line = std::to_string(cell.row) + "," + std::to_string(cell.column) + ":";
        if (cell.kind == gradesheet::CellKind::Number) {
            char buffer[64];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, cell.number).ptr;
            line += "N:" + std::string(buffer, end);
        } else {
            line += "T:" + cell.text;
        }
        lines.push_back(line);
    }
    return lines;
}

class Book {
public:
    Book() {
        opf::SetDefaultOIDGenerator(std::make_unique<opf::TtiOIDGeneratorInt64>());
        testsupport::YearBookShape shape;
        shape.groups = 1;
        shape.pupilsPerGroup = 3;
        shape.subjectsPerGroup = 1;
        shape.enteredPerSubject = 0;
        shape.calculatedPerSubject = 0;
        book = testsupport::BuildYearBook(shape);
        groep = book->Groepen().Items(0);
        groep->SetOmschrijving("Klas 1");
        vak = groep->Vakken().Items(0);
        vak->SetNaam("Wiskunde");
        const char* names[][2] = {{"Peeters", "Jan"}, {"Janssens", "An"}, {"Maes", "Lotte"}};
        for (int i = 0; i < 3; ++i) {
            model::TLid* lid = groep->Leden().Items(i);
            lid->Leerling()->SetNaam(names[i][0]);
            lid->Leerling()->SetVoornaam(names[i][1]);
            leden.push_back(lid);
        }
    }
    ~Book() { state.Restore(); }

    /// An entered numeric column (or another value type) on the date.
    model::TBaseToets* AddColumn(const std::string& code, int year, int month, int day,
                                 int maximum = 20, model::TValueType type = model::vtNumerical) {
        auto* toets = new model::TIngaveToets;
        groep->Toetsen().Add(toets);
        toets->SetOID("9" + std::to_string(groep->Toetsen().Count()));
        toets->SetGroep(groep);
        toets->SetVak(vak);
        toets->SetCode(code);
        toets->SetOmschrijving("Toets " + code);
        toets->SetDatum(opf::DateTime::EncodeDate(year, month, day));
        toets->SetMaximum(opf::Fixed(maximum));
        toets->SetValueType(type);
        return toets;
    }

    /// A new mark of the pupil (membership `i`) in the column.
    model::TBasePunt* AddMark(model::TBaseToets* toets, int i) {
        model::TBasePunt* punt = book->Punten().CreatePunt(toets, false);
        punt->SetLeerling(leden[i]->Leerling());
        groep->Punten().Add(punt);
        return punt;
    }
    void SetNumber(model::TBaseToets* toets, int i, const char* value) {
        AddMark(toets, i)->GetValue()->SetAsFloat(opf::Fixed::Parse(value));
    }

    testsupport::StateGuard state;
    model::TScorelon* book = nullptr;
    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    std::vector<model::TLid*> leden;
};

}  // namespace exporttest
