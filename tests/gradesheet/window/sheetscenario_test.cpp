// The grade sheet through its real window and the real mark-entry dialog, on
// the fake school website with the demo data, as a teacher works: a new
// column, marks typed into it, a weighted total over it, a new maximum with
// recalculation, the total deleted after the sheet showed it. After every
// step the grid shows what the grade book holds, and the grade book read
// afresh from the website holds the same. Run under the C locale and under a
// Dutch one (decimal comma).

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/formulalist.h"
#include "gradesheet/columns/ingavetoetspresenter.h"
#include "gradesheet/entry/mediatoringavepuntenpresenter.h"
#include "gradesheet/sheet/gridcells.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/window/puntenform.h"
#include "gradesheet/window/showpuntenform.h"
#include "model/berekentoets.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/scorelonstore.h"
#include "model/util/decimalseparator.h"
#include "model/util/statusstack.h"
#include "support/demosite.h"
#include "support/rest_fixture.h"

namespace windowtest {
namespace {

using gradesheet::MediatorIngavePuntenPresenter;
using gradesheet::SheetAction;
using gradesheet::TPuntenForm;
using gradesheet::TPuntenGridMediator;
using testsupport::kDemoBook;
using testsupport::kDemoGroep;

/// The process's locale for one run: the C library's, Qt's and the marks'.
struct Locale {
    const char* name;
    char separator;
};

class SheetScenario : public testsupport::RESTTest, public ::testing::WithParamInterface<Locale> {
protected:
    fakesite::Options SiteOptions() override { return testsupport::DemoSiteOptions(); }

    void SetUp() override {
        RESTTest::SetUp();
        previousLocale_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, GetParam().name))
            GTEST_SKIP() << "no locale " << GetParam().name;
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().name).section('.', 0, 0)));
        model::SetDecimalSeparator(GetParam().separator);
        StartUpRESTRoad();
        model::InitStatusStack();
        Open();
    }

    void TearDown() override {
        window_.reset();
        std::setlocale(LC_ALL, previousLocale_.c_str());
        QLocale::setDefault(QLocale::c());
        model::SetDecimalSeparator('.');
        RESTTest::TearDown();
    }

    /// The demo grade book read afresh from the website, its sheet shown on
    /// the group in the real window with the real dialogs; the column
    /// dialogs are scripted (their own tests drive them).
    void Open() {
        window_.reset();
        model::CreateScorelonObject("scorelon", "", env.SyncUser(), env.SyncPassword(), kDemoBook);
        gradesheet::SheetDialogs dialogs = gradesheet::DefaultSheetDialogs(prompts, nullptr);
        dialogs.editIngaveToets = [this](model::TIngaveToets& toets) { return editIngave(toets); };
        dialogs.editBerekenToets = [](model::TBerekenToets& toets, model::TBaseToetsList&) {
            toets.SetCode("GEW");
            toets.SetOmschrijving("Gewogen totaal");
            toets.SetFormule(gradesheet::BuildFormulaText({{"HT", opf::Fixed(1)}}));
            toets.SetDoorgestuurd(false);
            toets.Save();
            return true;
        };
        window_ = std::make_unique<TPuntenForm>(prompts, std::move(dialogs));
        window_->show();
        QApplication::processEvents();
        QTreeWidget* groepen = window_->GroepList();
        for (int i = 0; i < groepen->topLevelItemCount(); ++i)
            if (groepen->topLevelItem(i)->text(0) == kDemoGroep)
                groepen->setCurrentItem(groepen->topLevelItem(i));
        ASSERT_NE(window_->Presenter().Groep(), nullptr);
        ASSERT_EQ(window_->Presenter().Groep()->Omschrijving(), kDemoGroep);
    }

    const TPuntenGridMediator& Grid() const { return *window_->Grid()->Mediator(); }

    /// Selects the column with a click on its header.
    void Click(const std::string& code) {
        for (int col = TPuntenGridMediator::kFixedCols; col < Grid().ColCount(); ++col)
            if (Grid().GetColumnToets(col) && Grid().GetColumnToets(col)->Code() == code)
                emit window_->Grid()->headerClicked(col);
        ASSERT_NE(window_->Presenter().SelectedToets(), nullptr) << code;
        ASSERT_EQ(window_->Presenter().SelectedToets()->Code(), code);
    }

    /// The grid's texts of the column: the header (lines joined by "|") and
    /// one text per pupil row.
    std::vector<std::string> Texts(const std::string& code) const {
        std::vector<std::string> texts;
        for (int col = TPuntenGridMediator::kFixedCols; col < Grid().ColCount(); ++col) {
            if (!Grid().GetColumnToets(col) || Grid().GetColumnToets(col)->Code() != code) continue;
            for (int row = 0; row < Grid().RowCount(); ++row) {
                std::string text = Grid().GetCell(col, row)->GetText();
                for (char& c : text)
                    if (c == '\n') c = '|';
                texts.push_back(text);
            }
        }
        return texts;
    }

    /// A number as the teacher reads it under this run's locale.
    static std::string N(std::string text) {
        for (char& c : text)
            if (c == '.') c = GetParam().separator;
        return text;
    }

    /// Types the marks into the mark-entry dialog that opens next, one per
    /// pupil from the top, with the keyboard, and presses OK.
    /// The busy window of the website's reads comes first: this waits (10 s
    /// at most) until the mark-entry dialog is the active modal window.
    void TypeMarksInTheNextDialog(const std::vector<std::string>& marks) {
        auto* timer = new QTimer(qApp);
        auto waited = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, marks] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* view = dialog ? dialog->findChild<QTableView*>("GPunten") : nullptr;
            if (!view && (*waited += 10) < 10000) return;
            timer->stop();
            timer->deleteLater();
            ASSERT_NE(view, nullptr) << "the mark-entry dialog did not open";
            for (int row = 0; row < static_cast<int>(marks.size()); ++row) {
                const QModelIndex cell =
                    view->model()->index(row, MediatorIngavePuntenPresenter::kPunt);
                view->setCurrentIndex(cell);
                view->edit(cell);
                QLineEdit* editor = nullptr;
                for (QLineEdit* edit : view->findChildren<QLineEdit*>())
                    if (edit->isVisible()) editor = edit;
                ASSERT_NE(editor, nullptr) << row;
                editor->selectAll();
                QTest::keyClicks(editor, QString::fromStdString(marks[row]));
                QTest::keyClick(editor, Qt::Key_Return);
                // The closed editor goes before the next cell is opened.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QApplication::processEvents();
            }
            QTest::mouseClick(dialog->findChild<QPushButton*>("ButOK"), Qt::LeftButton);
        });
        timer->start(10);
    }

    /// The column's marks by pupil name, as the model writes them.
    static std::map<std::string, std::string> Marks(const model::TBaseToets& toets) {
        std::map<std::string, std::string> marks;
        for (model::TBasePunt* punt : toets.Groep()->Punten())
            if (punt->Toets() == &toets && punt->Leerling() && !punt->IsEmpty())
                marks[punt->Leerling()->Naam()] = punt->GetValue()->GetAsString();
        return marks;
    }

    model::TBaseToets* Column(const std::string& code) const {
        for (model::TBaseToets* toets : window_->Presenter().VakToetsen())
            if (toets->Code() == code) return toets;
        return nullptr;
    }

    std::function<bool(model::TIngaveToets&)> editIngave = [](model::TIngaveToets& toets) {
        toets.SetCode("HT");
        toets.SetOmschrijving("Herhalingstoets");
        toets.SetMaximum(opf::Fixed(20));
        toets.SetTypeBeoordeling(
            model::GetScorelon()->Configuratie()->TypeBeoordelingen().Items(0));
        toets.Save();
        return true;
    };
    gradesheet::ScriptedPrompts prompts;
    std::unique_ptr<TPuntenForm> window_;

private:
    std::string previousLocale_;
};

TEST_P(SheetScenario, MarksShowAtOnceAndTheWebsiteHoldsWhatTheSheetShows) {
    // A new column, and marks typed into it.
    window_->Action(SheetAction::AddIngaveToets)->trigger();
    ASSERT_NE(Column("HT"), nullptr);
    ASSERT_GE(window_->Presenter().Rows().Count(), 3);
    EXPECT_EQ(Texts("HT")[1], "");
    TypeMarksInTheNextDialog({"12", N("15.5"), "9"});
    window_->Action(SheetAction::IngavePunten)->trigger();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});
    std::vector<std::string> texts = Texts("HT");
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], N("HT|20|12.17"));
    EXPECT_EQ(texts[1], "12");
    EXPECT_EQ(texts[2], N("15.5"));
    EXPECT_EQ(texts[3], "9");
    const std::map<std::string, std::string> entered = Marks(*Column("HT"));
    EXPECT_EQ(entered.size(), 3u);

    // A weighted total over it shows the same marks.
    window_->Action(SheetAction::AddTotaalToets)->trigger();
    ASSERT_NE(Column("GEW"), nullptr);
    EXPECT_EQ(Texts("GEW")[2], N("15.5"));

    // The grade book read afresh from the website shows the same sheet.
    Open();
    ASSERT_NE(Column("HT"), nullptr);
    EXPECT_EQ(Marks(*Column("HT")), entered);
    EXPECT_EQ(Texts("HT"), texts);

    // A new maximum with recalculation: the column and the total over it
    // show the new marks at once, and the total is no longer sent.
    auto* gew = static_cast<model::TBerekenToets*>(Column("GEW"));
    ASSERT_NE(gew, nullptr);
    gew->SetDoorgestuurd(true);
    gew->Save();
    editIngave = [this](model::TIngaveToets& toets) {
        gradesheet::IngaveToetsPresenter presenter;
        presenter.SetToets(&toets);
        gradesheet::NieuwMaximumPresenter nieuw = presenter.NieuwMaximum();
        nieuw.nieuwMaximum = 10;
        nieuw.teDoen = gradesheet::TPuntenTeDoen::Herberekenen;
        presenter.MaximumGewijzigd(nieuw);
        return presenter.Accept(prompts);
    };
    Click("HT");
    window_->Action(SheetAction::EditToets)->trigger();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});
    texts = Texts("HT");
    EXPECT_EQ(texts[0], N("HT|10|6.08"));
    EXPECT_EQ(texts[2], N("7.75"));
    // The total keeps its own maximum of 20: 7.75 of 10 is 15.5 of 20.
    EXPECT_EQ(Texts("GEW")[2], N("15.5"));
    EXPECT_FALSE(gew->Doorgestuurd());

    // The total deleted after the sheet showed its computed marks.
    Click("GEW");
    prompts.AnswerChoose(1);  // "Ja, verwijder de kolom"
    site->ClearRequests();
    window_->Action(SheetAction::DeleteToets)->trigger();
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});
    EXPECT_EQ(Column("GEW"), nullptr);
    EXPECT_TRUE(Texts("GEW").empty());
    for (const fakesite::RecordedRequest& request : site->Requests())
        if (request.method == "DELETE") {
            EXPECT_NE(request.path.back(), '/') << request.path;
        }

    Open();
    EXPECT_EQ(Column("GEW"), nullptr);
    ASSERT_NE(Column("HT"), nullptr);
    EXPECT_EQ(Column("HT")->Maximum(), opf::Fixed(10));
    EXPECT_EQ(Texts("HT"), texts);
}

INSTANTIATE_TEST_SUITE_P(Locales, SheetScenario,
                         ::testing::Values(Locale{"C", '.'}, Locale{"nl_BE.UTF-8", ','}),
                         [](const ::testing::TestParamInfo<Locale>& param) {
                             return std::string(param.param.separator == ',' ? "Dutch" : "C");
                         });

}  // namespace
}  // namespace windowtest
