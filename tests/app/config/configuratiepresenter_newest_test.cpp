// The configuration window starts from the website's newest record of the
// grade book (pupil order and row height): what another computer stored
// after this program read the book is shown, and the save on closing puts
// the teacher's own change on top of it instead of over it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "fakesite/failure.h"
#include "opf/log.h"
#include "support/busyrecorder.h"
#include "support/logcapture.h"

namespace {

using app::CloseResult;
using configtest::DemoBookTest;
using fakesite::Json;

const char* const kReadFailed =
    "De nieuwste instellingen van dit scorelonje (rij hoogte, sortering leerlingen) konden niet "
    "van de website gelezen worden. Het venster toont de instellingen zoals het programma ze "
    "kent.";

class NewestConfiguratieTest : public DemoBookTest {
protected:
    /// Another computer stores `members` in the demo grade book's record
    /// (under the names the website keeps them by).
    void OtherComputerStores(const Json& members) {
        std::vector<Json> books = site.Records("scorelon");
        for (Json& book : books)
            if (book["ID"] == 1) book.update(members);
        site.SetRecords("scorelon", books);
        site.ClearRequests();
    }

    std::size_t Gets() const { return Requests("GET", "/scorelon").size(); }

    struct Stored {
        model::TLeerlingSort sort;
        int rowHeight;
    };
    /// The website's record read afresh into a configuration of its own.
    static Stored ReadBack() {
        model::TConfiguratie fresh;
        fresh.SetObjectState(opf::posPK);
        fresh.ReadThis();
        EXPECT_EQ(fresh.ObjectState(), opf::posClean);
        return {fresh.LeerlingSort(), fresh.RowHeight()};
    }
};

TEST_F(NewestConfiguratieTest, TheOtherComputersSortStaysAndTheTeachersRowHeightIsStored) {
    ASSERT_EQ(configuratie->LeerlingSort(), model::lsNaam);
    OtherComputerStores(Json{{"LeerlingSort", 1}});

    testsupport::BusyRecorder busy([this] { return Gets(); });
    busy.Forbid([this] { return prompts.History().size(); });
    app::ConfiguratiePresenter presenter(*env, prompts, Dialog(), busy.AsHook());
    presenter.SetConfiguratie(configuratie);
    EXPECT_TRUE(presenter.ReadNewest());

    EXPECT_EQ(busy.Messages(), std::vector<std::string>{"Ophalen van de configuratie"});
    EXPECT_EQ(busy.WorkInside(), 1u);
    EXPECT_EQ(busy.ForbiddenInside(), 0u);
    EXPECT_EQ(configuratie->LeerlingSort(), model::lsNummer) << "the window shows the newest";
    EXPECT_EQ(configuratie->ObjectState(), opf::posClean);
    EXPECT_TRUE(Changes().empty());

    // The teacher changes only the row height and closes.
    configuratie->SetRowHeight(30);
    EXPECT_EQ(presenter.Close(), CloseResult::Ok);
    presenter.SaveAll();

    const auto puts = Requests("PUT", "/scorelon/1");
    ASSERT_EQ(puts.size(), 1u);
    const Json body = Json::parse(puts[0].body);
    EXPECT_EQ(body["LeerlingSort"], 1);
    EXPECT_EQ(body["Rowheight"], 30);
    const Stored stored = ReadBack();
    EXPECT_EQ(stored.sort, model::lsNummer);
    EXPECT_EQ(stored.rowHeight, 30);
    EXPECT_TRUE(prompts.History().empty());
}

// The window was open when the other computer stored its order: closing it
// after a change of the row height keeps that order, and the configuration
// the program uses afterwards holds what the website holds.
TEST_F(NewestConfiguratieTest, AnOrderStoredWhileTheWindowIsOpenStays) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    EXPECT_TRUE(presenter->ReadNewest());
    ASSERT_EQ(configuratie->LeerlingSort(), model::lsNaam);
    OtherComputerStores(Json{{"LeerlingSort", 1}});

    configuratie->SetRowHeight(30);
    EXPECT_EQ(presenter->Close(), CloseResult::Ok);
    presenter->SaveAll();

    const Stored stored = ReadBack();
    EXPECT_EQ(stored.sort, model::lsNummer);
    EXPECT_EQ(stored.rowHeight, 30);
    EXPECT_EQ(configuratie->LeerlingSort(), model::lsNummer) << "as the website holds it";
    EXPECT_EQ(configuratie->RowHeight(), 30);
    EXPECT_EQ(configuratie->ObjectState(), opf::posClean);
    EXPECT_TRUE(prompts.History().empty());
}

// Another computer deleted the grade book while the window was open: closing
// it saves nothing, says so with the reason, and the window closes, as no
// retry can help.
TEST_F(NewestConfiguratieTest, ClosingSavesNothingIntoAGradeBookDeletedElsewhere) {
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);
    EXPECT_TRUE(presenter->ReadNewest());
    OtherComputerStores(Json{{"Deleted", true}});

    configuratie->SetRowHeight(30);
    EXPECT_EQ(presenter->Close(), CloseResult::Cancel);

    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"De configuratie is niet bewaard.\n" +
                                       model::ScorelonGoneText("Demo scorelonje")});
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(site.FindRecord("scorelon", 1).value()["RowHeight"], 20);
}

TEST_F(NewestConfiguratieTest, AFailedReadIsToldAndTheWindowShowsWhatTheProgramHolds) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"the website refuses", [this] { site.FailNext(500, "Database error"); }, "Database error"},
        // Another computer deleted the grade book: the website lists it no more.
        {"the grade book is gone",
         [this] {
             OtherComputerStores(Json{{"Deleted", true}});
         },
         "Dit scorelonje staat niet (meer) op de website."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherComputerStores(Json{{"Deleted", false}, {"LeerlingSort", 1}, {"RowHeight", 40}});
        configuratie->SetRowHeight(24);
        configuratie->SetObjectState(opf::posClean);
        c.arrange();
        gradesheet::ScriptedPrompts told;
        testsupport::BusyRecorder busy([this] { return Gets(); });
        app::ConfiguratiePresenter presenter(*env, told, Dialog(), busy.AsHook());
        presenter.SetConfiguratie(configuratie);

        EXPECT_FALSE(presenter.ReadNewest());

        EXPECT_EQ(busy.Messages(), std::vector<std::string>{"Ophalen van de configuratie"});
        ASSERT_EQ(told.History().size(), 1u);
        EXPECT_EQ(told.History()[0].kind, gradesheet::MessageKind::Warning);
        EXPECT_EQ(told.History()[0].text, std::string(kReadFailed) + "\n" + c.told);
        EXPECT_EQ(configuratie->LeerlingSort(), model::lsNaam);
        EXPECT_EQ(configuratie->RowHeight(), 24);
        EXPECT_EQ(configuratie->ObjectState(), opf::posClean);
        EXPECT_TRUE(Changes().empty());
    }
}

// The website is away, or breaks off its reply, when the teacher closes the
// window: the teacher reads in Dutch that the configuration was not saved and
// why, the window stays open, and closing again once the website answers
// saves it. The log names the real cause with the transport's own words.
TEST_F(NewestConfiguratieTest, AFailedSaveSaysWhyAndClosingAgainSaves) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::function<void()> back;
        std::string why;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"the website gone", [this] { site.Stop(); }, [this] { site.Start(); },
         "Er kon geen verbinding gemaakt worden met de website.",
         "got no complete reply (no connection): Failed to connect"},
        {"the reply cut off",
         [this] {
             fakesite::Failure cut;
             cut.kind = fakesite::Failure::Kind::CutReply;
             cut.method = "PUT";
             site.Inject(cut);
         },
         [this] { site.ClearFailures(); },
         "De verbinding met de website viel weg voor haar antwoord volledig was.",
         "got no complete reply (the reply broke off): transfer closed"},
    };
    int rowHeight = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gradesheet::ScriptedPrompts told;
        app::ConfiguratiePresenter presenter(*env, told, Dialog(), {});
        presenter.SetConfiguratie(configuratie);
        EXPECT_TRUE(presenter.ReadNewest());
        configuratie->SetRowHeight(++rowHeight);
        c.fail();
        testsupport::LogCapture log;

        EXPECT_EQ(presenter.Close(), CloseResult::Stay);

        ASSERT_EQ(told.History().size(), 1u);
        EXPECT_EQ(told.History()[0].kind, gradesheet::MessageKind::Error);
        EXPECT_EQ(told.History()[0].text, "De configuratie is niet bewaard.\n" + c.why);
        EXPECT_TRUE(log.Contains(opf::lsError, c.logged)) << log.Text();
        EXPECT_FALSE(log.Contains(opf::lsError, "REST Call failed")) << log.Text();

        c.back();
        EXPECT_EQ(presenter.Close(), CloseResult::Ok);
        EXPECT_EQ(told.History().size(), 1u);
        EXPECT_EQ(ReadBack().rowHeight, rowHeight);
    }
}

TEST_F(NewestConfiguratieTest, ChangesNotYetSentAreNotReadOver) {
    // A save that failed earlier left the teacher's row height unsent.
    configuratie->SetRowHeight(33);
    ASSERT_EQ(configuratie->ObjectState(), opf::posUpdate);
    OtherComputerStores(Json{{"RowHeight", 50}});
    auto presenter = NewPresenter();
    presenter->SetConfiguratie(configuratie);

    EXPECT_FALSE(presenter->ReadNewest());

    EXPECT_EQ(Gets(), 0u);
    EXPECT_EQ(configuratie->RowHeight(), 33);
    EXPECT_EQ(presenter->Close(), CloseResult::Ok);
    EXPECT_EQ(ReadBack().rowHeight, 33);
    EXPECT_TRUE(prompts.History().empty());
}

}  // namespace
