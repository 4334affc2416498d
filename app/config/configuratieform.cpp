/*
 * Builds the configuration dialog's five tab pages and binds their widgets to a
 * ConfiguratiePresenter, which makes every decision. The colour buttons, row height and pupil
 * order bind through one model mediator to the shown configuration. The sync fields and check
 * boxes bind through a second mediator to the presenter's display settings object. Each code-table
 * page pairs a grid over a CodeTableModel with insert, edit and delete buttons, whose clicks go
 * through RunAction: it calls the presenter, refilters, restores the selection and updates the
 * buttons. The constructor builds every page before BindSettings and Refresh, since both use the
 * mediators and models the pages create.
 */
#include "app/config/configuratieform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/config/codetablemodel.h"
#include "app/config/editparameterform.h"
#include "app/core/application.h"
#include "gradesheet/base/colorbutton.h"
#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/statusform.h"
#include "gradesheet/views/modelmediator.h"
#include "gradesheet/views/stockviews.h"
#include "model/scorelon.h"
#include "model/settings/config.h"

namespace app {

namespace {

/// A control bound to a property: object name, label or caption, property.
struct BoundControl {
    const char* name;
    const char* label;
    const char* property;
};
// Array order is the form's row order and the tab order of the colour buttons; each property name
// is what configMediator_ binds the button to.
constexpr BoundControl kBoundControls[] = {
    {"CBNietInGroep", "Leerling niet in groep op datum", "KleurNietInGroep"},
    {"CBPuntTekort", "Punt is een tekort", "KleurTekort"},
    {"CBPuntTrim1", "Berekend punt", "KleurTrimester1"},
    {"CBPuntRapport", "Punt voor op rapport", "KleurRapportPunt"},
    {"CBPuntVergrendeld", "Punt is vergrendeld", "KleurVergrendeld"},
    {"CBPuntTochIngegeven", "Berekend punt is aangepast", "KleurTochIngegeven"},
    {"CBPuntDoorgestuurd", "Punt voor op rapport doorgestuurd naar Orn@t", "KleurDoorgestuurd"},
};

/// The settings' check boxes.
constexpr BoundControl kSettingChecks[] = {
    {"CBSaveSyncPassword", "Wachtwoord &onthouden", "SaveSyncPassword"},
    {"CBCheckUpdates", "Automatisch &controleren op nieuwe versie", "CheckUpdates"},
    {"CBShowNotSentOnChange", "Waarschuwen bij niet &doorgestuurde punten", "ShowNotSentOnChange"},
    {"CBShowCalcToetsAantal", "Toestaan aantal toetsen &mee door te sturen", "ShowCalcToetsAantal"},
    {"CBOpenPuntenDefault", "Dadelijk &toetsen tonen bij openen scorelon", "OpenPuntenDefault"},
};

// Index 0, 1 and 2 give the tool tips of the insert, edit and delete buttons, in the order
// GridPage creates them.
const char* kTypeHints[3] = {"Toevoegen van een nieuw type beoordeling",
                             "Type beoordeling bewerken", "Verwijderen van een type beoordeling"};
const char* kAfwezigHints[3] = {"Nieuwe afwezigheidscode toevoegen", "Afwezigheidscode veranderen",
                                "Afwezigheidscode verwijderen"};
const char* kSymboolHints[3] = {"Nieuw symbool toevoegen", "Symbool bewerken",
                                "Symbool verwijderen"};

/// The page's buttons in a column beside its grid.
QWidget* GridPage(QWidget* parent, QTableView* grid, QPushButton* buttons[3],
                  const char* hints[3]) {
    auto* page = new QWidget(parent);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(grid, 1);
    auto* column = new QVBoxLayout;
    const char* captions[3] = {"&Toevoegen", "&Bewerken", "&Verwijderen"};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QPushButton(captions[i], page);
        buttons[i]->setToolTip(hints[i]);
        // With auto-default off, Enter in the dialog reaches the close button set as default
        // rather than whichever page button has focus.
        buttons[i]->setAutoDefault(false);
        column->addWidget(buttons[i]);
    }
    column->addStretch();
    layout->addLayout(column);
    return page;
}

// Edit triggers are off, so entries change only through the buttons and the entry dialog; one
// whole row is selected at a time.
QTableView* NewGrid(QWidget* parent, const char* name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumSize(300, 200);
    return grid;
}

}  // namespace

TConfiguratieForm::TConfiguratieForm(ConfiguratiePresenter& presenter, QWidget* parent)
    : QDialog(parent), presenter_(presenter) {
    setObjectName("ConfiguratieForm");
    setWindowTitle("Configuratie");
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("Pages");
    // Tabs are added in ConfigPage order because Refresh addresses them by position, 0 to 4.
    pages_->addTab(BuildColours(), "Visuele opmaak");
    pages_->addTab(BuildTable(CodeTable::TypeBeoordeling, kTypeHints), "Soorten beoordelingen");
    pages_->addTab(BuildTable(CodeTable::AfwezigCode, kAfwezigHints), "Afwezigheidscodes");
    pages_->addTab(BuildSymbols(), "Symbolen");
    pages_->addTab(BuildEnvironment(), "Programma instellingen");
    layout->addWidget(pages_);

    auto* bottom = new QHBoxLayout;
    close_ = new QPushButton("&Sluiten", this);
    close_->setObjectName("BClose");
    close_->setDefault(true);
    bottom->addStretch();
    bottom->addWidget(close_);
    layout->addLayout(bottom);
    // Guarded is given the text for a failure inside CloseClicked.
    connect(close_, &QPushButton::clicked, this, [this] {
        Guarded("De configuratie kon niet bewaard worden.", [this] { CloseClicked(); });
    });

    gradesheet::InitForm(*this);
    BindSettings();
    Refresh();
}

TConfiguratieForm::~TConfiguratieForm() = default;

QWidget* TConfiguratieForm::BuildColours() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);

    auto* kleuren = new QGroupBox("Kleuren", page);
    auto* kleurenLayout = new QFormLayout(kleuren);
    configMediator_ = new gradesheet::TModelMediator(this);
    QWidget* previous = nullptr;
    for (const BoundControl& row : kBoundControls) {
        auto* button = new gradesheet::TColorButton(kleuren);
        button->setObjectName(row.name);
        kleurenLayout->addRow(row.label, button);
        configMediator_->AddProperty(row.property, button);
        if (previous) setTabOrder(previous, button);
        previous = button;
    }
    layout->addWidget(kleuren);

    auto* andere = new QGroupBox("Andere", page);
    auto* andereLayout = new QFormLayout(andere);
    auto* rijhoogte = new QSpinBox(andere);
    rijhoogte->setObjectName("ERijhoogte");
    rijhoogte->setRange(12, 64);
    auto* sortering = new QComboBox(andere);
    sortering->setObjectName("CBSortering");
    const QStringList sorteringen = {"Naam", "Klasnummer"};
    sortering->addItems(sorteringen);
    // However narrow the window, each choice reads whole.
    sortering->setMinimumWidth(sortering->sizeHint().width());
    andereLayout->addRow("&Rij hoogte", rijhoogte);
    andereLayout->addRow("S&ortering leerlingen", sortering);
    // The view receives the same texts, in the same order, as the combo box it is added with.
    auto sortView = std::make_unique<gradesheet::TMediatorComboBoxView>();
    sortView->SetItemTexts(sorteringen);
    configMediator_->AddProperty("RowHeight", rijhoogte)
        .AddView("LeerlingSort", sortering, std::move(sortView));
    // Here previous is the last colour button, so the tab chain runs on from the colours into the
    // row height and the pupil order.
    setTabOrder(previous, rijhoogte);
    setTabOrder(rijhoogte, sortering);
    layout->addWidget(andere, 0, Qt::AlignTop);
    return page;
}

QWidget* TConfiguratieForm::BuildTable(CodeTable table, const char* hints[3]) {
    // Each table's widgets go into its own slot of tables_, chosen by IndexOf, which the
    // accessors, ShowButtons and SelectInGrid read later.
    Table& t = tables_[IndexOf(table)];
    t.grid =
        NewGrid(this, table == CodeTable::TypeBeoordeling ? "GBeoordelingen" : "GAfwezigheden");
    t.model = new CodeTableModel(this);
    t.grid->setModel(t.model);
    QPushButton* buttons[3];
    QWidget* page = GridPage(this, t.grid, buttons, hints);
    t.insert = buttons[0];
    t.edit = buttons[1];
    t.remove = buttons[2];
    t.grid->setColumnWidth(0, gradesheet::DesignScaleX(60));
    t.grid->setColumnWidth(1, gradesheet::DesignScaleX(150));

    // table is captured by value, so each page's buttons act on their own table.
    connect(t.insert, &QPushButton::clicked, this, [this, table] {
        RunAction(table, "Het nieuwe item kon niet toegevoegd worden.",
                  [this, table] { presenter_.Insert(table); });
    });
    connect(t.edit, &QPushButton::clicked, this, [this, table] {
        RunAction(table, "Het item kon niet gewijzigd worden.",
                  [this, table] { presenter_.Edit(table); });
    });
    connect(t.remove, &QPushButton::clicked, this, [this, table] {
        RunAction(table, "Het item kon niet verwijderd worden.",
                  [this, table] { presenter_.Delete(table); });
    });
    // A double click edits only while the presenter has a selection, the same rule that enables
    // the edit button.
    connect(t.grid, &QTableView::doubleClicked, this, [this, table] {
        if (presenter_.EditEnabled(table))
            RunAction(table, "Het item kon niet gewijzigd worden.",
                      [this, table] { presenter_.Edit(table); });
    });
    // A row the user picks becomes the presenter's selection; changes made while RunAction has set
    // updating_ are ignored, because RunAction sets the grid's row itself from the presenter.
    connect(t.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, table](const QModelIndex& current) {
                if (updating_) return;
                // An invalid current index gives row -1, EntryAt answers nullptr and the presenter
                // ends up with no selection.
                presenter_.Select(table, tables_[IndexOf(table)].model->EntryAt(current.row()));
                ShowButtons();
            });
    setTabOrder(t.grid, t.insert);
    setTabOrder(t.insert, t.edit);
    setTabOrder(t.edit, t.remove);
    return page;
}

QWidget* TConfiguratieForm::BuildSymbols() {
    // Kept for its place among the pages; nothing creates symbols.
    QPushButton* buttons[3];
    QWidget* page = GridPage(this, NewGrid(this, "GSymbolen"), buttons, kSymboolHints);
    for (QPushButton* button : buttons) button->setEnabled(false);
    return page;
}

QWidget* TConfiguratieForm::BuildEnvironment() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* fields = new QFormLayout;
    auto* website = new QLineEdit(page);
    website->setObjectName("ESyncWebsite");
    website->setMinimumWidth(320);
    auto* user = new QLineEdit(page);
    user->setObjectName("ESyncUsername");
    password_ = new QLineEdit(page);
    password_->setObjectName("ESyncPassword");
    password_->setEchoMode(QLineEdit::Password);
    fields->addRow("&Website", website);
    fields->addRow("&Gebruikersnaam", user);
    fields->addRow("W&achtwoord", password_);
    layout->addLayout(fields);

    settingsMediator_ = new gradesheet::TModelMediator(this);
    settingsMediator_->AddProperty("SyncWebsite", website)
        .AddProperty("SyncUser", user)
        .AddProperty("SyncPassword", password_);
    QWidget* previous = password_;
    setTabOrder(website, user);
    setTabOrder(user, password_);
    for (const BoundControl& row : kSettingChecks) {
        auto* check = new QCheckBox(row.label, page);
        check->setObjectName(row.name);
        layout->addWidget(check);
        settingsMediator_->AddProperty(row.property, check);
        setTabOrder(previous, check);
        previous = check;
    }
    layout->addStretch();
    return page;
}

void TConfiguratieForm::BindSettings() {
    // The subject is the presenter's display settings object, which the presenter owns, so it
    // lives as long as the presenter.
    settingsMediator_->SetSubject(&presenter_.Environment());
    settingsMediator_->SetActive(true);
}

void TConfiguratieForm::BindConfiguratie() {
    model::TConfiguratie* configuratie = presenter_.Configuratie();
    // Rebinding happens only when the presenter's configuration differs from the last one bound;
    // bound_ starts as nullptr, so with no grade book open the first call does nothing.
    if (configuratie == bound_) return;
    bound_ = configuratie;
    // The mediator is deactivated before its subject changes and reactivated only for a real
    // configuration.
    configMediator_->SetActive(false);
    configMediator_->SetSubject(configuratie);
    if (configuratie) configMediator_->SetActive(true);
    // Table answers nullptr without a configuration, which leaves both grids with no list.
    for (CodeTable table : {CodeTable::TypeBeoordeling, CodeTable::AfwezigCode})
        tables_[IndexOf(table)].model->SetList(presenter_.Table(table));
}

void TConfiguratieForm::Refresh() {
    BindConfiguratie();
    // Positions in this array match the tab indices, the order in which the constructor added the
    // pages.
    const ConfigPage pages[] = {ConfigPage::Kleuren, ConfigPage::TypeBeoordeling,
                                ConfigPage::Afwezigheid, ConfigPage::Symbolen,
                                ConfigPage::Environment};
    for (int i = 0; i < 5; ++i) pages_->setTabVisible(i, presenter_.PageVisible(pages[i]));
    // ActivePage becomes a tab index through that same order: Kleuren gives 0, Environment gives
    // 4.
    pages_->setCurrentIndex(static_cast<int>(presenter_.ActivePage()));
    ShowButtons();
}

QTableView* TConfiguratieForm::Grid(CodeTable table) const { return tables_[IndexOf(table)].grid; }
QPushButton* TConfiguratieForm::InsertButton(CodeTable table) const {
    return tables_[IndexOf(table)].insert;
}
QPushButton* TConfiguratieForm::EditButton(CodeTable table) const {
    return tables_[IndexOf(table)].edit;
}
QPushButton* TConfiguratieForm::DeleteButton(CodeTable table) const {
    return tables_[IndexOf(table)].remove;
}

void TConfiguratieForm::ShowButtons() {
    for (CodeTable table : {CodeTable::TypeBeoordeling, CodeTable::AfwezigCode}) {
        const Table& t = tables_[IndexOf(table)];
        t.insert->setEnabled(presenter_.InsertEnabled(table));
        t.edit->setEnabled(presenter_.EditEnabled(table));
        t.remove->setEnabled(presenter_.DeleteEnabled(table));
    }
}

void TConfiguratieForm::RunAction(CodeTable table, const std::string& what,
                                  const std::function<void()>& action) {
    // Rows coming and going move the grid's current row; the selection
    // afterwards is the form's (none after a delete).
    updating_ = true;
    Guarded(what, action);
    // The refilter comes before SelectInGrid, so a deleted entry's row is gone before the
    // presenter's selection is looked up; updating_ is cleared only after that row is set.
    tables_[IndexOf(table)].model->Refilter();
    SelectInGrid(table);
    updating_ = false;
    ShowButtons();
}

void TConfiguratieForm::SelectInGrid(CodeTable table) {
    const Table& t = tables_[IndexOf(table)];
    const int row = t.model->RowOf(presenter_.Selected(table));
    // RowOf answers -1 when the presenter's selection is not shown in this grid; the current index
    // is cleared too, so clicking that row again still reports a row change.
    if (row < 0) {
        t.grid->clearSelection();
        t.grid->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    t.grid->selectRow(row);
}

void TConfiguratieForm::CloseClicked() {
    // What is typed in the field that still has the focus counts too.
    settingsMediator_->GuiToObject();
    // Without a bound configuration the colour page has no subject, so only the settings are
    // copied back.
    if (bound_) configMediator_->GuiToObject();
    // Stay leaves the dialog open, so the teacher can correct the configuration or close again.
    switch (presenter_.Close()) {
        case CloseResult::Ok: accept(); break;
        case CloseResult::Cancel: reject(); break;
        case CloseResult::Stay: break;
    }
}

void TConfiguratieForm::done(int result) {
    // finished_ makes the settings copy and the presenter's Finish run once, even when done is
    // reached more than once.
    if (!finished_) {
        finished_ = true;
        // Field contents go into the settings object before Finish writes the settings.
        settingsMediator_->GuiToObject();
        presenter_.Finish();
    }
    QDialog::done(result);
}

void ShowConfiguratie(QWidget* parent, gradesheet::Prompts& prompts) {
    model::TEnvironment* settings = model::GetEnvironment();
    if (!settings) return;
    model::TScorelon* book = model::GetScorelon();
    // With no grade book open the presenter gets nullptr, and the window then shows only the
    // program settings page.
    model::TConfiguratie* configuratie = book ? book->Configuratie() : nullptr;
    // Entry dialogs open over dialogParent, which is read through a reference at each call: it is
    // the caller's parent at first and the configuration window once that exists.
    QWidget* dialogParent = parent;
    ConfiguratiePresenter presenter(
        *settings, prompts,
        [&dialogParent](EditParameterPresenter& entry) {
            return QtEditParameterDialog(dialogParent)(entry);
        },
        gradesheet::ProcessingFormHook());
    presenter.SetConfiguratie(configuratie);
    // ReadNewest runs before the window is built, because the constructor's Refresh already binds
    // the configuration to the widgets.
    presenter.ReadNewest();
    {
        // The inner scope destroys the window before SaveAll, and SaveAll runs whatever exec
        // returned.
        TConfiguratieForm window(presenter, parent);
        dialogParent = &window;
        window.Refresh();
        window.exec();
    }
    presenter.SaveAll();
}

}  // namespace app

#include "moc_configuratieform.cpp"
