#pragma once

// The sheets every writer is tried with, and what a reader gives back for a
// sheet.

#include <cstdio>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "gradesheet/export/sheetcells.h"

namespace exporttest {

/// What ReadBack gives for the sheet, after the reader's `first` line.
inline std::vector<std::string> Expected(const gradesheet::Sheet& sheet,
                                         const std::string& first = {}) {
    std::vector<std::string> lines;
    if (!first.empty()) lines.push_back(first);
    lines.push_back("sheet:" + sheet.Name());
    for (const std::string& line : exporttest::Dump(sheet)) lines.push_back(line);
    return lines;
}

/// Texts of Windows-1252 only, numbers, gaps of rows and columns.
inline gradesheet::Sheet SampleSheet() {
    gradesheet::Sheet sheet;
    sheet.SetText(0, 0, "Klas 1é");
    sheet.SetText(0, 3, "€ 5");
    sheet.SetNumber(1, 1, 15.5);
    sheet.SetNumber(1, 2, 20);
    sheet.SetText(2, 0, "Ç");
    sheet.SetNumber(3, 4, -0.25);
    sheet.SetText(5, 0, "a & <b> \"c\" 'd'");
    sheet.SetNumber(5, 1, 0);
    return sheet;
}

/// Beyond Windows-1252, and enough distinct texts (one of them long) that the
// binary workbook's string table runs over several records.
inline gradesheet::Sheet WideSheet() {
    gradesheet::Sheet sheet;
    sheet.SetText(0, 0, "Łódź");
    for (int r = 1; r <= 700; ++r) {
        char text[64];
        std::snprintf(text, sizeof text, "Leerling nummer %03d ééé", r);
        sheet.SetText(r, 0, text);
        sheet.SetNumber(r, 1, r / 4.0);
    }
    std::string longText;
    for (int i = 0; i < 5000; ++i) longText += i % 2 ? "Ł" : "a";
    sheet.SetText(701, 2, longText);
    sheet.SetText(702, 2, "einde");
    return sheet;
}

}  // namespace exporttest
