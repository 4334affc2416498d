// The grade-sheet window on a demo group with marks.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <memory>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/entry/mediatoringavepuntenpresenter.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenform.h"
#include "gradesheet/window/showpuntenform.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/toets.h"
#include "model/util/statusstack.h"
#include "pictures.h"

namespace {

bool DrawPuntenblad(pictures::Context& context) {
    gradesheet::TPuntenForm window(context.prompts,
                                   gradesheet::DefaultSheetDialogs(context.prompts, nullptr));
    window.Presenter().FormShow();
    gradesheet::PuntenPresenter& presenter = window.Presenter();
    // The group with the most columns: a sheet in the middle of the year.
    model::TGroep* best = nullptr;
    for (model::TGroep* groep : presenter.Groepen()) {
        presenter.SelectGroep(groep);
        if (!best || groep->Toetsen().Count() > best->Toetsen().Count()) best = groep;
    }
    if (best) presenter.SelectGroep(best);
    if (presenter.Kolommen().Count() > 1) presenter.SelectToets(presenter.Kolommen().Items(1));
    model::SetStatus("Punten ingelezen.");
    return pictures::Render(window, context, "puntenblad");
}

/// The sheet right after OK in mark entry: the marks typed into the real
/// dialog for the first column of a group show at once, with their average.
bool DrawNaIngave(pictures::Context& context) {
    gradesheet::TPuntenForm window(context.prompts,
                                   gradesheet::DefaultSheetDialogs(context.prompts, nullptr));
    window.show();
    QApplication::processEvents();
    gradesheet::PuntenPresenter& presenter = window.Presenter();
    model::TGroep* groep = presenter.Groepen().Empty() ? nullptr : presenter.Groepen().Items(0);
    if (groep) presenter.SelectGroep(groep);
    gradesheet::PuntenGridView* grid = window.Grid();
    int col = -1;
    for (int c = gradesheet::TPuntenGridMediator::kFixedCols; c < grid->Mediator()->ColCount(); ++c)
        if (dynamic_cast<model::TIngaveToets*>(grid->Mediator()->GetColumnToets(c))) col = c;
    if (col < 0) return false;
    emit grid->headerClicked(col);
    const QStringList marks = {"7,5", "9,25", "14,375", "3", "12"};
    // The busy window of the website's reads comes first: the marks are typed
    // once the dialog is the active modal window (10 s at most).
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, marks] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QTableView*>("GPunten") : nullptr;
        if (!view && (*waited += 10) < 10000) return;
        timer->stop();
        timer->deleteLater();
        if (!view) return;
        for (int row = 0; view && row < marks.size() && row < view->model()->rowCount(); ++row) {
            view->setCurrentIndex(
                view->model()->index(row, gradesheet::MediatorIngavePuntenPresenter::kPunt));
            view->edit(view->currentIndex());
            for (QLineEdit* edit : view->findChildren<QLineEdit*>()) {
                if (!edit->isVisible()) continue;
                // Typed, then Return as the teacher ends a cell.
                edit->setText(marks[row]);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(edit, &enter);
                break;
            }
            // The closed editor goes before the next cell is opened.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        if (auto* ok = dialog->findChild<QPushButton*>("ButOK")) ok->click();
    });
    timer->start(10);
    window.Action(gradesheet::SheetAction::IngavePunten)->trigger();
    model::SetStatus("Punten ingegeven.");
    return pictures::Render(window, context, "puntenblad-na-ingave");
}

pictures::Registration windowRegistration{{"puntenblad"}, DrawPuntenblad};
pictures::Registration naIngave{{"puntenblad-na-ingave"}, DrawNaIngave};

}  // namespace
