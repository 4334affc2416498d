/*
 * Tests how query results become CSV text with ";" between fields. CsvField quotes a single value.
 * SQLPresenter::ExportCsv writes the column titles and then every row the last Execute read, but
 * only when there are rows. A failed write is reported through the prompts, and under a Dutch
 * locale the file is read back by Python's CSV reader.
 */
#include "app/sql/csv.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "sqlpresenter_fixture.h"
#include "support/dutchlocale.h"
#include "support/tempfolder.h"

namespace sqltest {
namespace {

// Only a separator, a double quote or a line break forces quotes, and inner quotes are doubled
// ("zei "goed"" becomes "zei ""goed"""). Commas and single quotes stay bare because the separator
// is ";".
TEST(CsvField, QuotesExactlyTheFieldsThatWouldBreakTheColumns) {
    struct Case {
        std::string value;
        std::string field;
    };
    const Case cases[] = {
        {"", ""},
        {"Jan Peeters", "Jan Peeters"},
        {"8,5", "8,5"},
        {"a;b", "\"a;b\""},
        {"zei \"goed\"", "\"zei \"\"goed\"\"\""},
        {"\"", "\"\"\"\""},
        {"regel 1\nregel 2", "\"regel 1\nregel 2\""},
        {"regel 1\r\nregel 2", "\"regel 1\r\nregel 2\""},
        {"'enkel'", "'enkel'"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::CsvField(c.value), c.field) << c.value;
}

TEST_F(SQLPresenterTest, ExportWritesTitlesAndEveryRowRead) {
    Direct(
        "INSERT INTO leerling (id, naam, klas, opmerking) VALUES "
        "(1, 'Jan', '5A', 'goed; \"netjes\"'), (2, 'An', '5B', NULL), "
        "(3, 'Piet', '5A', 'lijn 1\nlijn 2')");
    // Fifteen rows exceed the grid's first step of ten, so the export must also write rows the
    // view has not fetched yet.
    for (int i = 4; i <= 15; ++i)
        Direct("INSERT INTO leerling (id, naam) VALUES (" + std::to_string(i) + ", 'L')");
    ASSERT_TRUE(console_->Execute("SELECT id, naam, opmerking FROM leerling ORDER BY id"));
    ASSERT_TRUE(console_->CanExport());
    const auto file = folder_.File("export.csv");

    ASSERT_TRUE(console_->ExportCsv(file.string()));

    // The NULL remark of An becomes an empty last field.
    std::string expected =
        "id;naam;opmerking\n1;Jan;\"goed; \"\"netjes\"\"\"\n2;An;\n"
        "3;Piet;\"lijn 1\nlijn 2\"\n";
    for (int i = 4; i <= 15; ++i) expected += std::to_string(i) + ";L;\n";
    EXPECT_EQ(testsupport::ReadFile(file), expected);
}

// Export is refused both before any query and for a query with columns but no rows. In neither
// case is a file created.
TEST_F(SQLPresenterTest, ExportWithoutRowsWritesNothing) {
    const auto file = folder_.File("leeg.csv");
    EXPECT_FALSE(console_->CanExport());
    EXPECT_FALSE(console_->ExportCsv(file.string()));

    ASSERT_TRUE(console_->Execute("SELECT * FROM leerling"));
    EXPECT_EQ(console_->Grid().columnCount(), 4);
    EXPECT_FALSE(console_->CanExport());
    EXPECT_FALSE(console_->ExportCsv(file.string()));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SQLPresenterTest, ExportToAFolderThatIsNotThereIsReported) {
    AddPupils(1);
    ASSERT_TRUE(console_->Execute("SELECT * FROM leerling"));

    // The missing folder makes the write fail, which is told in one message.
    EXPECT_FALSE(console_->ExportCsv(folder_.File("nergens/uit.csv").string()));

    ASSERT_EQ(prompts_.Messages().size(), 1u);
    EXPECT_NE(prompts_.Messages()[0].find("kon niet geschreven worden"), std::string::npos);
}

// A Dutch locale writes decimals with a comma. The test skips when that locale is not installed.
TEST_F(SQLPresenterTest, UnderADutchDesktopNumbersKeepTheirPoint) {
    testsupport::DutchLocale dutch;
    if (!dutch.Available()) GTEST_SKIP() << testsupport::DutchLocale::SkipReason();
    ASSERT_TRUE(console_->Execute("SELECT 7.5 AS punt, 15.25 * 2 AS dubbel, 1.0 / 8 AS achtste"));
    const auto file = folder_.File("nl.csv");
    ASSERT_TRUE(console_->ExportCsv(file.string()));
    // Read back by Python's own CSV reader, fields separated by ";".
    const std::string command =
        "python3 -c 'import csv,sys; [print(\"|\".join(r)) for r in "
        "csv.reader(open(sys.argv[1], newline=\"\"), delimiter=\";\")]' '" +
        file.string() + "'";
    // python3 prints each parsed row joined by "|". A pclose result of 0 means the reader ran
    // without error.
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ASSERT_EQ(::pclose(pipe), 0) << out;
    EXPECT_EQ(out, "punt|dubbel|achtste\n7.5|30.5|0.125\n");
}

}  // namespace
}  // namespace sqltest
