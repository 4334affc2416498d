// The grade book's own record on the website holds its configuration (pupil
// order and row height) and its name. A save of the whole book sends the
// book's use-count stamp (a PUT with nothing in it) first and the
// configuration after it, into the same record: the configuration goes over
// the record the website holds, with only the teacher's change on top. What
// the program sets by itself while it opens the book (the book's name, a
// default colour) is no change of the teacher's and writes nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "model/configuratie.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "newestcopy_fixture.h"
#include "opf/fixed.h"
#include "opf/object.h"

namespace {

using server::Json;

constexpr const char* kNaam = "Wiskunde 3A";
constexpr std::int32_t kDefaultTrim2 = 0x808000;

class BookRecordTest : public resttest::TwoComputersBook {
protected:
    void SetUp() override {
        TwoComputersBook::SetUp();
        // As the program gives it, after the book is read.
        Scorelon().SetName(kNaam);
    }

    model::TConfiguratie& Configuratie() { return *Scorelon().Configuratie(); }

    /// The other computer stores the pupil order "Klasnummer" and row height 30.
    void OtherComputerStoresNumberAnd30() {
        OtherComputer("scorelon", scorelonId, [](Json& record) {
            record["LeerlingSort"] = 1;
            record["RowHeight"] = 30;
        });
    }

    /// The bodies of the PUTs on the book's record since the last
    /// ClearRequests, in order.
    std::vector<Json> BookPuts() const {
        const std::string path = "/REST/scorelon/" + std::to_string(scorelonId);
        std::vector<Json> bodies;
        for (const fakesite::RecordedRequest& request : site->Requests())
            if (request.method == "PUT" &&
                (request.path.ends_with(path) || request.path.ends_with(path + "/")))
                bodies.push_back(Json::parse(request.body));
        return bodies;
    }

    /// The colour records of code `code` the website holds for the book.
    int StoredColours(const std::string& code) const {
        int count = 0;
        for (const Json& record : site->Records("ScorelonParameter"))
            if (record.value("ParameterType", "") == "KLEUR" && record.value("Code", "") == code)
                ++count;
        return count;
    }

    /// Saves a changed mark as the mark-entry dialog does, which leaves the
    /// book's use-count stamp for the next save of the whole book.
    void SaveAMark() {
        model::TBasePunt* punt = Mark("T1", 1);
        punt->BeforeChange();
        punt->GetValue()->SetAsFloat(opf::Fixed(9));
        punt->MarkDirty();
        punt->Save();
        ASSERT_EQ(punt->ObjectState(), opf::posClean);
        ASSERT_EQ(Scorelon().ObjectState(), opf::posUpdate) << "no stamp left to save";
    }
};

struct WaitingChange {
    const char* what;
    std::function<void(model::TConfiguratie&)> teacher;
    int sort;       ///< the pupil order the website holds afterwards
    int rowHeight;  ///< the row height the website holds afterwards
};

void PrintTo(const WaitingChange& change, std::ostream* os) { *os << change.what; }

class WaitingConfigurationTest : public BookRecordTest,
                                 public ::testing::WithParamInterface<WaitingChange> {};

// "Configuratie" could not save the teacher's change (the website gave no
// answer), so it waits; the other computer then stores "Klasnummer" and row
// height 30. The save at exit sends the stamp, then the configuration over
// the website's record: the teacher's member on top, the other kept.
TEST_P(WaitingConfigurationTest, GoesOnTopOfTheOtherComputersRecordAfterTheStamp) {
    const WaitingChange& c = GetParam();
    model::TConfiguratie& config = Configuratie();
    ASSERT_EQ(config.ObjectState(), opf::posClean);
    c.teacher(config);
    fakesite::Failure noAnswer;
    noAnswer.kind = fakesite::Failure::Kind::CloseConnection;
    noAnswer.method = "PUT";
    noAnswer.pathContains = "/REST/scorelon/";
    site->Inject(noAnswer, 0, 100);
    EXPECT_ANY_THROW(config.Save());
    site->ClearFailures();
    ASSERT_EQ(config.ObjectState(), opf::posUpdate) << "the teacher's change waits";
    ASSERT_EQ(Scorelon().ObjectState(), opf::posUpdate) << "the stamp waits";
    OtherComputerStoresNumberAnd30();
    site->ClearRequests();

    model::SaveAllScorelonData();

    const std::vector<Json> puts = BookPuts();
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts[0], Json::object()) << "the stamp first";
    const Json book = Record("scorelon", scorelonId);
    EXPECT_EQ(book["LeerlingSort"], c.sort);
    EXPECT_EQ(book["RowHeight"], c.rowHeight);
    EXPECT_EQ(book["Naam"], Json(kNaam));
    EXPECT_EQ(static_cast<int>(config.LeerlingSort()), c.sort) << "A shows what it wrote";
    EXPECT_EQ(config.RowHeight(), c.rowHeight);
    EXPECT_EQ(config.ObjectState(), opf::posClean);
}

INSTANTIATE_TEST_SUITE_P(
    Members, WaitingConfigurationTest,
    ::testing::Values(
        WaitingChange{"rowHeight", [](model::TConfiguratie& c) { c.SetRowHeight(25); }, 1, 25},
        WaitingChange{"pupilOrder",
                      [](model::TConfiguratie& c) { c.SetLeerlingSort(model::lsNummer); }, 1, 30}),
    [](const ::testing::TestParamInfo<WaitingChange>& info) { return info.param.what; });

// One computer. The book has no colour stored for "Punt voor op rapport
// doorgestuurd" ("TRIM2"), and the teacher stored "Klasnummer" and row
// height 30 earlier. Opening it shows the default colour and gives the book
// its name; a mark is saved; the next save of the whole book (the
// synchronisation's, the save at exit) sends the stamp and nothing else.
TEST_F(BookRecordTest, WhatTheProgramSetsWhileItOpensTheBookWritesNothing) {
    OtherComputerStoresNumberAnd30();
    ASSERT_EQ(StoredColours("TRIM2"), 0);
    Reopen();
    Scorelon().SetName(kNaam);
    model::TConfiguratie& config = Configuratie();
    EXPECT_EQ(config.KleurDoorgestuurd(), kDefaultTrim2) << "the default is shown";
    EXPECT_FALSE(config.Dirty()) << "a default of the program's own";
    ASSERT_NO_FATAL_FAILURE(SaveAMark());
    site->ClearRequests();

    model::SaveAllScorelonData();

    EXPECT_EQ(WriteCalls(), std::vector<std::string>{"PUT scorelon/" + std::to_string(scorelonId)})
        << "the stamp alone";
    EXPECT_EQ(BookPuts(), std::vector<Json>{Json::object()});
    const Json book = Record("scorelon", scorelonId);
    EXPECT_EQ(book["LeerlingSort"], 1);
    EXPECT_EQ(book["RowHeight"], 30);
    EXPECT_EQ(book["Naam"], Json(kNaam));
    EXPECT_EQ(StoredColours("TRIM2"), 0);
    EXPECT_EQ(config.LeerlingSort(), model::lsNummer);
    EXPECT_EQ(config.RowHeight(), 30);
    EXPECT_EQ(config.KleurDoorgestuurd(), kDefaultTrim2);
    EXPECT_FALSE(config.Dirty());
    EXPECT_EQ(Scorelon().ObjectState(), opf::posClean) << "the stamp was saved";
}

// The book's name comes with the website's list of books; the program never
// changes it. The book renamed on the website after this program read it
// keeps its new name when the teacher's row height is saved.
TEST_F(BookRecordTest, TheBooksNameIsNeverTheConfigurationsOwnChange) {
    model::TConfiguratie& config = Configuratie();
    config.SetRowHeight(25);
    OtherComputer("scorelon", scorelonId, [](Json& record) { record["Naam"] = "Wiskunde 3A (B)"; });
    site->ClearRequests();

    config.Save();

    const std::vector<Json> puts = BookPuts();
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0]["Naam"], Json("Wiskunde 3A (B)"));
    const Json book = Record("scorelon", scorelonId);
    EXPECT_EQ(book["Naam"], Json("Wiskunde 3A (B)"));
    EXPECT_EQ(book["RowHeight"], 25);
}

}  // namespace
