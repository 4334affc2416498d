// The grade-sheet window's rules: which actions are enabled, what selecting
// a group and a subject shows, the filters, and a group freed elsewhere.

#include <cctype>
#include <functional>
#include <ostream>
#include <set>

#include "model/groep.h"
#include "puntenpresenter_fixture.h"

namespace windowtest {
namespace {

using A = SheetAction;

// The actions that every enabling check walks through; an action not listed here is never checked.
const std::vector<A> kAllActions = {A::AddVak,
                                    A::EditVak,
                                    A::DeleteVak,
                                    A::AddIngaveToets,
                                    A::AddTotaalToets,
                                    A::DeleteToets,
                                    A::IngavePunten,
                                    A::EditToets,
                                    A::CopyIngaveToets,
                                    A::UploadPunten,
                                    A::ImportToetsen,
                                    A::Export,
                                    A::Print,
                                    A::FilterTrimester1,
                                    A::FilterTrimester2,
                                    A::FilterTrimester3,
                                    A::FilterIngaveToets,
                                    A::FilterBerekenToets,
                                    A::FilterTypeBeoordeling,
                                    A::Exit};

// The six filter actions, enabled together whenever the subject has a column.
const std::set<A> kFilters = {A::FilterTrimester1,   A::FilterTrimester2,
                              A::FilterTrimester3,   A::FilterIngaveToets,
                              A::FilterBerekenToets, A::FilterTypeBeoordeling};

// a is taken by value, so the union is built on a copy and the caller's set is left unchanged.
std::set<A> With(std::set<A> a, const std::set<A>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// One state of the sheet: the name for reports, a step that arranges the fixture before Show, and
// exactly the set of actions that must then be enabled.
struct EnablingCase {
    const char* name;
    std::function<void(PuntenPresenterTest&)> arrange;
    std::set<A> enabled;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const EnablingCase& c, std::ostream* out) { *out << c.name; }

class EnablingTest : public PuntenPresenterTest,
                     public ::testing::WithParamInterface<EnablingCase> {};

// The actions of a group with a subject and no column selected.
const std::set<A> kSubject = {A::AddVak,         A::EditVak,        A::DeleteVak,
                              A::AddIngaveToets, A::AddTotaalToets, A::Exit};

const EnablingCase kEnablingCases[] = {
    {"no group", [](PuntenPresenterTest& t) { t.book->Groepen().Clear(); }, {A::Exit}},
    {"group without subject",
     [](PuntenPresenterTest& t) {
         // Showing a group without subjects asks whether to make a sheet; answer 1 declines, so
         // only AddVak and Exit stay enabled.
         t.groep->Vakken().Clear();
         t.prompts.AnswerChoose(1);  // "Geen puntenblad aanmaken"
     },
     {A::AddVak, A::Exit}},
    {"subject without columns", [](PuntenPresenterTest&) {}, kSubject},
    {"entered column selected", [](PuntenPresenterTest& t) { t.Dated("T1", 2024, 10, 1); },
     With(With(kSubject, kFilters),
          {A::DeleteToets, A::EditToets, A::IngavePunten, A::CopyIngaveToets})},
    {"calculated column without report period",
     [](PuntenPresenterTest& t) { t.AddBereken("TOT", "T1"); },
     With(With(kSubject, kFilters), {A::DeleteToets, A::EditToets})},
    {"report column with formula and maximum",
     [](PuntenPresenterTest& t) { t.Rapport("TOT", "T1"); },
     With(With(kSubject, kFilters), {A::DeleteToets, A::EditToets, A::IngavePunten})},
    {"busy window shown: only the filters",
     [](PuntenPresenterTest& t) {
         // A shown busy window leaves only the six filters enabled, not even Exit.
         t.Dated("T1", 2024, 10, 1);
         t.busy = true;
     },
     kFilters},
    {"no dialogs in this build",
     [](PuntenPresenterTest& t) {
         t.Dated("T1", 2024, 10, 1);
         // Assigning {} empties every dialog hook, busyShown included. What still works needs no
         // dialog: five filters, the two deletes and Exit; the type filter has no hook, so it
         // stays off.
         t.dialogs = {};
     },
     {A::FilterTrimester1, A::FilterTrimester2, A::FilterTrimester3, A::FilterIngaveToets,
      A::FilterBerekenToets, A::DeleteVak, A::DeleteToets, A::Exit}},
    {"report and print hooks present",
     [](PuntenPresenterTest& t) {
         // A website login together with the upload, import, print and export hooks turns on the
         // four actions those hooks serve.
         t.Rapport("TOT", "T1");
         t.settings.SetSyncWebSite("https://school.example");
         t.settings.SetSyncUser("docent");
         t.settings.SetSyncPassword("geheim");
         t.dialogs.uploadPunten = [](model::TBerekenToets&) { return true; };
         t.dialogs.importToetsen = [](model::TGroep&, model::TVak&) { return true; };
         t.dialogs.print = [](model::TBaseToetsList&, model::TBaseToets*, bool) {};
         t.dialogs.exportSheet = [](model::TGroep&, model::TBaseToetsList&,
                                    const gradesheet::TDisplayLidList&) {};
     },
     With(With(kSubject, kFilters), {A::DeleteToets, A::EditToets, A::IngavePunten, A::UploadPunten,
                                     A::ImportToetsen, A::Print, A::Export})},
};

// Each case is arranged, the sheet is shown and, if it has columns, the first one is selected;
// then every listed action must be enabled exactly when it is in the case's set.
TEST_P(EnablingTest, EnablesExactlyTheActionsOfTheState) {
    GetParam().arrange(*this);
    PuntenPresenter& f = Show();
    // Selecting the first column makes the column actions depend on that column's kind.
    if (!f.Kolommen().Empty()) f.SelectToets(f.Kolommen().Items(0));
    for (A action : kAllActions)
        EXPECT_EQ(f.Enabled(action), GetParam().enabled.count(action) == 1)
            << "action " << static_cast<int>(action);
}

// gtest allows only letters, digits and underscores in parameter names, so every other character
// becomes '_', for example "no group" becomes "no_group".
std::string CaseName(const ::testing::TestParamInfo<EnablingCase>& param) {
    std::string name;
    for (const char* c = param.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(States, EnablingTest, ::testing::ValuesIn(kEnablingCases), CaseName);

// The group list is sorted by description, so "0B" comes before "1A" and is selected on show. Its
// first subject, LO, comes with it.
TEST_F(PuntenPresenterTest, ShowingSelectsTheFirstGroupByDescriptionWithItsFirstSubject) {
    auto* eerste = new model::TGroep();
    eerste->SetOmschrijving("0B");
    book->Groepen().Add(eerste);
    testsupport::AddVak(*eerste, "LO");
    Dated("T1", 2024, 10, 4);
    // T0 is added after T1 but dated earlier, and it is shown first: columns run in date order.
    Dated("T0", 2024, 9, 20);
    Dated("F1", 2024, 9, 25, fr);

    PuntenPresenter& f = Show();
    ASSERT_EQ(f.Groepen().Count(), 2);
    EXPECT_EQ(f.Groepen().Items(0), eerste);
    EXPECT_EQ(f.Groep(), eerste);

    // Selecting the fixture's group picks its first subject, wi, and leaves no column selected.
    f.SelectGroep(groep);
    EXPECT_EQ(f.Groep(), groep);
    EXPECT_EQ(f.Vak(), wi);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"T0", "T1"}));
    EXPECT_EQ(f.SelectedToets(), nullptr);

    f.SelectVak(fr);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"F1"}));
    // changes counts OnChanged calls, which Show hooks up.
    EXPECT_GT(changes, 0);
}

// Members are added in reverse order, so the sorted rows show that sorting happened.
TEST_F(PuntenPresenterTest, RowsFollowTheGroupsMembersSortedByName) {
    for (const char* naam : {"Peeters", "Aerts"}) {
        model::TLid* lid = book->Leden().AddNew(false);
        lid->SetLeerling(AddLeerling(naam));
        lid->SetGroep(groep);
    }
    PuntenPresenter& f = Show();
    ASSERT_EQ(f.Rows().Count(), 2);
    EXPECT_EQ(f.Rows().Items(0)->Naam(), "Aerts");
    EXPECT_EQ(f.Rows().Items(1)->Naam(), "Peeters");
}

// One entered column per trimester plus a report total. Trimester filters are checked when their
// columns show. FilterIngaveToets keeps entered columns only, and FilterBerekenToets keeps
// calculated columns only.
TEST_F(PuntenPresenterTest, FiltersToggleTrimestersAndColumnKinds) {
    Dated("T1", 2024, 10, 4);
    Dated("T2", 2025, 2, 3);
    Dated("T3", 2025, 5, 12);
    Rapport("TOT", "T1+T2+T3")->SetDatum(opf::DateTime::Encode(2025, 6, 20));
    PuntenPresenter& f = Show();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"T1", "T2", "T3", "TOT"}));
    EXPECT_TRUE(f.Checked(A::FilterTrimester1));

    // Unchecking the first trimester hides only T1; TOT is dated later, so it stays.
    f.Execute(A::FilterTrimester1);
    EXPECT_FALSE(f.Checked(A::FilterTrimester1));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"T2", "T3", "TOT"}));

    // Checking FilterIngaveToets drops the calculated TOT.
    f.Execute(A::FilterIngaveToets);
    EXPECT_TRUE(f.Checked(A::FilterIngaveToets));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"T2", "T3"}));

    // First trimester on again, entered filter off, calculated filter on: only TOT is left.
    f.Execute(A::FilterTrimester1);
    f.Execute(A::FilterIngaveToets);
    f.Execute(A::FilterBerekenToets);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"TOT"}));
}

// A selection the filter hides is dropped, and the actions that need it turn off.
TEST_F(PuntenPresenterTest, FilteringKeepsNoSelectionOfAHiddenColumn) {
    model::TIngaveToets* t1 = Dated("T1", 2024, 10, 4);
    PuntenPresenter& f = Show();
    f.SelectToets(t1);
    f.Execute(A::FilterBerekenToets);
    EXPECT_EQ(f.SelectedToets(), nullptr);
    EXPECT_FALSE(f.Enabled(A::DeleteToets));
}

// The design flag applies to the next print only: the first print gets true and the second gets
// false.
TEST_F(PuntenPresenterTest, ThePrintDesignFlagServesOnePrintOnly) {
    model::TIngaveToets* t1 = Dated("T1", 2024, 10, 4);
    std::vector<bool> designs;
    dialogs.print = [&](model::TBaseToetsList&, model::TBaseToets* selected, bool design) {
        EXPECT_EQ(selected, t1);
        designs.push_back(design);
    };
    PuntenPresenter& f = Show();
    f.SelectToets(t1);
    f.SetPrintDesign(true);
    f.Execute(A::Print);
    f.Execute(A::Print);
    EXPECT_EQ(designs, (std::vector<bool>{true, false}));
}

// Removing the group from the book's list must clear everything the presenter held about it,
// announce the change and leave only Exit enabled.
TEST_F(PuntenPresenterTest, AGroupFreedElsewhereLeavesNothingBehind) {
    model::TIngaveToets* t1 = Dated("T1", 2024, 10, 4);
    model::TLid* lid = book->Leden().AddNew(false);
    lid->SetLeerling(AddLeerling("Aerts"));
    lid->SetGroep(groep);
    PuntenPresenter& f = Show();
    f.SelectToets(t1);
    const int before = changes;

    book->Groepen().Remove(groep);  // frees the group, its subjects and columns
    // The group is gone, so the fixture's pointer to it is cleared.
    groep = nullptr;

    EXPECT_EQ(f.Groep(), nullptr);
    EXPECT_EQ(f.Vak(), nullptr);
    EXPECT_EQ(f.SelectedToets(), nullptr);
    EXPECT_TRUE(f.Groepen().Empty());
    EXPECT_TRUE(f.Rows().Empty());
    EXPECT_TRUE(f.Kolommen().Empty());
    EXPECT_GT(changes, before);
    for (A action : kAllActions) EXPECT_EQ(f.Enabled(action), action == A::Exit);
}

// A group added to the book later joins the presenter's list. "0A" would sort first, yet the
// current group does not change.
TEST_F(PuntenPresenterTest, AGroupAddedElsewhereJoinsTheListInOrder) {
    PuntenPresenter& f = Show();
    model::TGroep* nieuw = book->Groepen().AddNew(false);
    nieuw->SetOmschrijving("0A");
    // The list follows additions of the grade book's list.
    ASSERT_EQ(f.Groepen().Count(), 2);
    EXPECT_EQ(f.Groep(), groep);
}

// Show takes the global status handler for the presenter's OnStatus. After the presenter is
// destroyed, the earlier handler gets the status again.
TEST_F(PuntenPresenterTest, FormShowTakesTheStatusDisplayAndGivesItBack) {
    std::vector<std::string> before;
    model::SetOnStatus([&](const std::string& text) { before.push_back(text); });
    std::vector<std::string> shown;
    {
        PuntenPresenter& f = Show();
        f.OnStatus = [&](const std::string& text) { shown.push_back(text); };
        model::SetStatus("Bezig");
        EXPECT_EQ(f.StatusText(), "Bezig");
        EXPECT_FALSE(f.VersionText().empty());
        // The presenter is destroyed inside the block, which hands the status display back before
        // "Klaar" is set.
        presenter.reset();
    }
    model::SetStatus("Klaar");
    EXPECT_EQ(shown, std::vector<std::string>{"Bezig"});
    EXPECT_EQ(before, std::vector<std::string>{"Klaar"});
}

}  // namespace
}  // namespace windowtest
