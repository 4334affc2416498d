// The configuration window and the entry dialog bind their forms: pages,
// grids, buttons and fields show what the rules say, and the buttons run
// them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <string>
#include <vector>

#include "app/config/codetablemodel.h"
#include "app/config/configuratieform.h"
#include "app/config/editparameterform.h"
#include "config_fixture.h"
#include "gradesheet/base/colorbutton.h"

namespace {

using app::CodeTable;
using configtest::DemoBookTest;
using configtest::SettingsTest;

std::vector<QString> VisibleTabs(const QTabWidget& pages) {
    std::vector<QString> shown;
    for (int i = 0; i < pages.count(); ++i)
        if (pages.isTabVisible(i)) shown.push_back(pages.tabText(i));
    return shown;
}

TEST_F(SettingsTest, WindowWithoutAGradeBookShowsOnlyTheProgramSettings) {
    auto presenter = NewPresenter();
    app::TConfiguratieForm window(*presenter);

    EXPECT_EQ(VisibleTabs(*window.Pages()), std::vector<QString>{"Programma instellingen"});
    EXPECT_EQ(window.Pages()->tabText(window.Pages()->currentIndex()), "Programma instellingen");
    EXPECT_EQ(window.PasswordEdit()->echoMode(), QLineEdit::Password);

    // The password typed is the settings' password; closing cancels and
    // still writes the settings, without the password.
    window.PasswordEdit()->setText("Getypt-Geheim");
    window.CloseButton()->click();

    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(env->SyncPassword(), "Getypt-Geheim");
    const std::string text = SettingsText();
    EXPECT_NE(text.find("[Synchronization]"), std::string::npos);
    EXPECT_EQ(text.find("Getypt-Geheim"), std::string::npos) << text;
}

TEST_F(DemoBookTest, WindowShowsTheGradeBooksPagesAndCodeTables) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    app::TConfiguratieForm window(*presenter);

    EXPECT_EQ(VisibleTabs(*window.Pages()),
              (std::vector<QString>{"Visuele opmaak", "Soorten beoordelingen", "Afwezigheidscodes",
                                    "Programma instellingen"}));
    EXPECT_EQ(window.Pages()->currentIndex(), 0);
    // The row height stays between 12 and 64.
    auto* rijhoogte = window.findChild<QSpinBox*>("ERijhoogte");
    ASSERT_NE(rijhoogte, nullptr);
    EXPECT_EQ(rijhoogte->value(), configuratie->RowHeight());
    rijhoogte->setValue(100);
    EXPECT_EQ(rijhoogte->value(), 64);
    rijhoogte->setValue(3);
    EXPECT_EQ(rijhoogte->value(), 12);
    QTableView& grid = *window.Grid(CodeTable::TypeBeoordeling);
    ASSERT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.model()->index(3, 0).data().toString(), "GRTTS");
    EXPECT_EQ(grid.model()->index(3, 1).data().toString(), "Grote toets");
    // Only a code with a colour gets a fill of its own.
    EXPECT_EQ(grid.model()->index(3, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              gradesheet::ColorFromNumber(8388607));
    EXPECT_FALSE(grid.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(grid.model()->index(3, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(window.Grid(CodeTable::AfwezigCode)->model()->rowCount(), 5);

    EXPECT_TRUE(window.InsertButton(CodeTable::TypeBeoordeling)->isEnabled());
    EXPECT_FALSE(window.EditButton(CodeTable::TypeBeoordeling)->isEnabled());
    EXPECT_FALSE(window.DeleteButton(CodeTable::TypeBeoordeling)->isEnabled());
    grid.selectRow(1);
    EXPECT_EQ(presenter->Selected(CodeTable::TypeBeoordeling)->Code(), "TAAK");
    EXPECT_TRUE(window.EditButton(CodeTable::TypeBeoordeling)->isEnabled());
    EXPECT_TRUE(window.DeleteButton(CodeTable::TypeBeoordeling)->isEnabled());
}

// Every choice of a drop-down list reads whole in its box as the window lays
// it out, also on a screen narrower than the window would like (the offscreen
// screen is): "Klasnummer" as well as "Naam".
TEST_F(DemoBookTest, EveryChoiceOfADropDownListShowsWhole) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    app::TConfiguratieForm window(*presenter);
    int boxes = 0;
    for (int page = 0; page < window.Pages()->count(); ++page) {
        if (!window.Pages()->isTabVisible(page)) continue;
        window.Pages()->setCurrentIndex(page);
        window.adjustSize();
        window.show();
        QApplication::processEvents();
        for (QComboBox* box : window.Pages()->widget(page)->findChildren<QComboBox*>()) {
            ++boxes;
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = box->isEditable();
            option.frame = box->hasFrame();
            option.subControls = QStyle::SC_All;
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i)
                EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->itemText(i)))
                    << box->objectName().toStdString() << ": " << box->itemText(i).toStdString();
        }
        window.hide();
    }
    EXPECT_GE(boxes, 1);
}

TEST_F(DemoBookTest, WindowButtonsInsertAndDeleteThroughTheForm) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    app::TConfiguratieForm window(*presenter);
    QTableView& grid = *window.Grid(CodeTable::AfwezigCode);
    typed = {{"ZIEK", "Ziek", 255}};

    window.InsertButton(CodeTable::AfwezigCode)->click();

    ASSERT_EQ(grid.model()->rowCount(), 6);
    EXPECT_EQ(grid.currentIndex().row(), 5);
    EXPECT_EQ(grid.model()->index(5, 0).data().toString(), "ZIEK");
    EXPECT_TRUE(window.DeleteButton(CodeTable::AfwezigCode)->isEnabled());

    window.DeleteButton(CodeTable::AfwezigCode)->click();

    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_FALSE(window.DeleteButton(CodeTable::AfwezigCode)->isEnabled());
    EXPECT_EQ(Requests("POST", "ScorelonParameter").size(), 1u);
    EXPECT_EQ(Requests("DELETE", "ScorelonParameter").size(), 1u);
}

TEST_F(DemoBookTest, OpenedFromTheMainWindowEverythingIsSavedHoweverTheWindowCloses) {
    // Another computer stored the pupil order by number meanwhile.
    std::vector<fakesite::Json> books = site.Records("scorelon");
    for (fakesite::Json& book : books)
        if (book["ID"] == 1) book["LeerlingSort"] = 1;
    site.SetRecords("scorelon", books);

    // The teacher picks a colour and leaves with Escape. The window comes
    // once the configuration was read afresh (the busy window lets events
    // run meanwhile), so the teacher waits for it.
    std::string sortShown;
    auto* teacher = new QTimer(qApp);
    QObject::connect(teacher, &QTimer::timeout, teacher, [this, teacher, &sortShown] {
        auto* window = qobject_cast<app::TConfiguratieForm*>(QApplication::activeModalWidget());
        if (!window) return;
        teacher->stop();
        teacher->deleteLater();
        EXPECT_EQ(window->Pages()->currentIndex(), 0);
        if (auto* sort = window->findChild<QComboBox*>("CBSortering"))
            sortShown = sort->currentText().toStdString();
        configuratie->SetKleurTekort(123);
        window->reject();
    });
    teacher->start(10);

    app::ShowConfiguratie(nullptr, prompts);

    EXPECT_EQ(sortShown, "Klasnummer");
    EXPECT_EQ(configuratie->LeerlingSort(), model::lsNummer);
    const auto puts = Requests("PUT", "ScorelonParameter/302");  // "TEKO"
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(fakesite::Json::parse(puts[0].body)["Extra"], 123);
    // A colour marks the configuration changed too: its record goes with the
    // other computer's order.
    for (const fakesite::RecordedRequest& put : Requests("PUT", "/scorelon/1"))
        EXPECT_EQ(fakesite::Json::parse(put.body)["LeerlingSort"], 1);
    EXPECT_EQ(site.FindRecord("scorelon", 1)->value("LeerlingSort", -1), 1);
    EXPECT_NE(SettingsText().find("[Synchronization]"), std::string::npos);
}

TEST_F(SettingsTest, EntryDialogShowsTheEntryAndClosesWithOkOnlyWhenValid) {
    model::TAfwezigCode entry;
    entry.SetCode("ZIEK");
    entry.SetOmschrijving("Ziek");
    entry.SetKleur(255);
    app::EditParameterPresenter presenter(entry, prompts);
    app::TEditParameterForm dialog(presenter);

    EXPECT_EQ(dialog.windowTitle(), "Bewerken parameter");
    EXPECT_EQ(dialog.CodeEdit()->text(), "ZIEK");
    EXPECT_EQ(dialog.OmschrijvingEdit()->text(), "Ziek");
    EXPECT_EQ(dialog.KleurButton()->ButtonColor(), 255);
    EXPECT_EQ(dialog.CodeEdit()->maxLength(), 10);
    EXPECT_TRUE(dialog.OkButton()->isDefault());

    // Typed but not yet left: OK takes it along, and an empty code is refused.
    dialog.CodeEdit()->setText("");
    prompts.AnswerChoose(0);
    dialog.OkButton()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].caption, "Verkeerde gegevens");

    dialog.CodeEdit()->setText("Z");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(entry.Code(), "Z");
}

}  // namespace
