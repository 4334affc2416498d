/*
 * Holds the print dialog's state and rules without any widgets. SetToetsen turns the columns into
 * sorted list lines with a sort key and a display text. Each setter changes the state and then
 * calls Changed, which runs the hook the form installs so it can redraw. Checking lines or
 * select-all switches to the several-columns option, and choosing the single option clears every
 * check. Show, CanClose and Closed frame the dialog's life: they load the font name, check the
 * choice on OK, and write the font back to the settings.
 */
#include "gradesheet/print/prepareprintpresenter.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "gradesheet/base/prompts.h"
#include "gradesheet/sheet/displayformat.h"
#include "model/codetabel.h"
#include "model/settings/config.h"
#include "model/util/wautils.h"
#include "opf/log.h"
#include "opf/text.h"

namespace gradesheet {

namespace {

// Length limit passed to UTF8Left for each line's key.
constexpr std::size_t kMaxKey = 255;

// Whether a column counts as dated is decided by FormatDisplayDate: an empty display text means no
// date. Such a column is keyed and captioned without one.
PrintToetsLine LineOf(model::TBaseToets* toets) {
    PrintToetsLine line;
    line.toets = toets;
    const std::string datum = FormatDisplayDate(toets->Datum());
    if (datum.empty()) {
        line.key = toets->Code();
    } else {
        int y = 0;
        int m = 0;
        int d = 0;
        toets->Datum().DecodeDate(y, m, d);
        char key[16];
        // Each part is taken modulo its width so the key is always 10 characters and fits the
        // buffer. For example, 5 March 2024 becomes "0020240305".
        std::snprintf(key, sizeof key, "00%04d%02d%02d", y % 10000, m % 100, d % 100);
        line.key = key;
    }
    line.key = model::UTF8Left(line.key, kMaxKey);
    line.text = (datum.empty() ? std::string("(geen datum)") : datum) + " : " +
                toets->Omschrijving() + " (" + toets->Code() + ")";
    return line;
}

}  // namespace

std::string SingleOptionCaption(const model::TBaseToets* toets) {
    // Without a selected column the caption names no column.
    if (!toets) return "Druk details af voor geselecteerde toets";
    return "Druk details af van geselecteerde toets (" + toets->Omschrijving() + ")";
}

PreparePrintPresenter::PreparePrintPresenter(Prompts& prompts) : prompts_(prompts) {}

void PreparePrintPresenter::Changed() {
    if (onChanged_) onChanged_();
}

// Comparing the vectors compares the pointers and their order, so the same list leaves the lines
// and their checks untouched. A different list rebuilds every line, losing earlier checks, and
// skips null entries. With an empty filter every new line starts unchecked.
void PreparePrintPresenter::SetToetsen(const std::vector<model::TBaseToets*>& toetsen) {
    if (toetsen == toetsen_) return;
    toetsen_ = toetsen;
    lines_.clear();
    for (model::TBaseToets* toets : toetsen_) {
        if (!toets) continue;
        PrintToetsLine line = LineOf(toets);
        if (!filter_.empty()) {
            const model::TTypeBeoordeling* type = toets->TypeBeoordeling();
            line.checked =
                type && std::find(filter_.begin(), filter_.end(), type->Code()) != filter_.end();
        }
        lines_.push_back(std::move(line));
    }
    // The keys are compared in ASCII lower case. The stable sort keeps columns with equal keys in
    // the order given.
    std::stable_sort(lines_.begin(), lines_.end(), [](const auto& a, const auto& b) {
        return opf::AsciiLowerCase(a.key) < opf::AsciiLowerCase(b.key);
    });
    Changed();
}

void PreparePrintPresenter::SetToets(model::TBaseToets* toets) {
    if (toets == toets_) return;
    toets_ = toets;
    Changed();
}

void PreparePrintPresenter::SetMulti(bool multi) {
    multi_ = multi;
    // Choosing several columns leaves the existing checks as they are.
    if (!multi_) {
        for (PrintToetsLine& line : lines_) line.checked = false;
        selectAll_ = false;
    }
    Changed();
}

void PreparePrintPresenter::SetLandscape(bool landscape) {
    landscape_ = landscape;
    Changed();
}

void PreparePrintPresenter::SetChecked(int line, bool checked) {
    // An out-of-range line is ignored and does not change the option.
    if (line < 0 || line >= static_cast<int>(lines_.size())) return;
    lines_[static_cast<std::size_t>(line)].checked = checked;
    // selectAll_ is left as it was, even when this check makes every line checked.
    multi_ = true;
    Changed();
}

void PreparePrintPresenter::SetSelectAll(bool all) {
    selectAll_ = all;
    for (PrintToetsLine& line : lines_) line.checked = all;
    multi_ = true;
    Changed();
}

std::vector<model::TBaseToets*> PreparePrintPresenter::SelectedToetsen() const {
    std::vector<model::TBaseToets*> selected;
    for (const PrintToetsLine& line : lines_) {
        if (line.checked) selected.push_back(line.toets);
    }
    return selected;
}

void PreparePrintPresenter::SetHideKlas(bool hide) {
    hideKlas_ = hide;
    Changed();
}

void PreparePrintPresenter::SetDecimals(int decimals) {
    // For example, 7 becomes 5 and -1 becomes 0.
    decimals_ = std::clamp(decimals, 0, 5);
    Changed();
}

void PreparePrintPresenter::SetFontName(const std::string& name) {
    fontName_ = name;
    Changed();
}

void PreparePrintPresenter::Show() {
    // Without an environment the current name stays, but the widgets are still refreshed.
    if (const model::TEnvironment* env = model::GetEnvironment()) fontName_ = env->ReportFontName();
    Changed();
}

bool PreparePrintPresenter::CanClose(bool ok) {
    if (!ok) return true;
    // On OK, several columns need at least one checked line, and a single column needs a selected
    // column. Any other case shows the error box and keeps the dialog open.
    if (multi_ && !SelectedToetsen().empty()) return true;
    if (!multi_ && toets_) return true;
    prompts_.Choose(MessageKind::Error, "Ongeldige selectie",
                    multi_ ? "U dient een of meerdere toetsen aan te vinken die afgedrukt moeten "
                             "worden."
                           : "U dient de toets aan te duiden die afgedrukt moet worden.",
                    {"OK"}, 0);
    return false;
}

// Without an environment nothing is stored.
void PreparePrintPresenter::Closed() {
    model::TEnvironment* env = model::GetEnvironment();
    if (!env) return;
    env->SetReportFontName(fontName_);
    try {
        env->Save();
    } catch (const std::exception& e) {
        // A failed save is only logged, so closing the dialog is never stopped by it.
        opf::LogError(std::string("De instellingen konden niet bewaard worden: ") + e.what());
    }
}

}  // namespace gradesheet
