// Reading a group when it is chosen: a group that could not be read is never
// shown, the form stays on the group it showed, the failure names the group
// and why, and a later choice reads what is still missing, also from lists
// that a failed read or another window left partly filled.

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gradesheet/window/puntenform.h"
#include "gradesheet/window/showpuntenform.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/lid.h"
#include "model/settings/config.h"
#include "model/toets.h"
#include "opf/exceptions.h"
#include "puntenpresenter_fixture.h"
#include "support/gradebook.h"

namespace windowtest {
namespace {

const char* const kReadGroups[] = {"ReadVakList", "ReadBronList", "ReadLidList", "ReadToetsList",
                                   "ReadPuntList"};
const char* const kRefused = "De verbinding met de website werd geweigerd.";

/// Stands in for the website's read of a list: while the website is away it
/// fails before anything is read; otherwise the list counts as read.
class WebsiteRead : public opf::Visitor {
public:
    explicit WebsiteRead(const bool& away) : away_(away) {}
    bool AcceptVisitor(opf::Object&) override {
        if (done_) return false;
        done_ = true;
        return true;
    }
    void Execute(opf::Object& list) override {
        if (away_) throw opf::Exception(kRefused);
        list.SetObjectState(opf::posClean);
    }

private:
    const bool& away_;
    bool done_ = false;
};

/// Every list a chosen group reads, each holding one object.
struct GroepLists {
    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    model::TBerekenToets* toets = nullptr;

    std::vector<opf::Object*> All() const {
        return {&groep->Vakken(),  &vak->Bronnen(),          &groep->Leden(),
                &groep->Toetsen(), &toets->PeriodeBronnen(), &toets->VakOnderdeelBronnen(),
                &groep->Punten()};
    }
};

class GroepReadTest : public PuntenPresenterTest {
protected:
    /// A second group "2B" whose every list holds an object and counts as
    /// read, as the website would have left it.
    GroepLists ReadGroep2B() {
        GroepLists lists;
        lists.groep = testsupport::AddGroep(*book, "2B");
        lists.vak = testsupport::AddVak(*lists.groep, "GS");
        lists.vak->Bronnen().Add(new model::TBron());
        model::TLid* lid = book->Leden().AddNew(false);
        lid->SetLeerling(AddLeerling("Claes"));
        lid->SetGroep(lists.groep);
        lists.toets = testsupport::AddToets<model::TBerekenToets>(*lists.groep, lists.vak, "TOT");
        lists.toets->PeriodeBronnen().Add(new model::TBron());
        lists.toets->VakOnderdeelBronnen().Add(new model::TBron());
        testsupport::AddPunt(*book, lid->Leerling(), *lists.toets);
        for (opf::Object* list : lists.All()) list->SetObjectState(opf::posClean);
        return lists;
    }

    /// The website's reads, failing while `websiteAway` is set.
    void ReadThroughTheWebsite() {
        for (const char* group : kReadGroups)
            opf::GVisitorManager().RegisterVisitor(
                group, [this] { return std::make_unique<WebsiteRead>(websiteAway); });
    }

    /// The text of the failure of choosing the group; empty when none.
    std::string FailureOfChoosing(model::TGroep* groep) {
        try {
            presenter->SelectGroep(groep);
        } catch (const model::EScorelon& e) {
            return e.what();
        }
        return {};
    }

    bool websiteAway = false;
};

TEST_F(GroepReadTest, AGroupThatCannotBeReadLeavesTheSheetOnItsGroupAndIsReadWhenChosenAgain) {
    model::TIngaveToets* t1 = Dated("T1", 2024, 10, 4);
    model::TLid* lid = book->Leden().AddNew(false);
    lid->SetLeerling(AddLeerling("Aerts"));
    lid->SetGroep(groep);
    model::TGroep* tweede = testsupport::AddGroep(*book, "2B");
    model::TVak* gs = testsupport::AddVak(*tweede, "GS");
    ReadThroughTheWebsite();
    PuntenPresenter& f = Show();
    ASSERT_EQ(f.Groep(), groep);
    f.SelectToets(t1);

    websiteAway = true;
    const int changesBefore = changes;
    EXPECT_EQ(
        FailureOfChoosing(tweede),
        std::string("De gegevens van de groep \"2B\" konden niet gelezen worden:\n") + kRefused);
    // Nothing of the sheet moved: group, subject, rows, columns, selection.
    EXPECT_EQ(f.Groep(), groep);
    EXPECT_EQ(f.Vak(), wi);
    ASSERT_EQ(f.Rows().Count(), 1);
    EXPECT_EQ(f.Rows().Items(0)->Naam(), "Aerts");
    EXPECT_EQ(Shown(), std::vector<std::string>{"T1"});
    EXPECT_EQ(f.SelectedToets(), t1);
    EXPECT_EQ(changes, changesBefore);
    EXPECT_NE(tweede->Vakken().ObjectState(), opf::posClean);

    // The website answers again: choosing the group reads it and shows it.
    websiteAway = false;
    reads.runs.clear();
    EXPECT_EQ(FailureOfChoosing(tweede), "");
    EXPECT_EQ(f.Groep(), tweede);
    EXPECT_EQ(f.Vak(), gs);
    EXPECT_TRUE(f.Rows().Empty());
    EXPECT_EQ(reads.Count("ReadVakList"), 1);
    EXPECT_EQ(reads.Count("ReadLidList"), 1);
    EXPECT_EQ(reads.Count("ReadPuntList"), 1);
    // Read once whole, it is not read again.
    f.SelectGroep(groep);
    reads.runs.clear();
    f.SelectGroep(tweede);
    EXPECT_TRUE(reads.runs.empty()) << ::testing::PrintToString(reads.runs);
}

TEST_F(GroepReadTest, AFirstGroupThatCannotBeReadKeepsTheSheetFromShowing) {
    ReadThroughTheWebsite();
    websiteAway = true;
    presenter = std::make_unique<PuntenPresenter>(settings, prompts, dialogs);
    try {
        presenter->ReadFirstGroep();
        ADD_FAILURE() << "the read did not fail";
    } catch (const model::EScorelon& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("De gegevens van de groep \"1A\" konden niet gelezen worden:\n") +
                      kRefused);
    }
    EXPECT_FALSE(presenter->Shown());
    EXPECT_EQ(presenter->Groep(), nullptr);

    websiteAway = false;
    presenter->ReadFirstGroep();
    EXPECT_EQ(groep->Vakken().ObjectState(), opf::posClean);
    presenter->FormShow();
    EXPECT_TRUE(presenter->Shown());
    EXPECT_EQ(presenter->Groep(), groep);
}

/// One list of the chosen group that holds an object but was never read
/// whole (a read that failed half-way, or objects another window added),
/// and the read that must then run.
struct HalfRead {
    const char* name;
    int list;  // index into GroepLists::All
    const char* read;
};

std::ostream& operator<<(std::ostream& out, const HalfRead& c) { return out << c.name; }

class HalfReadTest : public GroepReadTest, public ::testing::WithParamInterface<HalfRead> {};

const HalfRead kHalfReads[] = {
    {"Subjects", 0, "ReadVakList"},       {"SubjectSources", 1, "ReadBronList"},
    {"Members", 2, "ReadLidList"},        {"Columns", 3, "ReadToetsList"},
    {"PeriodSources", 4, "ReadBronList"}, {"SubjectPartSources", 5, "ReadBronList"},
    {"Marks", 6, "ReadPuntList"},
};

TEST_P(HalfReadTest, AListNeverReadWholeIsReadWhenTheGroupIsChosenAgain) {
    const GroepLists lists = ReadGroep2B();
    PuntenPresenter& f = Show();
    lists.All()[static_cast<std::size_t>(GetParam().list)]->SetObjectState(opf::posEmpty);
    reads.runs.clear();
    f.SelectGroep(lists.groep);
    EXPECT_EQ(reads.runs, std::vector<std::string>{GetParam().read});
    EXPECT_EQ(f.Groep(), lists.groep);
}

INSTANTIATE_TEST_SUITE_P(Lists, HalfReadTest, ::testing::ValuesIn(kHalfReads),
                         [](const ::testing::TestParamInfo<HalfRead>& c) {
                             return std::string(c.param.name);
                         });

// The window --------------------------------------------------------------

class GroepReadFormTest : public GroepReadTest {
protected:
    void SetUp() override {
        GroepReadTest::SetUp();
        previous = model::ReplaceEnvironment(std::make_unique<model::TEnvironment>());
        ReadThroughTheWebsite();
    }

    void TearDown() override {
        model::ReplaceEnvironment(std::move(previous));
        GroepReadTest::TearDown();
    }

    /// Clicks the group's line in the window's list of groups.
    static void ClickGroep(gradesheet::TPuntenForm& window, int row) {
        QTreeWidget* list = window.GroepList();
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();
    }

    /// The groups the list names: its current line and its selected lines.
    static std::vector<std::string> Named(const gradesheet::TPuntenForm& window) {
        QTreeWidget* list = window.GroepList();
        std::vector<std::string> named;
        named.push_back(list->currentItem() ? list->currentItem()->text(0).toStdString() : "-");
        for (QTreeWidgetItem* item : list->selectedItems())
            named.push_back(item->text(0).toStdString());
        return named;
    }

    std::unique_ptr<model::TEnvironment> previous;
};

TEST_F(GroepReadFormTest, AFailedChoiceLeavesTheListOnTheGroupTheGridShows) {
    model::TGroep* tweede = testsupport::AddGroep(*book, "2B");
    testsupport::AddVak(*tweede, "GS");
    gradesheet::TPuntenForm window(prompts, dialogs);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(window.GroepList()->topLevelItemCount(), 2);
    EXPECT_EQ(Named(window), (std::vector<std::string>{"1A", "1A"}));

    websiteAway = true;
    ClickGroep(window, 1);
    EXPECT_EQ(window.Presenter().Groep(), groep);
    EXPECT_EQ(Named(window), (std::vector<std::string>{"1A", "1A"}));
    ASSERT_FALSE(prompts.Messages().empty());
    EXPECT_EQ(prompts.Messages().back(),
              std::string("De groep kon niet getoond worden.\n"
                          "De gegevens van de groep \"2B\" konden niet gelezen worden:\n") +
                  kRefused);

    // Once the website answers, choosing the group again shows it.
    websiteAway = false;
    const std::size_t messages = prompts.Messages().size();
    ClickGroep(window, 1);
    EXPECT_EQ(window.Presenter().Groep(), tweede);
    EXPECT_EQ(Named(window), (std::vector<std::string>{"2B", "2B"}));
    EXPECT_EQ(prompts.Messages().size(), messages);
}

TEST_F(GroepReadFormTest, ASheetWhoseFirstGroupCannotBeReadIsNotLeftOpen) {
    websiteAway = true;
    EXPECT_EQ(gradesheet::ShowPuntenForm(nullptr, prompts, dialogs), nullptr);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages().front(),
              std::string("Het puntenblad kon niet getoond worden.\n"
                          "De gegevens van de groep \"1A\" konden niet gelezen worden:\n") +
                  kRefused);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<gradesheet::TPuntenForm*>(widget), nullptr);
    {
        // Shown without opening it first, it closes again.
        gradesheet::TPuntenForm window(prompts, dialogs);
        window.show();
        QApplication::processEvents();
        EXPECT_FALSE(window.isVisible());
    }

    websiteAway = false;
    gradesheet::TPuntenForm* window = gradesheet::ShowPuntenForm(nullptr, prompts, dialogs);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Presenter().Groep(), groep);
    EXPECT_EQ(Named(*window), (std::vector<std::string>{"1A", "1A"}));
    delete window;
}

}  // namespace
}  // namespace windowtest
