// The subject import ("Importeer puntenbladen") with the grade book open on
// two computers. The group "5A Latijn" has no subject sheet when the sheet
// here (computer A) shows it; the other computer (B, played by the test on
// the website's records) imports the group's subjects before A's import
// plans: while A's question is open, or while A logs in for the import. A
// makes no subject a second time and the teacher reads what one computer
// reads when there is nothing new to import.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gradesheet/window/vakimport.h"
#include "model/groep.h"
#include "model/scorelonstore.h"
#include "model/vak.h"
#include "twocomputers_fixture.h"

namespace windowtest {
namespace {

constexpr const char* kLatijn = "5A Latijn";
constexpr std::int64_t kLatijnID = 103;

/// The subjects the administration gives class 5A of the demo school.
const std::map<std::string, std::string> kAdministratie = {
    {"FR", "Frans"}, {"LAT", "Latijn"}, {"WIS", "Wiskunde"}};

class SubjectImportElsewhere : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        if (HasFatalFailure()) return;
        Connect();
        // 5A Latijn without its subject sheet and what it held.
        std::vector<std::int64_t> vakken;
        for (const server::Json& vak : site->Records("scorelonvak"))
            if (vak.value("GroepID", std::int64_t{0}) == kLatijnID)
                vakken.push_back(vak.value("ID", std::int64_t{0}));
        const auto ofLatijn = [&vakken](const server::Json& r) {
            return std::find(vakken.begin(), vakken.end(), r.value("VakID", std::int64_t{0})) !=
                   vakken.end();
        };
        std::vector<std::int64_t> toetsen;
        for (const server::Json& toets : site->Records("scorelontoets"))
            if (ofLatijn(toets)) toetsen.push_back(toets.value("ID", std::int64_t{0}));
        OtherComputerDeletes("ScorelonPunt", [&toetsen](const server::Json& r) {
            return std::find(toetsen.begin(), toetsen.end(), r.value("ToetsID", std::int64_t{0})) !=
                   toetsen.end();
        });
        OtherComputerDeletes("scorelontoets", ofLatijn);
        OtherComputerDeletes("scorelonvak", [](const server::Json& r) {
            return r.value("GroepID", std::int64_t{0}) == kLatijnID;
        });
        Reopen(Importing());
    }

    /// The dialogs, the subject import as the window runs it after its
    /// login; `whileLoggingIn` runs before it.
    gradesheet::SheetDialogs Importing() {
        gradesheet::SheetDialogs dialogs = Dialogs();
        dialogs.importVakken = [this](model::TGroep& groep, const std::function<bool()>& afresh) {
            ++imports;
            if (whileLoggingIn) whileLoggingIn();
            return gradesheet::ImportVakken(groep, *comm, prompts, afresh);
        };
        return dialogs;
    }

    /// B imports the subjects `codes` of the administration into 5A Latijn,
    /// each with its source, as B's own import stores them.
    void OtherComputerImports(const std::vector<std::string>& codes) {
        for (const std::string& code : codes) {
            const std::int64_t vak =
                site->AddRecord("scorelonvak", server::Json{{"GroepID", kLatijnID},
                                                            {"Code", code},
                                                            {"Naam", kAdministratie.at(code)},
                                                            {"PubliekeNaam", ""}});
            site->AddRecord("scorelonbron", server::Json{{"ExterneID", 80},
                                                         {"BronType", "btLesverdeling"},
                                                         {"SubType", "bstIngerichtVak"},
                                                         {"Code", code},
                                                         {"Omschrijving", kAdministratie.at(code)},
                                                         {"Source", std::to_string(vak)},
                                                         {"ScorelonID", kDemoBook}});
        }
    }

    /// The codes of 5A Latijn's subject sheets on the website, in order.
    std::vector<std::string> CodesOnTheWebsite() const {
        std::vector<std::string> codes;
        for (const server::Json& vak : site->Records("scorelonvak"))
            if (vak.value("GroepID", std::int64_t{0}) == kLatijnID)
                codes.push_back(vak.value("Code", ""));
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    /// The codes of 5A Latijn's subject sheets that the sheet knows.
    std::vector<std::string> CodesShown() const {
        std::vector<std::string> codes;
        for (model::TVak* vak : presenter->Groep()->Vakken()) codes.push_back(vak->Code());
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    /// Shows 5A Latijn and answers "Importeer puntenbladen".
    void ShowLatijnAndImport() {
        prompts.AnswerChoose(0);
        for (model::TGroep* groep : presenter->Groepen())
            if (groep->Omschrijving() == kLatijn) presenter->SelectGroep(groep);
        ASSERT_EQ(presenter->Groep()->Omschrijving(), kLatijn);
    }

    int imports = 0;
    std::function<void()> whileLoggingIn;
};

struct ImportRoad {
    const char* name;
    bool whileAsked;  ///< B imports while the question is open, else while A logs in
    std::vector<std::string> bImports;
    const char* told;
};

const ImportRoad kImportRoads[] = {
    {"AllWhileTheQuestionIsOpen",
     true,
     {"FR", "LAT", "WIS"},
     "Er werden geen nieuwe vakken geimporteerd"},
    {"AllWhileLoggingIn", false, {"FR", "LAT", "WIS"}, "Er werden geen nieuwe vakken geimporteerd"},
    {"OneWhileLoggingIn", false, {"LAT"}, "Er werden 2 nieuwe vakken geimporteerd"},
};

void PrintTo(const ImportRoad& road, std::ostream* os) { *os << road.name; }

class SubjectImportRoad : public SubjectImportElsewhere,
                          public ::testing::WithParamInterface<ImportRoad> {};

TEST_P(SubjectImportRoad, NoSubjectIsMadeTwiceAndTheTeacherReadsWhatOneComputerReads) {
    const ImportRoad& road = GetParam();
    prompts.WhileShown([&](const gradesheet::ScriptedPrompts::Shown& shown) {
        if (road.whileAsked && shown.caption == "Geen puntenblad beschikbaar")
            OtherComputerImports(road.bImports);
    });
    whileLoggingIn = [&] {
        if (!road.whileAsked) OtherComputerImports(road.bImports);
    };
    const std::size_t told = prompts.Messages().size();

    ASSERT_NO_FATAL_FAILURE(ShowLatijnAndImport());
    prompts.WhileShown({});

    EXPECT_EQ(imports, 1);
    const std::vector<std::string> all = {"FR", "LAT", "WIS"};
    EXPECT_EQ(CodesOnTheWebsite(), all) << "each subject once";
    EXPECT_EQ(CodesShown(), all) << "the sheet shows what the website holds";
    EXPECT_NE(presenter->Vak(), nullptr);
    ASSERT_EQ(prompts.Messages().size(), told + 1) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(prompts.Messages().back(), road.told);

    // Nothing of it is left to save.
    site->ClearRequests();
    model::SaveAllScorelonData();
    EXPECT_EQ(Calls("POST", "scorelonvak"), 0);
    EXPECT_EQ(CodesOnTheWebsite(), all);
}

INSTANTIATE_TEST_SUITE_P(Roads, SubjectImportRoad, ::testing::ValuesIn(kImportRoads),
                         [](const ::testing::TestParamInfo<ImportRoad>& road) {
                             return std::string(road.param.name);
                         });

}  // namespace
}  // namespace windowtest
