#pragma once

// The print dialog's rules without widgets: the list of printable columns
// with its keys and line texts, the single/several-columns choice and how the
// other options follow it, the refusals on OK, and the report font kept in
// the settings.

#include <functional>
#include <string>
#include <vector>

#include "model/toets.h"

namespace gradesheet {

class Prompts;

/// One line of the column list.
struct PrintToetsLine {
    model::TBaseToets* toets = nullptr;
    /// "00" with the date as yyyymmdd, or the code for a column without
    /// date; at most 255 characters. The list is sorted on it (case
    /// ignored, equal keys in the order given).
    std::string key;
    /// "date : description (code)", "(geen datum)" for a column without date.
    std::string text;
    bool checked = false;
};

/// The caption of the single-column option.
std::string SingleOptionCaption(const model::TBaseToets* toets);

class PreparePrintPresenter {
public:
    explicit PreparePrintPresenter(Prompts& prompts);

    /// Called after every change the widgets show.
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

    /// Refills the list when the columns differ; with an assessment-type
    /// filter a column is checked when its type's code is in it.
    void SetToetsen(const std::vector<model::TBaseToets*>& toetsen);
    const std::vector<PrintToetsLine>& Lines() const { return lines_; }
    /// The selected column (may be none).
    void SetToets(model::TBaseToets* toets);
    model::TBaseToets* Toets() const { return toets_; }
    /// The assessment-type codes that check columns when the list is filled.
    void SetFilter(std::vector<std::string> codes) { filter_ = std::move(codes); }

    bool Multi() const { return multi_; }
    /// Choosing the single option unchecks every column.
    void SetMulti(bool multi);
    bool Landscape() const { return landscape_; }
    void SetLandscape(bool landscape);
    /// Checking or unchecking a line chooses the several-columns option.
    void SetChecked(int line, bool checked);
    bool SelectAll() const { return selectAll_; }
    /// Checks or unchecks every line and chooses the several-columns option.
    void SetSelectAll(bool all);
    /// The checked columns in list order.
    std::vector<model::TBaseToets*> SelectedToetsen() const;

    bool HideKlas() const { return hideKlas_; }
    void SetHideKlas(bool hide);
    /// The hide-class option counts only for the single column.
    bool HideKlasEnabled() const { return !multi_; }
    int Decimals() const { return decimals_; }
    /// Kept within 0 to 5.
    void SetDecimals(int decimals);

    const std::string& FontName() const { return fontName_; }
    void SetFontName(const std::string& name);

    /// On showing: the font name from the setting ReportFontName.
    void Show();
    /// Whether the dialog may close with this result; on a refused OK the
    /// "Ongeldige selectie" box says why.
    bool CanClose(bool ok);
    /// On closing, whatever the result: the font name goes into
    /// ReportFontName and the settings are saved (a failure is logged).
    void Closed();

private:
    void Changed();

    Prompts& prompts_;
    std::function<void()> onChanged_;
    std::vector<model::TBaseToets*> toetsen_;
    std::vector<PrintToetsLine> lines_;
    std::vector<std::string> filter_;
    model::TBaseToets* toets_ = nullptr;
    bool multi_ = false;
    bool landscape_ = false;
    bool selectAll_ = false;
    bool hideKlas_ = false;
    int decimals_ = 2;
    std::string fontName_;
};

}  // namespace gradesheet
