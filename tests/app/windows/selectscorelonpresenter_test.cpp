/*
 * Tests SelectScorelonPresenter without a window: the start it picks from how many of the reader's
 * books lie in the current school year, the filter over all school years, the validation of a new
 * name or a selection, the delete with its question and failure paths, and the source
 * ScorelonSourceFor builds for local and remote mode. The first fixture feeds books through a
 * reader lambda and records delete calls, with a scripted result. The second runs the program's
 * own remote delete against a fake website, with a recording busy hook. Each test calls Show()
 * before selecting or deleting, since Show reads the list.
 */
#include "app/windows/selectscorelonpresenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "model/settings/config.h"
#include "opf/datetime.h"
#include "server/website/commwebsite.h"
#include "support/busyrecorder.h"
#include "support/stateguard.h"
#include "support/website_fixture.h"

namespace {

using app::SelectScorelonPresenter;
using gradesheet::Button;
using gradesheet::ScriptedPrompts;

// The id is text because the reader stores it as an OID; the choice gives it back as a number (for
// example "11" becomes 11).
struct Book {
    const char* id;
    const char* name;
    int year;
};

/// The clock stands in school year 2025; the website offers the books given.
class SelectScorelonPresenterTest : public testsupport::IsolatedTest {
protected:
    // The delete records each id it is asked for and answers with websiteAnswers. Without
    // withDelete it stays empty, which the presenter treats as local mode with no delete.
    std::unique_ptr<SelectScorelonPresenter> Make(std::vector<Book> books, bool withDelete = true) {
        SelectScorelonPresenter::DeleteFn remove;
        if (withDelete) {
            // websiteAnswers is read when the delete runs, not when Make builds it.
            remove = [this](std::int64_t id, const gradesheet::BusyHook&) {
                deleteCalls.push_back(id);
                return websiteAnswers;
            };
        }
        return std::make_unique<SelectScorelonPresenter>(
            env, prompts,
            [books](server::TAvailableScorelonList& list) {
                for (const Book& book : books) {
                    auto item = std::make_unique<server::TAvailableScorelon>();
                    item->SetOID(book.id);
                    item->SetDescription(book.name);
                    item->SetSchooljaar(book.year);
                    list.Add(std::move(item));
                }
            },
            remove);
    }

    // The descriptions of the books currently shown, in their shown order.
    static std::vector<std::string> Names(const SelectScorelonPresenter& presenter) {
        std::vector<std::string> names;
        for (const auto* item : presenter.Shown()) names.push_back(item->Description());
        return names;
    }

    // 6 October 2025 lies after the September start, so the presenter's current school year is
    // 2025.
    opf::FixedClock clock{opf::DateTime::Encode(2025, 10, 6, 9)};
    opf::ScopedClock useClock{clock};
    model::TEnvironment env;
    ScriptedPrompts prompts;
    std::vector<std::int64_t> deleteCalls;
    bool websiteAnswers = true;
};

// Two books of 2025 (ids 11 and 13) and one of 2024, so the default view is Wiskunde then
// Biologie, and index 1 is Biologie.
const std::vector<Book> kBooks = {
    {"11", "Wiskunde", 2025}, {"12", "Frans", 2024}, {"13", "Biologie", 2025}};

// No books, or only earlier ones, start on a new name. Exactly one book this year closes with OK
// on it. Two this year open the choice with the first selected. Wiskunde with id 11 is the
// selected book in every case that has one.
TEST_F(SelectScorelonPresenterTest, StartDependsOnHowManyBooksThisYearHas) {
    struct Case {
        std::vector<Book> books;
        SelectScorelonPresenter::Start start;
        bool isNew;
        const char* selected;
    };
    const Case cases[] = {
        {{}, SelectScorelonPresenter::Start::NameNew, true, nullptr},
        {{{"12", "Frans", 2024}}, SelectScorelonPresenter::Start::NameNew, true, nullptr},
        {{{"11", "Wiskunde", 2025}, {"12", "Frans", 2024}},
         SelectScorelonPresenter::Start::CloseWithOk,
         false,
         "Wiskunde"},
        {kBooks, SelectScorelonPresenter::Start::Choose, false, "Wiskunde"},
    };
    for (const Case& c : cases) {
        auto presenter = Make(c.books);
        // The number of books labels a failing case.
        EXPECT_EQ(presenter->Show(), c.start) << c.books.size();
        EXPECT_EQ(presenter->IsNew(), c.isNew);
        if (c.selected) {
            ASSERT_NE(presenter->SelectedScorelon(), nullptr);
            EXPECT_EQ(presenter->SelectedScorelon()->Description(), c.selected);
            const app::ScorelonChoice choice = presenter->Choice();
            EXPECT_FALSE(choice.isNew);
            EXPECT_EQ(choice.name, c.selected);
            EXPECT_EQ(choice.id, 11);
            EXPECT_EQ(choice.schooljaar, 2025);
        }
    }
}

// With no book this year the list is empty and "existing" is disabled until all years are shown.
// Turning the filter off again empties the list, so the presenter falls back to a new book and
// drops the selection.
TEST_F(SelectScorelonPresenterTest, AllSchoolYearsShowsTheEarlierBooksToo) {
    auto presenter = Make({{"12", "Frans", 2024}, {"14", "Latijn", 2023}});
    presenter->Show();
    EXPECT_TRUE(Names(*presenter).empty());
    EXPECT_FALSE(presenter->ExistingEnabled());
    presenter->SetToonAlle(true);
    EXPECT_EQ(Names(*presenter), (std::vector<std::string>{"Frans", "Latijn"}));
    EXPECT_TRUE(presenter->ExistingEnabled());
    presenter->SetNew(false);
    EXPECT_EQ(presenter->Selected(), 0);
    presenter->SetToonAlle(false);
    EXPECT_TRUE(presenter->IsNew());
    EXPECT_EQ(presenter->SelectedScorelon(), nullptr);
}

// "lokaal" clashes, ignoring case, with this year's local databank, and "WISKUNDE" and "frans"
// clash with website books, the latter from 2024. "Vorig jaar", a local databank of 2024, is
// accepted. Blank names are refused, and the surrounding spaces of "  Chemie  " do not stop it.
TEST_F(SelectScorelonPresenterTest, ANewNameIsCheckedAgainstEveryKnownBook) {
    env.Databanken().AddDatabank("Lokaal", 2025);
    env.Databanken().AddDatabank("Vorig jaar", 2024);
    struct Case {
        const char* name;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {"   ", "Gelieve een naam in te geven voor het nieuwe scorelonje"},
        {"lokaal", "De gekozen naam bestaat reeds. Gelieve een andere naam te kiezen."},
        {"WISKUNDE", "De gekozen naam bestaat reeds. Gelieve een andere naam te kiezen."},
        {"frans", "De gekozen naam bestaat reeds. Gelieve een andere naam te kiezen."},
        {"Vorig jaar", nullptr},
        {"  Chemie  ", nullptr},
    };
    for (const Case& c : cases) {
        auto presenter = Make(kBooks);
        presenter->Show();
        presenter->SetNew(true);
        presenter->SetName(c.name);
        // The presenter reports to the fixture's prompts, so swapping in an empty one leaves only
        // this case's message to check.
        ScriptedPrompts fresh;
        std::swap(prompts, fresh);
        EXPECT_EQ(presenter->Validate(), c.message == nullptr) << c.name;
        if (c.message) {
            EXPECT_EQ(prompts.Messages(), std::vector<std::string>{c.message}) << c.name;
        } else {
            // An accepted new name is a new book in the current school year, 2025.
            EXPECT_TRUE(presenter->Choice().isNew);
            EXPECT_EQ(presenter->Choice().schooljaar, 2025);
        }
    }
    // The chosen name is trimmed: "  Chemie  " becomes "Chemie".
    auto presenter = Make(kBooks);
    presenter->Show();
    presenter->SetNew(true);
    presenter->SetName("  Chemie  ");
    EXPECT_EQ(presenter->Choice().name, "Chemie");
}

// No selection (-1) is refused with a message. Index 1 of the filtered view is Biologie, whose OID
// "13" becomes id 13.
TEST_F(SelectScorelonPresenterTest, ExistingNeedsASelection) {
    auto presenter = Make(kBooks);
    presenter->Show();
    presenter->SetSelected(-1);
    EXPECT_FALSE(presenter->Validate());
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Gelieve een scorelon selecteren"});
    presenter->SetSelected(1);
    EXPECT_TRUE(presenter->Validate());
    EXPECT_EQ(presenter->Choice().name, "Biologie");
    EXPECT_EQ(presenter->Choice().id, 13);
}

// After a Yes, the delete gets id 13 and the question names the book. The book leaves both the
// shown list and All(), so three books become two, Frans of 2024 included. Its name is remembered,
// so a new book may not take it.
TEST_F(SelectScorelonPresenterTest, DeleteAsksRemovesAndRemembersTheName) {
    auto presenter = Make(kBooks);
    presenter->Show();
    presenter->SetSelected(1);
    prompts.AnswerAsk(Button::Yes);
    presenter->Delete();

    EXPECT_EQ(deleteCalls, std::vector<std::int64_t>{13});
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text,
              "Alle gegevens van scorelon \"Biologie\" zullen verwijderd worden! Bent u zeker "
              "dat u deze scorelon wilt verwijderen ?");
    EXPECT_EQ(Names(*presenter), std::vector<std::string>{"Wiskunde"});
    EXPECT_EQ(presenter->All().Count(), 2);
    EXPECT_EQ(presenter->DeletedNames(), std::vector<std::string>{"Biologie"});

    presenter->SetNew(true);
    presenter->SetName("Biologie");
    EXPECT_FALSE(presenter->Validate());
    EXPECT_EQ(prompts.Messages().back(),
              "De gekozen naam is reeds een verwijderde scorelon. Gelieve een andere naam te "
              "kiezen.");
}

// Answering No deletes nothing. Without a selection, a notice captioned "Opmerking" is shown
// instead of the question. The history then holds the question and the notice, and the delete is
// never called.
TEST_F(SelectScorelonPresenterTest, DeleteDeclinedOrWithoutSelectionTouchesNothing) {
    auto presenter = Make(kBooks);
    presenter->Show();
    prompts.AnswerAsk(Button::No);
    presenter->Delete();
    presenter->SetSelected(-1);
    // The notice goes through Choose, so an answer must be scripted for it.
    prompts.AnswerChoose(0);
    presenter->Delete();
    EXPECT_TRUE(deleteCalls.empty());
    EXPECT_EQ(presenter->Shown().size(), 2u);
    ASSERT_EQ(prompts.History().size(), 2u);
    EXPECT_EQ(prompts.History()[1].caption, "Opmerking");
    EXPECT_EQ(prompts.History()[1].text, "Kies eerst een scorelon om te verwijderen");
}

// When the delete returns false, the connection message is shown and the selected first book,
// Wiskunde, is still taken out of the shown list, leaving Biologie, but its name is not recorded
// as deleted.
TEST_F(SelectScorelonPresenterTest, DeleteWithoutConnectionSaysSoAndHidesTheBook) {
    websiteAnswers = false;
    auto presenter = Make(kBooks);
    presenter->Show();
    prompts.AnswerAsk(Button::Yes);
    presenter->Delete();
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{
                  "Er is geen connectie met de server gevonden. Probeer het later opnieuw."});
    EXPECT_EQ(Names(*presenter), std::vector<std::string>{"Biologie"});
    EXPECT_TRUE(presenter->DeletedNames().empty());
}

// The reader checks that it gets a list that was never read (posEmpty, no items) and then marks it
// clean. A second Show that reused the list would fail that check.
TEST_F(SelectScorelonPresenterTest, EveryShowReadsIntoAFreshList) {
    // The website's list reads only into a list that was never read.
    int reads = 0;
    SelectScorelonPresenter presenter(
        env, prompts,
        [&reads](server::TAvailableScorelonList& list) {
            EXPECT_EQ(list.ObjectState(), opf::posEmpty);
            EXPECT_EQ(list.Count(), 0);
            list.SetObjectState(opf::posClean);
            ++reads;
        },
        nullptr);
    presenter.Show();
    presenter.Show();
    EXPECT_EQ(reads, 2);
}

// Without a delete function, Delete does nothing: no question, no prompt, both books still shown.
TEST_F(SelectScorelonPresenterTest, LocalModeOffersNoDelete) {
    auto presenter = Make(kBooks, false);
    presenter->Show();
    EXPECT_FALSE(presenter->DeleteEnabled());
    presenter->Delete();
    EXPECT_EQ(presenter->Shown().size(), 2u);
    EXPECT_TRUE(prompts.History().empty());
}

// The source the window gets: in local mode no delete at all; in remote mode
// a delete that fails without a login, before anything reaches a website.
TEST_F(SelectScorelonPresenterTest, TheSourceDeletesOnlyAfterALogin) {
    int dialogs = 0, connections = 0;
    const gradesheet::LoginDialogFn refuse = [&](model::TEnvironment&, const std::string&) {
        ++dialogs;
        return false;
    };
    const gradesheet::CommFactory factory = [&] {
        ++connections;
        return std::make_unique<server::TWebSiteComm>();
    };
    env.SetPersistence(model::pmLocal);
    // In local mode the source has no delete function.
    EXPECT_FALSE(app::ScorelonSourceFor(env, prompts, refuse, factory).remove);

    env.SetPersistence(model::pmRemote);
    const app::ScorelonSource remote = app::ScorelonSourceFor(env, prompts, refuse, factory);
    ASSERT_TRUE(remote.remove);
    // A refusing login makes the remote delete fail. Each counter at exactly 1 also shows that
    // local mode opened neither a dialog nor a connection.
    EXPECT_FALSE(remote.remove(12, {}));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(connections, 1);
}

// The local list gives each databank its position as OID. A blank name is shown as "*" followed by
// its school year.
TEST_F(SelectScorelonPresenterTest, LocalListHoldsTheDefinitionsByPosition) {
    env.Databanken().AddDatabank("Wiskunde", 2025);
    env.Databanken().AddDatabank("  ", 2023);
    server::TAvailableScorelonList list;
    app::BuildAvailableScorelonList(env, list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItems(0)->OID(), "0");
    EXPECT_EQ(list.GetItems(0)->Description(), "Wiskunde");
    EXPECT_EQ(list.GetItems(1)->OID(), "1");
    EXPECT_EQ(list.GetItems(1)->Description(), "*2023");
    EXPECT_EQ(list.GetItems(1)->Schooljaar(), 2023);
}

}  // namespace

namespace {

/// The selection window in remote mode over the fake school website: the
/// grade book "Biologie" is on the website, the delete goes through the
/// program's own source (login, then the call) and the busy window is a
/// recording hook.
class SelectScorelonDeleteTest : public testsupport::WebsiteTest {
protected:
    // Remote mode, with one undeleted "Biologie" record on the fake website in the current school
    // year; its id is kept for the reader and the checks.
    void SetUp() override {
        WebsiteTest::SetUp();
        env.SetPersistence(model::pmRemote);
        id = site->AddRecord("scorelon",
                             {{"Naam", "Biologie"}, {"Schooljaar", Year()}, {"Deleted", false}});
    }

    // The record, the reader and the presenter all use this one school year, so "Biologie" counts
    // as this year's book.
    static int Year() { return model::TEnvironment::CurrentSchooljaar(); }

    /// The presenter over the website's grade book, shown, "Biologie" selected.
    std::unique_ptr<SelectScorelonPresenter> Show() {
        // Each connection made by the source trusts the fixture's CA file, so its requests reach
        // the fake website.
        const gradesheet::CommFactory factory = [this] {
            auto made = std::make_unique<server::TWebSiteComm>();
            server::HttpTransportOptions options = made->WebClient().Transport().Options();
            options.caFile = certs.caFile;
            made->WebClient().Transport().SetOptions(options);
            return made;
        };
        // The settings already hold a login, so any login dialog fails the test.
        const gradesheet::LoginDialogFn noDialog = [](model::TEnvironment&, const std::string&) {
            ADD_FAILURE() << "the settings hold a login: no dialog";
            return false;
        };
        app::ScorelonSource source = app::ScorelonSourceFor(env, prompts, noDialog, factory);
        // The id is copied so that the reader lambda holds a value and no pointer to the fixture.
        const std::int64_t bookId = id;
        auto presenter = std::make_unique<SelectScorelonPresenter>(
            env, prompts,
            [bookId](server::TAvailableScorelonList& list) {
                auto item = std::make_unique<server::TAvailableScorelon>();
                item->SetOID(std::to_string(bookId));
                item->SetDescription("Biologie");
                item->SetSchooljaar(Year());
                list.Add(std::move(item));
            },
            std::move(source.remove), busy.AsHook());
        presenter->Show();
        presenter->SetSelected(0);
        return presenter;
    }

    // Counts the PUT requests the website has seen. The busy recorder uses it to measure the work
    // done under each busy run.
    std::size_t Puts() const {
        std::size_t count = 0;
        for (const fakesite::RecordedRequest& request : site->Requests())
            count += request.method == "PUT";
        return count;
    }

    // value() throws if the record is gone; a record without "Deleted" counts as not deleted.
    bool DeletedOnWebsite() const {
        return site->FindRecord("scorelon", id).value().value("Deleted", false);
    }

    ScriptedPrompts prompts;
    /// The busy window, counting the PUT requests sent under it.
    testsupport::BusyRecorder busy{[this] { return Puts(); }};
    std::int64_t id = 0;
};

// The list, the login before the delete and the delete each wait for the
// website under the busy window.
TEST_F(SelectScorelonDeleteTest, TheDeleteIsSentUnderTheBusyWindow) {
    auto presenter = Show();
    prompts.AnswerAsk(Button::Yes);
    presenter->Delete();
    EXPECT_TRUE(DeletedOnWebsite());
    // Three busy runs, in order: the list, the login and the delete. Only the delete sends a PUT,
    // exactly one.
    EXPECT_EQ(busy.Messages(),
              (std::vector<std::string>{"Lijst van scorelonjes ophalen", "Aanmelden op de website",
                                        "Scorelon verwijderen"}));
    ASSERT_EQ(busy.Runs().size(), 3u);
    EXPECT_EQ(busy.Runs()[2].work, 1u);
    EXPECT_EQ(presenter->DeletedNames(), std::vector<std::string>{"Biologie"});
    EXPECT_TRUE(presenter->Shown().empty());
    EXPECT_TRUE(prompts.Messages().empty());
}

// Three failures of the delete's PUT: an error status with the website's message, a 200 reply
// whose body reports failure, and a proxy page without the website's text. The user is told one
// Dutch sentence plus the website's text, or else the status code. The log keeps the HTTP detail,
// and the book stays both on the website and in the window.
TEST_F(SelectScorelonDeleteTest, ARefusedDeleteIsToldInDutchWithTheWebsitesOwnText) {
    const std::string refused = "Deze scorelon heeft nog punten op het rapport.";
    struct Case {
        const char* name;
        fakesite::Failure failure;
        std::string told;
        std::string logged;  ///< what of the HTTP reply the log keeps
    };
    auto failure = [](fakesite::Failure::Kind kind, int status, std::string message,
                      std::string body) {
        fakesite::Failure f;
        f.kind = kind;
        f.status = status;
        f.message = std::move(message);
        f.body = std::move(body);
        // The failure is aimed at PUT, the method the delete uses.
        f.method = "PUT";
        return f;
    };
    const std::string sentence = "De scorelon \"Biologie\" werd niet verwijderd.";
    const std::vector<Case> cases = {
        {"an error status with the website's error object",
         failure(fakesite::Failure::Kind::Status, 403, refused, ""), sentence + "\n" + refused,
         "Request failed with code 403"},
        {"a reply that says it failed",
         failure(fakesite::Failure::Kind::RawBody, 200, "",
                 R"({"success": false, "message": ")" + refused + R"("})"),
         sentence + "\n" + refused, "De website meldde een fout"},
        // Without the website's own text one Dutch sentence with the code:
        // the HTTP reply is for the log.
        {"a proxy's page",
         failure(fakesite::Failure::Kind::RawBody, 502, "",
                 "<html><body>Bad gateway</body></html>"),
         sentence + "\nDe website antwoordde met een fout (code 502).",
         "Request failed with code 502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts, busy runs and log are reset so that each case is checked on its own.
        prompts = ScriptedPrompts();
        busy.Clear();
        log.Clear();
        auto presenter = Show();
        // The failure is injected only after Show, so reading the list is not affected.
        site->Inject(c.failure);
        prompts.AnswerAsk(Button::Yes);
        presenter->Delete();

        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.Messages()[0], c.told);
        EXPECT_EQ(prompts.History().back().kind, gradesheet::MessageKind::Error);
        EXPECT_TRUE(log.Contains(opf::lsError, c.logged));
        // Still on the website, so still in the window, and no deleted name.
        EXPECT_FALSE(DeletedOnWebsite());
        EXPECT_EQ(presenter->Shown().size(), 1u);
        EXPECT_TRUE(presenter->DeletedNames().empty());
        // The call ran under the busy window, as did the list and the login.
        EXPECT_EQ(busy.Messages(),
                  (std::vector<std::string>{"Lijst van scorelonjes ophalen",
                                            "Aanmelden op de website", "Scorelon verwijderen"}));
        ASSERT_EQ(busy.Runs().size(), 3u);
        EXPECT_EQ(busy.Runs()[2].work, 1u);
        // Failures and requests are cleared so that none of them carries into the next case.
        site->ClearFailures();
        site->ClearRequests();
    }
}

}  // namespace
