#pragma once

// A large school for the fake website's administration, generated in code in
// the record shapes the administration answers: one school of the teaching
// assignment kind, classes with their pupils, class groups and teaching
// units across classes, and the lesson groups the administration proposes
// to the teacher (one per class, class group and teaching unit, and some
// that join two classes).

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "server/web/jsonutil.h"

namespace bench {

struct BigSchoolShape {
    int classes = 40;
    int pupils = 1000;
    /// Each joins the odd class numbers of two neighbouring classes.
    int classGroups = 20;
    /// Each takes every fourth pupil of four classes.
    int teachingUnits = 10;
    /// Proposals of two neighbouring classes together.
    int joinedClasses = 10;
};

/// What the generated school holds, for checking what the window shows.
struct BigSchoolCounts {
    int sources = 0;
    int proposals = 0;
    int memberships = 0;
};

namespace bigschool {

inline constexpr std::int64_t kTeacher = 501;
inline constexpr std::int64_t kSchool = 101;
inline constexpr std::int64_t kClassBase = 1000;
inline constexpr std::int64_t kClassGroupBase = 2000;
inline constexpr std::int64_t kUnitBase = 3000;
inline constexpr std::int64_t kPupilBase = 100000;

inline std::string ClassCode(int klas) {
    return std::to_string(klas / 8 + 1) + static_cast<char>('A' + klas % 8);
}

/// The members every candidate record carries for the fake's filter.
inline server::Json Candidate(int schoolYear) {
    return server::Json{{"LeraarID", kTeacher},
                        {"Schooljaar", schoolYear},
                        {"ISID", kSchool},
                        {"TypeID", 1},
                        {"InstellingID", kSchool}};
}

inline server::Json Proposal(int schoolYear, std::int64_t assignment, const char* fk,
                             std::int64_t id) {
    server::Json record = Candidate(schoolYear);
    record["LTD_ID"] = assignment;
    for (const char* none : {"LVG_KLAS_FK", "LVG_KLASGROEP_FK", "LVG_LESEENHEID_FK"})
        record[none] = nullptr;
    record[fk] = id;
    return record;
}

/// A candidate source: type 0 class, 1 class group, 2 teaching unit; the
/// latter two with their detail code and description.
inline server::Json Source(int schoolYear, std::int64_t id, int type, const std::string& code,
                           const std::string& detail, const std::string& omschrijving) {
    server::Json record = Candidate(schoolYear);
    record["THEID"] = id;
    record["KLCode"] = code;
    if (type != 0) {
        record["DetailCode"] = detail;
        record["DetailDescr"] = omschrijving;
    }
    record["Omschrijving"] = omschrijving;
    record["ISCode"] = "BIG";
    record["BronType"] = type;
    return record;
}

}  // namespace bigschool

/// The site data ({"resources": ...}, for FakeSite::LoadData) of the school
/// in the school year that starts in September of `schoolYear`, for the
/// site's user `user`. `counts` (optional) receives what it holds.
inline server::Json BigSchoolData(int schoolYear, const std::string& user,
                                  const BigSchoolShape& shape = {},
                                  BigSchoolCounts* counts = nullptr) {
    using namespace bigschool;
    using server::Json;
    const std::string start = std::to_string(schoolYear) + "-09-01 00:00:00";
    const std::string end = std::to_string(schoolYear + 1) + "-06-30 00:00:00";
    const int perClass = (shape.pupils + shape.classes - 1) / shape.classes;
    BigSchoolCounts made;

    Json sources = Json::array();
    Json proposals = Json::array();
    std::int64_t assignment = 7000;
    for (int k = 0; k < shape.classes; ++k) {
        sources.push_back(
            Source(schoolYear, kClassBase + k, 0, ClassCode(k), "", "Klas " + ClassCode(k)));
        proposals.push_back(Proposal(schoolYear, ++assignment, "LVG_KLAS_FK", kClassBase + k));
    }
    for (int g = 0; g < shape.classGroups; ++g) {
        const std::string n = std::to_string(g + 1);
        sources.push_back(Source(schoolYear, kClassGroupBase + g, 1, std::to_string(g / 4 + 1),
                                 "KG" + n, "Klasgroep " + n));
        proposals.push_back(
            Proposal(schoolYear, ++assignment, "LVG_KLASGROEP_FK", kClassGroupBase + g));
    }
    for (int u = 0; u < shape.teachingUnits; ++u) {
        const std::string n = std::to_string(u + 1);
        sources.push_back(Source(schoolYear, kUnitBase + u, 2, n, "LE" + n, "Leseenheid " + n));
        proposals.push_back(Proposal(schoolYear, ++assignment, "LVG_LESEENHEID_FK", kUnitBase + u));
    }
    for (int j = 0; j < shape.joinedClasses && 2 * j + 1 < shape.classes; ++j) {
        ++assignment;
        proposals.push_back(Proposal(schoolYear, assignment, "LVG_KLAS_FK", kClassBase + 2 * j));
        proposals.push_back(
            Proposal(schoolYear, assignment, "LVG_KLAS_FK", kClassBase + 2 * j + 1));
    }
    made.sources = static_cast<int>(sources.size());
    made.proposals = static_cast<int>(assignment - 7000);

    static const char* const kNamen[] = {"Aerts", "Claes",   "De Smet", "Jacobs",
                                         "Maes",  "Peeters", "Smets",   "Wouters"};
    static const char* const kVoornamen[] = {"Lotte", "Milan", "Noor", "Arthur", "Emma", "Lucas"};
    Json pupils = Json::array();
    for (int p = 0; p < shape.pupils; ++p) {
        const int klas = p / perClass;
        const int nummer = p % perClass + 1;
        Json bronnen = Json::array();
        // Odd class numbers of a pair of classes form a class group.
        const int groep = klas / 2;
        if (nummer % 2 == 1 && groep < shape.classGroups) {
            bronnen.push_back(Json{{"Klasgroep", kClassGroupBase + groep}});
            ++made.memberships;
        }
        // Every fourth pupil of four neighbouring classes forms a teaching unit.
        const int unit = klas / 4;
        if (nummer % 4 == 0 && unit < shape.teachingUnits) {
            bronnen.push_back(Json{{"Leseenheid", kUnitBase + unit}});
            ++made.memberships;
        }
        ++made.memberships;                                      // the class
        if (klas < 2 * shape.joinedClasses) ++made.memberships;  // a joined group
        const std::int64_t id = kPupilBase + p;
        char birth[32];
        std::snprintf(birth, sizeof birth, "%d-%02d-%02d 00:00:00", schoolYear - 12 - klas / 8,
                      p % 12 + 1, p % 28 + 1);
        pupils.push_back(Json{{"ID", id},
                              {"Naam", kNamen[p % std::size(kNamen)]},
                              {"Voornaam", std::string(kVoornamen[p % std::size(kVoornamen)]) +
                                               " " + std::to_string(p + 1)},
                              {"GeboorteDatum", birth},
                              {"StamboekNummer", std::to_string(2000000 + p)},
                              {"InschrijvingID", std::to_string(900000 + p)},
                              {"LoopbaanID", std::to_string(800000 + p)},
                              {"KlasID", std::to_string(kClassBase + klas)},
                              {"KlasCode", ClassCode(klas)},
                              {"KlasNummer", std::to_string(nummer)},
                              {"KlasgroepCode", ""},
                              {"LoopbaanVan", start},
                              {"LoopbaanTot", end},
                              {"Bronnen", bronnen}});
    }

    if (counts) *counts = made;
    return Json{{"resources",
                 {{"SchoolData", Json::array({Json{{"Username", user},
                                                   {"DVID", "3"},
                                                   {"ISFlags", 0x800},
                                                   {"ISID", kSchool},
                                                   {"SCID", 12},
                                                   {"PSID", kTeacher}}})},
                  {"LesGroepKandidaatDeel", sources},
                  {"LesGroepKandidaat", proposals},
                  {"Leerling", pupils}}}};
}

}  // namespace bench
