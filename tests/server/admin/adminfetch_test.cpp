// The administration data fetches against the fake website with the sample
// school: the queries sent, the member rules, the result shapes and the
// replies that must fail.

#include <algorithm>

#include "model/bron.h"
#include "model/groep.h"
#include "model/util/idlist.h"
#include "model/util/wautils.h"
#include "opf/exceptions.h"
#include "server/admin/commwebsiteadmin.h"
#include "server/admin/scorelonsynchro.h"
#include "server/web/serverexceptions.h"
#include "server/website/schooldata.h"
#include "support/values.h"
#include "support/website_fixture.h"

namespace {

using server::Json;
using testsupport::Day;

// Connects a client to a fake website filled with the sample school. Each test then checks three
// things: the requests the site recorded, the status texts gathered in shown, and the log text.
class AdminFetchTest : public testsupport::ConnectedSiteTest {
protected:
    // Every test of this fixture starts from the sample school's records. A test that needs other
    // records replaces them through site before calling comm.
    fakesite::Options SiteOptions() override { return testsupport::SampleSchoolOptions(); }

    /// The queries sent to a resource, in order.
    std::vector<std::string> Queries(const std::string& resource) const {
        // Collects the query strings in the order they were sent, taken from the site's full
        // request log.
        std::vector<std::string> queries;
        for (const auto& request : site->Requests()) {
            // The path must end in "/REST/<resource>/", so the match is exact. For example,
            // Queries("LesGroepKandidaat") leaves out requests to
            // ".../REST/LesGroepKandidaatDeel/".
            if (request.path.ends_with("/REST/" + resource + "/")) queries.push_back(request.query);
        }
        return queries;
    }
};

// Schools ------------------------------------------------------------------

TEST_F(AdminFetchTest, SchoolDataReadsEveryValueAsANumber) {
    // This list receives one entry per record in the reply's data array.
    server::TSchoolDataList scholen;
    comm->GetSchoolData(scholen);
    ASSERT_EQ(scholen.Count(), 1);
    const server::TSchoolData& school = *scholen.GetItems(0);
    // The record stores DVID as text, but DVID() still returns 3. School values are read as
    // numbers even when the site sends them as digits in a string.
    EXPECT_EQ(school.DVID(), 3) << "sent as the text \"3\"";
    EXPECT_EQ(school.ISFlags(), 2048);
    EXPECT_EQ(school.ISID(), 101);
    EXPECT_EQ(school.SCID(), 12);
    EXPECT_EQ(school.PSID(), 501);
    // The school data is asked for with one request. The request is filtered on the user and has
    // no limit.
    EXPECT_EQ(Queries("SchoolData"), std::vector<std::string>{"Username=docent&Limit=0"});
    // shown stays empty, so unlike the list fetches below, GetSchoolData pushes no status text at
    // all.
    EXPECT_TRUE(shown.empty()) << "the school data pushes no status text";
}

TEST_F(AdminFetchTest, SchoolDataFailsOnMissingOrUnreadableValues) {
    // There are three rejected records: the first lacks PSID, the second has an array for ISID,
    // and the third has the word "veel" for ISFlags. Each one must make GetSchoolData throw
    // EConvertError.
    for (const Json& bad :
         {Json{{"Username", "docent"}, {"DVID", 1}, {"ISFlags", 0}, {"ISID", 1}, {"SCID", 1}},
          Json{{"Username", "docent"},
               {"DVID", 1},
               {"ISFlags", 0},
               {"ISID", Json::array()},
               {"SCID", 1},
               {"PSID", 1}},
          Json{{"Username", "docent"},
               {"DVID", 1},
               {"ISFlags", "veel"},
               {"ISID", 1},
               {"SCID", 1},
               {"PSID", 1}}}) {
        // SetRecords replaces the whole resource. Each pass therefore sees only its one bad
        // record.
        site->SetRecords("SchoolData", {bad});
        server::TSchoolDataList scholen;
        EXPECT_THROW(comm->GetSchoolData(scholen), opf::EConvertError) << bad.dump();
    }
    // The next reply carries this body instead of the site's records. Its data is an object, not
    // an array. That is not an error: the list stays empty.
    site->FailNextWithBody(R"({"data":{"DVID":1}})");
    server::TSchoolDataList scholen;
    comm->GetSchoolData(scholen);
    EXPECT_EQ(scholen.Count(), 0) << "a reply without a data array adds nothing";
    // An array element that is not an object does throw. The list from the previous call is reused
    // here; it still has no entries.
    site->FailNextWithBody(R"({"data":[7]})");
    EXPECT_THROW(comm->GetSchoolData(scholen), opf::EConvertError);
}

TEST_F(AdminFetchTest, SchoolDataLogsAndPassesWebsiteErrors) {
    // A status 500 reply reaches the caller as EUlvoWebClient. The client also writes a log line
    // that names the exception class.
    site->FailNext(500, "database weg");
    server::TSchoolDataList scholen;
    EXPECT_THROW(comm->GetSchoolData(scholen), server::EUlvoWebClient);
    EXPECT_NE(log.Text().find("Error EUlvoWebClient getting school data: "), std::string::npos)
        << log.Text();
}

// Same sample school, but the logged-in user's name holds '&', '+' and a space, all characters
// with a meaning in a query string.
class OddUserTest : public AdminFetchTest {
protected:
    fakesite::Options SiteOptions() override {
        fakesite::Options options = AdminFetchTest::SiteOptions();
        options.user = "an&na+de vries";
        return options;
    }
};

// The record's Username matches the odd user, so the fetch finds exactly this one school.
TEST_F(OddUserTest, TheUserNameIsPercentEncodedInTheQuery) {
    site->SetRecords("SchoolData", {Json{{"Username", "an&na+de vries"},
                                         {"DVID", 1},
                                         {"ISFlags", 0},
                                         {"ISID", 1},
                                         {"SCID", 1},
                                         {"PSID", 9}}});
    server::TSchoolDataList scholen;
    comm->GetSchoolData(scholen);
    ASSERT_EQ(scholen.Count(), 1);
    EXPECT_EQ(scholen.GetItems(0)->PSID(), 9);
    // Each special character is percent-encoded: '&' becomes %26, '+' becomes %2B and the space
    // becomes %20. A space is not sent as '+', which the site could read back as a literal plus.
    EXPECT_EQ(Queries("SchoolData"),
              std::vector<std::string>{"Username=an%26na%2Bde%20vries&Limit=0"});
}

// Candidate sources ----------------------------------------------------------

struct ExpectedBron {
    // One expected candidate source. ID, type, code and description are compared field by field.
    std::int32_t id;
    server::TBronDataType type;
    const char* code;
    const char* omschrijving;
};

// Compares a fetched source list with the expected entries in the same order. It also requires
// that every entry carries the given lesson-group type.
void ExpectBronnen(const server::TBronDataList& list, const std::vector<ExpectedBron>& expected,
                   server::TLesgroepType lesgroepType) {
    // A length mismatch ends the helper here, before the loop can index past either list.
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.Count(); ++i) {
        const server::TBronData& bron = *list.GetItem(i);
        const ExpectedBron& want = expected[static_cast<std::size_t>(i)];
        // Names the failing candidate by its code in any message below.
        SCOPED_TRACE(want.code);
        EXPECT_EQ(bron.ID(), want.id);
        EXPECT_EQ(bron.BronDataType(), want.type);
        EXPECT_EQ(bron.Code(), want.code);
        EXPECT_EQ(bron.Omschrijving(), want.omschrijving);
        EXPECT_EQ(bron.LesgroepType(), lesgroepType);
    }
}

// Under the sample school's flags, the candidates come from the teaching assignments
// (ltLesverdeling). They are ordered classes first, then class groups, then the teaching unit.
TEST_F(AdminFetchTest, CandidatesOfTheSampleSchoolComeFromTheTeachingAssignments) {
    const auto bronnen = comm->GetBronnen(2024);
    ASSERT_NE(bronnen, nullptr);
    ExpectBronnen(*bronnen,
                  {{11, server::bdtKlas, "5A", "5 Latijn-Wiskunde A"},
                   {12, server::bdtKlas, "5B", "5 Economie-Moderne talen B"},
                   {21, server::bdtKlasGroep, "5/LAT", "5/LAT/Latijn"},
                   {22, server::bdtKlasGroep, "5/ECO", "5/ECO/Economie"},
                   {31, server::bdtLesEenheid, "5/WIS8", "Wiskunde 8 uur"}},
                  server::ltLesverdeling);
    // Each candidate keeps the ID of the school it was fetched for.
    EXPECT_EQ(bronnen->GetItem(0)->InstellingID(), 101);
    // One request to the detail resource, with TypeID=1, chosen by the sample school's flags.
    EXPECT_EQ(Queries("LesGroepKandidaatDeel"),
              std::vector<std::string>{"LeraarID=501&Schooljaar=2024&ISID=101&TypeID=1&Limit=0"});
    // Status texts nest: the outer fetch text, the inner one, the outer one again once the inner
    // is popped, then "" when the outer is popped too.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Leerling groepen ophalen voor schooljaar 2024",
                                        "kandidaat groepen ophalen uit lesverdeling",
                                        "Leerling groepen ophalen voor schooljaar 2024", ""}));
    const std::string logged = log.Text();
    // The log numbers sources with two digits. The third candidate is therefore "Bron 03",
    // followed by its ID, code, description and type name.
    EXPECT_NE(logged.find("Entering TWebSiteComm.GetLesverdelingBronnen"), std::string::npos);
    EXPECT_NE(logged.find("Bron 03 : 21 [5/LAT] 5/LAT/Latijn (bdtKlasGroep)"), std::string::npos)
        << logged;
}

TEST_F(AdminFetchTest, TheSchoolFlagsChooseOneKindOfCandidates) {
    // One row per flag combination. It gives the TypeID asked for, the lesson-group type of every
    // result, and the source type that BronType 2 becomes under that TypeID.
    struct Case {
        std::int32_t flags;
        int typeID;
        server::TLesgroepType lesgroepType;
        server::TBronDataType type;  // of a candidate whose "BronType" is 2
    } cases[] = {
        {0x800 | 0x2000, 1, server::ltLesverdeling, server::bdtLesEenheid},
        {0x2000 | 0x10000, 2, server::ltKlasTitularis, server::bdtKlas},
        {0x10000, 3, server::ltMijnLeerlingen, server::bdtLesEenheid},
        {0x40, 4, server::ltRapport, server::bdtKlas},
    };
    // Across the rows, 0x800 wins over 0x2000 and 0x2000 wins over 0x10000. So the school gets
    // exactly one TypeID even when several of these flags are set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeID);
        // The single school record is replaced on each pass, so only this row's flags are in
        // force.
        site->SetRecords("SchoolData", {Json{{"Username", "docent"},
                                             {"DVID", 1},
                                             {"ISFlags", c.flags},
                                             {"ISID", 101},
                                             {"SCID", 1},
                                             {"PSID", 501}}});
        // The candidate's TypeID matches the one the row expects to be asked for, so the fake site
        // returns it.
        site->SetRecords("LesGroepKandidaatDeel", {Json{{"LeraarID", 501},
                                                        {"Schooljaar", 2025},
                                                        {"ISID", 101},
                                                        {"TypeID", c.typeID},
                                                        {"THEID", 77},
                                                        {"KLCode", "6C"},
                                                        {"Omschrijving", "6 Chemie"},
                                                        {"DetailCode", "X"},
                                                        {"DetailDescr", "6C/X"},
                                                        {"BronType", 2}}});
        // Clears the log so that the at(0) below reads this pass's query and not an earlier one.
        site->ClearRequests();
        const auto bronnen = comm->GetBronnen(2025);
        // For TypeID 1 the code is the detail description "6C/X". For TypeID 2, 3 and 4 it is the
        // class code "6C".
        const char* code = c.typeID == 1 ? "6C/X" : "6C";
        ExpectBronnen(*bronnen, {{77, c.type, code, "6 Chemie"}}, c.lesgroepType);
        EXPECT_EQ(Queries("LesGroepKandidaatDeel").at(0),
                  "LeraarID=501&Schooljaar=2025&ISID=101&TypeID=" + std::to_string(c.typeID) +
                      "&Limit=0");
    }
}

TEST_F(AdminFetchTest, WithTwoSchoolsEveryCandidateNamesItsSchoolOnce) {
    // Two schools for one user. School 101 keeps the teaching-assignment flags; school 102 has
    // flags 0.
    site->SetRecords("SchoolData", {Json{{"Username", "docent"},
                                         {"DVID", 1},
                                         {"ISFlags", 2048},
                                         {"ISID", 101},
                                         {"SCID", 1},
                                         {"PSID", 501}},
                                    Json{{"Username", "docent"},
                                         {"DVID", 1},
                                         {"ISFlags", 0},
                                         {"ISID", 102},
                                         {"SCID", 1},
                                         {"PSID", 502}}});
    // Adds a class candidate of school 102, tagged with its school code "MID", next to the sample
    // school's five.
    site->AddRecord("LesGroepKandidaatDeel", Json{{"LeraarID", 502},
                                                  {"Schooljaar", 2024},
                                                  {"ISID", 102},
                                                  {"TypeID", 4},
                                                  {"THEID", 91},
                                                  {"KLCode", "1A"},
                                                  {"Omschrijving", "1A"},
                                                  {"ISCode", "MID"},
                                                  {"InstellingID", 102}});
    const auto bronnen = comm->GetBronnen(2024);
    // The total is the sample school's five candidates plus school 102's one.
    ASSERT_EQ(bronnen->Count(), 6);
    // With more than one school, each code gets " (<school code>)" appended and each description
    // gets " (School: <school code>)".
    EXPECT_EQ(bronnen->GetItem(0)->Code(), "5A (SJC)");
    EXPECT_EQ(bronnen->GetItem(0)->Omschrijving(), "5 Latijn-Wiskunde A (School: SJC)");
    EXPECT_EQ(bronnen->GetItem(2)->Code(), "5/LAT (SJC)");
    EXPECT_EQ(bronnen->GetItem(2)->Omschrijving(), "5/LAT/Latijn (School: SJC)");
    // The unit's description is not replaced by a detail, so the school suffix is added to it only
    // once.
    EXPECT_EQ(bronnen->GetItem(4)->Omschrijving(), "Wiskunde 8 uur (School: SJC)")
        << "the description the detail does not replace carries the school once";
    // The second school's candidate comes last. It keeps its own lesson-group type (ltRapport) and
    // its own school ID.
    EXPECT_EQ(bronnen->GetItem(5)->Code(), "1A (MID)");
    EXPECT_EQ(bronnen->GetItem(5)->LesgroepType(), server::ltRapport);
    EXPECT_EQ(bronnen->GetItem(5)->InstellingID(), 102);
}

// Zero candidates give an empty list, not a null pointer, and a log line that states the count.
TEST_F(AdminFetchTest, NoCandidatesGiveAnEmptyListAndALogLine) {
    site->SetRecords("LesGroepKandidaatDeel", {});
    const auto bronnen = comm->GetBronnen(2024);
    ASSERT_NE(bronnen, nullptr);
    EXPECT_EQ(bronnen->Count(), 0);
    EXPECT_NE(log.Text().find("GetBronnen returned 0 elements"), std::string::npos);
}

// Proposed lesson groups -------------------------------------------------------

/// The sources of each proposal as "type:ID" texts.
std::vector<std::vector<std::string>> Proposals(const server::TLesGroepList& groepen) {
    // Turns each proposal into its sources as "<type number>:<ID>". For example, class 11 gives
    // "0:11", class group 22 gives "1:22" and teaching unit 31 gives "2:31", per the expectations
    // below.
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < groepen.Count(); ++i) {
        const server::TLesGroep& groep = *groepen.GetItem(i);
        // Every proposal must be of the teaching-assignment kind and must have no description.
        EXPECT_EQ(groep.LesgroepType(), server::ltLesverdeling);
        EXPECT_EQ(groep.Omschrijving(), "");
        std::vector<std::string> bronnen;
        for (int j = 0; j < groep.Bronnen().Count(); ++j) {
            const server::TBronData& bron = *groep.Bronnen().GetItem(j);
            // The enum is cast to its int value, so the strings depend on the order of
            // TBronDataType's enumerators.
            bronnen.push_back(std::to_string(static_cast<int>(bron.BronDataType())) + ":" +
                              std::to_string(bron.ID()));
        }
        out.push_back(bronnen);
    }
    return out;
}

using ProposalList = std::vector<std::vector<std::string>>;

TEST_F(AdminFetchTest, TeachingAssignmentsOfTheSampleSchoolBecomeProposals) {
    // Asks for proposals for school year 2024 with the sample school's flags, which select TypeID
    // 1.
    const auto groepen = comm->GetGroepen(2024);
    // Proposals are built starting from the last element. Class 5A (ID 11) on its own would repeat
    // the first proposal, so it is not proposed twice.
    EXPECT_EQ(Proposals(*groepen),
              (ProposalList{{"0:11"}, {"2:31"}, {"1:22"}, {"1:21"}, {"0:12", "0:11"}}))
        << "visited from the last element; the repeated class 5A proposal is left out";
    EXPECT_EQ(groepen->GetItem(4)->Bronnen().GetItem(0)->InstellingID(), 101);
    // This fetch uses the resource without "Deel", with the same filter as the candidate fetch.
    EXPECT_EQ(Queries("LesGroepKandidaat"),
              std::vector<std::string>{"LeraarID=501&Schooljaar=2024&ISID=101&TypeID=1&Limit=0"});
    // Only one status text is pushed and then popped.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Voorstel lesgroepen ophalen voor schooljaar 2024", ""}));
}

// Builds one teaching assignment record. A null ltdID leaves LTD_ID out of the record, and -1
// marks no class group or no teaching unit.
Json Assignment(Json ltdID, std::int32_t klas, std::int32_t klasgroep = -1,
                std::int32_t leseenheid = -1) {
    Json element{{"LeraarID", 501},
                 {"Schooljaar", 2024},
                 {"ISID", 101},
                 {"TypeID", 1},
                 {"LVG_KLAS_FK", klas},
                 {"LVG_KLASGROEP_FK", klasgroep},
                 {"LVG_LESEENHEID_FK", leseenheid},
                 {"InstellingID", 101}};
    // Only a non-null ID is written, so a missing LTD_ID can be told apart from an LTD_ID of -1.
    if (!ltdID.is_null()) element["LTD_ID"] = ltdID;
    return element;
}

TEST_F(AdminFetchTest, TeachingAssignmentRunsMakeOneProposalEach) {
    // Each case gives the records, in the order the site returns them, and the proposals expected,
    // in the order they are made.
    struct Case {
        const char* name;
        std::vector<Json> elements;
        ProposalList expected;
    } cases[] = {
        {"7, 7, 9",
         {Assignment(7, 1), Assignment(7, 2), Assignment(9, 3)},
         {{"0:3"}, {"0:2", "0:1"}}},
        {"7, 9, 7",
         {Assignment(7, 1), Assignment(9, 2), Assignment(7, 3)},
         {{"0:3"}, {"0:2"}, {"0:1"}}},
        {"group and unit before class",
         {Assignment(5, 1, 8), Assignment(5, 1, -1, 9), Assignment(5, 0)},
         {{"0:0", "2:9", "1:8"}}},
        {"same sources in another order",
         {Assignment(1, 1), Assignment(1, 2), Assignment(2, 2), Assignment(2, 1)},
         {{"0:1", "0:2"}}},
        {"no assignment ID opens a proposal of its own",
         {Assignment(Json(), 1), Assignment(-1, 2), Assignment(4, 3), Assignment(Json(), 5)},
         {{"0:5"}, {"0:3"}, {"0:2"}, {"0:1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the proposals' records for each case; the school flags stay the sample
        // school's.
        site->SetRecords("LesGroepKandidaat", c.elements);
        EXPECT_EQ(Proposals(*comm->GetGroepen(2024)), c.expected);
    }
}

TEST_F(AdminFetchTest, OtherKindsProposeEachSourceAlone) {
    // Flag 0x10000 alone selects TypeID 3. Under that type each candidate is proposed alone, using
    // THEID and BronType.
    site->SetRecords("SchoolData", {Json{{"Username", "docent"},
                                         {"DVID", 1},
                                         {"ISFlags", 0x10000},
                                         {"ISID", 101},
                                         {"SCID", 1},
                                         {"PSID", 501}}});
    const Json base{{"LeraarID", 501}, {"Schooljaar", 2024}, {"ISID", 101}, {"TypeID", 3}};
    Json a = base, b = base, c = base;
    // BronType is given here as the text "1". It still reads as type 1, the same source as c.
    a.update(Json{{"THEID", 11}, {"BronType", "1"}});
    b.update(Json{{"THEID", 12}, {"BronType", 2}});
    c.update(Json{{"THEID", 11}, {"BronType", 1}});
    site->SetRecords("LesGroepKandidaat", {a, b, c});
    // Records a and c name the same source, so only one of them is proposed. The result is two
    // proposals from three records.
    EXPECT_EQ(Proposals(*comm->GetGroepen(2024)), (ProposalList{{"1:11"}, {"2:12"}}));

    Json missing = base;
    missing["THEID"] = 13;
    site->SetRecords("LesGroepKandidaat", {missing});
    // A record without BronType throws.
    EXPECT_THROW(comm->GetGroepen(2024), opf::EConvertError) << "\"BronType\" must be there";
    // The status text is popped even when reading fails.
    EXPECT_EQ(shown.back(), "");

    site->SetRecords("LesGroepKandidaat", {});
    // An empty reply gives an empty list and a log line, like the candidate fetch.
    const auto none = comm->GetGroepen(2024);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_NE(log.Text().find("GetGroepen returned 0 elements"), std::string::npos);
}

// Pupils -------------------------------------------------------------------------

TEST_F(AdminFetchTest, PupilsOfAClassWithEveryMember) {
    // Fetches the pupils of class 11 from the sample school: twenty of them.
    const auto leerlingen = comm->GetBronLeerlingen(11, server::bdtKlas);
    ASSERT_NE(leerlingen, nullptr);
    ASSERT_EQ(leerlingen->Count(), 20);
    const server::TBronLeerling& eerste = *leerlingen->GetItem(0);
    EXPECT_EQ(eerste.LLID(), 5001);
    EXPECT_EQ(eerste.Naam(), "Aerts");
    EXPECT_EQ(eerste.Voornaam(), "Lotte");
    EXPECT_EQ(eerste.IUID(), 9001);
    EXPECT_EQ(eerste.LBID(), 8001);
    EXPECT_EQ(eerste.StamboekNummer(), "2019001");
    EXPECT_EQ(eerste.KlasCode(), "5A");
    EXPECT_EQ(eerste.KlasNummer(), 1);
    EXPECT_EQ(eerste.KlasID(), 11);
    EXPECT_EQ(eerste.KlasgroepCode(), "5LAT");
    EXPECT_EQ(eerste.GeboorteDatum(), Day(2008, 8, 12));
    EXPECT_EQ(eerste.Van(), Day(2024, 9, 1));
    EXPECT_EQ(eerste.Tot(), Day(2025, 6, 30));
    // The record has no gender, so the member keeps its default of gMan.
    EXPECT_EQ(eerste.Geslacht(), server::gMan) << "not sent: the default";
    // Pupil 18's start date and pupil 20's end date show that the per-pupil dates come through and
    // are not the year's bounds.
    EXPECT_EQ(leerlingen->GetItem(17)->Van(), Day(2024, 11, 4)) << "arrived in November";
    EXPECT_EQ(leerlingen->GetItem(19)->Tot(), Day(2025, 1, 5)) << "moved to 5B";
    // The filter name follows the source type (Klas for a class). view=klas asks for the class
    // data with each pupil.
    EXPECT_EQ(Queries("Leerling"), std::vector<std::string>{"Klas=11&view=klas&Limit=0"});
    EXPECT_EQ(shown, (std::vector<std::string>{"Leerlingen in Klas 11 ophalen", ""}));
    // The log line holds the pupil number, the three IDs, the name, the registration number and
    // the date range in year-month-day form.
    EXPECT_NE(log.Text().find(
                  "Leerling 01 : (5001 8001 9001) Aerts Lotte - 2019001 (2024-09-01 - 2025-06-30)"),
              std::string::npos);
}

TEST_F(AdminFetchTest, PupilsOfAGroupOrUnitCarryTheirMembershipDates) {
    // Class group 21 has fourteen pupils and teaching unit 31 has ten.
    const auto groep = comm->GetBronLeerlingen(21, server::bdtKlasGroep);
    ASSERT_EQ(groep->Count(), 14);
    const auto eenheid = comm->GetBronLeerlingen(31, server::bdtLesEenheid);
    ASSERT_EQ(eenheid->Count(), 10);
    // Finds a pupil of the unit by LLID with a linear search. It returns a null pointer when there
    // is no such pupil, which the ASSERTs check before the pupil is used.
    const auto find = [&](std::int32_t llid) {
        for (int i = 0; i < eenheid->Count(); ++i)
            if (eenheid->GetItem(i)->LLID() == llid) return eenheid->GetItem(i);
        return static_cast<server::TBronLeerling*>(nullptr);
    };
    ASSERT_NE(find(5005), nullptr);
    EXPECT_EQ(find(5005)->Van(), Day(2024, 10, 1));
    // The membership dates are the pupil's own, but the class code is that of the pupil's class.
    EXPECT_EQ(find(5005)->KlasCode(), "5A") << "the class data of the pupil's class";
    ASSERT_NE(find(5031), nullptr);
    EXPECT_EQ(find(5031)->Tot(), Day(2025, 3, 31));
    // The requests are filtered on Klasgroep and on Leseenheid, in call order.
    EXPECT_EQ(Queries("Leerling"), (std::vector<std::string>{"Klasgroep=21&view=klas&Limit=0",
                                                             "Leseenheid=31&view=klas&Limit=0"}));
}

// Only classes, class groups and teaching units filter the administration's
// lists: a fetch for another source type would ask for the whole school.
TEST_F(AdminFetchTest, FetchesForASourceTypeWithoutFilterMakeNoCall) {
    // Periods, set-up subjects and subject parts have no filter of their own. Every fetch for them
    // must return without sending anything.
    for (const server::TBronDataType type :
         {server::bdtPeriode, server::bdtIngerichtVak, server::bdtVakOnderdeel}) {
        SCOPED_TRACE(server::BronDataTypeName(type));
        // The pupil fetch returns null here, while the list fetches return empty lists.
        EXPECT_EQ(comm->GetBronLeerlingen(11, type), nullptr);
        EXPECT_EQ(comm->GetRapportPeriodes(11, type)->Count(), 0);
        std::int32_t klasID = -1;
        std::string klasCode = "x";
        EXPECT_EQ(comm->GetRapportVakOnderdelen(0, 11, type, klasID, klasCode)->Count(), 0);
        // The out-parameters are reset even though no request was made: klasID goes from -1 to 0
        // and klasCode from "x" to "".
        EXPECT_EQ(klasID, 0);
        EXPECT_EQ(klasCode, "");
        EXPECT_EQ(comm->GetScorelonKandidaatVakken(0, type, 11)->Count(), 0);
    }
    // A group whose only source is a period has no pupil source to filter subjects by.
    model::TGroep groep;
    model::TBron* periode = groep.Bronnen().AddNew(false);
    periode->SetBronSubType(model::bstPeriode);
    periode->SetBronID(41);
    EXPECT_EQ(comm->GetLeerlingGroepVakken(2024, groep)->Count(), 0)
        << "a group without pupil sources";
    // This is checked before the next call, because GetResourceJSON does send its request.
    EXPECT_TRUE(site->Requests().empty()) << "a call without a source filter";
    // Asked directly with an empty filter, the fake administration rejects the request, and the
    // client reports that as EUlvoWebClient.
    EXPECT_THROW(comm->GetResourceJSON("Leerling", "", "view=klas"), server::EUlvoWebClient)
        << "the fake administration refuses such a query";
    EXPECT_EQ(shown.back(), "");
}

TEST_F(AdminFetchTest, PupilMembersFollowTheirReadingRules) {
    // Each case sends KlasNummer in one JSON form and gives the class number expected back.
    struct Case {
        const char* member;
        Json value;
        std::int32_t klasNummer;
    } cases[] = {
        {"number", 12, 0}, {"digits", "12", 12}, {"signed", "+12", 12},      {"letters", "12a", 0},
        {"empty", "", 0},  {"blank", " 12", 0},  {"huge", "99999999999", 0},
    };
    // Per these cases, only text made of digits, optionally with a leading '+', reads as a number.
    // A JSON number, letters, an empty text, a leading blank and a value too large for an int32
    // all read as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // The element sends only ID and KlasNummer, so every other member is missing.
        site->FailNextWithBody(
            Json{{"data", Json::array({Json{{"ID", 1}, {"KlasNummer", c.value}}})}}.dump());
        const auto leerlingen = comm->GetBronLeerlingen(11, server::bdtKlas);
        ASSERT_EQ(leerlingen->Count(), 1);
        EXPECT_EQ(leerlingen->GetItem(0)->KlasNummer(), c.klasNummer);
        // A missing date reads as the default DateTime.
        EXPECT_EQ(leerlingen->GetItem(0)->Van(), opf::DateTime())
            << "a missing date is the empty date";
    }
    // ID is sent as text, Naam as a number and LoopbaanVan as a number. Each member in the wrong
    // JSON kind reads as its default; none of them throws.
    site->FailNextWithBody(R"({"data":[{"ID":"5","Naam":7,"LoopbaanVan":12}]})");
    const auto kinds = comm->GetBronLeerlingen(11, server::bdtKlas);
    EXPECT_EQ(kinds->GetItem(0)->LLID(), 0) << "a number member sent as text reads as the default";
    EXPECT_EQ(kinds->GetItem(0)->Naam(), "");
    EXPECT_EQ(kinds->GetItem(0)->Van(), opf::DateTime());

    // A date text in an unreadable form throws instead of reading as the default.
    site->FailNextWithBody(R"({"data":[{"ID":1,"LoopbaanTot":"30/06/2025"}]})");
    EXPECT_THROW(comm->GetBronLeerlingen(11, server::bdtKlas), opf::EConvertError);
    site->FailNextWithBody(R"({"data":["5001"]})");
    EXPECT_THROW(comm->GetBronLeerlingen(11, server::bdtKlas), opf::EConvertError);
    // Unlike the school data, a pupil reply whose data is not an array returns null instead of an
    // empty list.
    site->FailNextWithBody(R"({"data":{"ID":1}})");
    EXPECT_EQ(comm->GetBronLeerlingen(11, server::bdtKlas), nullptr);
    EXPECT_EQ(shown.back(), "");
}

// Report periods, report subject parts and subjects ------------------------------

TEST_F(AdminFetchTest, ReportPeriodsOfASourceWithTheirScale) {
    // Class group 21 has three mark periods; the attitude period is filtered out.
    const auto periodes = comm->GetRapportPeriodes(21, server::bdtKlasGroep);
    ASSERT_EQ(periodes->Count(), 3) << "the attitude period is no mark period";
    const server::TRapportPeriodeData& p1 = *periodes->GetItem(0);
    EXPECT_EQ(p1.ID(), 41);
    EXPECT_EQ(p1.Code(), "P1");
    EXPECT_EQ(p1.Omschrijving(), "Eerste trimester");
    EXPECT_EQ(p1.InstellingID(), 101);
    EXPECT_EQ(p1.Datum(), Day(2024, 12, 20));
    EXPECT_EQ(p1.Maximum(), 20);
    // The second period uses a relative scale, so its maximum is 100 whatever its print scale
    // holds.
    EXPECT_EQ(periodes->GetItem(1)->Maximum(), 100)
        << "a relative scale, whatever AfdrukSchaal says";
    EXPECT_EQ(periodes->GetItem(2)->Maximum(), 40);
    // The query fixes the date within the school year, the period type and NietInScorelon=0.
    EXPECT_EQ(Queries("RapportPeriode"),
              std::vector<std::string>{
                  "Klasgroep=21&DatumInSchooljaar=1&PeriodeType=ptPunt&NietInScorelon=0&Limit=0"});
    EXPECT_EQ(shown, (std::vector<std::string>{"Periodes voor Klasgroep 21 ophalen", ""}));

    model::TIDList ids;
    // The 99 placed in the list beforehand is gone afterwards, so GetKlasPeriodeIDs replaces the
    // list's contents.
    ids.Add(99);
    comm->GetKlasPeriodeIDs(12, ids);
    EXPECT_EQ(ids.GetCommaText(), "41, 42, 43");
    // This query asks only for the ID field (pl=ID). It starts with the '&' shown here.
    EXPECT_EQ(Queries("RapportPeriode").back(), "&Klas=12&PeriodeType=ptPunt&pl=ID&Limit=0");
    // end()[-2] is the status text just before the closing "".
    EXPECT_EQ(shown.end()[-2], "Periodes voor klas 12 ophalen");
}

TEST_F(AdminFetchTest, ReportSubjectPartsEachNameTheirOwnClass) {
    // klasID and klasCode start with values that the call must overwrite.
    std::int32_t klasID = -5;
    std::string klasCode = "oud";
    const auto onderdelen =
        comm->GetRapportVakOnderdelen(41, 31, server::bdtLesEenheid, klasID, klasCode);
    ASSERT_EQ(onderdelen->Count(), 6);
    // The out-parameters take the class of the first part, 5A.
    EXPECT_EQ(klasID, 11);
    EXPECT_EQ(klasCode, "5A");
    const server::TVakOnderdeelData& eerste = *onderdelen->GetItem(0);
    EXPECT_EQ(eerste.ID(), 61);
    EXPECT_EQ(eerste.Code(), "WIS");
    EXPECT_EQ(eerste.Omschrijving(), "Wiskunde");
    EXPECT_EQ(eerste.KlasID(), 11);
    EXPECT_EQ(eerste.InstellingID(), 101);
    EXPECT_EQ(eerste.KlasCode(), "5A");
    // The parts' records carry no subject code, so VakCode is empty.
    EXPECT_EQ(eerste.VakCode(), "");
    // The teaching unit's pupils come from two classes: 5B's parts say so.
    const server::TVakOnderdeelData& laatste = *onderdelen->GetItem(5);
    EXPECT_EQ(laatste.ID(), 66);
    EXPECT_EQ(laatste.KlasID(), 12);
    EXPECT_EQ(laatste.KlasCode(), "5B");
    // A subject-part fetch asks for the class view (V=Klas) and only the teacher's own parts.
    EXPECT_EQ(Queries("RapportVakOnderdeel"),
              std::vector<std::string>{
                  "Leseenheid=31&V=Klas&DatumInSchooljaar=1&MijnVakonderdelen=1&Limit=0"});
    EXPECT_EQ(shown.front(), "Kandidaat vakken voor groep (bron Leseenheid, ID 31) ophalen");

    // A single part with KlasID 0 is dropped even though it has a class code. The out-parameters
    // then come back as 0 and "".
    site->SetRecords("RapportVakOnderdeel", {Json{{"ID", 70}, {"KlasID", 0}, {"KlasCode", "X"}}});
    const auto zonderKlas =
        comm->GetRapportVakOnderdelen(41, 11, server::bdtKlas, klasID, klasCode);
    EXPECT_EQ(zonderKlas->Count(), 0);
    EXPECT_EQ(klasID, 0);
    EXPECT_EQ(klasCode, "");
}

TEST_F(AdminFetchTest, SubjectsOfAGroupFollowItsPupilSources) {
    model::TGroep groep;
    // Adds a source of the given subtype and ID to the local group.
    const auto addBron = [&](model::TBronSubType type, std::int32_t id) {
        model::TBron* bron = groep.Bronnen().AddNew(false);
        bron->SetBronSubType(type);
        bron->SetBronID(id);
    };
    const auto codes = [](const server::TGroepVakList& vakken) {
        std::vector<std::string> out;
        for (int i = 0; i < vakken.Count(); ++i) out.push_back(vakken.GetItem(i)->Code());
        return out;
    };
    // With no sources no request goes out, but the status text is still pushed and popped. That
    // gives the first pair in shown below.
    const auto leeg = comm->GetLeerlingGroepVakken(2024, groep);
    EXPECT_EQ(leeg->Count(), 0) << "no sources: no call";
    addBron(model::bstKlas, 12);
    addBron(model::bstPeriode, 41);
    addBron(model::bstLesEenheid, 31);
    const auto vakken = comm->GetLeerlingGroepVakken(2024, groep);
    EXPECT_EQ(codes(*vakken), (std::vector<std::string>{"WIS", "FR", "LAT", "ECO"}));
    EXPECT_EQ(vakken->GetItem(0)->ID(), 81);
    EXPECT_EQ(vakken->GetItem(0)->Omschrijving(), "Wiskunde");
    EXPECT_EQ(vakken->GetItem(0)->InstellingID(), 101);
    // Each pupil source is sent as "<type>_<ID>" and the sources are joined with '_'. The class
    // (0_12) and the unit (2_31) are sent; the period 41 is left out.
    EXPECT_EQ(Queries("LeerlingGroepVakken"),
              (std::vector<std::string>{"BronList=0_12_2_31&Limit=0"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Vakken voor groep leerlingen ophalen", "",
                                               "Vakken voor groep leerlingen ophalen", ""}));

    // Candidate subjects are filtered on the source's type and ID. The first argument does not
    // appear in the query.
    const auto kandidaat = comm->GetScorelonKandidaatVakken(0, server::bdtKlas, 12);
    EXPECT_EQ(codes(*kandidaat), (std::vector<std::string>{"WIS", "FR", "ECO"}));
    EXPECT_EQ(Queries("ScorelonKandidaatVak"), std::vector<std::string>{"Klas=12&Limit=0"});

    site->FailNextWithBody(R"({"data":[{"Code":"X"}]})");
    // A subject sent without ID reads as -1.
    EXPECT_EQ(comm->GetScorelonKandidaatVakken(0, server::bdtKlas, 12)->GetItem(0)->ID(), -1)
        << "a subject without ID";
}

TEST_F(AdminFetchTest, ListFetchesPopTheirStatusOnFailure) {
    std::int32_t klasID = 0;
    std::string klasCode;
    model::TGroep groep;
    model::TBron* klas = groep.Bronnen().AddNew(false);
    klas->SetBronSubType(model::bstKlas);
    klas->SetBronID(12);
    model::TIDList ids;
    // Covers every list fetch that goes through the status text.
    const std::function<void()> calls[] = {
        [&] { comm->GetRapportPeriodes(11, server::bdtKlas); },
        [&] { comm->GetKlasPeriodeIDs(11, ids); },
        [&] { comm->GetRapportVakOnderdelen(0, 11, server::bdtKlas, klasID, klasCode); },
        [&] { comm->GetLeerlingGroepVakken(0, groep); },
        [&] { comm->GetBronLeerlingen(11, server::bdtKlas); },
        [&] { comm->GetBronnen(2024); },
        [&] { comm->GetGroepen(2024); },
    };
    for (const auto& call : calls) {
        // Only the next request fails, so the second call below gets a normal status line and its
        // own body.
        site->FailNext(500, "kapot");
        // Clears shown so that the checks below see only this call's texts.
        shown.clear();
        EXPECT_THROW(call(), server::EUlvoWebClient);
        ASSERT_FALSE(shown.empty());
        // After the failure, the last status text is "": the fetch popped its status before the
        // exception reached the caller.
        EXPECT_EQ(shown.back(), "");
        // The second failure mode is a well-formed reply whose element is not an object. Every
        // fetch must throw EConvertError for it.
        site->FailNextWithBody(R"({"data":[3]})");
        EXPECT_THROW(call(), opf::EConvertError) << "an element that is no object";
    }
}

}  // namespace
