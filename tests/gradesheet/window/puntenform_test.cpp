// The grade-sheet window shows what its rules hold: caption, groups, subject
// tabs, the grid's columns and the actions' states, and it asks before
// closing with unsent totals.

#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include "gradesheet/sheet/gridcells.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenform.h"
#include "model/configuratie.h"
#include "model/lid.h"
#include "model/punt.h"
#include "puntenpresenter_fixture.h"

namespace windowtest {
namespace {

// Fixture for the window tests. SetUp swaps in a fresh global environment and keeps the old one in
// previous, so the close question is switched on without touching other tests. It also names the
// two subjects, which become the tab captions.
class PuntenFormTest : public PuntenPresenterTest {
protected:
    void SetUp() override {
        PuntenPresenterTest::SetUp();
        // The global environment is replaced, not edited: previous holds the old one until
        // TearDown hands it back.
        previous = model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        // With this flag on, closing with an unsent total asks the teacher first; the close test
        // relies on it.
        model::GetEnvironment()->SetShowNotSentOnChange(true);
        wi->SetNaam("Wiskunde");
        fr->SetNaam("Frans");
    }

    void TearDown() override {
        // The fixture's presenter is dropped before the global environment is restored, so it is
        // gone by the time the old environment returns.
        presenter.reset();
        model::ReplaceEnvironment(std::move(previous));
        PuntenPresenterTest::TearDown();
    }

    std::unique_ptr<model::TEnvironment> previous;
};

// With two dated columns in the first subject, the window shows one group, two subject tabs and a
// grid of the fixed columns plus two.
TEST_F(PuntenFormTest, ShowsTheGroupsSubjectsColumnsAndActionStates) {
    Dated("T1", 2024, 10, 4);
    Dated("T2", 2024, 10, 8);
    gradesheet::TPuntenForm window(prompts, dialogs);
    // The grid's mediator is already active after construction, before the window is shown.
    EXPECT_TRUE(window.Grid()->Mediator()->Active());
    window.show();
    QApplication::processEvents();

    EXPECT_TRUE(window.windowTitle().contains("Ingave beoordelingen en resultaten"));
    ASSERT_EQ(window.GroepList()->topLevelItemCount(), 1);
    EXPECT_EQ(window.GroepList()->topLevelItem(0)->text(0), "1A");
    ASSERT_EQ(window.VakTabs()->count(), 2);
    EXPECT_EQ(window.VakTabs()->tabText(0), "Wiskunde");
    const gradesheet::TPuntenGridMediator& grid = *window.Grid()->Mediator();
    EXPECT_TRUE(grid.Active());
    // The first subject's two dated columns come after the fixed columns, so the count is
    // kFixedCols + 2.
    EXPECT_EQ(grid.ColCount(), gradesheet::TPuntenGridMediator::kFixedCols + 2);
    // After showing, no column is selected, so deleting a column is disabled.
    EXPECT_FALSE(window.Action(SheetAction::DeleteToets)->isEnabled());

    // A click on a column's header selects it for the actions.
    emit window.Grid()->headerClicked(gradesheet::TPuntenGridMediator::kFixedCols + 1);
    EXPECT_EQ(window.Presenter().SelectedToets()->Code(), "T2");
    EXPECT_TRUE(window.Action(SheetAction::DeleteToets)->isEnabled());

    // Another tab shows the other subject's sheet.
    window.VakTabs()->setCurrentIndex(1);
    EXPECT_EQ(window.Presenter().Vak(), fr);
    // The second subject has no columns, so only the fixed columns remain and the selection is
    // gone.
    EXPECT_EQ(grid.ColCount(), gradesheet::TPuntenGridMediator::kFixedCols);
    EXPECT_FALSE(window.Action(SheetAction::DeleteToets)->isEnabled());
}

// The report column TOT is not sent, so closing asks. Answer 1 refuses the close and answer 0
// allows it; each answer is queued before the close call that uses it.
TEST_F(PuntenFormTest, CloseIsRefusedWhileTheTeacherKeepsUnsentTotalsOpen) {
    Rapport("TOT", "T1");
    gradesheet::TPuntenForm window(prompts, dialogs);
    window.show();
    QApplication::processEvents();
    prompts.AnswerChoose(1);  // "Venster nog niet sluiten."
    EXPECT_FALSE(window.close());
    prompts.AnswerChoose(0);  // "Venster sluiten"
    EXPECT_TRUE(window.close());
}

/// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    // The filter is installed on the given widget and only counts; its owner must outlive the
    // widget's paints it wants to see.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false lets the paint go on, so counting does not change what is drawn.
        return false;
    }
};

// Adds pupils to the fixture's group and reads the grid's cell texts.
class PuntenFormBookTest : public PuntenFormTest {
protected:
    /// A pupil of the group.
    model::TLeerling* Lid(const std::string& naam) {
        // The pupil alone is not a row: the membership created next ties it to the fixture's
        // group.
        model::TLeerling* leerling = AddLeerling(naam);
        model::TLid* lid = book->Leden().AddNew(false);
        lid->SetGroep(groep);
        lid->SetLeerling(leerling);
        return leerling;
    }

    /// The grid's text at the column and row, lines joined by "|".
    static std::string Text(const gradesheet::TPuntenForm& window, int col, int row) {
        gradesheet::TGridCellMediator* cell = window.Grid()->Mediator()->GetCell(col, row);
        // A missing cell yields "?", which never equals an expected text, so the test fails
        // instead of crashing.
        std::string text = cell ? cell->GetText() : "?";
        // Header cells hold several lines; joining them with "|" lets one string be compared.
        for (char& c : text)
            if (c == '\n') c = '|';
        return text;
    }
};

// Row 0 is the header and rows 1 and 2 are the members in name order, Aerts then Bosmans. The
// scripted dialog changes the book directly, and the grid must reflect it after the dialog whether
// it was confirmed or cancelled.
TEST_F(PuntenFormBookTest, TheGridShowsWhatTheBookHoldsRightAfterEveryDialog) {
    model::TIngaveToets* t1 = Dated("T1", 2024, 10, 4);
    model::TLeerling* aerts = Lid("Aerts");
    Lid("Bosmans");
    const int col = gradesheet::TPuntenGridMediator::kFixedCols;
    // The dialog enters marks the first time; the second time it changes
    // one and is cancelled after the change reached the book (a partly
    // failed save).
    int round = 0;
    // The dialog lambda needs the window, which exists only later; the pointer is set before any
    // dialog can run.
    gradesheet::TPuntenForm* open = nullptr;
    dialogs.ingavePunten = [&](model::TBaseToets& toets) {
        // The sheet behind an open dialog does not follow its edits.
        EXPECT_FALSE(open->Grid()->updatesEnabled());
        // round counts dialog calls: the first one enters marks and confirms, and every later one
        // changes Aerts's mark and cancels.
        if (++round == 1) {
            for (model::TLid* lid : groep->Leden()) {
                model::TBasePunt* punt = AddPunt(lid->Leerling(), &toets, "");
                punt->GetValue()->SetAsFloat(
                    opf::Fixed::Parse(lid->Leerling() == aerts ? "12.5" : "9.25"));
            }
            return true;
        }
        for (model::TBasePunt* punt : groep->Punten())
            if (punt->Leerling() == aerts) punt->GetValue()->SetAsFloat(opf::Fixed(15));
        return false;
    };
    // The window picks up the replaced dialogs member, which is assigned before this line.
    gradesheet::TPuntenForm window(prompts, dialogs);
    open = &window;
    window.show();
    QApplication::processEvents();
    emit window.Grid()->headerClicked(col);
    ASSERT_EQ(window.Presenter().SelectedToets(), t1);
    EXPECT_EQ(Text(window, col, 1), "");
    // The width before any marks, to check that entering marks never makes the column narrower.
    const int width = window.Grid()->Mediator()->ColWidth(col);

    window.Action(SheetAction::IngavePunten)->trigger();
    EXPECT_EQ(Text(window, col, 1), "12.5");
    EXPECT_EQ(Text(window, col, 2), "9.25");
    // Header lines are code, maximum (20 from Dated) and mean: (12.5 + 9.25) / 2 = 10.875, shown
    // as 10.88.
    EXPECT_EQ(Text(window, col, 0), "T1|20|10.88");
    EXPECT_GE(window.Grid()->Mediator()->ColWidth(col), width);

    window.Action(SheetAction::IngavePunten)->trigger();
    // The cancelled dialog had already stored 15, so the grid shows it; the mean becomes (15 +
    // 9.25) / 2 = 12.125, shown as 12.13.
    EXPECT_EQ(Text(window, col, 1), "15");
    EXPECT_EQ(Text(window, col, 0), "T1|20|12.13");
    // Updates are switched back on after a cancelled dialog as well.
    EXPECT_TRUE(window.Grid()->updatesEnabled());

    // A colour of the configuration changed elsewhere repaints the sheet.
    PaintCounter counter(window.Grid()->viewport());
    // Pending paints from showing are flushed before the counter is reset, so only paints caused
    // by the colour change are counted.
    QApplication::processEvents();
    counter.paints = 0;
    book->Configuratie()->SetKleurTekort(0x0000ff);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

// The grid outlines the presenter's selected column, and a filter that rebuilds the grid clears
// both.
TEST_F(PuntenFormBookTest, TheOutlinedColumnIsTheSelectedOne) {
    Dated("T1", 2024, 10, 4);
    Dated("T2", 2024, 10, 8);
    gradesheet::TPuntenForm window(prompts, dialogs);
    window.show();
    QApplication::processEvents();
    const gradesheet::TPuntenGridMediator& grid = *window.Grid()->Mediator();
    emit window.Grid()->headerClicked(gradesheet::TPuntenGridMediator::kFixedCols + 1);
    EXPECT_EQ(grid.GetSelectedToets(), window.Presenter().SelectedToets());
    // A filter rebuilds the grid with no column selected: none is outlined.
    window.Action(SheetAction::FilterTrimester1)->trigger();
    EXPECT_EQ(window.Presenter().SelectedToets(), nullptr);
    EXPECT_EQ(grid.GetSelectedToets(), nullptr);
    // A current column below kFixedCols lies in the fixed area, so no data column is current.
    EXPECT_LT(grid.CurrentCol(), gradesheet::TPuntenGridMediator::kFixedCols);
}

// The panel's visibility is stored when the window closes and read by the next window. The loop
// hides it first and then shows it again, so each pass starts from the state the previous pass
// left.
TEST_F(PuntenFormBookTest, TheGroupsPanelIsShownOrHiddenAgainNextTime) {
    auto panel = [](gradesheet::TPuntenForm& window) {
        // The panel is found by its object name and the buttons by their tooltips, so renaming
        // either breaks this test.
        return window.findChild<QWidget*>("PGroepen");
    };
    auto click = [](gradesheet::TPuntenForm& window, const QString& tip) {
        for (QToolButton* button : window.findChildren<QToolButton*>())
            if (button->toolTip() == tip) button->click();
    };
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        {
            // The inner scope destroys the first window before the second one is built, so the
            // second one can only get the state from what the first stored.
            gradesheet::TPuntenForm window(prompts, dialogs);
            window.show();
            QApplication::processEvents();
            click(window,
                  hide ? "Lijst leerlingengroepen verbergen" : "Lijst leerlingengroepen tonen");
            EXPECT_EQ(panel(window)->isVisible(), !hide);
            // No unsent totals exist here, so close succeeds without a prompt.
            EXPECT_TRUE(window.close());
        }
        gradesheet::TPuntenForm window(prompts, dialogs);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(panel(window)->isVisible(), !hide);
        EXPECT_TRUE(window.close());
    }
}

TEST_F(PuntenFormBookTest, EveryToolButtonNamesItsActionInItsTooltip) {
    gradesheet::TPuntenForm window(prompts, dialogs);
    window.show();
    QApplication::processEvents();
    // Every tool button needs a tooltip, and a button driven by an action must show that action's
    // tooltip.
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        // The tab bar's own scroll buttons are Qt's.
        if (qobject_cast<QTabBar*>(button->parentWidget())) continue;
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(button->toolTip().isEmpty());
        if (QAction* action = button->defaultAction()) {
            EXPECT_EQ(button->toolTip(), action->toolTip());
        }
    }
    EXPECT_EQ(window.Action(SheetAction::AddVak)->toolTip(), "Nieuw puntenblad toevoegen");
}

}  // namespace
}  // namespace windowtest
