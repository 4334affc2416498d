// The log file holds the website's replies at the detailed levels, pupils'
// data included: it is readable by the user alone, whoever made it first.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "opf/log.h"
#include "opf/logwriters.h"
#include "support/tempfolder.h"

namespace opf {
namespace {

namespace fs = std::filesystem;

fs::perms Mode(const fs::path& file) { return fs::status(file).permissions() & fs::perms::mask; }

constexpr fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;

TEST(FileLogWriterTest, LogFileIsPrivateWhetherNewOrAlreadyThere) {
    const testsupport::TempFolder folder("opf_logwriters_test");
    const fs::path fresh = folder.File("Log/new.Log");
    const fs::path existing = folder.File("old.Log");
    { std::ofstream(existing) << "earlier line\n"; }
    fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read);
    ASSERT_NE(Mode(existing), kPrivate);

    for (const fs::path& file : {fresh, existing}) {
        SCOPED_TRACE(file.string());
        FileLogWriter writer(file.string());
        writer.Write(LogEvent{});
        EXPECT_EQ(Mode(file), kPrivate);
    }
    EXPECT_EQ(testsupport::ReadFile(existing).rfind("earlier line\n", 0), 0u)
        << "an existing log is appended to, not replaced";
}

}  // namespace
}  // namespace opf
