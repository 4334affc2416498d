/*
 * Prepares a report into pages of plain positioned texts. Report collects the template, the
 * variable expressions, the datasets and the functions under upper-cased keys, and Prepare builds
 * a ReportLayout from them. The layout parses every band once. Run then walks the detail dataset's
 * rows, placing the title, headers, detail rows and footer in millimetres, while the layout also
 * serves as the ReportScope through which expressions resolve names and functions. Expressions
 * read the page, row and line counters as they stand at evaluation, so evaluation has to follow
 * the layout order. When anything mentions TOTALPAGES, a first pass counts the pages for the
 * second.
 */
#include "gradesheet/report/report.h"

#include <QDate>
#include <QTime>
#include <optional>
#include <utility>

namespace gradesheet {

namespace {

// Tolerance in mm for position comparisons, so rounding in sums of heights does not push a row
// that fits exactly onto a new page.
constexpr double kEpsilon = 0.001;

// Every map in Report and in the layout is keyed this way, so " main " and "MAIN" find the same
// entry.
QString Key(const QString& name) { return name.trimmed().toUpper(); }

// Points into the template's band items, so the template must stay unchanged while a layout that
// holds these lives.
struct CompiledItem {
    const ReportTextItem* item;
    ReportText text;
    std::optional<ReportExpression> visible;
};

struct CompiledBand {
    const ReportBand* band = nullptr;
    std::vector<CompiledItem> items;
};

/// Parses every text and condition of a band once, before the layout.
CompiledBand Compile(const ReportBand* band) {
    CompiledBand result;
    result.band = band;
    // A band the template lacks compiles to an empty result with a null band, and every later step
    // checks for that.
    if (band == nullptr) return result;
    for (const ReportTextItem& item : band->items) {
        std::optional<ReportExpression> visible;
        // Only a non-blank condition is parsed; an item without one is always shown.
        if (!item.visibleIf.trimmed().isEmpty()) visible.emplace(item.visibleIf);
        result.items.push_back({&item, ReportText(item.text), std::move(visible)});
    }
    return result;
}

// Conditions are checked by a plain case-insensitive substring test, so any name containing the
// searched one also counts as a mention.
bool Mentions(const CompiledBand& band, const QString& name) {
    for (const CompiledItem& item : band.items) {
        if (item.text.Mentions(name)) return true;
        if (item.visible && item.visible->Text().contains(name, Qt::CaseInsensitive)) return true;
    }
    return false;
}

}  // namespace

QStringList PreparedReport::PageTexts(int page) const {
    QStringList texts;
    // A page outside the range gives an empty list instead of failing.
    if (page < 0 || page >= static_cast<int>(pages.size())) return texts;
    for (const PreparedText& text : pages[static_cast<std::size_t>(page)].texts) texts << text.text;
    return texts;
}

/// One preparation: the names the expressions see and the placing of the
/// bands over the pages.
class ReportLayout : public ReportScope {
public:
    explicit ReportLayout(Report& report) : report_(report) {
        const ReportTemplate& t = report.template_;
        for (const auto& [key, expression] : report.variables_) {
            // A variable without a value is the empty text.
            const bool empty = expression.trimmed().isEmpty();
            // Replaces a blank value with the empty-text expression, so every variable has an
            // expression to evaluate.
            variables_.emplace(key, ReportExpression(empty ? QStringLiteral("''") : expression));
        }
        title_ = Compile(t.FindBand(ReportBandKind::Title));
        pageHeader_ = Compile(t.FindBand(ReportBandKind::PageHeader));
        columnHeader_ = Compile(t.FindBand(ReportBandKind::ColumnHeader));
        detail_ = Compile(t.FindBand(ReportBandKind::Detail));
        footer_ = Compile(t.FindBand(ReportBandKind::PageFooter));
        // A detail band needs its dataset to be registered. Without a detail band there are no
        // rows, and Run lays out a single page of title, headers and footer.
        if (detail_.band != nullptr) {
            detailKey_ = Key(detail_.band->dataset);
            const auto found = report.datasets_.find(detailKey_);
            if (found == report.datasets_.end()) {
                throw ReportError(
                    QStringLiteral("Er is geen gegevensverzameling \"%1\" voor de detailband.")
                        .arg(detail_.band->dataset));
            }
            detailData_ = found->second;
        }
    }

    // Decides from the texts alone, evaluating nothing: the variables first, then all five bands.
    bool NeedsTotalPages() const {
        const QString name = QStringLiteral("TOTALPAGES");
        for (const auto& [key, expression] : variables_) {
            if (expression.Text().contains(name, Qt::CaseInsensitive)) return true;
        }
        for (const CompiledBand* band :
             {&title_, &pageHeader_, &columnHeader_, &detail_, &footer_}) {
            if (Mentions(*band, name)) return true;
        }
        return false;
    }

    /// Lays out every page; `final` fires the begin-page handler.
    PreparedReport Run(bool final, int totalPages) {
        // Resets every counter and the result, so the same layout can run the counting pass and
        // then the final pass.
        final_ = final;
        totalPages_ = totalPages;
        page_ = 0;
        row_ = 0;
        line_ = 0;
        result_ = PreparedReport{};
        const ReportPageSetup& setup = report_.template_.page;
        result_.landscape = setup.landscape;
        const double footerHeight = footer_.band != nullptr ? footer_.band->height : 0;
        // Detail rows must end above this line, and the footer is placed starting at it.
        bottom_ = setup.SizeMm().height() - setup.marginBottom - footerHeight;

        const int rows = detailData_ != nullptr ? detailData_->RowCount() : 0;
        StartPage();
        bool rowsOnPage = false;
        for (int row = 0; row < rows; ++row) {
            SetRow(row);
            std::vector<PreparedText> texts;
            double height = Lay(detail_, texts);
            // rowsOnPage ensures the first row on a page is always placed, even when it is taller
            // than the room, so an oversized row cannot start new pages without end.
            if (rowsOnPage && y_ + height > bottom_ + kEpsilon) {
                // The footer still shows the last row printed, the next
                // page's headers and the row itself their new page.
                SetRow(row - 1);
                FinishPage();
                SetRow(row);
                StartPage();
                texts.clear();
                // The row is laid out again because PAGE and the headers have changed, so its
                // first layout may hold the old page's values.
                height = Lay(detail_, texts);
            }
            Place(texts, height);
            rowsOnPage = true;
        }
        FinishPage();
        return std::move(result_);
    }

    std::optional<ReportValue> Resolve(const QString& name) const override {
        const QString key = Key(name);
        // Built-in names are checked before the variables, so a template variable named PAGE,
        // TOTALPAGES, LINE, DATE or TIME is never read.
        if (key == QLatin1String("PAGE")) return ReportValue::Number(page_);
        if (key == QLatin1String("TOTALPAGES")) return ReportValue::Number(totalPages_);
        if (key == QLatin1String("LINE")) return ReportValue::Number(line_);
        if (key == QLatin1String("DATE")) {
            return ReportValue::Text(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        }
        if (key == QLatin1String("TIME")) {
            return ReportValue::Text(QTime::currentTime().toString(QStringLiteral("hh:mm")));
        }
        const auto variable = variables_.find(key);
        if (variable != variables_.end()) {
            // Each nested variable lookup raises depth_. A chain deeper than 16, such as a
            // variable that refers to itself, ends in an error instead of a stack overflow.
            if (depth_ > 16) {
                throw ReportError(
                    QStringLiteral("de variabele \"%1\" verwijst naar zichzelf").arg(name));
            }
            ++depth_;
            // The guard lowers depth_ again even when Evaluate throws.
            struct Leave {
                int& depth;
                ~Leave() { --depth; }
            } leave{depth_};
            return variable->second.Evaluate(*this);
        }
        // Otherwise the name has to be dataset.field. A name without a dot gives no value, and the
        // evaluator reports it as unknown.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot < 0) return std::nullopt;
        const QString datasetKey = Key(name.left(dot));
        const QString field = name.mid(dot + 1);
        const auto dataset = report_.datasets_.find(datasetKey);
        if (dataset == report_.datasets_.end()) {
            throw ReportError(
                QStringLiteral("onbekende gegevensverzameling \"%1\"").arg(name.left(dot)));
        }
        if (!dataset->second->HasField(field)) {
            throw ReportError(
                QStringLiteral("onbekend veld \"%1\" in \"%2\"").arg(field, name.left(dot)));
        }
        // Only the detail dataset follows the current row; any other dataset, such as a one-record
        // header, is read at row 0.
        const int row = datasetKey == detailKey_ ? row_ : 0;
        // Reading past the end gives the empty text, for example a detail field in a header when
        // the dataset has no rows.
        if (row >= dataset->second->RowCount()) return ReportValue::Text(QString());
        return ReportValue::Text(dataset->second->FieldText(row, field));
    }

    const ReportFunction* FindFunction(const QString& name) const override {
        const auto found = report_.functions_.find(Key(name));
        return found == report_.functions_.end() ? nullptr : &found->second;
    }

private:
    /// Evaluates a band's items at the present row and page, in band
    /// coordinates; answers the band's height (grown when it stretches).
    double Lay(const CompiledBand& band, std::vector<PreparedText>& texts) const {
        // A missing band gives height 0 and adds no texts.
        if (band.band == nullptr) return 0;
        for (const CompiledItem& compiled : band.items) {
            // Conditions are evaluated per row, so an item can be hidden on some rows only.
            if (compiled.visible && !compiled.visible->Evaluate(*this).ToBoolean()) continue;
            const ReportTextItem& item = *compiled.item;
            PreparedText text;
            text.rect = item.rect;
            text.text = compiled.text.Expand(*this);
            // Line breaks are normalised to \n, so the newline test below and the measurement see
            // a single kind.
            text.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            text.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            text.font = item.font;
            text.hAlign = item.hAlign;
            text.vAlign = item.vAlign;
            text.frame = item.frame;
            text.wordWrap = item.wordWrap;
            text.band = band.band->kind;
            texts.push_back(std::move(text));
        }
        double height = band.band->height;
        if (!band.band->stretch) return height;
        std::vector<double> needed(texts.size(), 0);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const PreparedText& text = texts[i];
            // Only wrapping or multi-line texts can need more than their rectangle; the others
            // keep a needed height of 0.
            if (!text.wordWrap && !text.text.contains(QLatin1Char('\n'))) continue;
            needed[i] = MeasureTextHeightMm(text.text, text.font, text.rect.width(), text.wordWrap);
            // The band grows to reach the lowest measured text: a text at y 2 that needs 9 mm in a
            // 6 mm band makes the band 11 mm.
            height = std::max(height, text.rect.y() + needed[i]);
        }
        // Continuing that example, the growth is 5 mm, added below to every text that touched the
        // old bottom.
        const double growth = height - band.band->height;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            QRectF& rect = texts[i].rect;
            // Texts that reach the band's bottom grow with it, so the frames
            // of a row stay equally high.
            if (rect.bottom() >= band.band->height - kEpsilon)
                rect.setHeight(rect.height() + growth);
            // Every measured text becomes at least as tall as its content, even when it does not
            // touch the band's bottom.
            rect.setHeight(std::max(rect.height(), needed[i]));
        }
        return height;
    }

    void SetRow(int row) {
        // LINE counts from 1, while rows count from 0.
        row_ = row;
        line_ = row + 1;
    }

    void Place(std::vector<PreparedText>& texts, double height) {
        const double left = report_.template_.page.marginLeft;
        for (PreparedText& text : texts) {
            // Turns band coordinates into sheet coordinates: the left margin across, the current y
            // down.
            text.rect.translate(left, y_);
            result_.pages.back().texts.push_back(std::move(text));
        }
        y_ += height;
    }

    void PlaceBand(const CompiledBand& band) {
        if (band.band == nullptr) return;
        std::vector<PreparedText> texts;
        const double height = Lay(band, texts);
        Place(texts, height);
    }

    void StartPage() {
        ++page_;
        // The handler runs in the final pass only, before the page is added to the result and
        // before any of its bands is evaluated.
        if (final_ && report_.beginPage_) report_.beginPage_(page_);
        result_.pages.push_back(PreparedPage{report_.template_.page.SizeMm(), {}});
        y_ = report_.template_.page.marginTop;
        // The title is placed above the page header, on page 1 only.
        if (page_ == 1) PlaceBand(title_);
        PlaceBand(pageHeader_);
        PlaceBand(columnHeader_);
    }

    void FinishPage() {
        if (footer_.band == nullptr) return;
        // The footer is pinned to the bottom line, however much room the detail rows left free.
        y_ = bottom_;
        PlaceBand(footer_);
    }

    Report& report_;
    std::map<QString, ReportExpression> variables_;
    CompiledBand title_, pageHeader_, columnHeader_, detail_, footer_;
    QString detailKey_;
    const ReportDataset* detailData_ = nullptr;

    bool final_ = false;
    int totalPages_ = 0;
    int page_ = 0;
    int row_ = 0;
    int line_ = 0;
    double y_ = 0;
    double bottom_ = 0;
    // Mutable because Resolve is const but must still count the recursion depth.
    mutable int depth_ = 0;
    PreparedReport result_;
};

Report::Report() = default;
Report::~Report() = default;

void Report::Load(const QString& path) { SetTemplate(ReportTemplate::Load(path)); }

void Report::SetTemplate(ReportTemplate reportTemplate) {
    // Replacing the template resets the variables to the template's own values, dropping any that
    // SetVariable gave.
    template_ = std::move(reportTemplate);
    variables_.clear();
    for (const ReportVariable& variable : template_.variables) {
        variables_[Key(variable.name)] = variable.value;
    }
}

bool Report::HasVariable(const QString& name) const {
    // Looks only at the template's declarations, so a variable added by SetVariable alone is not
    // found.
    return template_.FindVariable(name.trimmed()) != nullptr;
}

void Report::SetVariable(const QString& name, const QString& expression) {
    variables_[Key(name)] = expression;
}

void Report::AddDataset(const QString& name, const ReportDataset& dataset) {
    // Only the address is kept; a later dataset under the same name replaces the earlier one.
    datasets_[Key(name)] = &dataset;
}

void Report::AddFunction(const QString& name, ReportFunction function) {
    functions_[Key(name)] = std::move(function);
}

void Report::OnBeginPage(BeginPageHandler handler) { beginPage_ = std::move(handler); }

void Report::SetFontName(const QString& family) {
    for (ReportBand& band : template_.bands) {
        for (ReportTextItem& item : band.items) item.font.family = family;
    }
}

PreparedReport Report::Prepare() {
    ReportLayout layout(*this);
    int totalPages = 0;
    // The counting pass runs with final false and TOTALPAGES reading 0, so the begin-page handler
    // does not fire; only its page count is kept.
    if (layout.NeedsTotalPages()) totalPages = static_cast<int>(layout.Run(false, 0).pages.size());
    PreparedReport result = layout.Run(true, totalPages);
    return result;
}

}  // namespace gradesheet
