// A new grade book as the main window makes it: created on the website,
// opened, given its default code tables, saved at the end. The website gets
// the grade book once, and everything lands under that one ID.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/scorelonstore.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

class NewGradeBookTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
    }

    int PostsOf(const std::string& resource) const {
        int posts = 0;
        for (const std::string& call : RESTCalls())
            if (call == "POST " + resource) ++posts;
        return posts;
    }
};

TEST_F(NewGradeBookTest, CreatingAGradeBookWithItsDefaultsPostsItOnce) {
    const std::size_t before = site->Records("scorelon").size();
    model::TScorelon fresh;
    fresh.SetName("Biologie 4C");
    Connect();
    site->ClearRequests();
    const std::int64_t id = comm->PostScorelon(fresh);

    model::CreateScorelonObject("scorelon", "", "", "", id);
    model::TScorelon& book = Scorelon();
    EXPECT_EQ(book.ObjectState(), opf::posClean) << "read back from the website";
    // The default configuration, as a new grade book gets it.
    book.SetVersie(2);
    model::TConfiguratie& config = *book.Configuratie();
    model::FillDefaultConfiguratie(config, true);
    config.SetObjectState(opf::posUpdate);
    model::ExecuteVisitorGroup("SaveAllConfiguratie", config);
    model::SaveAllScorelonData();

    EXPECT_EQ(PostsOf("scorelon"), 1);
    EXPECT_EQ(site->Records("scorelon").size(), before + 1);
    EXPECT_EQ(book.OID(), std::to_string(id));
    const std::vector<Json> parameters = site->Records("ScorelonParameter");
    EXPECT_EQ(parameters.size(), 18u) << "8 colours, 5 assessment types, 5 absence codes";
    for (const Json& parameter : parameters) EXPECT_EQ(parameter["ScorelonID"], Json(id));

    // Saved means clean: a further save sends nothing new.
    site->ClearRequests();
    model::SaveAllScorelonData();
    EXPECT_EQ(PostsOf("scorelon"), 0);
    EXPECT_EQ(PostsOf("ScorelonParameter"), 0);
}

}  // namespace
