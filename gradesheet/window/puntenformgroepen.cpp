// The grade-sheet window's list of groups: the panel, the teacher's choice
// of a group, and the panel's width and visibility kept in "scorelon.ini".

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QList>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <string>

#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/formstate.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenform.h"
#include "model/groep.h"
#include "model/settings/inifile.h"
#include "opf/log.h"

namespace gradesheet {

namespace {

// The groups panel's keys in the window's section ("PuntenForm_PGroepen.Width").
const char* const kPanelWidth = "_PGroepen.Width";
const char* const kPanelVisible = "_PGroepen.Visible";

}  // namespace

QWidget* TPuntenForm::BuildGroepPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("PGroepen");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 0, 4);
    layout->addWidget(new QLabel("Groepen", panel));
    groepen_ = new QTreeWidget(panel);
    groepen_->setObjectName("LVGroepen");
    groepen_->setHeaderLabels({"Groep"});
    groepen_->setRootIsDecorated(false);
    groepen_->header()->setStretchLastSection(true);
    layout->addWidget(groepen_);
    panel->setMinimumWidth(DesignScaleX(100));
    // A group is chosen by selecting it (a click, the arrow keys); the list
    // making an item current on its own when it gets the focus chooses none.
    connect(groepen_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!refreshing_) GroepChosen();
    });
    return panel;
}

void TPuntenForm::GroepChosen() {
    const QList<QTreeWidgetItem*> chosen = groepen_->selectedItems();
    const int index = chosen.size() == 1 ? groepen_->indexOfTopLevelItem(chosen.front()) : -1;
    model::TGroep* groep = index >= 0 && index < presenter_->Groepen().Count()
                               ? presenter_->Groepen().Items(index)
                               : nullptr;
    // While the chosen group is read (the website may take its time) the
    // grid shows the group it showed, and so does the list; the line moves
    // when the grid shows the chosen group.
    ShowChosenGroep();
    if (groep && groep != presenter_->Groep())
        RunStep("De groep kon niet getoond worden.", [&] { presenter_->SelectGroep(groep); });
    // Shown or not, the list names the group the grid shows.
    ShowChosenGroep();
}

void TPuntenForm::ShowChosenGroep() {
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    QTreeWidgetItem* shown = nullptr;
    for (int i = 0; i < presenter_->Groepen().Count() && i < groepen_->topLevelItemCount(); ++i)
        if (presenter_->Groepen().Items(i) == presenter_->Groep())
            shown = groepen_->topLevelItem(i);
    if (!shown) {
        groepen_->clearSelection();
        groepen_->setCurrentItem(nullptr);
    } else if (groepen_->currentItem() != shown || !shown->isSelected() ||
               groepen_->selectedItems().size() != 1) {
        groepen_->setCurrentItem(shown);
    }
    refreshing_ = wasRefreshing;
}

void TPuntenForm::PaintGroepNow() {
    ShowBook();
    // The window lays itself out for the new tabs, and the grid shows or
    // hides its scroll bars for the new rows and columns, now: both wait on
    // posted events, and no other event runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(grid_, QEvent::MetaCall);
    const bool held = !grid_->updatesEnabled();
    grid_->setUpdatesEnabled(true);
    repaint();
    grid_->setUpdatesEnabled(!held);
}

void TPuntenForm::LoadGroepPanel() {
    const TFormNames names = DefaultFormNames(*this);
    try {
        const model::IniFile ini(FormStateFileName());
        const int width = ini.ReadInteger(names.className, names.componentName + kPanelWidth, 0);
        if (width > 0) {
            QList<int> sizes = splitter_->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            splitter_->setSizes({width, std::max(1, total - width)});
        }
        groepPanel_->setVisible(
            ini.ReadBool(names.className, names.componentName + kPanelVisible, true));
    } catch (const std::exception& e) {
        opf::LogWarning(std::string("Groups panel of the grade sheet not read: ") + e.what());
    }
}

void TPuntenForm::StoreGroepPanel() {
    const TFormNames names = DefaultFormNames(*this);
    try {
        model::IniFile ini(FormStateFileName());
        if (groepPanel_->isVisible() || !shown_)
            ini.WriteInteger(names.className, names.componentName + kPanelWidth,
                             groepPanel_->width());
        ini.WriteBool(names.className, names.componentName + kPanelVisible,
                      groepPanel_->isVisible() || !shown_);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        opf::LogWarning(std::string("Groups panel of the grade sheet not written: ") + e.what());
    }
}

void TPuntenForm::ToggleGroepen() {
    groepPanel_->setVisible(!groepPanel_->isVisible());
    Refresh();
}

}  // namespace gradesheet
