/*
 * Builds the grade-sheet window and keeps it in step with PuntenPresenter. The constructor makes
 * one QAction per row of kLooks, then the panels whose buttons share those actions, and ties the
 * grid's mediator to the presenter's rows and columns. Each teacher step goes through RunStep: the
 * grid is frozen, Guard runs the step and reports a failure, then ShowBook rebuilds the grid and
 * Refresh copies the presenter's groups, subjects, action states and status into the widgets. The
 * refreshing_ flag stops the tab bar's own signals, raised while Refresh edits it, from selecting
 * a subject again. Opening happens once, on first show, and closing asks the presenter first.
 */
#include "gradesheet/window/puntenform.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/guard.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/qtext.h"
#include "gradesheet/base/qtprompts.h"
#include "gradesheet/sheet/puntengridview.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/objectlist.h"

namespace gradesheet {

namespace {

const char* const kCaption = "Ingave beoordelingen en resultaten";

/// An action's hint, short caption and standard icon.
struct ActionLook {
    SheetAction action;
    const char* hint;
    const char* text;
    QStyle::StandardPixmap icon;
};

// BuildActions makes one QAction per row, in this order. Every action the panels and Refresh look
// up with actions_.at is listed here; one left out would make at throw std::out_of_range.
const ActionLook kLooks[] = {
    {SheetAction::AddVak, "Nieuw puntenblad toevoegen", "+", QStyle::SP_FileDialogNewFolder},
    {SheetAction::EditVak, "Eigenschappen puntenblad wijzigen", "...",
     QStyle::SP_FileDialogDetailedView},
    {SheetAction::DeleteVak, "Puntenblad verwijderen", "-", QStyle::SP_TrashIcon},
    {SheetAction::AddIngaveToets, "Nieuwe beoordeling kolom aanmaken", "Nieuwe kolom",
     QStyle::SP_FileIcon},
    {SheetAction::AddTotaalToets, "Nieuw berekend totaal aanmaken", "Nieuw totaal",
     QStyle::SP_FileDialogListView},
    {SheetAction::EditToets, "Eigenschappen beoordeling wijzigen", "Eigenschappen",
     QStyle::SP_FileDialogInfoView},
    {SheetAction::IngavePunten, "Resultaten ingeven voor geselecteerde kolom", "Punten",
     QStyle::SP_DialogApplyButton},
    {SheetAction::DeleteToets, "Kolom verwijderen", "Verwijderen", QStyle::SP_DialogDiscardButton},
    {SheetAction::CopyIngaveToets, "Beoordelingkolom kopieren naar andere groepen/vakken",
     "Kopiëren", QStyle::SP_ArrowRight},
    {SheetAction::ImportToetsen, "Kolommen aanmaken voor punten in het rapport", "Rapportkolommen",
     QStyle::SP_BrowserReload},
    {SheetAction::UploadPunten, "Resultaten overbrengen naar rapport in de administratie",
     "Naar rapport", QStyle::SP_ArrowUp},
    {SheetAction::Export, "Zichtbare punten exporteren naar rekenblad", "Exporteren",
     QStyle::SP_DialogSaveButton},
    {SheetAction::Print, "Resultaten afdrukken voor de geselecteerde kolom", "Afdrukken",
     QStyle::SP_FileDialogContentsView},
    {SheetAction::FilterTrimester1, "Beoordelingen van 1ste trimester weergeven", "T1",
     QStyle::SP_CustomBase},
    {SheetAction::FilterTrimester2, "Beoordelingen van 2de trimester weergeven", "T2",
     QStyle::SP_CustomBase},
    {SheetAction::FilterTrimester3, "Beoordelingen van 3de trimester weergeven", "T3",
     QStyle::SP_CustomBase},
    {SheetAction::FilterIngaveToets, "Alleen beoordelingen weergeven", "Beoordelingen",
     QStyle::SP_CustomBase},
    {SheetAction::FilterBerekenToets, "Alleen berekende resultaten weergeven", "Totalen",
     QStyle::SP_CustomBase},
    {SheetAction::FilterTypeBeoordeling, "Filter op type beoordeling instellen", "Type...",
     QStyle::SP_CustomBase},
    {SheetAction::Exit, "Venster sluiten", "Sluiten", QStyle::SP_DialogCloseButton},
};

/// What the teacher reads when an action fails: the action's hint.
std::string FailedText(SheetAction action) {
    // A linear search through the table. For example, DeleteToets gives 'Dit is niet gelukt:
    // "Kolom verwijderen".'; an action missing from the table gets the plain text.
    for (const ActionLook& look : kLooks)
        if (look.action == action) return std::string("Dit is niet gelukt: \"") + look.hint + "\".";
    return "Dit is niet gelukt.";
}

// Counts on the filter actions lying in one unbroken run of SheetAction, from FilterTrimester1 to
// FilterTypeBeoordeling.
bool IsFilter(SheetAction action) {
    return action >= SheetAction::FilterTrimester1 && action <= SheetAction::FilterTypeBeoordeling;
}

QToolButton* ButtonFor(QAction* action, Qt::ToolButtonStyle style, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // The button takes its text, icon, tooltip, enabled and checked state from the action, so
    // Refresh only has to update the action.
    button->setDefaultAction(action);
    button->setToolButtonStyle(style);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

/// Watches the grade book's colours (the colour table, the absence codes and
/// the assessment types, each list and each entry): the cells' colours are
/// taken when they are painted, so a change only needs a repaint.
class TPuntenForm::ConfigWatch : public opf::Observer {
public:
    // Attaches to each of the three lists and to each entry already in them; entries added later
    // are attached in ObjectNotify. Without a grade book or configuration it watches nothing and
    // never calls changed_.
    explicit ConfigWatch(std::function<void()> changed) : changed_(std::move(changed)) {
        const model::TScorelon* book = model::GetScorelon();
        const model::TConfiguratie* config = book ? book->Configuratie() : nullptr;
        if (!config) return;
        for (opf::ObjectList* list : std::initializer_list<opf::ObjectList*>{
                 &config->Colors(), &config->AfwezigCodes(), &config->TypeBeoordelingen()}) {
            list->AttachObserver(*this);
            for (int i = 0; i < list->Count(); ++i) list->Items(i)->AttachObserver(*this);
        }
    }

    void ObjectNotify(const opf::Notification& n) override {
        // A freed subject asks for no repaint.
        if (n.operation == opf::noFree) return;
        // For an add, entries first through last get attached, clamped to Count. For example,
        // first = last = 3 attaches Items(3). The add then also triggers the repaint below.
        if (auto* list = dynamic_cast<opf::ObjectList*>(n.subject);
            list && n.operation == opf::noAdded)
            for (int i = n.first; i <= n.last && i < list->Count(); ++i)
                list->Items(i)->AttachObserver(*this);
        if (changed_) changed_();
    }

private:
    // May be empty, and then notifications only attach entries.
    std::function<void()> changed_;
};

// BuildActions runs before the panels because they look up actions_.at. BuildSheetPanel creates
// grid_, which SetMediator below needs.
TPuntenForm::TPuntenForm(Prompts& prompts, SheetDialogs dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), prompts_(prompts) {
    // Kept in "scorelon.ini" under the section TPuntenForm, keys PuntenForm_*.
    setObjectName("PuntenForm");
    presenter_ =
        std::make_unique<PuntenPresenter>(*model::GetEnvironment(), prompts, std::move(dialogs));
    BuildActions();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    groepPanel_ = BuildGroepPanel();
    splitter_->addWidget(groepPanel_);
    splitter_->addWidget(BuildSheetPanel());
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({DesignScaleX(140), DesignScaleX(900)});
    splitter_->setCollapsible(1, false);
    body->addWidget(splitter_, 1);
    body->addWidget(BuildButtonBar());
    layout->addLayout(body, 1);

    auto* status = new QStatusBar(this);
    versionPanel_ = new QLabel(status);
    versionPanel_->setMinimumWidth(DesignScaleX(125));
    statusPanel_ = new QLabel(status);
    statusPanel_->setMinimumWidth(DesignScaleX(535));
    status->addWidget(versionPanel_);
    status->addWidget(statusPanel_, 1);
    layout->addWidget(status);

    // The lists are set before SetActive, so activation builds the grid from them.
    mediator_.SetLeden(&presenter_->Rows());
    mediator_.SetToetsen(&presenter_->Kolommen());
    grid_->SetMediator(&mediator_);
    mediator_.SetActive(true);

    presenter_->OnChanged = [this] { Refresh(); };
    presenter_->OnGroepShown = [this] { PaintGroepNow(); };
    // A colour change only needs Redraw, not a rebuild of the grid.
    configWatch_ = std::make_unique<ConfigWatch>([this] { mediator_.Redraw(); });
    // Painted at once; no click or key is handled in the middle of the work.
    presenter_->OnStatus = [this](const std::string& text) {
        statusPanel_->setText(Q(text));
        // Uses repaint rather than update so the text shows while the presenter's work still holds
        // the event loop.
        statusPanel_->repaint();
    };
    // Room for the groups, the pupils and a dozen columns at least.
    setMinimumSize(DesignScaleX(880), DesignScaleY(520));
    // sizeHint gives the default size, which InitForm may then replace.
    resize(sizeHint());
    // The placement the teacher left, over the default size.
    InitForm(*this, kCaption);
    LoadGroepPanel();
}

// The callbacks are cleared first so nothing the presenter does during teardown calls back into
// this form. grid_ is a child widget and outlives mediator_, because QWidget's destructor runs
// after the members are gone; it must therefore drop its mediator here.
TPuntenForm::~TPuntenForm() {
    configWatch_.reset();
    presenter_->OnChanged = nullptr;
    presenter_->OnGroepShown = nullptr;
    presenter_->OnStatus = nullptr;
    grid_->SetMediator(nullptr);
    mediator_.SetActive(false);
    mediator_.SetLeden(nullptr);
    mediator_.SetToetsen(nullptr);
}

// Scaled design units for 1180 by 660.
QSize TPuntenForm::sizeHint() const { return {DesignScaleX(1180), DesignScaleY(660)}; }

// The grid is enabled again and the book shown once Guard returns, so the sheet is redrawn from
// the model after a failed step too.
void TPuntenForm::RunStep(const std::string& what, const std::function<void()>& step) {
    // A dialog's edits reach the sheet once it is closed, not while it is open.
    grid_->setUpdatesEnabled(false);
    {
        // A failure is told over the sheet, which stays in front.
        const PromptsOver over(prompts_, isVisible() ? this : nullptr);
        Guard(prompts_, what, step);
    }
    grid_->setUpdatesEnabled(true);
    ShowBook();
}

// opened_ turns true only after ReadFirstGroep returns, so a failed read leaves it false and the
// next call tries again.
bool TPuntenForm::Open() {
    if (!opened_)
        RunStep("Het puntenblad kon niet getoond worden.", [&] {
            presenter_->ReadFirstGroep();
            opened_ = true;
        });
    return opened_;
}

void TPuntenForm::ShowBook() {
    // RefreshAll runs before Refresh, so Refresh's SelectToets acts on the rebuilt columns.
    mediator_.RefreshAll();
    Refresh();
}

void TPuntenForm::BuildActions() {
    for (const ActionLook& look : kLooks) {
        // Parented to the form, so it is freed with the form.
        auto* action = new QAction(Q(look.text), this);
        action->setToolTip(Q(look.hint));
        if (look.icon != QStyle::SP_CustomBase) action->setIcon(style()->standardIcon(look.icon));
        // FilterTypeBeoordeling opens a dialog instead of toggling, so it is not checkable.
        // Refresh shows its state in its text.
        action->setCheckable(IsFilter(look.action) &&
                             look.action != SheetAction::FilterTypeBeoordeling);
        // Copied so the lambda captures a value, not the loop's reference.
        const SheetAction which = look.action;
        connect(action, &QAction::triggered, this, [this, which] {
            // Exit skips RunStep: close goes through closeEvent and the presenter's CloseQuery.
            if (which == SheetAction::Exit) {
                close();
                return;
            }
            if (which == SheetAction::Print) {
                const auto both = Qt::ShiftModifier | Qt::ControlModifier;
                // Design printing only when Shift and Ctrl are both held at the click. Execute
                // clears the flag whatever the print does.
                presenter_->SetPrintDesign((QApplication::keyboardModifiers() & both) == both);
            }
            RunStep(FailedText(which), [&] { presenter_->Execute(which); });
        });
        actions_[look.action] = action;
        addAction(action);
    }
}

QWidget* TPuntenForm::BuildSheetPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("PLeerlingen");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);

    auto* tabBar = new QHBoxLayout;
    showHide_ = new QToolButton(panel);
    showHide_->setAutoRaise(true);
    connect(showHide_, &QToolButton::clicked, this, [this] { ToggleGroepen(); });
    tabBar->addWidget(showHide_);
    tabs_ = new QTabBar(panel);
    tabs_->setObjectName("TCVakken");
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    // Refresh's addTab, removeTab and setCurrentIndex emit this signal, and refreshing_ keeps them
    // from selecting a subject. Tab index i stands for the presenter's subject i, because Refresh
    // keeps one tab per subject in list order. An index of -1 comes when no tab is left.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (refreshing_ || !presenter_->Vakken() || index < 0 ||
            index >= presenter_->Vakken()->Count())
            return;
        RunStep("Het puntenblad kon niet getoond worden.",
                [&] { presenter_->SelectVak(presenter_->Vakken()->Items(index)); });
    });
    tabBar->addWidget(tabs_, 1);
    for (SheetAction action : {SheetAction::AddVak, SheetAction::EditVak, SheetAction::DeleteVak})
        tabBar->addWidget(ButtonFor(actions_.at(action), Qt::ToolButtonIconOnly, panel));
    layout->addLayout(tabBar);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(2);
    filters->addWidget(new QLabel("Tonen:", panel));
    for (SheetAction action : {SheetAction::FilterTrimester1, SheetAction::FilterTrimester2,
                               SheetAction::FilterTrimester3, SheetAction::FilterIngaveToets,
                               SheetAction::FilterBerekenToets, SheetAction::FilterTypeBeoordeling})
        filters->addWidget(ButtonFor(actions_.at(action), Qt::ToolButtonTextOnly, panel));
    filters->addStretch(1);
    layout->addLayout(filters);

    grid_ = new PuntenGridView(panel);
    grid_->setObjectName("GPunten");
    grid_->SetHintFunction([this](int col, int row) { return HeaderHint(col, row); });
    // Selects only when the column differs, and runs outside RunStep.
    auto select = [this](int col) {
        model::TBaseToets* toets = mediator_.GetColumnToets(col);
        if (toets != presenter_->SelectedToets()) presenter_->SelectToets(toets);
    };
    connect(grid_, &PuntenGridView::headerClicked, this, select);
    connect(grid_, &PuntenGridView::cellClicked, this, [select](int col, int) { select(col); });
    // Selects first, so the entry step works on the clicked column.
    connect(grid_, &PuntenGridView::cellDoubleClicked, this, [this, select](int col, int) {
        select(col);
        RunStep(FailedText(SheetAction::IngavePunten), [&] {
            if (presenter_->CheckIngavePunten(true)) presenter_->Execute(SheetAction::IngavePunten);
        });
    });
    layout->addWidget(grid_, 1);
    return panel;
}

QWidget* TPuntenForm::BuildButtonBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("PButtons");
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(2, 4, 2, 4);
    layout->setSpacing(2);
    for (SheetAction action :
         {SheetAction::AddIngaveToets, SheetAction::AddTotaalToets, SheetAction::EditToets,
          SheetAction::IngavePunten, SheetAction::DeleteToets, SheetAction::CopyIngaveToets,
          SheetAction::ImportToetsen, SheetAction::UploadPunten, SheetAction::Export,
          SheetAction::Print}) {
        QToolButton* button = ButtonFor(actions_.at(action), Qt::ToolButtonTextUnderIcon, bar);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    layout->addWidget(ButtonFor(actions_.at(SheetAction::Exit), Qt::ToolButtonTextUnderIcon, bar));
    return bar;
}

std::string TPuntenForm::HeaderHint(int col, int row) const {
    // Only header row 0 and the columns past the fixed ones have a hint.
    if (row != 0 || col < TPuntenGridMediator::kFixedCols) return {};
    const model::TBaseToets* toets = mediator_.GetColumnToets(col);
    if (!toets) return {};
    int y = 0, m = 0, d = 0;
    toets->Datum().DecodeDate(y, m, d);
    char date[16];
    // Writes day-month-year as dd-mm-yyyy. Ten characters fit the 16-byte buffer.
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", d, m, y);
    // "\r\n" puts the description and the date on two lines.
    return toets->Omschrijving() + "\r\n" + date;
}

// Returns at once when entered again from a signal it raised itself. The flag is cleared only at
// the end.
void TPuntenForm::Refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    const opf::ObjectList& groepen = presenter_->Groepen();
    // Rebuilt only when the count differs: 5 items for 4 groups clears the list and makes 4 new
    // items, while 4 for 4 just renames them.
    if (groepen_->topLevelItemCount() != groepen.Count()) groepen_->clear();
    for (int i = 0; i < groepen.Count(); ++i) {
        QTreeWidgetItem* item = groepen_->topLevelItem(i);
        if (!item) item = new QTreeWidgetItem(groepen_);
        item->setText(0, Q(presenter_->Groepen().Items(i)->Omschrijving()));
    }
    ShowChosenGroep();

    const model::TVakList* vakken = presenter_->Vakken();
    const int vakCount = vakken ? vakken->Count() : 0;
    while (tabs_->count() > vakCount) tabs_->removeTab(tabs_->count() - 1);
    for (int i = 0; i < vakCount; ++i) {
        const QString naam = Q(vakken->Items(i)->Naam().empty() ? vakken->Items(i)->Code()
                                                                : vakken->Items(i)->Naam());
        if (i < tabs_->count())
            tabs_->setTabText(i, naam);
        else
            tabs_->addTab(naam);
        if (vakken->Items(i) == presenter_->Vak()) tabs_->setCurrentIndex(i);
    }

    // Enabled and checked states are asked of the presenter on each refresh.
    for (auto& [which, action] : actions_) {
        action->setEnabled(presenter_->Enabled(which));
        if (action->isCheckable()) action->setChecked(presenter_->Checked(which));
    }
    actions_.at(SheetAction::FilterTypeBeoordeling)
        ->setText(presenter_->Checked(SheetAction::FilterTypeBeoordeling) ? "Type (aan)"
                                                                          : "Type...");

    // Before the first show the panel is not visible yet, so it counts as visible.
    const bool visible = groepPanel_->isVisible() || !shown_;
    showHide_->setToolTip(visible ? "Lijst leerlingengroepen verbergen"
                                  : "Lijst leerlingengroepen tonen");
    showHide_->setIcon(
        style()->standardIcon(visible ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));

    // Compared first, so an unchanged selection is not set again.
    if (mediator_.GetSelectedToets() != presenter_->SelectedToets())
        mediator_.SelectToets(presenter_->SelectedToets());
    versionPanel_->setText(Q(presenter_->VersionText()));
    statusPanel_->setText(Q(presenter_->StatusText()));
    refreshing_ = false;
}

void TPuntenForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show opens the window.
    if (shown_) return;
    shown_ = true;
    if (!Open()) {
        // Shown without Open, and the first group cannot be read: no sheet
        // on no group stays open.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    } else if (!presenter_->Shown()) {
        RunStep("Het puntenblad kon niet getoond worden.", [&] { presenter_->FormShow(); });
    }
    Refresh();
}

void TPuntenForm::closeEvent(QCloseEvent* event) {
    // close stays true unless CloseQuery answers false.
    bool close = true;
    Guard(prompts_, "Het venster kon niet gesloten worden.",
          [&] { close = presenter_->CloseQuery(); });
    if (close) {
        // The panel's state is stored only when the close is accepted.
        StoreGroepPanel();
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace gradesheet

#include "moc_puntenform.cpp"
