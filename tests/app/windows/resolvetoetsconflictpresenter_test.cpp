// The test-conflict rules without widgets: the counter, moving only from a
// valid conflict, OK only on a valid last one, the new-code edit, and the
// main window's answer to the synchronisation.

#include "app/windows/resolvetoetsconflictpresenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/windows/mainpresenter.h"
#include "model/settings/config.h"
#include "toetsconflict_fixture.h"

namespace {

using apptest::ResolveToetsConflictPresenterTest;

// The message expected when a conflict is left unresolved, here for the empty new code and for
// "T2", the code the column at index 1 already has.
constexpr const char* kUnresolved = "Toets niet synchroniseren, of hernoemen.";

// Each case starts from a fresh list of valid conflicts and calls Next() `moves` times before
// checking the counter, the arrows and OK. For example, count 3 with 2 moves lands on index 2:
// Previous is possible, Next is not, and OK is offered. The case with 3 moves shows that one more
// Next there leaves everything unchanged.
TEST_F(ResolveToetsConflictPresenterTest, CounterMovesAndOkFollowThePosition) {
    struct Case {
        int count;
        int moves;  ///< Next() calls from the first conflict
        const char* counter;
        bool canPrevious, canNext, ok;
    };
    const Case cases[] = {
        {1, 0, "Conflict 1 van 1", false, false, true},
        {3, 0, "Conflict 1 van 3", false, true, false},
        {3, 1, "Conflict 2 van 3", true, true, false},
        {3, 2, "Conflict 3 van 3", true, false, true},
        {3, 3, "Conflict 3 van 3", true, false, true},  // Next on the last stays
    };
    for (const Case& c : cases) {
        conflicts.Clear();
        AddConflicts(c.count);
        RenameAll();
        app::ResolveToetsConflictPresenter presenter(prompts);
        presenter.SetConflicten(&conflicts);
        for (int i = 0; i < c.moves; ++i) presenter.Next();
        // A label such as "3/2" (count/moves) tells which case failed.
        const std::string label = std::to_string(c.count) + "/" + std::to_string(c.moves);
        EXPECT_EQ(presenter.CountText(), c.counter) << label;
        EXPECT_EQ(presenter.CanPrevious(), c.canPrevious) << label;
        EXPECT_EQ(presenter.CanNext(), c.canNext) << label;
        EXPECT_EQ(presenter.OkShown(), c.ok) << label;
        EXPECT_EQ(presenter.Ok(), c.ok)
            << "a valid conflict closes only where OK is offered " << label;
        // Current() must be the list's item at Index(), so the position and the shown conflict
        // cannot drift apart.
        EXPECT_EQ(presenter.Current(), conflicts.GetItems(presenter.Index())) << label;
    }
    // Every conflict was made valid by RenameAll, so no case may prompt.
    EXPECT_TRUE(prompts.Messages().empty());
}

// The conflict at index 1 is reached while it is still valid and only then spoiled. Each bad code
// must refuse both Next and Previous and keep the counter at 2. Each refusal shows its message, so
// every code yields the same text twice.
TEST_F(ResolveToetsConflictPresenterTest, AnInvalidRenameBlocksEveryWayOut) {
    AddConflicts(3);
    RenameAll();
    app::ResolveToetsConflictPresenter presenter(prompts);
    presenter.SetConflicten(&conflicts);
    ASSERT_TRUE(presenter.Next());
    int changes = 0;
    // Counts OnChanged calls; the refused moves below must not raise any.
    presenter.OnChanged = [&] { ++changes; };

    // "T3" gives its own message because it clashes with the next column's code and names that
    // column's description.
    const std::vector<std::string> badCodes = {"", "T2", "T3"};
    const std::vector<std::string> texts = {
        kUnresolved, kUnresolved, "Nieuwe code \"T3\" bestaat reeds met omschrijving \"Toets 3\""};
    for (std::size_t i = 0; i < badCodes.size(); ++i) {
        conflicts.GetItems(1)->SetNewCode(badCodes[i]);
        EXPECT_FALSE(presenter.Next()) << badCodes[i];
        EXPECT_FALSE(presenter.Previous()) << badCodes[i];
        EXPECT_EQ(presenter.Index(), 1);
        EXPECT_EQ(presenter.CountText(), "Conflict 2 van 3");
        EXPECT_EQ(prompts.Messages(), std::vector<std::string>(2, texts[i])) << badCodes[i];
        // Resets the prompts so that each bad code's two messages are checked on their own.
        prompts = gradesheet::ScriptedPrompts();
    }
    EXPECT_EQ(changes, 0) << "a refused move shows nothing new";

    // Leaving the current conflict out of synchronisation makes it valid whatever its code is, so
    // the same Next now passes.
    presenter.SetDoNotSynchronize(true);
    EXPECT_TRUE(presenter.Next()) << "leaving the column out resolves it at once";
    EXPECT_EQ(presenter.CountText(), "Conflict 3 van 3");
}

// OK on the last conflict with an empty code is refused with one message. A new code set through
// the presenter makes that conflict valid, and "T2-oud" clashes with no column of the fixture.
TEST_F(ResolveToetsConflictPresenterTest, OkOnTheLastNeedsItValid) {
    AddConflicts(2);
    RenameAll();
    app::ResolveToetsConflictPresenter presenter(prompts);
    presenter.SetConflicten(&conflicts);
    ASSERT_TRUE(presenter.Next());
    conflicts.GetItems(1)->SetNewCode("");
    EXPECT_FALSE(presenter.Ok());
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{kUnresolved});
    presenter.SetNewCode("T2-oud");
    EXPECT_TRUE(presenter.Ok());
}

// The single conflict gets no RenameAll; the edit starts enabled, and SetNewCode writes into the
// conflict, cut to ten characters: twelve in, ten kept.
TEST_F(ResolveToetsConflictPresenterTest, NewCodeEditFollowsTheChoice) {
    server::TToetsConflict* conflict = AddConflict();
    app::ResolveToetsConflictPresenter presenter(prompts);
    presenter.SetConflicten(&conflicts);
    EXPECT_TRUE(presenter.NewCodeEnabled());

    presenter.SetNewCode("abcdefghijKL");
    EXPECT_EQ(conflict->NewCode(), "abcdefghij") << "the code keeps ten characters";
    presenter.SetNewCode("éééééééééééé");
    EXPECT_EQ(conflict->NewCode(), "éééééééééé") << "characters, not bytes, are counted";

    presenter.SetDoNotSynchronize(true);
    EXPECT_FALSE(presenter.NewCodeEnabled());
    EXPECT_EQ(conflict->NewCode(), "") << "leaving the column out empties the new code";
    presenter.SetNewCode("X");
    EXPECT_EQ(conflict->NewCode(), "") << "a disabled edit changes nothing";

    presenter.SetDoNotSynchronize(false);
    EXPECT_TRUE(presenter.NewCodeEnabled());
    // The conflict's own action also turns the edit off even while the presenter's flag is false,
    // so NewCodeEnabled follows the conflict's action as well.
    conflict->SetAction(server::traDoNotSynchronize);
    EXPECT_FALSE(presenter.NewCodeEnabled())
        << "a column that cannot be synchronised is not renamed";
}

// Setting the same list again keeps index 1. A different, empty list resets the index to 0 and
// leaves no current conflict, and OK then succeeds.
TEST_F(ResolveToetsConflictPresenterTest, TheSameListAgainKeepsThePosition) {
    AddConflicts(2);
    RenameAll();
    app::ResolveToetsConflictPresenter presenter(prompts);
    presenter.SetConflicten(&conflicts);
    presenter.Next();
    presenter.SetConflicten(&conflicts);
    EXPECT_EQ(presenter.Index(), 1);

    server::TToetsConflictList other;
    presenter.SetConflicten(&other);
    EXPECT_EQ(presenter.Index(), 0);
    EXPECT_EQ(presenter.Current(), nullptr);
    EXPECT_TRUE(presenter.Ok()) << "with nothing to resolve the window can close";
}

// The three cases check that a hook answering OK continues, a hook answering cancel stops, and no
// hook at all stops.
TEST_F(ResolveToetsConflictPresenterTest, MainFormContinuesExactlyOnOk) {
    AddConflict();
    model::TEnvironment settings;
    struct Case {
        bool hooked;
        bool ok;
        bool continues;
    };
    for (const Case c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, false, false}}) {
        app::MainServices services;
        services.prompts = &prompts;
        server::TToetsConflictList* shown = nullptr;
        if (c.hooked) {
            services.resolveToetsConflicts = [&](server::TToetsConflictList& list) {
                shown = &list;
                return c.ok;
            };
        }
        app::MainPresenter main(settings, services);
        // `go` starts as the opposite of the expected result, so each check proves that
        // DoResolveToetsConflict wrote it.
        bool go = !c.continues;
        main.DoResolveToetsConflict(conflicts, go);
        EXPECT_EQ(go, c.continues) << c.hooked << c.ok;
        // The recorded pointer shows that the hook got the very list passed in, and that nothing
        // was shown without a hook.
        EXPECT_EQ(shown, c.hooked ? &conflicts : nullptr);
    }
}

}  // namespace
