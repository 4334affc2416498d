/*
 * Builds the groups list and the current group's pupils list side by side, each with a bar of tool
 * buttons, and routes buttons, double-clicks, Enter and drag-and-drop to LeerlingPresenter, which
 * owns the group list and the pupil rows. TObjectListModel instances show both lists, the pupils
 * through LeerlingDragModel so a row can be dragged onto the GroepDropView. Most steps go through
 * Run, which guards the step and then calls Refresh. Refresh copies the presenter's current group,
 * selected row, caption and enabled actions back into the widgets, with refreshing_ set so the
 * selection signals this causes do not feed back into the presenter. The presenter also asks for
 * Refresh through OnChanged, which the destructor clears first.
 */
#include "gradesheet/pupils/leerlingform.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/guard.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/qtext.h"
#include "gradesheet/pupils/leerlingsave.h"
#include "gradesheet/pupils/leerlingviews.h"
#include "gradesheet/views/objectlistmodel.h"
#include "model/scorelon.h"
#include "model/settings/config.h"

namespace gradesheet {

namespace {

/// An action's hint and standard icon.
struct ActionLook {
    LeerlingAction action;
    const char* hint;
    QStyle::StandardPixmap icon;
};

// One entry per LeerlingAction. BuildActions keys actions_ by these entries, and the panel
// builders and Action() look actions up with at(), so an action missing here throws
// std::out_of_range there.
const ActionLook kLooks[] = {
    {LeerlingAction::LLInsert, "Toevoegen van een nieuwe leerling", QStyle::SP_FileIcon},
    {LeerlingAction::LLDelete, "Verwijderen van een leerling", QStyle::SP_TrashIcon},
    {LeerlingAction::LLEdit, "Leerling bewerken", QStyle::SP_FileDialogDetailedView},
    {LeerlingAction::GRInsert, "Nieuwe groep toevoegen", QStyle::SP_FileDialogNewFolder},
    {LeerlingAction::GREdit, "Omschrijving van groep veranderen",
     QStyle::SP_FileDialogDetailedView},
    {LeerlingAction::GRDelete, "Groep verwijderen", QStyle::SP_TrashIcon},
    {LeerlingAction::GroepSync, "Groepen synchroniseren met de administratie",
     QStyle::SP_BrowserReload},
    {LeerlingAction::LLSync, "Leerlingen synchroniseren met de administratie",
     QStyle::SP_BrowserReload},
    {LeerlingAction::LLPrint, "Print een leerling lijstje", QStyle::SP_FileDialogContentsView},
};

QToolButton* ButtonFor(QAction* action, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // The button shows and triggers the action itself, so when Refresh disables the action the
    // button is disabled too.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    return button;
}

/// A list view in report style: whole rows selected, one at a time, the
/// selection kept visible when the view loses the focus.
void SetUpList(QTreeView* view) {
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAllColumnsShowFocus(true);
    // The inactive palette group gets the active highlight colours, so the selected row looks the
    // same whether or not the list has the focus.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
}

// Column i of the view gets columns[i].width through DesignScaleX; for example, the Voornaam
// column's 120 becomes DesignScaleX(120).
void SetWidths(QTreeView* view, const std::vector<TListColumn>& columns) {
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        view->header()->resizeSection(i, DesignScaleX(columns[i].width));
}

}  // namespace

TLeerlingForm::TLeerlingForm(Prompts& prompts, LeerlingDialogs dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), prompts_(prompts) {
    setObjectName("LeerlingForm");
    // The presenter is made before the actions and panels, because the panel builders bind the
    // models to its group list and rows.
    presenter_ =
        std::make_unique<LeerlingPresenter>(*model::GetEnvironment(), prompts, std::move(dialogs));
    // Actions come before the panels, since the panels look each button's action up in actions_.
    BuildActions();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(BuildGroepPanel());
    splitter->addWidget(BuildLeerlingPanel());
    // Only the pupils' side grows when the window widens, and neither side can be collapsed to
    // nothing.
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    splitter->setSizes({DesignScaleX(230), DesignScaleX(570)});
    layout->addWidget(splitter, 1);
    layout->addWidget(BuildBottomPanel());

    // This is hooked up only after the panels exist, because Refresh reads the models and views
    // they create.
    presenter_->OnChanged = [this] { Refresh(); };

    // Room for the groups and every column of the pupils.
    setMinimumSize(DesignScaleX(800), DesignScaleY(440));
    resize(sizeHint());
    InitForm(*this, kLeerlingFormCaption);
    // This is the first fill of the selection, caption and enabled actions; the presenter's
    // FormShow waits for the first showEvent.
    Refresh();
}

TLeerlingForm::~TLeerlingForm() {
    // Cleared first, so nothing the presenter reports while it is being destroyed calls Refresh on
    // this half-destroyed window.
    presenter_->OnChanged = nullptr;
    // presenter_ is destroyed right after this body, while the models, as Qt children, live until
    // the QWidget base destructor. Detaching them here keeps them from holding the presenter's
    // lists after those are gone.
    groepModel_->SetSubject(nullptr);
    rowModel_->SetSubject(nullptr);
}

QSize TLeerlingForm::sizeHint() const { return {DesignScaleX(820), DesignScaleY(500)}; }

template <class F>
void TLeerlingForm::Run(F&& step) {
    // step is taken by reference and run before Run returns, so callers' lambdas may capture
    // locals by reference.
    Guard(prompts_, "Deze handeling kon niet uitgevoerd worden.", step);
    Refresh();
}

void TLeerlingForm::BuildActions() {
    for (const ActionLook& look : kLooks) {
        auto* action = new QAction(style()->standardIcon(look.icon), Q(look.hint), this);
        action->setToolTip(Q(look.hint));
        // Copied into the lambda, because look refers to the array entry and only the value is
        // needed.
        const LeerlingAction which = look.action;
        connect(action, &QAction::triggered, this, [this, which] { Trigger(which); });
        actions_[which] = action;
    }
}

void TLeerlingForm::Trigger(LeerlingAction action) {
    // Shift and Ctrl held on the print button open the list's template.
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    // design is true only for LLPrint with both Shift and Ctrl held at the moment the action
    // fires. Any other action, or print with one of the keys, gives false.
    const bool design = action == LeerlingAction::LLPrint && (keys & Qt::ShiftModifier) &&
                        (keys & Qt::ControlModifier);
    Run([&] { presenter_->Execute(action, design); });
}

QWidget* TLeerlingForm::BuildGroepPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("PGroepen");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    auto* label = new QLabel("Groepen", panel);
    label->setObjectName("LGroepen");
    bar->addWidget(label, 1);
    for (LeerlingAction action : {LeerlingAction::GRInsert, LeerlingAction::GRDelete,
                                  LeerlingAction::GREdit, LeerlingAction::GroepSync})
        bar->addWidget(ButtonFor(actions_.at(action), panel));
    layout->addLayout(bar);

    groepen_ = new GroepDropView(panel);
    groepen_->setObjectName("LVGroepen");
    SetUpList(groepen_);
    groepModel_ = new TObjectListModel({{"Omschrijving", "Omschrijving", 250}}, this);
    // SetSubject takes a non-const pointer while the presenter hands out its group list as const;
    // the list stays owned by the presenter.
    groepModel_->SetSubject(const_cast<model::TGroepList*>(&presenter_->Groepen()));
    groepen_->setModel(groepModel_);
    groepen_->header()->setStretchLastSection(true);
    groepen_->installEventFilter(this);
    connect(groepen_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Skipped while Refresh itself moves the current row, and when the current index
                // becomes empty, so only the user's selection changes the presenter's group.
                if (refreshing_ || !current.isValid()) return;
                auto* groep = static_cast<model::TGroep*>(groepModel_->ObjectAt(current.row()));
                // Choosing the group already shown makes no SelectGroep call.
                if (groep && groep != presenter_->Groep())
                    Run([&] { presenter_->SelectGroep(groep); });
            });
    connect(groepen_, &QTreeView::doubleClicked, this, [this] { Trigger(LeerlingAction::GREdit); });
    groepen_->SetDropRules(
        [this](int dragged, int target) {
            TDisplayLid* row = static_cast<TDisplayLid*>(rowModel_->ObjectAt(dragged));
            auto* groep = static_cast<model::TGroep*>(groepModel_->ObjectAt(target));
            return row && presenter_->CanDrop(row->Leerling(), groep);
        },
        [this](int dragged, int target) {
            TDisplayLid* row = static_cast<TDisplayLid*>(rowModel_->ObjectAt(dragged));
            auto* groep = static_cast<model::TGroep*>(groepModel_->ObjectAt(target));
            // done stays false when there is no row or when Drop refuses; the view takes that as
            // no drop.
            bool done = false;
            if (row) Run([&] { done = presenter_->Drop(row->Leerling(), groep); });
            return done;
        });
    layout->addWidget(groepen_, 1);
    panel->setMinimumWidth(DesignScaleX(160));
    return panel;
}

QWidget* TLeerlingForm::BuildLeerlingPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("PLeerlingen");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    leerlingenLabel_ = new QLabel(panel);
    leerlingenLabel_->setObjectName("LLeerlingenInGroep");
    bar->addWidget(leerlingenLabel_, 1);
    for (LeerlingAction action :
         {LeerlingAction::LLDelete, LeerlingAction::LLInsert, LeerlingAction::LLEdit,
          LeerlingAction::LLSync, LeerlingAction::LLPrint})
        bar->addWidget(ButtonFor(actions_.at(action), panel));
    layout->addLayout(bar);

    leerlingen_ = new QTreeView(panel);
    leerlingen_->setObjectName("LVLeerlingen");
    SetUpList(leerlingen_);
    // The last number of each column is its width, which SetWidths scales onto the header.
    rowModel_ = new TObjectListModel({{"Voornaam", "Voornaam", 120},
                                      {"Naam", "Naam", 120},
                                      {"KlasCode", "Klas", 60},
                                      {"Klasnummer", "Nr.", 40},
                                      {"Verbergen", "Verberg", 55},
                                      {"Van", "In", 80},
                                      {"Tot", "Uit", 80}},
                                     this);
    rowModel_->SetSubject(&presenter_->Rows());
    dragModel_ = new LeerlingDragModel(this);
    dragModel_->setSourceModel(rowModel_);
    leerlingen_->setModel(dragModel_);
    // The header sections exist only once the view has its model, so the widths are set after
    // setModel.
    SetWidths(leerlingen_, rowModel_->Columns());
    leerlingen_->setDragEnabled(true);
    // The pupils list only starts drags; drops are taken by the groups list.
    leerlingen_->setDragDropMode(QAbstractItemView::DragOnly);
    leerlingen_->installEventFilter(this);
    connect(leerlingen_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (refreshing_) return;
                // Unlike the groups list, an empty current index is passed on as a null row, which
                // deselects the pupil. Refresh then updates which actions are enabled.
                presenter_->SelectRow(current.isValid() ? static_cast<TDisplayLid*>(
                                                              rowModel_->ObjectAt(current.row()))
                                                        : nullptr);
                Refresh();
            });
    connect(leerlingen_, &QTreeView::doubleClicked, this,
            [this] { Trigger(LeerlingAction::LLEdit); });
    layout->addWidget(leerlingen_, 1);
    return panel;
}

QWidget* TLeerlingForm::BuildBottomPanel() {
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* hint = new QLabel(
        "Sleep een leerling naar een groep om de leerling ook in die groep te plaatsen.\n"
        "Dubbelklik op de leerlingnaam om de eigenschappen van de leerling te wijzigen",
        panel);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint, 1);
    close_ = new QPushButton("&Sluiten", panel);
    close_->setObjectName("BClose");
    // close() goes through the normal close path, like Escape below.
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close_);
    return panel;
}

void TLeerlingForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TLeerlingForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter or Return on a list does what a double-click does: the pupil's card or the group's
        // description. Returning true keeps the key from the view. Other keys and other watched
        // objects go on to the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == leerlingen_) {
                Trigger(LeerlingAction::LLEdit);
                return true;
            }
            if (watched == groepen_) {
                Trigger(LeerlingAction::GREdit);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TLeerlingForm::Refresh() {
    // Re-entry guard: setCurrentIndex below fires currentRowChanged, whose handlers also call
    // Refresh. refreshing_ makes them return at once instead of looping.
    if (refreshing_) return;
    refreshing_ = true;
    // RowOf gives a negative row for an object not in the list, such as no current group. The
    // current index is moved only when it differs, to avoid needless signals.
    const int groepRow = groepModel_->RowOf(presenter_->Groep());
    if (groepRow >= 0) {
        if (groepen_->currentIndex().row() != groepRow)
            groepen_->setCurrentIndex(groepModel_->index(groepRow, 0));
    } else {
        groepen_->clearSelection();
    }
    const int row = rowModel_->RowOf(presenter_->SelectedRow());
    if (row >= 0) {
        // The row number from rowModel_ is used on dragModel_ directly.
        const QModelIndex index = dragModel_->index(row, 0);
        if (leerlingen_->currentIndex() != index) leerlingen_->setCurrentIndex(index);
    } else if (leerlingen_->currentIndex().isValid()) {
        leerlingen_->setCurrentIndex({});
    }
    leerlingenLabel_->setText(Q(presenter_->LeerlingenCaption()));
    // Each action's enabled state comes from the presenter, and the buttons follow their actions.
    for (auto& [which, action] : actions_) action->setEnabled(presenter_->Enabled(which));
    refreshing_ = false;
}

void TLeerlingForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show runs FormShow, so hiding and showing the window again does not repeat
    // it.
    if (shown_) return;
    shown_ = true;
    Run([&] { presenter_->FormShow(); });
}

}  // namespace gradesheet

#include "moc_leerlingform.cpp"
