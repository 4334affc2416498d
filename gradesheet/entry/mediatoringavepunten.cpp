/*
 * Binds MediatorIngavePuntenPresenter to Qt's model/view classes. TMediatorIngavePunten exposes
 * the grid rules as a flat table: it reads display and edit texts from them, and it writes typed
 * text back with SetEditText, validates it, and reports a refusal through OnRefused.
 * IngavePuntenDelegate makes a different editor per column: a key-filtering line edit for the
 * mark, a combo box for the absence code, and a comment edit with a button for the larger editor.
 * It also remembers the last editor it made so the view can commit or close it. IngavePuntenView
 * sets the edit triggers, makes Enter and Tab move between rows, hands paste to OnPaste, and after
 * an edit moves to the row that RowAfterEntry chooses.
 */
#include "gradesheet/entry/mediatoringavepunten.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "gradesheet/base/qtext.h"

namespace gradesheet {

namespace {

/// The mark editor: keys the column does not take never reach the text.
class PuntEdit : public QLineEdit {
public:
    // Only a reference to the grid rules is kept, so they must outlive the editor.
    PuntEdit(const MediatorIngavePuntenPresenter& grid, int column, QWidget* parent)
        : QLineEdit(parent), grid_(grid), column_(column) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Only plain single-character keys are checked. Ctrl or Alt combinations and keys without
        // text, such as the arrows, pass through. A refused key is accepted here, so the view
        // never sees it either.
        if (plain && text.size() == 1 && !grid_.AcceptsKey(text.at(0).unicode(), column_)) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    const MediatorIngavePuntenPresenter& grid_;
    int column_;
};

/// The comment editor in the cell: the text and a button for the window.
class OpmerkingEdit : public QWidget {
public:
    explicit OpmerkingEdit(QWidget* parent) : QWidget(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit = new QLineEdit(this);
        // This limit matches the cut that the presenter applies to comments from the larger editor
        // and from paste.
        edit->setMaxLength(MediatorIngavePuntenPresenter::kMaxOpmerking);
        edit->setFrame(false);
        button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setToolTip(QStringLiteral("Opmerking bewerken"));
        // With NoFocus, the button cannot take focus, and setFocusProxy below sends the cell's
        // focus to the text.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(edit, 1);
        layout->addWidget(button);
        setFocusProxy(edit);
    }
    QLineEdit* edit = nullptr;
    QToolButton* button = nullptr;
};

}  // namespace

// Table ----------------------------------------------------------------------

TMediatorIngavePunten::TMediatorIngavePunten(MediatorIngavePuntenPresenter& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int TMediatorIngavePunten::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent index has no children.
    return parent.isValid() ? 0 : grid_.RowCount();
}

int TMediatorIngavePunten::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : MediatorIngavePuntenPresenter::kColumnCount;
}

QVariant TMediatorIngavePunten::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole: return Q(grid_.CellText(index.row(), index.column()));
        case Qt::EditRole: return Q(grid_.EditText(index.row(), index.column()));
        case Qt::TextAlignmentRole: {
            // The column list is built once, by Columns(0), and reused for every call.
            static const auto columns = MediatorIngavePuntenPresenter::Columns(0);
            const bool centred = columns[index.column()].align == IngaveKolom::Align::Center;
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (centred ? Qt::AlignHCenter : Qt::AlignLeft));
        }
        default: return {};
    }
}

QVariant TMediatorIngavePunten::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const auto columns = MediatorIngavePuntenPresenter::Columns(0);
    // A section outside the column list gets no title.
    if (section < 0 || section >= static_cast<int>(columns.size())) return {};
    return Q(columns[section].title);
}

Qt::ItemFlags TMediatorIngavePunten::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // A cell is editable only when its row exists and the grid rules mark its column editable.
    if (index.isValid() && grid_.Row(index.row()) && grid_.Editable(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

bool TMediatorIngavePunten::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // The text is written first and validated afterwards. Returning false tells the view that the
    // value was refused.
    grid_.SetEditText(index.row(), index.column(), value.toString().toStdString());
    const std::string refused = grid_.ValidateTypedMark();
    // Every cell is repainted, not only the edited one.
    Refresh();
    if (!refused.empty() && OnRefused) OnRefused(refused);
    return refused.empty();
}

void TMediatorIngavePunten::Refresh() {
    // With no rows, index(-1, ...) would be invalid, so nothing is emitted.
    if (rowCount() == 0) return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Delegate -------------------------------------------------------------------

IngavePuntenDelegate::IngavePuntenDelegate(MediatorIngavePuntenPresenter& grid, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid) {}

QWidget* IngavePuntenDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    // current_ keeps the last editor made; OpenEditor reads it, but only while the view is in its
    // editing state.
    current_ = MakeEditor(parent, option, index);
    return current_;
}

QWidget* IngavePuntenDelegate::MakeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const int row = index.row();
    switch (index.column()) {
        case MediatorIngavePuntenPresenter::kPunt: {
            auto* edit = new PuntEdit(grid_, index.column(), parent);
            edit->setAlignment(Qt::AlignCenter);
            edit->setFrame(false);
            return edit;
        }
        case MediatorIngavePuntenPresenter::kAfwezig: {
            auto* box = new QComboBox(parent);
            // The first item is empty and stands for having no absence code. setEditorData also
            // falls back to it when the code is not found.
            box->addItem(QString());
            for (const std::string& code : MediatorIngavePuntenPresenter::AfwezigCodes())
                box->addItem(Q(code));
            // A code chosen applies at once, without leaving the cell.
            connect(box, &QComboBox::activated, this,
                    [this, box] { emit const_cast<IngavePuntenDelegate*>(this)->commitData(box); });
            return box;
        }
        case MediatorIngavePuntenPresenter::kOpmerking: {
            auto* edit = new OpmerkingEdit(parent);
            // The row is captured when the editor is made. The text is committed and the editor
            // closed before OnEditComment runs, so the callback sees the committed comment.
            connect(edit->button, &QToolButton::clicked, this, [this, edit, row] {
                auto* self = const_cast<IngavePuntenDelegate*>(this);
                emit self->commitData(edit);
                emit self->closeEditor(edit, QAbstractItemDelegate::NoHint);
                if (OnEditComment) OnEditComment(row);
            });
            return edit;
        }
        default: return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void IngavePuntenDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    // OpmerkingEdit has no Q_OBJECT, so it is found with dynamic_cast; it has to be tested before
    // the plain QLineEdit case. PuntEdit is matched by the QLineEdit branch.
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // MatchFixedString compares without regard to case.
        const int found = box->findText(text, Qt::MatchFixedString);
        box->setCurrentIndex(found < 0 ? 0 : found);
    } else if (auto* comment = dynamic_cast<OpmerkingEdit*>(editor)) {
        comment->edit->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void IngavePuntenDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, box->currentText(), Qt::EditRole);
    } else if (auto* comment = dynamic_cast<OpmerkingEdit*>(editor)) {
        model->setData(index, comment->edit->text(), Qt::EditRole);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

// View -----------------------------------------------------------------------

IngavePuntenView::IngavePuntenView(QWidget* parent) : QTableView(parent) {
    // With AnyKeyPressed, typing in a selected cell starts editing it straight away.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
}

QWidget* IngavePuntenView::OpenEditor() const {
    if (state() != QAbstractItemView::EditingState) return nullptr;
    auto* delegate = qobject_cast<IngavePuntenDelegate*>(itemDelegate());
    return delegate ? delegate->CurrentEditor() : nullptr;
}

void IngavePuntenView::CommitEditing() {
    if (QWidget* editor = OpenEditor()) commitData(editor);
}

// Committing before closing makes sure the typed text reaches setData.
void IngavePuntenView::FinishEditing() {
    QWidget* editor = OpenEditor();
    if (!editor) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool IngavePuntenView::MoveRow(int step) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model()) return false;
    const int row = current.row() + step;
    // There is no wrapping: at the first or last row the move fails and returns false.
    if (row < 0 || row >= model()->rowCount()) return false;
    setCurrentIndex(model()->index(row, current.column()));
    return true;
}

void IngavePuntenView::MoveAfterEntry(int step) {
    const QModelIndex current = currentIndex();
    auto* table = qobject_cast<TMediatorIngavePunten*>(model());
    if (!current.isValid() || !table) return;
    const int row = table->Grid().RowAfterEntry(current.row(), current.column(), step);
    // The current cell changes only when RowAfterEntry gives a different row.
    if (row != current.row()) setCurrentIndex(table->index(row, current.column()));
}

void IngavePuntenView::keyPressEvent(QKeyEvent* event) {
    if (state() != QAbstractItemView::EditingState) {
        // Outside editing, Enter moves one row down; on the last row it stays put.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            MoveRow(1);
            event->accept();
            return;
        }
        // A paste outside editing goes to OnPaste with the current row. The key is consumed even
        // when no handler is set.
        if (event->matches(QKeySequence::Paste)) {
            if (OnPaste && currentIndex().isValid()) OnPaste(currentIndex().row());
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool IngavePuntenView::focusNextPrevChild(bool next) {
    // Outside editing, Tab moves between rows. Only at the first or last row does focus leave the
    // grid through the normal focus chain.
    if (state() != QAbstractItemView::EditingState && MoveRow(next ? 1 : -1)) return true;
    return QWidget::focusNextPrevChild(next);
}

void IngavePuntenView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The base class always gets NoHint, so Qt's own move to the next cell never happens; the
    // original hint then chooses MoveAfterEntry. Enter in an editor (SubmitModelCache) counts as
    // moving to the next row.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    switch (hint) {
        case QAbstractItemDelegate::EditNextItem:
        case QAbstractItemDelegate::SubmitModelCache: MoveAfterEntry(1); break;
        case QAbstractItemDelegate::EditPreviousItem: MoveAfterEntry(-1); break;
        default: break;
    }
}

}  // namespace gradesheet

#include "moc_mediatoringavepunten.cpp"
