/*
 * Collects the sheet's texts that an Excel 5 workbook would alter and phrases a Dutch question
 * about them. The sheet name is checked first, then each text cell in sorted order; a text is
 * reported once, however many cells hold it.
 */
#include "gradesheet/export/excel5check.h"

#include <set>

#include "model/util/wautils.h"

namespace gradesheet {

namespace {

constexpr std::size_t kExcel5TextLength = 255;
constexpr std::size_t kShownLength = 40;

// True when the text has characters Windows-1252 lacks: the conversion then
// depends on the replacement character.
bool HasForeignCharacters(const std::string& text) {
    // A text that already contains '?' or '*' converts the same way both times, so only replaced
    // characters make the two results differ.
    return model::UTF8ToWin1252(text, '?') != model::UTF8ToWin1252(text, '*');
}

std::string Shown(const std::string& text) {
    if (model::UTF8Length(text) <= kShownLength) return text;
    return model::UTF8Left(text, kShownLength) + "…";
}

}  // namespace

std::vector<Excel5Loss> Excel5Losses(const Sheet& sheet) {
    std::vector<Excel5Loss> losses;
    std::set<std::string> seen;
    auto check = [&](const std::string& text) {
        Excel5Loss loss{text, HasForeignCharacters(text),
                        model::UTF8Length(text) > kExcel5TextLength};
        // The set records only texts that have a loss, so a repeated text is added to the list
        // just once.
        if ((loss.foreignCharacters || loss.tooLong) && seen.insert(text).second)
            losses.push_back(std::move(loss));
    };
    check(sheet.Name());
    for (const SheetCell& cell : sheet.SortedCells()) {
        if (cell.kind == CellKind::Text) check(cell.text);
    }
    return losses;
}

std::string Excel5LossQuestion(const std::vector<Excel5Loss>& losses, std::size_t shown) {
    std::string text = "Excel 5 kan niet alle namen en teksten van dit rekenblad bewaren:\n";
    for (std::size_t i = 0; i < losses.size() && i < shown; ++i) {
        const Excel5Loss& loss = losses[i];
        text += "- \"" + Shown(loss.text) + "\": ";
        if (loss.foreignCharacters) text += "tekens die Excel 5 niet kent (worden \"?\")";
        if (loss.foreignCharacters && loss.tooLong) text += ", ";
        if (loss.tooLong) text += "langer dan 255 tekens (wordt afgekapt)";
        text += "\n";
    }
    // Example: ten losses with the default of eight shown list eight texts and end with "en nog 2
    // andere teksten."
    if (losses.size() > shown)
        text += "en nog " + std::to_string(losses.size() - shown) + " andere teksten.\n";
    text +=
        "\nKies Excel 8 of Excel 2007 (xlsx): die bewaren alles. Er wordt niets geschreven "
        "voor u kiest.";
    return text;
}

}  // namespace gradesheet
