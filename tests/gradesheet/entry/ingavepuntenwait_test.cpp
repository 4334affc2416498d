// OK in the mark-entry dialog while the website does not answer, or answers
// with an error and no words of its own, through the real transport: the
// teacher is told after one wait, in Dutch, with the time waited or the
// error; where the website may hold a mark it was sent, the box says so and
// OK saves it once the website answers, without making it twice. No English,
// HTML or address reaches the box; the log keeps the cause.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/entry/ingavepuntenpresenter.h"
#include "marksite_fixture.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "opf/log.h"
#include "support/logcapture.h"

namespace {

using gradesheet::IngavePuntenPresenter;
using gradesheet::MediatorIngavePuntenPresenter;
using server::Json;

constexpr int kTimeOut = 2;

class IngavePuntenWaitTest : public entrytest::IngavePuntenSaveTest {
protected:
    void SetUp() override {
        IngavePuntenSaveTest::SetUp();
        // Evers has no mark either: a second new mark.
        model::TLeerling* leerling = Scorelon().Leerlingen().FindOrAddByID(
            site->AddRecord("scorelonpersoon", Json{{"Naam", "Evers"}}));
        leerling->SetNaam("Evers");
        model::TLid* lid = Scorelon().Leden().AddNew(false);
        lid->SetGroep(groep);
        lid->SetLeerling(leerling);
        leerlingen.push_back(leerling);
        MarkAllClean();
    }

    /// The records the website holds for the pupil's mark in T1.
    std::vector<Json> MarksOf(const model::TLeerling& leerling) const {
        std::vector<Json> found;
        for (const Json& record : site->Records("ScorelonPunt"))
            if (record.value("ToetsID", std::int64_t{0}) == toets->GetID() &&
                record.value("PersoonID", std::int64_t{0}) == leerling.GetID())
                found.push_back(record);
        return found;
    }

    /// Whether a request went to the website after the last write.
    bool ReadAfterTheLastWrite() const {
        const std::vector<std::string> calls = RESTCalls();
        bool written = false;
        bool read = false;
        for (const std::string& call : calls) {
            if (call.rfind("GET ", 0) != 0) {
                written = true;
                read = false;
            } else if (written) {
                read = true;
            }
        }
        return read;
    }
};

fakesite::Failure OnMarks(fakesite::Failure failure, const char* method) {
    failure.method = method;
    failure.pathContains = "/REST/ScorelonPunt/";
    return failure;
}

fakesite::Failure Kind(fakesite::Failure::Kind kind) {
    fakesite::Failure failure;
    failure.kind = kind;
    return failure;
}

TEST_F(IngavePuntenWaitTest, TheTeacherIsToldAfterOneWaitWhatHappenedAndOkSavesOnce) {
    SetRequestTimeout(kTimeOut);
    const std::string notSaved =
        "Niet alle punten konden bewaard worden op de website. De punten blijven ingevuld: "
        "probeer opnieuw met OK.\n";
    const std::string maybeSaved =
        "Het is niet zeker of de punten bewaard zijn op de website: de website kan ze bewaard "
        "hebben zonder dat te melden. De punten blijven ingevuld: OK bewaart ze, zonder iets "
        "dubbel te maken.\n";
    const std::string noAnswer = "De website gaf binnen 2 seconden geen volledig antwoord.";
    const std::string errorReply = "De website antwoordde met een fout (code ";
    struct Case {
        const char* name;
        int row;  ///< Aerts (0) has a mark on the website (a PUT), Claes (2) and Evers (4) none
        std::function<void()> fail;
        std::string told;
        bool waits;          ///< no answer: the box comes after one wait of the time-out
        std::string logged;  ///< in the log's error lines
        std::size_t stored;  ///< records of the pupil's mark on the website after the failure
    };
    fakesite::Failure html = Kind(fakesite::Failure::Kind::RawBody);
    html.status = 500;
    html.body = "<html><body>Onderhoud</body></html>";
    html.contentType = "text/html";
    const std::vector<Case> cases = {
        {"the website frozen", 0, [this] { site->Freeze(); }, notSaved + noAnswer, true,
         "geen volledig antwoord: het ophalen van", 1},
        {"a new mark stored, its reply never sent", 2,
         [this] { site->Inject(OnMarks(Kind(fakesite::Failure::Kind::StoreThenFreeze), "POST")); },
         maybeSaved + noAnswer, true, "het toevoegen aan \"ScorelonPunt\" is niet gelukt", 1},
        {"an error page without words", 0, [&] { site->Inject(OnMarks(html, "PUT")); },
         notSaved + errorReply + "500).", false, "Request failed with code 500", 1},
        {"a gateway's page", 0, [this] { site->Inject(OnMarks(fakesite::GatewayPage(), "PUT")); },
         notSaved + errorReply + "502).", false, "<title>502 Bad Gateway</title>", 1},
        {"a gateway's page for a new mark", 4,
         [this] { site->Inject(OnMarks(fakesite::GatewayPage(), "POST")); },
         maybeSaved + errorReply + "502).", false, "<title>502 Bad Gateway</title>", 0},
    };
    // The website holds the column whole: the dialog reads it afresh after
    // a failed save the website answered.
    std::vector<Json> toetsen = site->Records("scorelontoets");
    for (Json& record : toetsen) {
        if (record["ID"] != toets->GetID()) continue;
        record["ValueType"] = "vtNumerical";
        record["Maximum"] = 20;
    }
    site->SetRecords("scorelontoets", toetsen);
    int mark = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::TLeerling& leerling = *leerlingen[static_cast<std::size_t>(c.row)];
        gradesheet::ScriptedPrompts told;
        IngavePuntenPresenter presenter(*toets, told);
        ++mark;
        presenter.Grid().SetEditText(c.row, MediatorIngavePuntenPresenter::kPunt,
                                     std::to_string(mark));
        ASSERT_TRUE(presenter.EditingDone());
        c.fail();
        site->ClearRequests();
        testsupport::LogCapture log;

        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(presenter.Accept());
        const auto waited = std::chrono::steady_clock::now() - start;

        EXPECT_EQ(told.Messages(), std::vector<std::string>{c.told});
        for (const char* foreign : {"Request", "failed", "<", "http", "REST", "Bad Gateway"})
            EXPECT_EQ(told.Messages()[0].find(foreign), std::string::npos) << foreign;
        EXPECT_TRUE(log.Contains(opf::lsError, c.logged)) << log.Text();
        EXPECT_FALSE(ReadAfterTheLastWrite() && c.waits) << "a read that waits again";
        if (c.waits) {
            // The time told is the time waited, once.
            EXPECT_GE(waited, std::chrono::milliseconds(kTimeOut * 1000 - 100));
            EXPECT_LT(waited, std::chrono::seconds(2 * kTimeOut)) << "one wait, not two";
            for (const std::string& call : RESTCalls())
                EXPECT_EQ(call.find("scorelontoets"), std::string::npos) << call;
        }
        EXPECT_EQ(presenter.Rows().Items(c.row)->PuntAsFloat(), opf::Fixed(mark));
        EXPECT_EQ(MarksOf(leerling).size(), c.stored);

        site->ClearFailures();
        EXPECT_TRUE(presenter.Accept());
        EXPECT_EQ(told.Messages().size(), 1u);
        const std::vector<Json> marks = MarksOf(leerling);
        ASSERT_EQ(marks.size(), 1u) << "saved once";
        EXPECT_EQ(marks[0]["Numeriek"], mark);
    }
}

}  // namespace
