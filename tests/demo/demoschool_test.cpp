// The demo school moved into a school year, as the demo website loads it at
// every start: the demo account is the school's teacher, and every date and
// school year of the data lies in the school year asked for, in the order
// the data gives them.

#include "demo/demoschool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using fakesite::Json;

/// The first ten characters of a website date ("yyyy-mm-dd"); "" for the
/// empty date.
std::string Day(const Json& value) {
    // The all-zero date "0000-…" counts as empty; any other value keeps its date part, so
    // "2024-09-01 00:00:00" gives "2024-09-01".
    const std::string text = value.get<std::string>();
    return text.compare(0, 4, "0000") == 0 ? std::string() : text.substr(0, 10);
}

/// Whether the day lies in the school year that starts in September of `year`.
bool InSchooljaar(const std::string& day, int year) {
    // Dates in yyyy-mm-dd form sort as text, so comparing strings works. For year 2025 the range
    // runs from "2025-09-01" to "2026-08-31".
    return day >= std::to_string(year) + "-09-01" && day <= std::to_string(year + 1) + "-08-31";
}

Json RawDemoData() {
    // SCORELON_DEMO_DATA is the demo data's path, given to the build; the JSON is parsed straight
    // from the file.
    std::ifstream in(SCORELON_DEMO_DATA, std::ios::binary);
    return Json::parse(in);
}

// January and August 2026 still belong to school year 2025, and from September the year is 2026.
TEST(DemoSchoolTest, TheSchoolYearStartsInSeptember) {
    struct Case {
        int year, month, schooljaar;
    };
    for (const Case& c : std::vector<Case>{{2026, 1, 2025},
                                           {2026, 8, 2025},
                                           {2026, 9, 2026},
                                           {2026, 12, 2026},
                                           {2027, 6, 2026}}) {
        EXPECT_EQ(demo::SchooljaarOf(c.year, c.month), c.schooljaar) << c.year << "-" << c.month;
    }
}

class DemoSchoolYearTest : public ::testing::TestWithParam<int> {};

// Loads the demo school into a fake site for the parameter's school year and checks that exactly
// one school belongs to the login user. Every book and candidate record must carry that year,
// every non-empty date must lie inside it, and each begin date must not come after its end date.
TEST_P(DemoSchoolYearTest, EveryDateAndSchoolYearFollowsTheSchoolYear) {
    const int year = GetParam();
    fakesite::FakeSite site;
    demo::LoadDemoSchool(site, SCORELON_DEMO_DATA, year);

    // The demo account is the teacher the administration's school belongs to.
    const std::string account = RawDemoData()["login"]["user"].get<std::string>();
    int schools = 0;
    for (const Json& school : site.Records("SchoolData"))
        if (school["Username"] == account) ++schools;
    EXPECT_EQ(schools, 1) << "the school of " << account;

    const std::vector<Json> books = site.Records("scorelon");
    ASSERT_FALSE(books.empty());
    for (const Json& book : books) EXPECT_EQ(book["Schooljaar"], year) << book["Naam"];
    // Both candidate resources must have records, so the year check cannot pass on an empty list.
    for (const char* resource : {"LesGroepKandidaatDeel", "LesGroepKandidaat"}) {
        ASSERT_FALSE(site.Records(resource).empty()) << resource;
        for (const Json& kandidaat : site.Records(resource))
            EXPECT_EQ(kandidaat["Schooljaar"], year) << resource << " " << kandidaat;
    }

    const auto expectInYear = [year](const std::string& day, const Json& record) {
        if (!day.empty()) {
            EXPECT_TRUE(InSchooljaar(day, year)) << day << " of " << record;
        }
    };
    for (const Json& toets : site.Records("scorelontoets"))
        expectInYear(Day(toets["Datum"]), toets);
    for (const Json& periode : site.Records("RapportPeriode"))
        expectInYear(Day(periode["DatumDitSchoolJaar"]), periode);
    for (const Json& lid : site.Records("ScorelonLid")) {
        const std::string in = Day(lid["DatumIn"]), uit = Day(lid["DatumUit"]);
        expectInYear(in, lid);
        expectInYear(uit, lid);
        if (!in.empty() && !uit.empty()) {
            EXPECT_LE(in, uit) << "ends before it begins: " << lid;
        }
    }
    for (const Json& leerling : site.Records("Leerling")) {
        const std::string van = Day(leerling["LoopbaanVan"]), tot = Day(leerling["LoopbaanTot"]);
        expectInYear(van, leerling);
        expectInYear(tot, leerling);
        EXPECT_LE(van, tot) << "a career that ends before it begins: " << leerling;
        for (const Json& bron : leerling.value("Bronnen", Json::array())) {
            // A source without its own Van or Tot takes the pupil's career dates.
            const std::string bronVan = bron.contains("Van") ? Day(bron["Van"]) : van;
            const std::string bronTot = bron.contains("Tot") ? Day(bron["Tot"]) : tot;
            expectInYear(bronVan, leerling);
            expectInYear(bronTot, leerling);
            EXPECT_LE(bronVan, bronTot) << leerling;
        }
        // A pupil of the fifth year is as old in every school year.
        const int born = std::stoi(Day(leerling["GeboorteDatum"]).substr(0, 4));
        EXPECT_EQ(year - born, demo::kDataSchooljaar - 2008) << leerling;
    }
}

// The data's own year, later and earlier years, and the current school year.
INSTANTIATE_TEST_SUITE_P(SchoolYears, DemoSchoolYearTest,
                         ::testing::Values(demo::kDataSchooljaar, 2026, 2031, 2019,
                                           demo::CurrentSchooljaar()));

// A small hand-made data set moved into 2025 and 2028. Only the school years and the dates move:
// one year for 2025 and four for 2028. The login, a text that merely starts like a date, the
// register number and the empty date stay as they are. 29 February becomes 28 February in 2009 and
// stays the 29th in 2012.
TEST(DemoSchoolTest, OnlyDatesAndSchoolYearsMove) {
    const Json data = {
        {"login", {{"user", "demo"}}},
        {"resources",
         {{"scorelon", {{{"ID", 1}, {"Schooljaar", 0}}, {{"ID", 2}, {"Schooljaar", 2023}}}},
          {"Leerling",
           {{{"GeboorteDatum", "2008-02-29 00:00:00"},
             {"LoopbaanVan", "2024-09-01"},
             {"LoopbaanTot", "0000-00-00 00:00:00"},
             {"Naam", "2024-09-01x"},
             {"StamboekNummer", "2024001"},
             {"Bronnen", {{{"Klasgroep", 21}, {"Tot", "2025-03-31 00:00:00"}}}}}}}}}};
    const Json moved = demo::InSchooljaar(data, 2025);
    EXPECT_EQ(moved["login"], data["login"]);
    EXPECT_EQ(moved["resources"]["scorelon"],
              Json::parse(R"([{"ID":1,"Schooljaar":2025},{"ID":2,"Schooljaar":2024}])"));
    const Json& leerling = moved["resources"]["Leerling"][0];
    EXPECT_EQ(leerling["GeboorteDatum"], "2009-02-28 00:00:00") << "2009 has no 29 February";
    EXPECT_EQ(leerling["LoopbaanVan"], "2025-09-01");
    EXPECT_EQ(leerling["LoopbaanTot"], "0000-00-00 00:00:00") << "the empty date stays empty";
    EXPECT_EQ(leerling["Naam"], "2024-09-01x") << "a text that is no date stays";
    EXPECT_EQ(leerling["StamboekNummer"], "2024001");
    EXPECT_EQ(leerling["Bronnen"][0]["Tot"], "2026-03-31 00:00:00");

    EXPECT_EQ(demo::InSchooljaar(data, 2028)["resources"]["Leerling"][0]["GeboorteDatum"],
              "2012-02-29 00:00:00");
    // Moving the data into its own school year must change nothing.
    EXPECT_EQ(demo::InSchooljaar(data, demo::kDataSchooljaar)["resources"]["Leerling"],
              data["resources"]["Leerling"])
        << "in its own school year the data stays as it is written";
}

}  // namespace
