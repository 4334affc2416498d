// The fake website's grade-book resources: what they accept, store, answer
// and filter.

#include <gtest/gtest.h>

#include <string>

#include "fakesite/gradebook.h"
#include "opf/datetime.h"
#include "server/web/serverexceptions.h"
#include "support/website_fixture.h"

namespace {

using server::Json;

// Fixture that talks to the fake website through the client. The two grade books and the person
// are added straight to the site, while the group and the subject are posted, so they pass the
// fake's own checks on references.
class GradeBookFakeTest : public testsupport::WebsiteTest {
protected:
    void SetUp() override {
        WebsiteTest::SetUp();
        // Connect comes before the posts, which go through comm's web client.
        Connect();
        book = site->AddRecord("scorelon", Json{{"Naam", "Wiskunde"}});
        otherBook = site->AddRecord("scorelon", Json{{"Naam", "Frans"}});
        groep = Post("scorelongroep", {{"ScorelonID", book}, {"Omschrijving", "3A"}});
        vak = Post(
            "scorelonvak",
            {{"Code", "WI"}, {"Naam", "Wiskunde"}, {"GroepID", groep}, {"PubliekeNaam", "Wis"}});
        persoon =
            site->AddRecord("scorelonpersoon", Json{{"Naam", "Peeters"}, {"LeerlingID", 501}});
    }

    // Returns the ID the website answers with; a refused write throws instead.
    std::int64_t Post(const std::string& resource, const Json& body) {
        return comm->WebClient().RESTPost(resource, body)["ID"].get<std::int64_t>();
    }
    Json List(const std::string& resource, const std::string& query) {
        return comm->WebClient().RESTGetList(resource, "", query);
    }
    /// The website's error text for a write, or "" when it succeeded.
    std::string PostError(const std::string& resource, const Json& body) {
        // Only the client's error is turned into text; any other exception still fails the test.
        try {
            comm->WebClient().RESTPost(resource, body);
            return "";
        } catch (const server::EUlvoWebClient& error) {
            return error.what();
        }
    }
    // A column body the fake accepts, used whole or as the base for one bad member.
    // PublicatieDatum is sent as a day number that includes a time of day.
    Json Toets() const {
        return Json{{"ScorelonID", book},
                    {"GroepID", groep},
                    {"VakID", vak},
                    {"Code", "T1"},
                    {"BronType", "btIngave"},
                    {"Datum", "2025-03-14 00:00:00"},
                    {"Maximum", 7.5},
                    {"ValueType", 1},
                    {"PublicatieDatum", opf::DateTime::Encode(2025, 3, 14, 9, 26, 53).Days()}};
    }

    // IDs of the records SetUp makes; they stay 0 until SetUp runs.
    std::int64_t book = 0, otherBook = 0, groep = 0, vak = 0, persoon = 0;
};

TEST_F(GradeBookFakeTest, AnswersInTheFormsTheWebsiteUses) {
    const std::int64_t toets = Post("scorelontoets", Toets());
    // The fake answers in other forms than it was sent. PublicatieDatum comes back as date text
    // with the time, ValueType 1 comes back as its name, and members not sent keep their initial
    // values.
    const Json column = List("scorelontoets", "Scorelon=" + std::to_string(book)).at(0);
    EXPECT_EQ(column["ID"], toets);
    EXPECT_EQ(column["PublicatieDatum"], "2025-03-14 09:26:53")
        << "sent as a number, answered as text";
    EXPECT_EQ(column["ValueType"], "vtNumerical") << "sent as an ordinal, answered as the name";
    EXPECT_EQ(column["Maximum"], 7.5);
    EXPECT_EQ(column["Synchronisatieop"], "0000-00-00 00:00:00");
    EXPECT_EQ(column["Formule"], "") << "members not sent have their initial values";

    // Both IDs are sent as text; DatumUit is not sent and comes back as the zero date text.
    Post("ScorelonLid", {{"GroepID", std::to_string(groep)},
                         {"PersoonID", std::to_string(persoon)},
                         {"DatumIn", "2024-09-01 00:00:00"},
                         {"ScorelonID", book}});
    const Json lid = List("ScorelonLid", "Scorelon=" + std::to_string(book)).at(0);
    EXPECT_EQ(lid["GroepID"], groep) << "IDs sent as texts are answered as numbers";
    EXPECT_EQ(lid["PersoonID"], persoon);
    EXPECT_EQ(lid["DatumUit"], "0000-00-00 00:00:00");
}

TEST_F(GradeBookFakeTest, RefusesMembersOfAnotherType) {
    struct Case {
        const char* resource;
        const char* member;
        Json value;
    };
    // Each case puts one member of the wrong type or value into an otherwise valid column body, or
    // into an empty body for the other resources. The refusal must name that member and resource.
    const Case cases[] = {
        {"scorelontoets", "PublicatieDatum", "2025-03-14"},
        {"scorelontoets", "ValueType", "vtNumerical"},
        {"scorelontoets", "ValueType", 4},
        {"scorelontoets", "Maximum", "7.5"},
        {"scorelontoets", "Datum", "14/03/2025"},
        {"scorelontoets", "BronType", "btRapport"},
        {"scorelontoets", "GroepID", 1.5},
        {"ScorelonLid", "GroepID", "12a"},
        {"ScorelonPunt", "EmptyValue", 0},
        {"ScorelonParameter", "ParameterType", "kleur"},
        {"scorelonbron", "Source", 12},
    };
    for (const Case& c : cases) {
        Json body = std::string(c.resource) == "scorelontoets" ? Toets() : Json::object();
        body[c.member] = c.value;
        const std::string error = PostError(c.resource, body);
        // The error text carries the message JSON-escaped, hence the backslash before each quote
        // around the member name.
        EXPECT_NE(error.find(std::string("Member \\\"") + c.member + "\\\" of " + c.resource +
                             " must be"),
                  std::string::npos)
            << c.resource << "." << c.member << ": " << error;
    }
}

TEST_F(GradeBookFakeTest, ChecksReferencesAndAddresses) {
    // An unknown group ID, a ToetsID that is really a group's ID and a negative Source are
    // refused. A Source given as the subject's ID in text passes.
    EXPECT_NE(PostError("scorelonvak", {{"GroepID", 999999}})
                  .find("GroepID 999999 names no record of scorelongroep"),
              std::string::npos);
    EXPECT_NE(
        PostError("ScorelonPunt", {{"PersoonID", persoon}, {"ToetsID", groep}}).find("ToetsID"),
        std::string::npos)
        << "a group is no column";
    EXPECT_NE(PostError("scorelonbron", {{"Source", "-5"}, {"ScorelonID", book}}).find("Source"),
              std::string::npos);
    EXPECT_EQ(PostError("scorelonbron", {{"Source", std::to_string(vak)}, {"ScorelonID", book}}),
              "");
    // TypeBeoordelingID and VolgendeToetsID accept 0 without a matching record.
    Json toets = Toets();
    toets["TypeBeoordelingID"] = 0;
    toets["VolgendeToetsID"] = 0;
    EXPECT_EQ(PostError("scorelontoets", toets), "") << "0 is no reference for these two";

    const std::int64_t punt = Post("ScorelonPunt", {{"PersoonID", persoon},
                                                    {"ToetsID", Post("scorelontoets", Toets())},
                                                    {"Numeriek", 6.25},
                                                    {"ScorelonID", book}});
    // A PUT body's ID must equal the addressed ID; the matching PUT then stores Numeriek 7.
    EXPECT_THROW(
        comm->WebClient().RESTPutID("ScorelonPunt", punt, Json{{"ID", punt + 1}, {"Numeriek", 7}}),
        server::EUlvoWebClient)
        << "a body's ID must be the addressed one";
    comm->WebClient().RESTPutID("ScorelonPunt", punt, Json{{"ID", punt}, {"Numeriek", 7}});
    EXPECT_EQ(site->FindRecord("ScorelonPunt", punt)->at("Numeriek"), 7);
}

TEST_F(GradeBookFakeTest, FiltersListsByGradeBookThroughReferences) {
    // A second group in the other book, with its own subject, gives each book exactly one subject.
    const std::int64_t otherGroep =
        Post("scorelongroep", {{"ScorelonID", otherBook}, {"Omschrijving", "5B"}});
    Post("scorelonvak", {{"Code", "FR"}, {"GroepID", otherGroep}});
    const std::int64_t toets = Post("scorelontoets", Toets());
    const std::int64_t punt =
        Post("ScorelonPunt", {{"PersoonID", persoon}, {"ToetsID", toets}, {"ScorelonID", book}});
    Post("ScorelonLid", {{"GroepID", groep}, {"PersoonID", persoon}, {"ScorelonID", book}});
    // This person has no membership, so the book's person list leaves them out.
    site->AddRecord("scorelonpersoon", Json{{"Naam", "Anders"}});

    const std::string scorelon = "Scorelon=" + std::to_string(book);
    EXPECT_EQ(List("scorelonvak", scorelon).size(), 1u)
        << "a subject belongs to its group's grade book";
    EXPECT_EQ(List("scorelonvak", "Scorelon=" + std::to_string(otherBook)).size(), 1u);
    EXPECT_EQ(List("ScorelonPunt", "Groep=" + std::to_string(groep)).at(0)["ID"], punt);
    EXPECT_TRUE(List("ScorelonPunt", "Groep=" + std::to_string(otherGroep)).empty());
    EXPECT_EQ(List("scorelonpersoon", scorelon).size(), 1u) << "pupils are those with a membership";
    // The lower-case member name and value still match the description "3A".
    EXPECT_EQ(List("scorelongroep", "omschrijving=3a").size(), 1u) << "member names filter too";
    try {
        // A misspelt filter name is refused with a message instead of being ignored.
        List("scorelongroep", "Scorlon=" + std::to_string(book));
        ADD_FAILURE() << "a misspelt filter was ignored";
    } catch (const server::EUlvoWebClient& error) {
        EXPECT_NE(std::string(error.what()).find("Unknown filter of scorelongroep: Scorlon"),
                  std::string::npos);
    }
}

TEST_F(GradeBookFakeTest, APupilSearchFindsThePupilsOfTheAdministration) {
    // An administration pupil record 7001. Searching by LeerlingID makes a scorelonpersoon from
    // it, with a time added to the date, and a second search returns the same record.
    site->SetRecords("Leerling", {Json{{"ID", 7001},
                                       {"Naam", "Janssens"},
                                       {"Voornaam", "An"},
                                       {"GeboorteDatum", "2010-05-04"},
                                       {"KlasID", 12}}});
    const Json found = List("scorelonpersoon", "LeerlingID=7001");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["Naam"], "Janssens");
    EXPECT_EQ(found[0]["Geboortedatum"], "2010-05-04 00:00:00");
    EXPECT_EQ(List("scorelonpersoon", "LeerlingID=7001")[0]["ID"], found[0]["ID"]) << "made once";
    // An administration ID with no record gives an empty list.
    EXPECT_TRUE(List("scorelonpersoon", "LeerlingID=7002").empty());
}

// Day 0 gives the zero date text and day 1 gives 1899-12-31. A fraction of a day carries the time,
// and 1850 lies before day 0 yet still converts.
TEST(GradeBookFake, DatesOfDays) {
    EXPECT_EQ(fakesite::DaysToDateText(0), "0000-00-00 00:00:00");
    EXPECT_EQ(fakesite::DaysToDateText(1), "1899-12-31 00:00:00");
    EXPECT_EQ(fakesite::DaysToDateText(opf::DateTime::Encode(2024, 2, 29, 23, 59, 59).Days()),
              "2024-02-29 23:59:59");
    EXPECT_EQ(fakesite::DaysToDateText(opf::DateTime::Encode(1850, 1, 1, 12).Days()),
              "1850-01-01 12:00:00");
}

}  // namespace
