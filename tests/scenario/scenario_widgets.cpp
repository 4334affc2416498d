/*
 * Drives the program's windows offscreen by running each click inside a short nested event loop,
 * then settling posted events and deferred deletions. Modal dialogs are answered by polling timers
 * started before the click: AnswerModal puts each one in PendingAnswers, and Trigger fails and
 * deletes any still active once its step is over. The grid helpers read and click the grade sheet
 * through its mediator, where row 0 is the header and column 2 holds the pupil's name. The dialog
 * helpers set values on the dialog's model or presenter, then confirm.
 */
#include "scenario_widgets.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "gradesheet/columns/berekendetoetsform.h"
#include "gradesheet/entry/ingavepuntenform.h"
#include "gradesheet/entry/mediatoringavepuntenpresenter.h"
#include "gradesheet/sheet/displaypunteningave.h"
#include "gradesheet/sheet/gridcells.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/synchro/synchronizetoetsenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/leerling.h"
#include "model/toets.h"

namespace scenario {

// The zero-delay timer fires only once loop.exec() runs, so `step` executes inside a nested loop
// as a real click does; a modal dialog it opens runs its own loop from there.
void InEventLoop(const std::function<void()>& step) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        step();
        loop.quit();
    });
    loop.exec();
}

void Settle() {
    // Each round runs the queued events, then forces the DeferredDelete events that a nested loop
    // may hold back; three rounds also let events posted by the round before run.
    for (int i = 0; i < 3; ++i) {
        InEventLoop([] {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

std::vector<QPointer<QTimer>>& PendingAnswers() {
    // The QPointer turns null once a timer is deleted, so an answer that freed its own timer
    // leaves a null entry behind.
    static std::vector<QPointer<QTimer>> pending;
    return pending;
}

int VisibleWindowCount() {
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip) ++count;
    }
    return count;
}

void CloseEveryWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        // Reject ends a dialog with the cancelled result; hide covers every other window.
        if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
        widget->hide();
        // Hiding does not delete, so windows meant to die on close are freed here, and Settle runs
        // those deletions.
        if (widget->testAttribute(Qt::WA_DeleteOnClose)) widget->deleteLater();
    }
    Settle();
}

void Trigger(QAction* action) {
    if (!action) {
        ADD_FAILURE() << "no such action";
        return;
    }
    // Settling first keeps events left over from the previous step out of this step's loop.
    Settle();
    InEventLoop([action] { action->trigger(); });
    // A dialog that opens runs inside the step, so an answer timer still active afterwards never
    // saw its dialog; answered or timed-out timers are stopped already.
    for (QPointer<QTimer>& timer : PendingAnswers()) {
        if (!timer || !timer->isActive()) continue;
        ADD_FAILURE() << "the expected dialog did not open";
        // Deleting it stops it from answering a dialog of a later step.
        delete timer.data();
    }
    PendingAnswers().clear();
    Settle();
}

namespace {

gradesheet::TPuntenGridMediator& Mediator(const gradesheet::TPuntenForm& window) {
    return *window.Grid()->Mediator();
}

}  // namespace

std::string CellText(const gradesheet::TPuntenForm& window, int col, int row) {
    gradesheet::TPuntenGridMediator& grid = Mediator(window);
    // Out of range, or a position without a cell, gives the empty string.
    if (col < 0 || row < 0 || col >= grid.ColCount() || row >= grid.RowCount()) return {};
    gradesheet::TGridCellMediator* cell = grid.GetCell(col, row);
    return cell ? cell->GetText() : std::string();
}

int ColumnOf(const gradesheet::TPuntenForm& window, const std::string& code) {
    gradesheet::TPuntenGridMediator& grid = Mediator(window);
    for (int col = 0; col < grid.ColCount(); ++col)
        if (const model::TBaseToets* toets = grid.GetColumnToets(col);
            toets && toets->Code() == code)
            return col;
    return -1;
}

int RowOf(const gradesheet::TPuntenForm& window, const std::string& pupil) {
    gradesheet::TPuntenGridMediator& grid = Mediator(window);
    // Starts at 1 to skip the header row.
    for (int row = 1; row < grid.RowCount(); ++row)
        if (CellText(window, 2, row) == pupil) return row;
    return -1;
}

void ClickGroep(gradesheet::TPuntenForm& window, const std::string& groep) {
    QTreeWidget* list = window.GroepList();
    const QList<QTreeWidgetItem*> items =
        list->findItems(QString::fromStdString(groep), Qt::MatchExactly);
    // An ASSERT leaves only this function, so SelectGroep checks HasFatalFailure itself.
    ASSERT_EQ(items.size(), 1) << "no group " << groep << " in the list";
    const QRect rect = list->visualItemRect(items.front());
    InEventLoop([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center()); });
    Settle();
}

void SelectGroep(gradesheet::TPuntenForm& window, const std::string& groep) {
    ClickGroep(window, groep);
    if (testing::Test::HasFatalFailure()) return;
    QTreeWidget* list = window.GroepList();
    const QList<QTreeWidgetItem*> items =
        list->findItems(QString::fromStdString(groep), Qt::MatchExactly);
    ASSERT_EQ(list->currentItem(), items.front()) << "the group was not selected";
}

void ClickCell(gradesheet::TPuntenForm& window, int col, int row) {
    gradesheet::PuntenGridView& grid = *window.Grid();
    const QSize size = grid.viewport()->size();
    // Scans the viewport every 3 pixels from (1,1) for the first point inside the cell and clicks
    // one pixel further in: a first hit at (4,7) is clicked at (5,8).
    for (int y = 1; y < size.height(); y += 3) {
        for (int x = 1; x < size.width(); x += 3) {
            int atCol = -1, atRow = -1;
            if (grid.CellAt(QPoint(x, y), atCol, atRow) && atCol == col && atRow == row) {
                InEventLoop([&] {
                    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(x + 1, y + 1));
                });
                Settle();
                return;
            }
        }
    }
    ADD_FAILURE() << "cell " << col << "," << row << " is not visible";
}

void TypeInGrid(QTableView& grid, const std::string& text) {
    ASSERT_FALSE(text.empty());
    // The first key on the table opens the current cell's editor; the last visible line edit is
    // taken as that editor.
    QTest::keyClick(&grid, text[0]);
    QLineEdit* editor = nullptr;
    for (QLineEdit* edit : grid.findChildren<QLineEdit*>())
        if (edit->isVisible()) editor = edit;
    ASSERT_NE(editor, nullptr) << "a key opens the cell's editor";
    QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits in a queued call, a refusal is told in another.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void TypeOtherMark(gradesheet::TIngavePuntenForm& dialog) {
    QAbstractItemModel& table = *dialog.Grid()->model();
    ASSERT_GT(table.rowCount(), 0);
    const QModelIndex cell = table.index(0, gradesheet::MediatorIngavePuntenPresenter::kPunt);
    // "3" becomes "4" and any other text becomes "3", so the entry always changes the mark.
    const QString mark = table.data(cell, Qt::DisplayRole).toString() == "3" ? "4" : "3";
    ASSERT_TRUE(table.setData(cell, mark, Qt::EditRole));
    dialog.OkButton()->click();
}

void TypeMark(gradesheet::TIngavePuntenForm& dialog, std::int64_t pupilID,
              const std::string& mark) {
    QAbstractItemModel& table = *dialog.Grid()->model();
    gradesheet::TDisplayPuntenIngaveList& rows = dialog.Presenter().Rows();
    int row = -1;
    // Bounded by both the presenter's rows and the model's rows; the last row with the pupil's ID
    // is used.
    for (int r = 0; r < rows.Count() && r < table.rowCount(); ++r)
        if (rows.Items(r)->Leerling() && rows.Items(r)->Leerling()->GetID() == pupilID) row = r;
    ASSERT_GE(row, 0) << "the pupil is not in the mark-entry dialog";
    const QModelIndex cell = table.index(row, gradesheet::MediatorIngavePuntenPresenter::kPunt);
    ASSERT_TRUE(table.setData(cell, QString::fromStdString(mark), Qt::EditRole));
    dialog.OkButton()->click();
}

void FormulaOf(gradesheet::TBerekendeToetsForm& dialog, const std::string& code) {
    std::vector<model::TBaseToets*> chosen;
    for (model::TBaseToets* toets : dialog.Presenter().Candidates())
        if (toets->Code() == code) chosen.push_back(toets);
    ASSERT_EQ(chosen.size(), 1u);
    dialog.Presenter().AddToetsen(chosen);
    dialog.accept();
}

int MakeP1Over(gradesheet::TPuntenForm& sheet, const std::string& code) {
    // Registered before the Trigger that opens the report-column dialog, as AnswerModal requires.
    AnswerModal<gradesheet::TSynchronizeToetsenForm>([](gradesheet::TSynchronizeToetsenForm& d) {
        d.CreateButton().click();
        d.CloseButton().click();
    });
    Trigger(sheet.Action(gradesheet::SheetAction::ImportToetsen));
    const int p1 = ColumnOf(sheet, "P1");
    EXPECT_GE(p1, 0) << "the report-column dialog made P1";
    if (p1 < 0) return p1;
    // Row 1 is the first pupil row; clicking there puts P1 under the cursor for the EditToets
    // action.
    ClickCell(sheet, p1, 1);
    AnswerModal<gradesheet::TBerekendeToetsForm>(
        [code](gradesheet::TBerekendeToetsForm& dialog) { FormulaOf(dialog, code); });
    Trigger(sheet.Action(gradesheet::SheetAction::EditToets));
    return p1;
}

void WhenSynchronizePrepared(std::function<void(gradesheet::TSynchronizeForm&)> act,
                             LeftOpen leftOpen) {
    // Owned by qApp so it outlives this call; it is not in PendingAnswers, so Trigger does not
    // fail it while the window still reads.
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, act, leftOpen] {
        *waited += timer->interval();
        auto* form = qobject_cast<gradesheet::TSynchronizeForm*>(QApplication::activeModalWidget());
        const bool ready = form && form->Presenter().ButtonEnabled();
        if (!ready && *waited < 20000) return;
        timer->stop();
        timer->deleteLater();
        if (!ready) {
            ADD_FAILURE() << "the synchronisation window did not get ready";
            if (form) form->reject();
            return;
        }
        act(*form);
        // A window that `act` closed ends the answer; one still shown is cancelled, failing the
        // test first only with LeftOpen::Fails.
        if (!form->isVisible()) return;
        if (leftOpen == LeftOpen::Fails)
            ADD_FAILURE() << "the synchronisation window was left open; it is cancelled";
        form->reject();
    });
    timer->start(10);
}

}  // namespace scenario
