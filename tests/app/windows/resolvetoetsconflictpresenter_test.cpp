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

constexpr const char* kUnresolved = "Toets niet synchroniseren, of hernoemen.";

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
        app::ResolveToetsConflictPresenter form(prompts);
        form.SetConflicten(&conflicts);
        for (int i = 0; i < c.moves; ++i) form.Next();
        const std::string label = std::to_string(c.count) + "/" + std::to_string(c.moves);
        EXPECT_EQ(form.CountText(), c.counter) << label;
        EXPECT_EQ(form.CanPrevious(), c.canPrevious) << label;
        EXPECT_EQ(form.CanNext(), c.canNext) << label;
        EXPECT_EQ(form.OkShown(), c.ok) << label;
        EXPECT_EQ(form.Ok(), c.ok) << "a valid conflict closes only where OK is offered " << label;
        EXPECT_EQ(form.Current(), conflicts.GetItems(form.Index())) << label;
    }
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ResolveToetsConflictPresenterTest, AnInvalidRenameBlocksEveryWayOut) {
    AddConflicts(3);
    RenameAll();
    app::ResolveToetsConflictPresenter form(prompts);
    form.SetConflicten(&conflicts);
    ASSERT_TRUE(form.Next());
    int changes = 0;
    form.OnChanged = [&] { ++changes; };

    const std::vector<std::string> badCodes = {"", "T2", "T3"};
    const std::vector<std::string> texts = {
        kUnresolved, kUnresolved, "Nieuwe code \"T3\" bestaat reeds met omschrijving \"Toets 3\""};
    for (std::size_t i = 0; i < badCodes.size(); ++i) {
        conflicts.GetItems(1)->SetNewCode(badCodes[i]);
        EXPECT_FALSE(form.Next()) << badCodes[i];
        EXPECT_FALSE(form.Previous()) << badCodes[i];
        EXPECT_EQ(form.Index(), 1);
        EXPECT_EQ(form.CountText(), "Conflict 2 van 3");
        EXPECT_EQ(prompts.Messages(), std::vector<std::string>(2, texts[i])) << badCodes[i];
        prompts = gradesheet::ScriptedPrompts();
    }
    EXPECT_EQ(changes, 0) << "a refused move shows nothing new";

    form.SetDoNotSynchronize(true);
    EXPECT_TRUE(form.Next()) << "leaving the column out resolves it at once";
    EXPECT_EQ(form.CountText(), "Conflict 3 van 3");
}

TEST_F(ResolveToetsConflictPresenterTest, OkOnTheLastNeedsItValid) {
    AddConflicts(2);
    RenameAll();
    app::ResolveToetsConflictPresenter form(prompts);
    form.SetConflicten(&conflicts);
    ASSERT_TRUE(form.Next());
    conflicts.GetItems(1)->SetNewCode("");
    EXPECT_FALSE(form.Ok());
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{kUnresolved});
    form.SetNewCode("T2-oud");
    EXPECT_TRUE(form.Ok());
}

TEST_F(ResolveToetsConflictPresenterTest, NewCodeEditFollowsTheChoice) {
    server::TToetsConflict* conflict = AddConflict();
    app::ResolveToetsConflictPresenter form(prompts);
    form.SetConflicten(&conflicts);
    EXPECT_TRUE(form.NewCodeEnabled());

    form.SetNewCode("abcdefghijKL");
    EXPECT_EQ(conflict->NewCode(), "abcdefghij") << "the code keeps ten characters";
    form.SetNewCode("éééééééééééé");
    EXPECT_EQ(conflict->NewCode(), "éééééééééé") << "characters, not bytes, are counted";

    form.SetDoNotSynchronize(true);
    EXPECT_FALSE(form.NewCodeEnabled());
    EXPECT_EQ(conflict->NewCode(), "") << "leaving the column out empties the new code";
    form.SetNewCode("X");
    EXPECT_EQ(conflict->NewCode(), "") << "a disabled edit changes nothing";

    form.SetDoNotSynchronize(false);
    EXPECT_TRUE(form.NewCodeEnabled());
    conflict->SetAction(server::traDoNotSynchronize);
    EXPECT_FALSE(form.NewCodeEnabled()) << "a column that cannot be synchronised is not renamed";
}

TEST_F(ResolveToetsConflictPresenterTest, TheSameListAgainKeepsThePosition) {
    AddConflicts(2);
    RenameAll();
    app::ResolveToetsConflictPresenter form(prompts);
    form.SetConflicten(&conflicts);
    form.Next();
    form.SetConflicten(&conflicts);
    EXPECT_EQ(form.Index(), 1);

    server::TToetsConflictList other;
    form.SetConflicten(&other);
    EXPECT_EQ(form.Index(), 0);
    EXPECT_EQ(form.Current(), nullptr);
    EXPECT_TRUE(form.Ok()) << "with nothing to resolve the window can close";
}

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
        bool go = !c.continues;
        main.DoResolveToetsConflict(conflicts, go);
        EXPECT_EQ(go, c.continues) << c.hooked << c.ok;
        EXPECT_EQ(shown, c.hooked ? &conflicts : nullptr);
    }
}

}  // namespace
