// The grade book on "scorelon": what its saves send, and that its read
// leaves it clean and brings nothing into the model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/configuratie.h"
#include "server/visitors/kleur_visitors.h"
#include "server/visitors/scorelon_visitors.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

class ScorelonVisitorsTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        server::RegisterScorelonVisitors();
        server::RegisterKleurVisitors();
        RegisterGroups({"LoadScorelon", "SaveScorelon"});
    }
};

TEST_F(ScorelonVisitorsTest, SavesSendAnEmptyObjectByTheGradeBooksState) {
    const std::string id = std::to_string(scorelonId);
    Scorelon().SetObjectState(opf::posUpdate);
    site->ClearRequests();
    Scorelon().Save();
    // The book is read first: nothing is saved into a book deleted elsewhere.
    EXPECT_EQ(RESTCalls(),
              (std::vector<std::string>{"GET scorelon/" + id + "?Limit=0", "PUT scorelon/" + id}));
    ASSERT_FALSE(site->Requests().empty());
    EXPECT_EQ(site->Requests().back().body, "{}");
    EXPECT_EQ(Scorelon().ObjectState(), opf::posClean);

    // A grade book with a website ID is on the website: never POSTed again.
    const std::size_t before = site->Records("scorelon").size();
    Scorelon().SetObjectState(opf::posCreate);
    site->ClearRequests();
    Scorelon().Save();
    EXPECT_EQ(RESTCalls(),
              (std::vector<std::string>{"GET scorelon/" + id + "?Limit=0", "PUT scorelon/" + id}));
    EXPECT_EQ(site->Records("scorelon").size(), before);
    EXPECT_EQ(Scorelon().OID(), id);
    EXPECT_EQ(Scorelon().ObjectState(), opf::posClean);

    Scorelon().SetOID("");
    Scorelon().SetObjectState(opf::posCreate);
    site->ClearRequests();
    Scorelon().Save();
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{"POST scorelon"});
    EXPECT_EQ(site->Requests().back().body, "{}");
    EXPECT_EQ(site->Records("scorelon").size(), before + 1);
    const std::string created = Scorelon().OID();
    EXPECT_NE(created, id);
    EXPECT_TRUE(site->FindRecord("scorelon", std::stoll(created)));
    EXPECT_EQ(Scorelon().ObjectState(), opf::posClean);

    Scorelon().SetObjectState(opf::posDelete);
    site->ClearRequests();
    Scorelon().Save();
    EXPECT_EQ(RESTCalls(), (std::vector<std::string>{"GET scorelon/" + created + "?Limit=0",
                                                     "DELETE scorelon/" + created}));
    EXPECT_FALSE(site->FindRecord("scorelon", std::stoll(created)));
    EXPECT_EQ(Scorelon().ObjectState(), opf::posDeleted);
}

TEST_F(ScorelonVisitorsTest, CleanGradeBookSendsNothing) {
    Scorelon().SetObjectState(opf::posClean);
    site->ClearRequests();
    Scorelon().Save();
    EXPECT_TRUE(RESTCalls().empty());
}

// Read, the grade book is clean: a property set afterwards makes it changed
// (a PUT), never new (a second grade book on the website).
TEST_F(ScorelonVisitorsTest, ReadLeavesTheGradeBookCleanAndMapsNothingIntoCodeTables) {
    const std::string id = std::to_string(scorelonId);
    Scorelon().SetObjectState(opf::posPK);
    site->ClearRequests();
    Scorelon().ReadThis();
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{"GET scorelon?ID=" + id + "&Limit=0"});
    EXPECT_EQ(Scorelon().ObjectState(), opf::posClean);
    Scorelon().SetVersie(2);
    EXPECT_EQ(Scorelon().ObjectState(), opf::posUpdate);

    // A grade book the website does not hold (any more) cannot be opened.
    Scorelon().SetOID(std::to_string(scorelonId + 1000));
    Scorelon().SetObjectState(opf::posEmpty);
    try {
        Scorelon().ReadThis();
        ADD_FAILURE() << "read as a success";
    } catch (const model::EScorelon& error) {
        EXPECT_EQ(std::string(error.what()), "Het scorelonje met ID " +
                                                 std::to_string(scorelonId + 1000) +
                                                 " bestaat niet op de website.");
    }
    EXPECT_EQ(Scorelon().ObjectState(), opf::posEmpty);
    Scorelon().SetOID(id);
    Scorelon().SetObjectState(opf::posClean);

    site->AddRecord("ScorelonParameter",
                    Json{{"Code", "X"}, {"ParameterType", "KLEUR"}, {"ScorelonID", scorelonId}});
    model::TKleurList& colors = Scorelon().Configuratie()->Colors();
    colors.SetObjectState(opf::posPK);
    site->ClearRequests();
    Scorelon().ReadThis();
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{"GET ScorelonParameter?Scorelon=" +
                                                    std::to_string(scorelonId) + "&Limit=0"});
    EXPECT_EQ(colors.Count(), 0) << "the reply is not mapped";
    EXPECT_EQ(colors.ObjectState(), opf::posClean);
}

}  // namespace
