/*
 * Keeps the grade sheet's layout and column mediators in step with the pupil rows, the source test
 * list and the builder's filters. Rebuild makes the three pupil columns plus one test column per
 * displayed test, with widths_ holding one width per grid column. Later notifications append,
 * remove or flag columns stale instead of rebuilding. Repaint requests go through RedrawCell or
 * LayoutChanged, which stay silent while a Quiet guard raises quiet_, so a rebuild ends in a
 * single layout change.
 */
#include "gradesheet/sheet/puntengridmediator.h"

#include <algorithm>

#include "gradesheet/base/dpiscale.h"
#include "model/scorelon.h"

namespace gradesheet {

namespace {

// Shared by every grid mediator; each constructor overwrites it with the currently scaled value.
int cellMargin = 16;

/// Holds back the cells' redraw requests while the grid is rebuilt; the
/// rebuild ends with one layout change instead.
class Quiet {
public:
    // Guards nest: AddToetsColumn inside Rebuild raises the depth to 2, and reports resume only
    // when it is back at 0.
    explicit Quiet(int& depth) : depth_(depth) { ++depth_; }
    ~Quiet() { --depth_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int& depth_;
};

int Utf8Length(std::string_view text) {
    int n = 0;
    for (char c : text) {
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes,
        // counts as one character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

TPuntenGridMediator::TPuntenGridMediator()
    : builder_(std::make_unique<model::TBuildToetsList>()),
      displayed_(std::make_unique<model::TBaseToetsList>(false)),
      defaultRowHeight_(DesignScaleY(kDefaultRowHeight)) {
    cellMargin = DesignScaleX(16);
    // Observing the builder brings filter changes in as noChanged notifications, which rebuild
    // while active.
    builder_->AttachObserver(*this);
}

TPuntenGridMediator::~TPuntenGridMediator() {
    // The listener is told first; clearing active_ before dropping the lists keeps SetLeden and
    // SetToetsen from rebuilding a grid that is going away.
    if (listener_) listener_->GridFreed();
    listener_ = nullptr;
    active_ = false;
    SetLeden(nullptr);
    SetToetsen(nullptr);
    builder_->DetachObserver(*this);
    ClearColumns();
}

int TPuntenGridMediator::CellMargin() { return cellMargin; }

void TPuntenGridMediator::SetTextMeasure(std::function<int(std::string_view)> measure) {
    measure_ = std::move(measure);
}

int TPuntenGridMediator::TextWidth(std::string_view line) const {
    // Without a measure each character counts 7 pixels: "Naam" measures 28.
    return measure_ ? measure_(line) : 7 * Utf8Length(line);
}

void TPuntenGridMediator::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    // Columns are switched before any rebuild; switching off leaves the existing columns in place
    // without rebuilding.
    for (auto& column : columns_) column->SetActive(value);
    if (value) Rebuild(nullptr);
}

void TPuntenGridMediator::SetLeden(TDisplayLidList* leden) {
    if (leden_ == leden) return;
    if (leden_) leden_->DetachObserver(*this);
    leden_ = leden;
    // Kept as a plain object pointer so that a noFree of the list can still be matched once its
    // own class part is gone.
    ledenSubject_ = leden;
    if (leden_) leden_->AttachObserver(*this);
    if (active_) Rebuild(nullptr);
}

void TPuntenGridMediator::SetToetsen(model::TBaseToetsList* toetsen) {
    model::TBaseToetsList* old = builder_->Toetsen();
    if (old == toetsen) return;
    if (old) {
        old->DetachObserver(*this);
        // Every test of the old list is unwatched, covering the ones AddToetsColumn attached to.
        for (model::TBaseToets* toets : *old) WatchToets(toets, false);
    }
    {
        // The builder tells of its new list; one rebuild below is enough.
        const bool wasActive = active_;
        // With active_ false, ObjectNotify ignores the builder's notification, so it starts no
        // rebuild of its own.
        active_ = false;
        builder_->SetToetsen(toetsen);
        active_ = wasActive;
    }
    if (toetsen) toetsen->AttachObserver(*this);
    if (active_) Rebuild(nullptr);
}

void TPuntenGridMediator::WatchToets(model::TBaseToets* toets, bool watch) {
    if (!toets) return;
    if (watch) {
        toets->AttachObserver(*this);
    } else {
        toets->DetachObserver(*this);
    }
}

void TPuntenGridMediator::ClearColumns() {
    for (auto& column : columns_) {
        if (auto* punten = dynamic_cast<TPuntColumnMediator*>(column.get())) {
            WatchToets(punten->Toets(), false);
        }
    }
    columns_.clear();
}

void TPuntenGridMediator::Rebuild(model::TBaseToets* select) {
    try {
        Quiet quiet(quiet_);
        if (builder_->Toetsen()) {
            builder_->BuildList(*displayed_);
        } else {
            displayed_->Clear();
        }
        // One header row plus one per pupil: 25 pupils give 26 rows; without a rows list only the
        // header row remains.
        rowCount_ = leden_ ? leden_->Count() + 1 : 1;
        ClearColumns();
        // widths_ is refilled from scratch with three minimum widths for the fixed columns;
        // AddToetsColumn appends one per test column, keeping ColCount equal to the column count.
        widths_.assign(kFixedCols, TColumnMediators::kMinWidth);
        const TLeerlingKolom kinds[kFixedCols] = {TLeerlingKolom::Klas, TLeerlingKolom::Nummer,
                                                  TLeerlingKolom::Naam};
        for (int col = 0; col < kFixedCols; ++col) {
            auto column = std::make_unique<TLeerlingColumnMediator>(*this, col, kinds[col]);
            column->SetActive(active_);
            column->SetRows(leden_);
            column->AutoWidth();
            columns_.push_back(std::move(column));
        }
        for (model::TBaseToets* toets : *displayed_) AddToetsColumn(ColumnMediatorCount(), toets);
        // A current column of -1 stays -1; otherwise it is pulled back into range. The row lies
        // between 1 and the last pupil row, and is 1 when there are no pupils.
        currentCol_ = std::min(currentCol_, ColCount() - 1);
        currentRow_ = std::clamp(currentRow_, 1, std::max(1, rowCount_ - 1));
        if (select) SelectToets(select);
    } catch (...) {
        LayoutChanged();
        throw;
    }
    LayoutChanged();
}

int TPuntenGridMediator::ColWidth(int col) const {
    return col >= 0 && col < ColCount() ? widths_[static_cast<std::size_t>(col)] : 0;
}

void TPuntenGridMediator::SetColWidth(int col, int width) {
    if (col < 0 || col >= ColCount()) return;
    widths_[static_cast<std::size_t>(col)] = width;
    LayoutChanged();
}

void TPuntenGridMediator::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = height;
    LayoutChanged();
}

int TPuntenGridMediator::RowHeight(int row) const {
    // The header row is three rows high: a default of 28 gives 84.
    return row == 0 ? 3 * defaultRowHeight_ : defaultRowHeight_;
}

void TPuntenGridMediator::SetCurrentCell(int col, int row) {
    const int old = currentCol_;
    currentCol_ = col;
    currentRow_ = row;
    // Whole columns are redrawn (row -1) because the outline runs along the full column; when the
    // column stays the same, only it is redrawn.
    if (old != col && old >= 0) RedrawCell(old, -1);
    RedrawCell(col, -1);
}

TColumnMediators* TPuntenGridMediator::GetColumn(int index) const {
    if (index < 0) return nullptr;
    // Fast path: the column at position index normally has that grid index; otherwise every column
    // is scanned.
    if (index < ColumnMediatorCount() &&
        columns_[static_cast<std::size_t>(index)]->Col() == index) {
        return columns_[static_cast<std::size_t>(index)].get();
    }
    for (const auto& column : columns_) {
        if (column->Col() == index) return column.get();
    }
    return nullptr;
}

TGridCellMediator* TPuntenGridMediator::GetCell(int col, int row) const {
    TColumnMediators* column = GetColumn(col);
    return column ? column->Cell(row) : nullptr;
}

model::TBaseToets* TPuntenGridMediator::GetColumnToets(int index) const {
    auto* column = dynamic_cast<TPuntColumnMediator*>(GetColumn(index));
    return column ? column->Toets() : nullptr;
}

TPuntColumnMediator* TPuntenGridMediator::ColumnOf(const model::TBaseToets* toets) const {
    if (!toets) return nullptr;
    // Searched from the back, where the test columns follow the three fixed ones.
    for (auto it = columns_.rbegin(); it != columns_.rend(); ++it) {
        auto* column = dynamic_cast<TPuntColumnMediator*>(it->get());
        if (column && column->Toets() == toets) return column;
    }
    return nullptr;
}

int TPuntenGridMediator::IndexOfToets(const model::TBaseToets* toets) const {
    const TPuntColumnMediator* column = ColumnOf(toets);
    return column ? column->Col() : -1;
}

void TPuntenGridMediator::SelectToets(const model::TBaseToets* toets) {
    const int index = IndexOfToets(toets);
    if (index >= 0) {
        SetCurrentCell(index, currentRow_);
    } else if (currentCol_ >= 0) {
        // No column selected: no outline either.
        const int old = currentCol_;
        currentCol_ = -1;
        RedrawCell(old, -1);
    }
}

TDisplayLid* TPuntenGridMediator::SelectedLid() const {
    // Row 0 is the header, so row 1 gives the first pupil.
    const int index = currentRow_ - 1;
    return leden_ && index >= 0 && index < leden_->Count() ? leden_->Items(index) : nullptr;
}

void TPuntenGridMediator::RefreshToets(const model::TBaseToets* toets) {
    if (TPuntColumnMediator* column = ColumnOf(toets)) column->RefreshPunten();
}

void TPuntenGridMediator::RefreshToetsAndDependents(const model::TBaseToets* toets) {
    if (!toets) return;
    auto refresh = [this](const model::TBaseToets* t) {
        if (TPuntColumnMediator* column = ColumnOf(t)) {
            // The column is flagged stale rather than made to look its marks up again, and it is
            // redrawn as a whole.
            column->SetStale();
            RedrawCell(column->Col(), -1);
        }
    };
    refresh(toets);
    for (const model::TBerekenToets* dependent : model::CollectDependentToetsen(*toets)) {
        refresh(dependent);
    }
}

void TPuntenGridMediator::RefreshPunt(const model::TBasePunt* punt) {
    if (!punt || !punt->Toets() || !leden_) return;
    int row = -1;
    // The row of the mark's pupil; it stays -1 when no shown pupil matches, and the headers are
    // refreshed all the same.
    for (int i = 0; i < leden_->Count(); ++i) {
        if (punt->Leerling() && leden_->Items(i)->Leerling() == punt->Leerling()) {
            row = i + 1;
            break;
        }
    }
    auto refresh = [this, row](const model::TBaseToets* t) {
        TPuntColumnMediator* column = ColumnOf(t);
        if (!column) return;
        // The header is refreshed as well, since its average depends on the changed mark.
        column->Header()->SetStale();
        RedrawCell(column->Col(), 0);
        if (TPuntCellMediator* cell = column->PuntCell(row)) {
            cell->RefreshPunt();
            cell->SetStale();
            RedrawCell(column->Col(), row);
        }
    };
    refresh(punt->Toets());
    for (const model::TBerekenToets* dependent : model::CollectDependentToetsen(*punt->Toets())) {
        refresh(dependent);
    }
}

void TPuntenGridMediator::RefreshAll() {
    {
        Quiet quiet(quiet_);
        for (auto& column : columns_) {
            if (auto* punten = dynamic_cast<TPuntColumnMediator*>(column.get())) {
                punten->RefreshPunten();
                punten->SetStale();
            }
            // Widened for longer texts; a width the teacher gave stays.
            const int before = ColWidth(column->Col());
            column->AutoWidth();
            // A width that shrank is set back: 80 before and 60 after gives 80 again, while 120
            // after stays. Inside Quiet, SetColWidth reports nothing.
            if (ColWidth(column->Col()) < before) SetColWidth(column->Col(), before);
        }
    }
    // One layout change after the Quiet scope ends covers every width set inside it.
    LayoutChanged();
}

void TPuntenGridMediator::AddToetsColumn(int index, model::TBaseToets* toets) {
    Quiet quiet(quiet_);
    auto column = std::make_unique<TPuntColumnMediator>(*this, index, toets);
    column->SetActive(active_);
    column->SetRows(leden_);
    // Watching the test brings its changes in through ObjectNotify as noChanged.
    WatchToets(toets, true);
    TPuntColumnMediator& added = *column;
    columns_.push_back(std::move(column));
    // A width is added only when the column is appended at the end, which is how Rebuild and
    // SourceNotify call it.
    if (index == ColCount()) widths_.push_back(TColumnMediators::kMinWidth);
    added.AutoWidth();
}

void TPuntenGridMediator::RemoveToetsColumn(model::TBaseToets* toets) {
    if (toets) RemoveColumnOf(toets);
}

void TPuntenGridMediator::RemoveColumnOf(opf::Object* subject) {
    // Only the plain object is used: it may be a column in its destructor.
    auto it = std::find_if(columns_.rbegin(), columns_.rend(), [subject](const auto& column) {
        auto* punten = dynamic_cast<TPuntColumnMediator*>(column.get());
        return punten && punten->Subject() == subject;
    });
    if (it == columns_.rend()) return;
    subject->DetachObserver(*this);
    const int index = (*it)->Col();
    // std::next(it).base() turns the reverse iterator into the forward iterator of the same
    // element.
    columns_.erase(std::next(it).base());
    for (auto& column : columns_) {
        // Later columns move one place left, so grid indices stay contiguous.
        if (column->Col() > index) column->SetCol(column->Col() - 1);
    }
    if (index >= 0 && index < ColCount()) widths_.erase(widths_.begin() + index);
    // Removed through the plain list, because the subject may already have lost its test class
    // part.
    static_cast<opf::ObjectList&>(*displayed_).Remove(subject);
    // The current column stays on its test column; the current column that
    // was removed passes the outline to the next one.
    if (currentCol_ > index) --currentCol_;
    // Example: with current column 5, removing column 4 makes it 4. With current column 4 removed,
    // it stays 4, which is now the next column, or is pulled back when it was the last.
    currentCol_ = std::min(currentCol_, ColCount() - 1);
    LayoutChanged();
}

void TPuntenGridMediator::AddLid(TDisplayLid* /*lid*/) {
    model::RaiseScorelonError("Kan nog geen leerling toevoegen");
}

void TPuntenGridMediator::RemoveLid(TDisplayLid* /*lid*/) {
    model::RaiseScorelonError("Kan nog geen leerling verwijderen");
}

void TPuntenGridMediator::RedrawCell(int col, int row) {
    // Requests made while quiet are dropped, not queued; the guarded caller's closing
    // LayoutChanged covers them.
    if (listener_ && quiet_ == 0) listener_->GridCellChanged(col, row);
}

void TPuntenGridMediator::LayoutChanged() {
    if (listener_ && quiet_ == 0) listener_->GridLayoutChanged();
}

void TPuntenGridMediator::ObjectNotify(const opf::Notification& n) {
    if (n.operation == opf::noFree) {
        // Dropped whether or not the grid is on, so nothing dangles. The
        // subject is compared as a plain object: its own class part is gone.
        if (n.subject == ledenSubject_) {
            leden_ = nullptr;
            ledenSubject_ = nullptr;
            if (active_) Rebuild(nullptr);
        } else {
            // Any other freed subject is looked up among the test columns; a freed object without
            // a column changes nothing.
            RemoveColumnOf(n.subject);
        }
        return;
    }
    if (!active_) return;
    // Only noChanged from the builder rebuilds; after that, the rows list, the source list and the
    // watched tests are matched in that order.
    if (n.subject == builder_.get()) {
        if (n.operation == opf::noChanged) Rebuild(nullptr);
    } else if (n.subject == leden_) {
        RowsNotify(n);
    } else if (n.subject == builder_->Toetsen()) {
        SourceNotify(n);
    } else if (auto* toets = dynamic_cast<model::TBaseToets*>(n.subject)) {
        // A watched test's change flags it and its shown dependents stale; other operations on it
        // are ignored.
        if (n.operation == opf::noChanged) RefreshToetsAndDependents(toets);
    }
}

void TPuntenGridMediator::SourceNotify(const opf::Notification& n) {
    model::TBaseToetsList& list = *builder_->Toetsen();
    if (n.operation == opf::noAdded) {
        for (int i = n.first; i <= n.last; ++i) {
            // New tests are appended at the end of the grid, one column each from first to last,
            // followed by a single layout change.
            AddToetsColumn(ColumnMediatorCount(), list.Items(i));
        }
        LayoutChanged();
    } else if (n.operation == opf::noAboutToRemove) {
        // Plain items: the list may be dropping a column that is being freed.
        const opf::ObjectList& items = list;
        for (int i = n.first; i <= n.last; ++i) RemoveColumnOf(items.Items(i));
    } else if (n.operation == opf::noReset) {
        // A reset rebuilds and keeps the current test column selected when it is still shown.
        Rebuild(GetSelectedToets());
    }
}

void TPuntenGridMediator::RowsNotify(const opf::Notification& n) {
    if (n.operation == opf::noAdded) {
        // AddLid and RemoveLid throw, so a single row change while active ends in EScorelon.
        AddLid(leden_->Items(n.first));
    } else if (n.operation == opf::noAboutToRemove) {
        RemoveLid(leden_->Items(n.first));
    } else if (n.operation == opf::noReset) {
        Rebuild(GetSelectedToets());
    }
}

}  // namespace gradesheet
