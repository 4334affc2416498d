// The groups and pupils window's rules: the groups list, showing a group,
// the enabling of every action, the group actions, the drag rule, taking a
// pupil out of a group, synchronisation and print.

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "leerlingpresenter_fixture.h"
#include "model/bron.h"
#include "model/vak.h"
#include "support/logcapture.h"

namespace pupilstest {
namespace {

using A = LeerlingAction;

// Pairs each action with its name, so a failed expectation in the enabling table says which action
// was wrong.
const std::vector<std::pair<A, const char*>> kActions = {
    {A::LLInsert, "LLInsert"},   {A::LLDelete, "LLDelete"}, {A::LLEdit, "LLEdit"},
    {A::GRInsert, "GRInsert"},   {A::GREdit, "GREdit"},     {A::GRDelete, "GRDelete"},
    {A::GroepSync, "GroepSync"}, {A::LLSync, "LLSync"},     {A::LLPrint, "LLPrint"},
};

/// A save group that fails as a website that cannot be reached.
class FailingVisitor : public opf::Visitor {
public:
    // A plain runtime error rather than the model's own error, so the presenter writes it to the
    // log and does not show its text to the teacher.
    void Execute(opf::Object&) override {
        throw std::runtime_error("HTTP 503 Service Unavailable");
    }
};

// The fixture's SetUp registers the recording visitors again for each test, so this failure only
// lasts for the current test.
void FailGroup(const std::string& group) {
    opf::GVisitorManager().UnregisterGroup(group);
    opf::GVisitorManager().RegisterVisitor(group,
                                           [] { return std::make_unique<FailingVisitor>(); });
}

// The group marked for deletion is left out of the list. Ignoring case, A-klas < b-klas < C-klas,
// and the first group is selected when the window is shown.
TEST_F(LeerlingPresenterTest, GroupsAreSortedWithoutRegardToCaseAndAGroupShowsItsVisibleMembers) {
    testsupport::AddGroep(*book, "weg")->MarkForDeletion();
    Show();
    EXPECT_EQ(GroepNames(), (std::vector<std::string>{"A-klas", "b-klas", "C-klas"}));
    EXPECT_EQ(presenter->Groep(), a);
    EXPECT_TRUE(RowNames().empty());

    presenter->SelectGroep(b);
    // By name; the hidden membership of Claes is left out.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Aerts", "Peeters"}));
    EXPECT_EQ(presenter->LeerlingenCaption(), "Leerlingen in groep b-klas");

    // With no group there are no rows, and the caption asks the teacher to choose a group.
    presenter->SelectGroep(nullptr);
    EXPECT_EQ(presenter->Groep(), nullptr);
    EXPECT_TRUE(RowNames().empty());
    EXPECT_EQ(presenter->LeerlingenCaption(), "Selecteer een groep om leerlingen te tonen");
}

// The reads made by Show are cleared first. Selecting b reads its members once; after b's list is
// marked clean, selecting a reads a's list but selecting b again does not, which gives a count of
// 2.
TEST_F(LeerlingPresenterTest, MembersAreReadUnlessTheirListIsClean) {
    Show();
    reads.runs.clear();
    presenter->SelectGroep(b);
    EXPECT_EQ(reads.Count("ReadLidList"), 1);
    b->Leden().SetObjectState(opf::posClean);
    presenter->SelectGroep(a);
    presenter->SelectGroep(b);
    EXPECT_EQ(reads.Count("ReadLidList"), 2);  // only a's
}

TEST_F(LeerlingPresenterTest, EnablingTable) {
    struct Case {
        const char* name;
        char groep;  // '-' none, 'a' empty, 'b' with members, 'c' with a subject
        bool row;
        bool syncLogin;
        bool busy;
        bool hooks;
        std::set<A> enabled;
    };
    // Only the empty group a can be deleted. With a website login, both insert actions give way to
    // the two sync actions. A shown busy window disables every action. With the hooks empty, only
    // GREdit is left, because b has members.
    const Case cases[] = {
        {"no group", '-', false, false, false, true, {A::GRInsert, A::LLPrint}},
        {"empty group",
         'a',
         false,
         false,
         false,
         true,
         {A::LLInsert, A::GRInsert, A::GREdit, A::GRDelete, A::LLPrint}},
        {"group with members",
         'b',
         false,
         false,
         false,
         true,
         {A::LLInsert, A::GRInsert, A::GREdit, A::LLPrint}},
        {"pupil selected",
         'b',
         true,
         false,
         false,
         true,
         {A::LLInsert, A::LLEdit, A::GRInsert, A::GREdit, A::LLPrint}},
        {"group with a subject",
         'c',
         false,
         false,
         false,
         true,
         {A::LLInsert, A::GRInsert, A::GREdit, A::LLPrint}},
        {"website login: no insert, synchronisation",
         'a',
         false,
         true,
         false,
         true,
         {A::GREdit, A::GRDelete, A::GroepSync, A::LLSync, A::LLPrint}},
        {"busy window shown", 'b', true, true, true, true, {}},
        {"hooks left empty", 'b', true, true, false, false, {A::GREdit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are shared by all cases, so each case sets the login again.
        SetSyncLogin(c.syncLogin);
        // A copy, so clearing hooks for one case leaves the fixture's dialogs whole for the cases
        // after it. busyShown stays and reads the fixture's busy flag.
        LeerlingDialogs used = dialogs;
        if (!c.hooks) {
            used.editLeerling = nullptr;
            used.synchronize = nullptr;
            used.printGroep = nullptr;
        }
        // Busy is switched on only after the group and row are chosen, so only Enabled sees it.
        busy = false;
        // A new presenter for each case, not shown, so only SelectGroep decides its group.
        presenter = std::make_unique<LeerlingPresenter>(settings, prompts, used);
        presenter->SelectGroep(c.groep == 'a'   ? a
                               : c.groep == 'b' ? b
                               : c.groep == 'c' ? this->c
                                                : nullptr);
        if (c.row) SelectRow(peeters);
        busy = c.busy;
        for (const auto& [action, name] : kActions)
            EXPECT_EQ(presenter->Enabled(action), c.enabled.count(action) > 0) << name;
    }
}

TEST_F(LeerlingPresenterTest, AddingAGroupSavesItAndShowsIt) {
    Show();
    // The three answers are used in order by the three GRInsert calls below: a name, a cancel, and
    // a blank name.
    prompts.AnswerInput("Bijles").AnswerInput(std::nullopt).AnswerInput("  ");
    presenter->Execute(A::GRInsert);
    ASSERT_EQ(presenter->Groep()->Omschrijving(), "Bijles");
    EXPECT_EQ(prompts.History()[0].caption, "Nieuwe groep");
    EXPECT_EQ(prompts.History()[0].text, "Geef de naam voor de nieuwe groep:");
    EXPECT_EQ(Saves(), std::vector<std::string>{"TGroep:create"});
    // The new group is selected and sorted among the others ignoring case, so Bijles comes between
    // b-klas and C-klas.
    EXPECT_EQ(GroepNames(), (std::vector<std::string>{"A-klas", "b-klas", "Bijles", "C-klas"}));

    presenter->Execute(A::GRInsert);  // cancelled
    presenter->Execute(A::GRInsert);  // blank: refused
    EXPECT_EQ(book->Groepen().Count(), 4);
    EXPECT_EQ(saved.size(), 1u);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // rfind at position 0 checks that the message starts with the prefix. A cancel shows no
    // message; only the blank name does.
    EXPECT_EQ(prompts.Messages()[0].rfind("Kan de groep niet bewaren:\n", 0), 0u);
}

TEST_F(LeerlingPresenterTest, RenamingAGroupSavesTheNewNameAndSortsAgain) {
    Show();
    presenter->SelectGroep(c);
    // The second answer repeats the name now stored, for the second GREdit below.
    prompts.AnswerInput("0-klas").AnswerInput("0-klas");
    presenter->Execute(A::GREdit);
    EXPECT_EQ(prompts.History()[0].initial, "C-klas");
    EXPECT_EQ(c->Omschrijving(), "0-klas");
    EXPECT_EQ(Saves(), std::vector<std::string>{"TGroep:update"});
    // 0-klas sorts before all the letters, and the renamed group stays selected.
    EXPECT_EQ(GroepNames().front(), "0-klas");
    EXPECT_EQ(presenter->Groep(), c);
    presenter->Execute(A::GREdit);  // the same name: nothing to save
    EXPECT_EQ(saved.size(), 1u);
}

// Group a gets one stored source, so deleting a must delete that source too.
TEST_F(LeerlingPresenterTest, DeletingAGroupDeletesItsSourcesFirstAndOnlyWithoutMembersOrSubjects) {
    model::TBron* bron = a->Bronnen().AddNew(false);
    bron->SetOID("900");
    bron->SetObjectState(opf::posClean);
    Show();
    // b has members and c has a subject, so GRDelete does nothing for either: nothing is saved and
    // all three groups stay.
    for (model::TGroep* kept : {b, c}) {
        presenter->SelectGroep(kept);
        presenter->Execute(A::GRDelete);
    }
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(book->Groepen().Count(), 3);

    presenter->SelectGroep(a);
    presenter->Execute(A::GRDelete);
    // The source is deleted before its group, and afterwards no group is selected.
    EXPECT_EQ(Saves(), (std::vector<std::string>{"TBron:delete", "TGroep:delete"}));
    EXPECT_EQ(book->Groepen().Count(), 2);
    EXPECT_EQ(presenter->Groep(), nullptr);
    EXPECT_EQ(GroepNames(), (std::vector<std::string>{"b-klas", "C-klas"}));
}

TEST_F(LeerlingPresenterTest, AGroupWhoseDeletionFailsStaysAndTheTeacherIsToldInDutch) {
    testsupport::LogCapture log;
    FailGroup("SaveGroep");
    Show();
    // Show selected a, so this tries to delete a while every group save fails.
    presenter->Execute(A::GRDelete);
    EXPECT_EQ(presenter->Groep(), a);
    // After the failed deletion the group is clean again, as it was before the attempt, and it is
    // still listed and selected.
    EXPECT_EQ(a->ObjectState(), opf::posClean);
    EXPECT_EQ(GroepNames().size(), 3u);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].rfind("De groep kon niet verwijderd worden.", 0), 0u);
    EXPECT_TRUE(log.Contains(opf::lsError, "HTTP 503"));
}

TEST_F(LeerlingPresenterTest, TheDragRule) {
    Show();
    // A group that is not part of the grade book, used for the drop target that is not in the
    // list.
    model::TGroep vreemd;
    struct Case {
        const char* name;
        model::TLeerling* leerling;
        model::TGroep* groep;
        bool accepted;
    };
    const Case cases[] = {
        {"onto a group of which the pupil is a member", peeters, b, false},
        {"onto another group", peeters, a, true},
        {"onto no group", peeters, nullptr, false},
        {"no pupil", nullptr, a, false},
        {"onto a group not in the list", peeters, &vreemd, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presenter->CanDrop(c.leerling, c.groep), c.accepted) << c.name;
    // While the busy window is shown, even an acceptable drop is refused.
    busy = true;
    EXPECT_FALSE(presenter->CanDrop(peeters, a));
    busy = false;

    // A refused drop returns false and saves nothing.
    EXPECT_FALSE(presenter->Drop(peeters, b));
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(presenter->Drop(peeters, a));
    ASSERT_NE(a->Leden().FindByLeerling(peeters), nullptr);
    EXPECT_EQ(Saves(), std::vector<std::string>{"TLid:create"});
    // Once Peeters is a member of a, the same drop is refused.
    EXPECT_FALSE(presenter->CanDrop(peeters, a));
}

TEST_F(LeerlingPresenterTest, AMembershipThatCannotBeSavedIsKeptAndTheTeacherIsToldWhy) {
    testsupport::LogCapture log;
    FailGroup("SaveLid");
    Show();
    // Drop still reports success when the save fails, because the membership is kept.
    EXPECT_TRUE(presenter->Drop(peeters, a));
    model::TLid* lid = a->Leden().FindByLeerling(peeters);
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->ObjectState(), opf::posCreate);  // sent with the next save
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].rfind(
                  "De leerling kon niet bewaard worden als lid van de groep A-klas.", 0),
              0u);
    EXPECT_TRUE(log.Contains(opf::lsError, "HTTP 503"));
}

TEST_F(LeerlingPresenterTest, RemovingAPupilFromTheGroup) {
    Show();
    presenter->SelectGroep(b);
    EXPECT_FALSE(presenter->Enabled(A::LLDelete));

    SelectRow(aerts);
    // No answer from the dialog cancels: RemoveFromGroep returns false and saves nothing.
    uitGroep = std::nullopt;
    EXPECT_FALSE(presenter->RemoveFromGroep());
    EXPECT_TRUE(saved.empty());

    const opf::DateTime datum = opf::DateTime::EncodeDate(2025, 3, 31);
    // Choosing to keep the membership ends it on the given date. That is an update, and Aerts
    // stays in the rows.
    uitGroep = gradesheet::UitGroepKeuze{true, datum};
    EXPECT_TRUE(presenter->RemoveFromGroep());
    EXPECT_EQ(aerts->Leden().Items(0)->Tot(), datum);
    EXPECT_EQ(Saves(), std::vector<std::string>{"TLid:update"});
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Aerts", "Peeters"}));

    saved.clear();
    SelectRow(aerts);
    // Choosing not to keep the membership deletes it, so the row disappears and the selection is
    // cleared.
    uitGroep = gradesheet::UitGroepKeuze{false, {}};
    EXPECT_TRUE(presenter->RemoveFromGroep());
    EXPECT_EQ(Saves(), std::vector<std::string>{"TLid:delete"});
    EXPECT_EQ(RowNames(), std::vector<std::string>{"Peeters"});
    EXPECT_TRUE(aerts->Leden().Empty());
    // b keeps Peeters and the hidden Claes, and the book keeps their two memberships.
    EXPECT_EQ(b->Leden().Count(), 2);
    EXPECT_EQ(book->Leden().Count(), 2);
    EXPECT_EQ(presenter->SelectedRow(), nullptr);
}

TEST_F(LeerlingPresenterTest, SynchronisationIsRefusedInLocalModeAndRefillsTheGroupsAfterwards) {
    SetSyncLogin(true);
    // In local mode GroepSync shows only a message and never calls the synchronize hook.
    settings.SetPersistence(model::pmLocal);
    Show();
    presenter->Execute(A::GroepSync);
    EXPECT_TRUE(syncs.empty());
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Synchronization is only allowed in Online Mode."});

    settings.SetPersistence(model::pmRemote);
    // Each sync adds a D-klas group. The two syncs below give 3 + 2 = 5 groups, which shows that
    // the list is filled again after each sync.
    onSync = [this] { AddGroep("D-klas"); };
    presenter->Execute(A::LLSync);
    presenter->Execute(A::GroepSync);
    // LLSync passes true and GroepSync passes false to the hook.
    EXPECT_EQ(syncs, (std::vector<bool>{true, false}));
    EXPECT_EQ(GroepNames().size(), 5u);
}

TEST_F(LeerlingPresenterTest, PrintingNeedsAGroup) {
    Show();
    presenter->SelectGroep(b);
    // The extra true is passed to the print hook as design, which adds " (ontwerp)" to the
    // recorded name.
    presenter->Execute(A::LLPrint, true);
    presenter->Execute(A::LLPrint);
    presenter->SelectGroep(nullptr);
    // With no group, print shows a message and does not call the hook.
    presenter->Execute(A::LLPrint);
    EXPECT_EQ(printed, (std::vector<std::string>{"b-klas (ontwerp)", "b-klas"}));
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Gelieve eerst een groep leerlingen te selecteren."});
}

TEST_F(LeerlingPresenterTest, EverySaveOfTheWindowRunsUnderTheBusyWindow) {
    model::TBron* bron = a->Bronnen().AddNew(false);
    bron->SetOID("900");
    bron->SetObjectState(opf::posClean);
    // Set before Show, so the presenter built there uses the recorder as its busy window.
    dialogs.busy = busyWindow.AsHook();
    Show();
    struct Road {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> shown;  ///< busy messages among those of the road
    };
    // The roads run in order and share their effects: a is deleted, then c is renamed 0-klas,
    // which is why the drop into c is reported under 0-klas.
    const std::vector<Road> roads = {
        {"a new group",
         [&] {
             prompts.AnswerInput("Bijles");
             presenter->Execute(A::GRInsert);
         },
         {"Groep bewaren"}},
        {"a group deleted with its source",
         [&] {
             presenter->SelectGroep(a);
             presenter->Execute(A::GRDelete);
         },
         {"Controleren van de vakken van de groep", "Bronnen van de groep verwijderen",
          "Groep verwijderen"}},
        {"a group renamed",
         [&] {
             presenter->SelectGroep(c);
             prompts.AnswerInput("0-klas");
             presenter->Execute(A::GREdit);
         },
         {"Groep bewaren"}},
        {"a pupil dragged into a group",
         [&] { presenter->Drop(peeters, c); },
         {"Leerling in groep 0-klas bewaren"}},
        {"a pupil taken out of a group",
         [&] {
             presenter->SelectGroep(b);
             SelectRow(aerts);
             uitGroep = gradesheet::UitGroepKeuze{false, {}};
             presenter->RemoveFromGroep();
         },
         {"Leerling uit groep b-klas halen"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // The counts taken before the road, so only the saves and busy runs of this road are
        // compared.
        const std::size_t saves = saved.size();
        const std::size_t first = busyWindow.Runs().size();
        road.run();
        EXPECT_GT(saved.size(), saves);
        // Every save made by the road must happen inside a busy run that started during the road.
        EXPECT_EQ(busyWindow.WorkInside(first), saved.size() - saves) << "a save without it";
        const std::vector<std::string> shown = busyWindow.Messages(first);
        // Each expected busy message must appear among those shown; other messages may appear too.
        for (const std::string& message : road.shown)
            EXPECT_NE(std::find(shown.begin(), shown.end(), message), shown.end()) << message;
    }
    // None of the roads may show an error message to the teacher.
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(LeerlingPresenterTest, AFailedSaveTellsWhatDidNotHappenWithTheModelsOwnText) {
    const std::string sentence = "De leerling kon niet bewaard worden als lid van de groep A-klas.";
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"the model refuses", [] { RefuseGroup("SaveLid", "Leerling staat al in deze groep"); },
         sentence + "\nLeerling staat al in deze groep"},
        // A raw failure is for the log only.
        {"the website cannot be reached", [] { FailGroup("SaveLid"); }, sentence},
    };
    // One pupil per case: the membership a failed save keeps stays.
    model::TLeerling* const leerlingen[] = {peeters, aerts};
    // Each case drops a different pupil into a, because the membership kept by the earlier failure
    // would make the drop a duplicate.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        model::TLeerling* leerling = leerlingen[i];
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        // Fresh prompts, so Messages()[0] is the message of this case.
        prompts = gradesheet::ScriptedPrompts();
        c.fail();
        Show();
        EXPECT_TRUE(presenter->Drop(leerling, a));
        ASSERT_EQ(prompts.Messages().size(), 1u);
        // The model's refusal adds its own text on a second line; the website failure shows only
        // the sentence.
        EXPECT_EQ(prompts.Messages()[0], c.told);
        // In both cases the log holds the sentence that the teacher was shown.
        EXPECT_TRUE(log.Contains(opf::lsError, sentence));
        // Kept, to be sent with the next save.
        EXPECT_EQ(a->Leden().FindByLeerling(leerling)->ObjectState(), opf::posCreate);
    }
}

}  // namespace
}  // namespace pupilstest
