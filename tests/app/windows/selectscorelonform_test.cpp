/*
 * Drives TSelectScorelonForm over a SelectScorelonPresenter fed with made-up books, checking that
 * the window opens or closes according to the presenter's start decision and that its controls
 * mirror the presenter's state. The fixture points the settings folder at a temporary folder and
 * fixes the clock on 6 October 2025, so the books of 2025 count as this year's. Make builds the
 * presenter with a reader that numbers the books from 50 and, if asked, a delete that always
 * succeeds.
 */
#include "app/windows/selectscorelonform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "gradesheet/base/scriptedprompts.h"
#include "model/settings/config.h"
#include "opf/datetime.h"
#include "qtapp.h"
#include "support/stateguard.h"
#include "support/tempfolder.h"

namespace {

class SelectScorelonFormTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        apptest::App();
        // The trailing slash is appended so that settings paths built from this folder land inside
        // the temporary folder.
        model::TEnvironment::SetConfigDirOverride(folder.Path().string() + "/");
    }

    std::unique_ptr<app::SelectScorelonPresenter> Make(
        std::vector<std::pair<std::string, int>> books, bool withDelete) {
        app::SelectScorelonPresenter::DeleteFn remove;
        // Without withDelete the function stays empty, which the window shows as a hidden delete
        // button (the local-mode check below).
        if (withDelete) remove = [](std::int64_t, const gradesheet::BusyHook&) { return true; };
        return std::make_unique<app::SelectScorelonPresenter>(
            env, prompts,
            [books](server::TAvailableScorelonList& list) {
                // Ids count up from 50 in the given order, so the first book has id 50.
                int id = 50;
                for (const auto& [name, year] : books) {
                    auto item = std::make_unique<server::TAvailableScorelon>();
                    item->SetOID(std::to_string(id++));
                    item->SetDescription(name);
                    item->SetSchooljaar(year);
                    list.Add(std::move(item));
                }
            },
            remove);
    }

    testsupport::TempFolder folder{"selection"};
    opf::FixedClock clock{opf::DateTime::Encode(2025, 10, 6, 9)};
    opf::ScopedClock useClock{clock};
    model::TEnvironment env;
    gradesheet::ScriptedPrompts prompts;
};

// With exactly one book of this year, Run() returns that choice without the window staying
// visible.
TEST_F(SelectScorelonFormTest, TheOnlyBookOfThisYearIsChosenWithoutWaiting) {
    auto presenter = Make({{"Wiskunde", 2025}, {"Oud", 2024}}, true);
    app::TSelectScorelonForm window(*presenter);
    const std::optional<app::ScorelonChoice> choice = window.Run();
    ASSERT_TRUE(choice.has_value());
    EXPECT_FALSE(choice->isNew);
    EXPECT_EQ(choice->name, "Wiskunde");
    EXPECT_EQ(choice->id, 50);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SelectScorelonFormTest, ControlsFollowTheChoiceAndTheFilter) {
    auto presenter = Make({{"Wiskunde", 2025}, {"Frans", 2025}, {"Oud", 2023}}, true);
    app::TSelectScorelonForm window(*presenter);
    EXPECT_EQ(window.windowTitle(), "Selecteer scorelon");
    // Two books of 2025 give Choose. The list shows only this year's two of the three books, with
    // the first one selected and "existing" checked.
    ASSERT_EQ(window.Prepare(), app::SelectScorelonPresenter::Start::Choose);
    EXPECT_EQ(window.List()->count(), 2);
    EXPECT_EQ(window.List()->item(0)->text(), "Wiskunde (schooljaar: 2025)");
    EXPECT_EQ(window.List()->currentRow(), 0);
    EXPECT_TRUE(window.ExistingButton()->isChecked());
    EXPECT_FALSE(window.NameEdit()->isEnabled());

    // Ticking the box for all school years adds the 2023 book.
    window.ToonAlleBox()->setChecked(true);
    EXPECT_EQ(window.List()->count(), 3);

    window.NewButton()->setChecked(true);
    EXPECT_TRUE(presenter->IsNew());
    EXPECT_TRUE(window.NameEdit()->isEnabled());
    EXPECT_FALSE(window.List()->isEnabled());
    EXPECT_FALSE(window.DeleteButton()->isEnabled());

    window.ExistingButton()->setChecked(true);
    // Row 1 of the filtered list is "Frans" because the list keeps the reader's order.
    window.List()->setCurrentRow(1);
    EXPECT_EQ(presenter->SelectedScorelon()->Description(), "Frans");
}

// Without a book of this year the window opens on a new name, and with no delete function the
// delete button is hidden. Accepting with an empty name keeps the window open and shows one
// message; a real name then accepts.
TEST_F(SelectScorelonFormTest, NoBookThisYearOpensOnTheNewName) {
    auto presenter = Make({{"Oud", 2023}}, false);
    app::TSelectScorelonForm window(*presenter);
    ASSERT_EQ(window.Prepare(), app::SelectScorelonPresenter::Start::NameNew);
    EXPECT_TRUE(window.NewButton()->isChecked());
    EXPECT_FALSE(window.ExistingButton()->isEnabled());
    EXPECT_TRUE(window.DeleteButton()->isHidden());  // local mode: no delete

    window.show();
    window.accept();  // empty name
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Gelieve een naam in te geven voor het nieuwe scorelonje"});
    window.NameEdit()->setText("Chemie");
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(presenter->Choice().name, "Chemie");
}

}  // namespace
