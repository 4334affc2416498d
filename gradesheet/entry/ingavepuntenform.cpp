/*
 * The mark-entry dialog for one column: a heading with the column's texts, a grid of the marks,
 * and a bar with the average, the median and the action buttons. IngavePuntenPresenter holds the
 * rules and the grid data; TMediatorIngavePunten exposes that grid as a Qt model for the view, and
 * the form refreshes the model after each presenter action. OK commits the open cell before
 * anything is saved, and ExecuteIngavePunten flags the column for synchronisation when the
 * presenter reports a save.
 */
#include "gradesheet/entry/ingavepuntenform.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/qtext.h"
#include "gradesheet/entry/editmemoform.h"
#include "gradesheet/entry/mediatoringavepunten.h"
#include "model/toets.h"

namespace gradesheet {

namespace {}  // namespace

TIngavePuntenForm::TIngavePuntenForm(model::TBaseToets& toets, Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts), presenter_(toets, prompts) {
    setObjectName(QStringLiteral("IngavePuntenForm"));
    setWindowTitle(Q(IngavePuntenPresenter::Caption()));
    BuildControls();
    resize(722, 448);
    InitForm(*this);
}

// table_ is a member, destroyed after this body but before QDialog's destructor deletes the child
// widgets; without this delete, the view would outlive the model set on it.
TIngavePuntenForm::~TIngavePuntenForm() {
    // The view goes before its model.
    delete grid_;
    grid_ = nullptr;
}

void TIngavePuntenForm::BuildControls() {
    auto* heading = new QWidget(this);
    heading->setObjectName(QStringLiteral("PHoofding"));
    heading->setFixedHeight(88);
    auto* headingLayout = new QHBoxLayout(heading);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* toets = new QLabel(Q(presenter_.Heading()), heading);
    toets->setObjectName(QStringLiteral("LToets"));
    QFont font = toets->font();
    font.setPixelSize(21);
    toets->setFont(font);
    texts->addWidget(toets);
    for (const std::string& line :
         {presenter_.TypeLine(), presenter_.PuntenLine(), presenter_.CompetentiesLine()}) {
        auto* label = new QLabel(Q(line), heading);
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    texts->addStretch();
    headingLayout->addLayout(texts, 1);
    default_ = new QPushButton(QStringLiteral("&Standaard"), heading);
    default_->setObjectName(QStringLiteral("BDefault"));
    default_->setAutoDefault(false);
    default_->setToolTip(QStringLiteral("Standaard waarde voor lege punten"));
    headingLayout->addWidget(default_, 0, Qt::AlignTop);

    auto* view = new IngavePuntenView(this);
    view->setObjectName(QStringLiteral("GPunten"));
    grid_ = view;
    // The model and the delegate share the presenter's grid, so edits and refreshes read the same
    // data.
    table_ = std::make_unique<TMediatorIngavePunten>(presenter_.Grid());
    auto* delegate = new IngavePuntenDelegate(presenter_.Grid(), view);
    view->setModel(table_.get());
    view->setItemDelegate(delegate);
    view->verticalHeader()->hide();
    // A row height of zero or less from the presenter leaves Qt's default section size.
    if (presenter_.RowHeight() > 0)
        view->verticalHeader()->setDefaultSectionSize(presenter_.RowHeight());
    // The comment column takes the width that is left, as the window grows.
    const auto columns = MediatorIngavePuntenPresenter::Columns(722);
    // The widths come from the 722-pixel layout the dialog opens with; only the columns before
    // kOpmerking get a fixed width.
    for (int column = 0; column < MediatorIngavePuntenPresenter::kOpmerking; ++column)
        view->setColumnWidth(column, columns[column].width);
    view->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("PKnoppen"));
    buttons->setFixedHeight(48);
    auto* buttonLayout = new QHBoxLayout(buttons);
    auto* llGemiddelde = new QLabel(QStringLiteral("Gemiddelde: "), buttons);
    gemiddelde_ = new QLabel(buttons);
    gemiddelde_->setObjectName(QStringLiteral("LGemiddelde"));
    auto* llMediaan = new QLabel(QStringLiteral("Mediaan: "), buttons);
    mediaan_ = new QLabel(buttons);
    mediaan_->setObjectName(QStringLiteral("LMediaan"));
    for (QLabel* label : {llGemiddelde, gemiddelde_, llMediaan, mediaan_}) {
        buttonLayout->addWidget(label);
        label->setVisible(presenter_.ShowsSummary());
    }
    buttonLayout->addStretch();
    herbereken_ = new QPushButton(QStringLiteral("Punt &herberekenen"), buttons);
    herbereken_->setObjectName(QStringLiteral("ButHerberekenen"));
    herbereken_->setAutoDefault(false);
    herbereken_->setVisible(presenter_.ShowsHerberekenen());
    cancel_ = new QPushButton(QStringLiteral("&Annuleren"), buttons);
    cancel_->setObjectName(QStringLiteral("ButAnnuleren"));
    cancel_->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("&OK"), buttons);
    ok_->setObjectName(QStringLiteral("ButOK"));
    ok_->setDefault(true);
    buttonLayout->addWidget(herbereken_);
    buttonLayout->addWidget(cancel_);
    buttonLayout->addWidget(ok_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading);
    layout->addWidget(view, 1);
    layout->addWidget(buttons);
    // Tab runs from the grid to OK, Cancel, the recalculation button and the default button, not
    // in the on-screen order.
    setTabOrder(view, ok_);
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, herbereken_);
    setTabOrder(herbereken_, default_);

    connect(ok_, &QPushButton::clicked, this, &TIngavePuntenForm::accept);
    connect(cancel_, &QPushButton::clicked, this, &TIngavePuntenForm::reject);
    connect(default_, &QPushButton::clicked, this, [this] {
        presenter_.Standaard();
        table_->Refresh();
    });
    // Recalculates for the current row (-1 when there is none); UpdateActions follows because the
    // row may no longer allow it.
    connect(herbereken_, &QPushButton::clicked, this, [this] {
        presenter_.Herberekenen(CurrentRow());
        table_->Refresh();
        UpdateActions();
    });
    // Moving the cursor drops any pending entry in the grid before the recalculation button is
    // judged again for the new row.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        presenter_.Grid().DropPending();
        UpdateActions();
    });
    // Called by the model when an entry is refused; during OK, the message is only stored, for
    // accept to show.
    table_->OnRefused = [this](const std::string& message) {
        // OK tells it itself, before anything is saved.
        if (committingOk_) {
            refusedOnOk_ = message;
            return;
        }
        // Shown once the cell editor has closed, so the message box does not
        // take the focus from an editor that is still committing. A click
        // elsewhere moved the cursor before the entry was refused: it goes
        // back to the refused cell first, where the correction belongs.
        const auto cell = presenter_.Grid().RefusedCell();
        // A zero-delay timer runs after the current event returns; message and cell are captured
        // by value because the originals are gone by then.
        QTimer::singleShot(0, this, [this, message, cell] {
            if (cell) grid_->setCurrentIndex(table_->index(cell->row, cell->column));
            prompts_.Message(MessageKind::Error, message);
        });
    };
    // Any data change, whether from typing or from a refresh, updates the average, the median and
    // the recalculation button.
    connect(table_.get(), &QAbstractItemModel::dataChanged, this, [this] {
        ShowSummary();
        UpdateActions();
    });
    delegate->OnEditComment = [this](int row) { EditComment(row); };
    view->OnPaste = [this](int) { PasteComment(); };
    ShowSummary();
    UpdateActions();
}

void TIngavePuntenForm::ShowSummary() {
    if (!presenter_.ShowsSummary()) return;
    gemiddelde_->setText(Q(presenter_.GemiddeldeText()));
    mediaan_->setText(Q(presenter_.MediaanText()));
}

void TIngavePuntenForm::UpdateActions() {
    herbereken_->setEnabled(presenter_.CanHerberekenen(CurrentRow()));
}

int TIngavePuntenForm::CurrentRow() const {
    const QModelIndex current = grid_ ? grid_->currentIndex() : QModelIndex();
    return current.isValid() ? current.row() : -1;
}

void TIngavePuntenForm::EditComment(int row) {
    // The presenter decides whether the comment changes; it gets the editing through a callback
    // that opens EditMemoText over this dialog.
    presenter_.EditOpmerking(row, [this](std::string& text) { return EditMemoText(text, this); });
    table_->Refresh();
}

void TIngavePuntenForm::PasteComment() {
    const QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard) return;
    presenter_.Paste(CurrentRow(), clipboard->text().toStdString());
    table_->Refresh();
}

void TIngavePuntenForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // On each show, the cursor starts on the mark column of the first row when there are rows, and
    // the grid takes the focus.
    if (table_->rowCount() > 0)
        grid_->setCurrentIndex(table_->index(0, MediatorIngavePuntenPresenter::kPunt));
    grid_->setFocus();
}

void TIngavePuntenForm::accept() {
    // finished_ stops a second accept or reject once the dialog has closed one way.
    if (finished_) return;
    // A cell still being edited is committed first; a refused mark keeps the
    // dialog open with its editor, and nothing is saved.
    auto* view = static_cast<IngavePuntenView*>(grid_);
    refusedOnOk_.clear();
    // While this is set, a refusal during the commit goes into refusedOnOk_ instead of the delayed
    // message box; it is cleared before anything is shown.
    committingOk_ = true;
    view->CommitEditing();
    committingOk_ = false;
    if (!refusedOnOk_.empty()) {
        prompts_.Message(MessageKind::Error, refusedOnOk_);
        return;
    }
    view->FinishEditing();
    // The presenter may refuse to finish editing; the dialog then stays open.
    if (!presenter_.EditingDone()) return;
    // Accept also drops the marks made and left empty when nothing changed.
    const bool changes = presenter_.HasChanges();
    // A failed Accept without changes still closes the dialog as accepted; with changes, it stays
    // open unless the column or the grade book is gone, in which case the dialog is rejected.
    if (!presenter_.Accept() && changes) {
        // A column deleted elsewhere cannot take the marks: the sheet says
        // so. Nor can a grade book deleted elsewhere: the presenter said so.
        // Closed, the dialog leaves the marks as the website holds them.
        if (presenter_.Gone() || presenter_.ScorelonGone()) reject();
        return;
    }
    finished_ = true;
    QDialog::accept();
}

void TIngavePuntenForm::reject() {
    if (finished_) return;
    presenter_.Cancel();
    finished_ = true;
    QDialog::reject();
}

QSize TIngavePuntenForm::sizeHint() const { return {722, 448}; }

bool ExecuteIngavePunten(model::TBaseToets& toets, Prompts& prompts, QWidget* parent) {
    TIngavePuntenForm dialog(toets, prompts, parent);
    // The exec result is not used: whether marks were stored comes from the presenter, and only
    // then is the column flagged for synchronisation.
    dialog.exec();
    const bool saved = dialog.Presenter().Saved();
    if (saved) toets.SetSynchronisatieNodig(true);
    return saved;
}

}  // namespace gradesheet

#include "moc_ingavepuntenform.cpp"
