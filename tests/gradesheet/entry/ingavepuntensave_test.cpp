// What OK and Cancel of the mark-entry dialog send to the (fake) website:
// exactly the changed marks, once each, and never the empty marks made by
// looking a pupil's calculated mark up.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/entry/ingavepuntenpresenter.h"
#include "marksite_fixture.h"
#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/puntlist.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/util/decimalseparator.h"
#include "model/vak.h"
#include "opf/log.h"
#include "support/fakeformula.h"
#include "support/gradebook.h"
#include "support/logcapture.h"
#include "support/rest_fixture.h"

namespace {

using entrytest::IngavePuntenSaveTest;
using gradesheet::IngavePuntenPresenter;
using gradesheet::MediatorIngavePuntenPresenter;
using server::Json;

TEST_F(IngavePuntenSaveTest, OkWithoutAChangeSendsNothing) {
    IngavePuntenPresenter presenter(*toets, prompts);
    ASSERT_EQ(presenter.Rows().Count(), 4);
    // 12 is the value row 0 already holds on the website. The entry is taken but is no change, so
    // Accept sends nothing and answers false.
    presenter.Grid().SetEditText(0, MediatorIngavePuntenPresenter::kPunt, "12");
    EXPECT_TRUE(presenter.EditingDone());
    EXPECT_FALSE(presenter.Accept());
    EXPECT_FALSE(presenter.Saved());
    EXPECT_EQ(MarkWrites(), std::vector<std::string>{});
}

TEST_F(IngavePuntenSaveTest, ExactlyTheChangedMarksArriveOnce) {
    IngavePuntenPresenter presenter(*toets, prompts);
    // Types into the mark cell and commits it at once, failing the test if the entry is refused.
    auto type = [&](int row, const std::string& text) {
        presenter.Grid().SetEditText(row, MediatorIngavePuntenPresenter::kPunt, text);
        EXPECT_TRUE(presenter.EditingDone()) << text;
    };
    type(0, "15");   // Aerts: changed
    type(1, "");     // Bosmans: cleared
    type(2, "9,5");  // Claes: new
    ASSERT_TRUE(presenter.Accept());
    EXPECT_TRUE(presenter.Saved());

    std::vector<std::string> writes = MarkWrites();
    // The order of the requests is not fixed. Sorted, they come out as DELETE, POST, PUT.
    std::sort(writes.begin(), writes.end());
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0], "DELETE ScorelonPunt/" + std::to_string(markIds[1]));
    EXPECT_EQ(writes[1], "POST ScorelonPunt");
    EXPECT_EQ(writes[2], "PUT ScorelonPunt/" + std::to_string(markIds[0]));
    EXPECT_EQ(Numeriek(markIds[0]), 15);
    EXPECT_FALSE(site->FindRecord("ScorelonPunt", markIds[1]).has_value());
    // The mark behind markIds[2] was not touched and keeps 5 on the website.
    EXPECT_EQ(Numeriek(markIds[2]), 5);
    const model::TBasePunt* nieuw = presenter.Rows().Items(2)->Punt();
    EXPECT_EQ(Numeriek(nieuw->GetID()), 9.5);

    // Saved is saved: a second OK and Cancel afterwards send and undo nothing.
    site->ClearRequests();
    EXPECT_FALSE(presenter.Accept());
    presenter.Cancel();
    // Cancel after a successful save undoes nothing: the saved 15 stays.
    EXPECT_EQ(presenter.Rows().Items(0)->PuntAsFloat(), opf::Fixed(15));
    model::SaveAllScorelonData();
    EXPECT_EQ(MarkWrites(), std::vector<std::string>{});
}

// Another computer deleted the whole grade book while the marks were typed:
// OK saves none of them and says so with the reason, and no retry is offered
// (the dialog then closes with Cancel): every mark stays as the website holds
// it, and a later save sends none of them either.
TEST_F(IngavePuntenSaveTest, NoMarkGoesIntoAGradeBookDeletedElsewhere) {
    IngavePuntenPresenter presenter(*toets, prompts);
    presenter.Grid().SetEditText(0, MediatorIngavePuntenPresenter::kPunt, "15");
    ASSERT_TRUE(presenter.EditingDone());
    presenter.Grid().SetEditText(2, MediatorIngavePuntenPresenter::kPunt, "9");
    ASSERT_TRUE(presenter.EditingDone());
    std::vector<Json> books = site->Records("scorelon");
    // Every grade book on the website is flagged Deleted, which is how the deletion done elsewhere
    // is reproduced.
    for (Json& book : books) book["Deleted"] = true;
    site->SetRecords("scorelon", books);
    site->ClearRequests();

    EXPECT_FALSE(presenter.Accept());
    EXPECT_TRUE(presenter.ScorelonGone());
    // Only the grade book is reported gone, not Gone; the message names the book by its own name.
    EXPECT_FALSE(presenter.Gone());
    EXPECT_FALSE(presenter.Saved());
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"De punten zijn niet bewaard.\n" +
                                       model::ScorelonGoneText(Scorelon().Name())});
    // Cancel brings back what the website holds: 12 for Aerts and no mark for Claes.
    presenter.Cancel();
    EXPECT_EQ(presenter.Rows().Items(0)->PuntAsFloat(), opf::Fixed(12));
    EXPECT_TRUE(presenter.Rows().Items(2)->IsEmpty());
    EXPECT_NO_THROW(model::SaveAllScorelonData()) << "nothing of the teacher's is left to save";
    EXPECT_EQ(MarkWrites(), std::vector<std::string>{});
    EXPECT_EQ(Numeriek(markIds[0]), 12);
}

// The website is gone, or breaks off its reply, when the teacher confirms:
// the teacher reads that not every mark was saved and why, in Dutch; the
// marks stay typed in the dialog, and OK once the website answers saves
// them. The log names the real cause with the transport's own words.
TEST_F(IngavePuntenSaveTest, AFailedSaveSaysWhyAndOkSavesOnceTheWebsiteAnswers) {
    const std::string notSaved =
        "Niet alle punten konden bewaard worden op de website. De punten blijven ingevuld: "
        "probeer opnieuw met OK.\n";
    struct Case {
        const char* name;
        // fail breaks the website before OK; back undoes that before the second OK.
        std::function<void()> fail;
        std::function<void()> back;
        std::string why;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"the website gone", [this] { site->Stop(); }, [this] { site->Start(); },
         "Er kon geen verbinding gemaakt worden met de website.",
         "got no complete reply (no connection): Failed to connect"},
        {"the reply cut off",
         [this] {
             // Cuts off only the reply to a PUT on a mark path, so the save of the mark changed in
             // row 0 fails halfway.
             fakesite::Failure cut;
             cut.kind = fakesite::Failure::Kind::CutReply;
             cut.method = "PUT";
             cut.pathContains = "ScorelonPunt";
             site->Inject(cut);
         },
         [this] { site->ClearFailures(); },
         "De verbinding met de website viel weg voor haar antwoord volledig was.",
         "got no complete reply (the reply broke off): transfer closed"},
    };
    // The website holds the column whole: the dialog reads it afresh after a
    // failed save.
    std::vector<Json> toetsen = site->Records("scorelontoets");
    // Sets the stored column to numeric with maximum 20, so re-reading it after the failed save
    // still accepts the typed mark.
    for (Json& record : toetsen) {
        if (record["ID"] != toets->GetID()) continue;
        record["ValueType"] = "vtNumerical";
        record["Maximum"] = 20;
    }
    site->SetRecords("scorelontoets", toetsen);
    // Raised by one per case, typing 16 and then 17, so each case types a value that differs from
    // what the previous case saved.
    double mark = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh prompt record per case, so exactly one message is expected and the successful
        // retry adds none.
        gradesheet::ScriptedPrompts told;
        IngavePuntenPresenter presenter(*toets, told);
        ++mark;
        presenter.Grid().SetEditText(0, MediatorIngavePuntenPresenter::kPunt,
                                     std::to_string(static_cast<int>(mark)));
        ASSERT_TRUE(presenter.EditingDone());
        c.fail();
        // Captures the log only from here, after the failure is set up, so it holds just what
        // Accept logs.
        testsupport::LogCapture log;

        EXPECT_FALSE(presenter.Accept());

        EXPECT_EQ(told.Messages(), std::vector<std::string>{notSaved + c.why});
        EXPECT_EQ(presenter.Rows().Items(0)->PuntAsFloat(), opf::Fixed(mark));
        EXPECT_TRUE(log.Contains(opf::lsError, c.logged)) << log.Text();
        // The failure must be logged as a transport failure, not as a missing record.
        EXPECT_FALSE(log.Contains(opf::lsError, "Not found")) << log.Text();

        c.back();
        EXPECT_TRUE(presenter.Accept());
        EXPECT_EQ(told.Messages().size(), 1u);
        // The retry sends the mark that stayed typed in the dialog.
        EXPECT_EQ(Numeriek(markIds[0]), mark);
    }
}

TEST_F(IngavePuntenSaveTest, CancelledEditsAndLookedUpMarksNeverReachTheWebsite) {
    auto* som = AddToets<model::TBerekenToets>("S");
    som->SetFormule("T1");
    // Starts from a clean book with no requests, so any mark write seen at the end comes from the
    // three dialogs below.
    MarkAllClean();
    site->ClearRequests();
    const int marks = Scorelon().Punten().Count();
    {
        // Looking the pupils' calculated marks up makes empty marks.
        IngavePuntenPresenter presenter(*som, prompts);
        // One empty mark is made per row, four in all, when the calculated values are looked up.
        // Accept must not count these as changes.
        EXPECT_EQ(Scorelon().Punten().Count(), marks + 4);
        EXPECT_EQ(presenter.Rows().Items(0)->PuntAsFloat(), opf::Fixed(12));
        EXPECT_FALSE(presenter.Accept());
    }
    {
        IngavePuntenPresenter presenter(*toets, prompts);
        // An absence code and a comment on row 2 plus a mark on row 0, all undone by Cancel. The
        // global save below must then find nothing to send.
        presenter.Grid().SetEditText(2, MediatorIngavePuntenPresenter::kAfwezig, "Z");
        presenter.Grid().SetEditText(2, MediatorIngavePuntenPresenter::kOpmerking, "ziek");
        presenter.EditingDone();
        presenter.Grid().SetEditText(0, MediatorIngavePuntenPresenter::kPunt, "3");
        presenter.EditingDone();
        presenter.Cancel();
    }
    {
        IngavePuntenPresenter presenter(*som, prompts);
        presenter.Grid().SetEditText(1, MediatorIngavePuntenPresenter::kPunt, "7");
        presenter.EditingDone();
        presenter.Cancel();
    }
    model::SaveAllScorelonData();
    EXPECT_EQ(MarkWrites(), std::vector<std::string>{});
    EXPECT_EQ(Numeriek(markIds[0]), 12);
}

TEST_F(IngavePuntenSaveTest, AHandEnteredCalculatedMarkIsSentOnce) {
    auto* som = AddToets<model::TBerekenToets>("S");
    som->SetFormule("T1");
    MarkAllClean();
    site->ClearRequests();
    IngavePuntenPresenter presenter(*som, prompts);
    // A hand entry on row 3 of the calculated column is saved with one POST. The global save
    // afterwards sends nothing more, so the list still holds that single POST.
    presenter.Grid().SetEditText(3, MediatorIngavePuntenPresenter::kPunt, "4");
    EXPECT_TRUE(presenter.EditingDone());
    ASSERT_TRUE(presenter.Accept());
    EXPECT_EQ(MarkWrites(), std::vector<std::string>{"POST ScorelonPunt"});
    model::SaveAllScorelonData();
    EXPECT_EQ(MarkWrites(), std::vector<std::string>{"POST ScorelonPunt"});
}

}  // namespace

// What OK and Cancel commit, case by case: a column made for the case, the
// edits, then OK or Cancel; what the dialog answers, says and sends, and how
// many of the column's marks the grade book holds afterwards.
TEST_F(IngavePuntenSaveTest, OkAndCancelCommitExactlyWhatIsValid) {
    // Unlike the other tests, this only types into the cell and does not commit it. Accept has to
    // deal with a cell still open.
    auto type = [](IngavePuntenPresenter& presenter, int row, const std::string& text) {
        presenter.Grid().SetEditText(row, MediatorIngavePuntenPresenter::kPunt, text);
    };
    struct Case {
        const char* what;
        int maximum;
        /// A mark already on the website for the first pupil ("" for none).
        std::string stored;
        std::function<void(IngavePuntenPresenter&)> edit;
        bool ok;  // OK, else Cancel
        bool saved;
        std::string message;  // the last message, "" for none
        std::vector<std::string> writes;
        int marks;
        std::string first;  // the first pupil's mark afterwards, as text
    };
    const std::vector<Case> cases = {
        {"a refused mark in the open cell keeps every mark unsaved",
         20,
         "",
         [&](IngavePuntenPresenter& f) {
             // The first mark is committed; the 25 typed next stays in the open cell and is
             // refused at OK. Nothing is then sent, and the committed 12 stays in the grade book
             // unsaved.
             type(f, 0, "12");
             f.EditingDone();
             type(f, 1, "25");
         },
         true,
         false,
         "25 is meer dan het maximum.",
         {},
         1,
         "12"},
        {"cancel in a new column leaves no mark behind",
         20,
         "",
         [&](IngavePuntenPresenter& f) {
             type(f, 0, "12");
             f.EditingDone();
             // A comment alone on row 1 also leaves no mark after Cancel; the column counts 0
             // marks.
             f.Grid().SetEditText(1, MediatorIngavePuntenPresenter::kOpmerking, "later");
             f.EditingDone();
         },
         false,
         false,
         "",
         {},
         0,
         ""},
        {"a mark typed and cleared again leaves no mark behind",
         20,
         "",
         [&](IngavePuntenPresenter& f) {
             type(f, 0, "12");
             f.EditingDone();
             type(f, 0, "");
             f.EditingDone();
         },
         true,
         false,
         "",
         {},
         0,
         ""},
        {"a cell opened and left keeps every decimal",
         20,
         "9.3333",
         [&](IngavePuntenPresenter& f) {
             // The cell shows the stored 9.3333 as PuntToStr prints it. Leaving the cell with that
             // same text must not round the value or count as a change.
             EXPECT_EQ(f.Grid().EditText(0, MediatorIngavePuntenPresenter::kPunt),
                       model::PuntToStr(opf::Fixed::Parse("9.3333")));
             type(f, 0, f.Grid().EditText(0, MediatorIngavePuntenPresenter::kPunt));
             EXPECT_TRUE(f.EditingDone());
         },
         true,
         false,
         "",
         {},
         1,
         "9.3333"},
        {"a maximum of 0 takes no number",
         0,
         "",
         [&](IngavePuntenPresenter& f) {
             // With maximum 0 every number is over the maximum. The message also points to where
             // the maximum is set.
             type(f, 0, "5");
             EXPECT_FALSE(f.EditingDone());
         },
         true,
         false,
         "5 is meer dan het maximum. Stel eerst een maximum in voor deze kolom (Eigenschappen "
         "beoordeling wijzigen).",
         {},
         0,
         ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own new column (C1, C2, …), so marks left by one case are not counted
        // in the next.
        auto* column = AddToets<model::TIngaveToets>("C" + std::to_string(++n));
        column->SetValueType(model::vtNumerical);
        column->SetMaximum(opf::Fixed(c.maximum));
        if (!c.stored.empty()) {
            model::TBasePunt* punt = testsupport::AddPunt(Scorelon(), leerlingen[0], *column, true);
            punt->GetValue()->SetAsFloat(opf::Fixed::Parse(c.stored));
            punt->Save();
        }
        // The number of marks in the book before the dialog. A case that ends with no mark for its
        // column must leave the book at this count.
        const int bookMarks = Scorelon().Punten().Count();
        site->ClearRequests();
        gradesheet::ScriptedPrompts told;
        bool saved = false;
        {
            IngavePuntenPresenter presenter(*column, told);
            c.edit(presenter);
            if (c.ok) {
                saved = presenter.Accept();
                EXPECT_EQ(saved, presenter.Saved());
            } else {
                presenter.Cancel();
            }
        }
        EXPECT_EQ(saved, c.saved);
        const std::vector<std::string> messages = told.Messages();
        EXPECT_EQ(messages.empty() ? std::string() : messages.back(), c.message);
        EXPECT_EQ(MarkWrites(), c.writes);
        int marks = 0;
        std::string first;
        // Counts the column's marks in the group that are not deleted, and reads the first pupil's
        // value with four decimals so that 9.3333 can be compared in full.
        for (model::TBasePunt* punt : groep->Punten()) {
            if (punt->Toets() != column || punt->Deleted()) continue;
            ++marks;
            if (punt->Leerling() == leerlingen[0] && !punt->IsEmpty())
                first = model::FixedToUserText(punt->GetValue()->GetAsFloat(), 4);
        }
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(first, c.first);
        if (c.marks == 0) {
            EXPECT_EQ(Scorelon().Punten().Count(), bookMarks);
        }
    }
}
