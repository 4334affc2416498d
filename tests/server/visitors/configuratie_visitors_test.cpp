// The grade book's configuration on "scorelon": its read members, what a
// save sends, and that a configuration never makes a record of its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/configuratie.h"
#include "opf/exceptions.h"
#include "server/visitors/configuratie_visitors.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

class ConfiguratieTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        server::RegisterConfiguratieVisitors();
        // The load and save groups are registered by name after the visitors themselves.
        RegisterGroups({"LoadConfiguratie", "SaveConfiguratie"});
    }

    model::TConfiguratie& Config() { return *Scorelon().Configuratie(); }

    // Keeps only the bodies of calls to a REST path that carry one. A GET carries none, so it is
    // left out.
    std::vector<std::string> Bodies() const {
        std::vector<std::string> bodies;
        for (const auto& request : site->Requests())
            if (request.path.find("/REST/") != std::string::npos && !request.body.empty())
                bodies.push_back(request.body);
        return bodies;
    }

    // Counts the website's grade-book records, so a test can show that a save made none.
    std::size_t GradeBookCount() const { return site->Records("scorelon").size(); }
};

TEST_F(ConfiguratieTest, ReadConvertsMembersWithTheirDefaults) {
    struct Case {
        Json json;
        model::TLeerlingSort sort;
        std::int32_t rowHeight;
    };
    // A number is read, but a digit string is not and falls back to the default. RowHeight is
    // taken before Rowheight when it is a number. As a string it is passed over and Rowheight is
    // used. Other spellings are not read.
    const Case cases[] = {
        {Json::object(), model::lsNaam, 20},
        {Json{{"LeerlingSort", 1}, {"Rowheight", 25}}, model::lsNummer, 25},
        {Json{{"LeerlingSort", "1"}, {"Rowheight", "30"}}, model::lsNaam, 20},
        // The website serves the row height as "RowHeight"; a reply that
        // carries only the form it takes on a write is read too.
        {Json{{"RowHeight", 33}}, model::lsNaam, 33},
        {Json{{"RowHeight", 33}, {"Rowheight", 25}}, model::lsNaam, 33},
        {Json{{"RowHeight", "33"}, {"Rowheight", 25}}, model::lsNaam, 25},
        {Json{{"rowheight", 33}}, model::lsNaam, 20},
    };
    for (const Case& c : cases) {
        model::TConfiguratie& config = Config();
        // Each case starts from lsNummer and 99, values no case expects. A member that is not
        // taken therefore shows its default (lsNaam, 20) and not what was there before.
        config.SetLeerlingSort(model::lsNummer);
        config.SetRowHeight(99);
        server::TVisConfiguratie_Read visitor;
        visitor.SetVisitedObject(&config);
        visitor.JSONToObject(c.json);
        EXPECT_EQ(config.LeerlingSort(), c.sort) << c.json.dump();
        EXPECT_EQ(config.RowHeight(), c.rowHeight) << c.json.dump();
        EXPECT_EQ(config.OID(), Scorelon().OID());
        EXPECT_EQ(config.ObjectState(), opf::posClean);
    }
}

TEST_F(ConfiguratieTest, ReadThisAsksForTheGradeBooksRecord) {
    // A second grade-book record with sort 0 sits beside the book's own record, which is set to
    // sort 1. Reading lsNummer back shows that the GET picked the book's record by its ID.
    site->AddRecord("scorelon", Json{{"Naam", "Ander"}, {"LeerlingSort", 0}});
    site->SetRecords("scorelon", [&] {
        std::vector<Json> records = site->Records("scorelon");
        for (Json& record : records)
            if (record["ID"] == scorelonId) record["LeerlingSort"] = 1;
        return records;
    }());
    Config().SetObjectState(opf::posPK);
    site->ClearRequests();
    Config().ReadThis();
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{
                               "GET scorelon?ID=" + std::to_string(scorelonId) + "&Limit=0"});
    EXPECT_EQ(Config().LeerlingSort(), model::lsNummer);
    EXPECT_EQ(Config().OID(), std::to_string(scorelonId));
    EXPECT_EQ(Config().ObjectState(), opf::posClean);
}

TEST_F(ConfiguratieTest, ChangedAndNewConfigurationsArePutOnTheGradeBookWithNameRowHeightAndSort) {
    for (const auto state : {opf::posUpdate, opf::posCreate}) {
        const bool create = state == opf::posCreate;
        // A new configuration gets the OID -8, yet both calls go to the book's ID. What is sent is
        // keyed by the grade book, not by the configuration's own OID.
        Config().SetOID(create ? "-8" : std::to_string(scorelonId));
        Config().SetLeerlingSort(create ? model::lsNaam : model::lsNummer);
        Config().SetRowHeight(create ? 24 : 31);
        Config().SetObjectState(state);
        const std::size_t before = GradeBookCount();
        site->ClearRequests();
        Config().Save();
        // lsNaam is sent as 0 and lsNummer as 1.
        const std::string sort = create ? "0" : "1";
        const std::string height = create ? "24" : "31";
        // The grade book's record is read first: the change goes over the
        // website's newest copy (and into a book that is still there).
        EXPECT_EQ(RESTCalls(), (std::vector<std::string>{
                                   "GET scorelon/" + std::to_string(scorelonId) + "?Limit=0",
                                   "PUT scorelon/" + std::to_string(scorelonId)}))
            << opf::ObjectStateName(state);
        // "Rowheight" with the small "h" the website takes on a write.
        EXPECT_EQ(Bodies(), std::vector<std::string>{"{\"Naam\":\"Wiskunde 3A\",\"Rowheight\":" +
                                                     height + ",\"LeerlingSort\":" + sort + "}"});
        EXPECT_EQ(GradeBookCount(), before) << "no second grade book";
        EXPECT_EQ(Config().ObjectState(), opf::posClean);
        const auto stored = site->FindRecord("scorelon", scorelonId);
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["LeerlingSort"], std::stoi(sort));
        // The website stores the Rowheight that was written under RowHeight, the name a read gets
        // it back by.
        EXPECT_EQ((*stored)["RowHeight"], std::stoi(height));
        EXPECT_FALSE(stored->contains("Rowheight")) << "one row height in the record";
    }
}

TEST_F(ConfiguratieTest, ASavedRowHeightComesBackOnTheNextRead) {
    Config().SetOID(std::to_string(scorelonId));
    Config().SetRowHeight(37);
    Config().SetLeerlingSort(model::lsNummer);
    Config().SetObjectState(opf::posUpdate);
    Config().Save();

    // The next start reads the record into a configuration of its own.
    model::TConfiguratie fresh;
    // A configuration made here, with no OID set, is given posPK so that ReadThis fetches the
    // record the save above wrote.
    fresh.SetObjectState(opf::posPK);
    fresh.ReadThis();
    EXPECT_EQ(fresh.RowHeight(), 37);
    EXPECT_EQ(fresh.LeerlingSort(), model::lsNummer);
    EXPECT_EQ(fresh.ObjectState(), opf::posClean);
}

TEST_F(ConfiguratieTest, DeletedConfigurationSendsNothing) {
    Config().SetOID(std::to_string(scorelonId));
    Config().SetObjectState(opf::posDelete);
    site->ClearRequests();
    Config().Save();
    // A delete sends no call, and the grade book's record stays on the website.
    EXPECT_TRUE(RESTCalls().empty());
    EXPECT_EQ(Config().ObjectState(), opf::posDeleted);
    EXPECT_TRUE(site->FindRecord("scorelon", scorelonId));
}

TEST_F(ConfiguratieTest, GradeBookWithoutNumericIDFailsBeforeAnyCall) {
    // An empty book OID cannot be turned into a number. Save throws before any call, and the state
    // stays posUpdate.
    Scorelon().SetOID("");
    Config().SetObjectState(opf::posUpdate);
    site->ClearRequests();
    EXPECT_THROW(Config().Save(), opf::EConvertError);
    EXPECT_TRUE(RESTCalls().empty());
    EXPECT_EQ(Config().ObjectState(), opf::posUpdate);
}

}  // namespace
