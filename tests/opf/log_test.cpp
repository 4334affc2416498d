/*
 * Tests the logging facility: a global set of owned writers receives each event whose severity the
 * current level lets through, stamped with the time from the installed clock. The fixture removes
 * all writers and sets level 3 before each test, then removes them and sets level 2 afterwards, so
 * no writer or level leaks between tests. A fixed clock installed through ScopedClock gives
 * predictable timestamps. The tests cover level filtering, ownership on adding and removing, the
 * line format, writers that throw or log from inside Write, concurrent logging, the file and
 * console writers and the default log file name.
 */
#include "opf/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "opf/exceptions.h"
#include "opf/logwriters.h"
#include "support/tempfolder.h"

namespace opf {
namespace {

namespace fs = std::filesystem;

// Every severity, in the order their names must appear in the captured events.
constexpr LogSeverity kAll[] = {lsNormal,         lsUserInfo,      lsObjCreate,   lsVisitor,
                                lsConnectionPool, lsAcceptVisitor, lsQueryTiming, lsDebug,
                                lsWarning,        lsError,         lsSQL};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveAllLogWriters();
        // Level 3 lets every severity through, as the verbose case below shows.
        SetLogLevel(3);
    }
    void TearDown() override {
        RemoveAllLogWriters();
        SetLogLevel(2);
    }
    // The log takes ownership of the writer; the returned reference stays usable only while the
    // writer remains added.
    MemoryLogWriter& AttachMemory() {
        auto writer = std::make_unique<MemoryLogWriter>();
        MemoryLogWriter& result = *writer;
        AddLogWriter(std::move(writer));
        return result;
    }
    // Declared before scopedClock_, so the clock is built first and destroyed last.
    FixedClock clock_{DateTime::Encode(2024, 5, 1, 8, 30, 15, 250)};
    ScopedClock scopedClock_{clock_};
};

// Level 1 lets four severities through and level 2 six; levels outside 1 to 3 such as 0, 4 and -1
// behave like 2. IsLogging must agree with what actually reached the writer, for each severity.
TEST_F(LogTest, EachLevelLetsThroughExactlyItsSeverities) {
    const std::string minimal = "Normal UserInfo Warning Error ";
    const std::string medium = "Normal UserInfo Debug Warning Error SQL ";
    const std::string verbose =
        "Normal UserInfo ObjCreate Visitor ConnPool AcceptVisitor QueryTiming Debug Warning "
        "Error SQL ";
    const struct {
        int level;
        std::string expected;
    } cases[] = {{1, minimal}, {2, medium}, {3, verbose}, {0, medium}, {4, medium}, {-1, medium}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        MemoryLogWriter& memory = AttachMemory();
        SetLogLevel(c.level);
        for (LogSeverity s : kAll) Log(s, "x");
        std::string seen;
        for (const LogEvent& e : memory.Events())
            seen += std::string(LogSeverityName(e.severity)) + " ";
        EXPECT_EQ(seen, c.expected);
        for (LogSeverity s : kAll)
            EXPECT_EQ(IsLogging(s),
                      c.expected.find(std::string(LogSeverityName(s)) + " ") != std::string::npos);
        // Each case uses a new memory writer, so the previous one must go before the next level is
        // set.
        RemoveAllLogWriters();
    }
}

// With no writer even an error is not logging and is dropped. RemoveLogWriter hands the same
// object back; a second removal, and adding nullptr, both return nullptr and change nothing.
// Because back still owns the writer, its one event can be read after removal.
TEST_F(LogTest, NothingIsLoggedWithoutWriterAndRemovingHandsOwnershipBack) {
    EXPECT_FALSE(IsLogging(lsError));
    Log(lsError, "lost");

    MemoryLogWriter& memory = AttachMemory();
    EXPECT_EQ(LogWriterCount(), 1u);
    EXPECT_TRUE(IsLogging(lsError));
    LogError("kept");

    std::unique_ptr<LogWriter> back = RemoveLogWriter(&memory);
    ASSERT_EQ(back.get(), &memory);
    EXPECT_EQ(RemoveLogWriter(&memory), nullptr);
    EXPECT_EQ(AddLogWriter(nullptr), nullptr);
    EXPECT_EQ(LogWriterCount(), 0u);
    LogError("after removal");

    ASSERT_EQ(memory.Events().size(), 1u);
    EXPECT_EQ(memory.Events()[0].text, "kept");
}

TEST_F(LogTest, LineHoldsTimeSeverityAndText) {
    MemoryLogWriter& memory = AttachMemory();
    Log(lsSQL, "select 1");
    // Advance counts in days: 1.0 moves the date forward by one with the time of day unchanged, as
    // the second line shows.
    clock_.Advance(1.0);
    LogWarning("later");
    const std::vector<std::string> lines = memory.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Timestamp with milliseconds, the severity name padded to a fixed width, then the text.
    EXPECT_EQ(lines[0], "2024-05-01 08:30:15.250 SQL           select 1");
    EXPECT_EQ(lines[1], "2024-05-02 08:30:15.250 Warning       later");
}

class ThrowingWriter final : public LogWriter {
public:
    void Write(const LogEvent&) override { throw std::runtime_error("disk full"); }
};

class ReenteringWriter final : public LogWriter {
public:
    void Write(const LogEvent& event) override { LogError("echo of " + event.text); }
};

// A writer that throws, and one that logs from inside Write, must neither raise from Log nor stop
// the writers after them. The memory writer gets only the two direct events, so the nested "echo
// of" calls reach no writer.
TEST_F(LogTest, FailingOrReenteringWriterDoesNotBreakLogging) {
    AddLogWriter(std::make_unique<ThrowingWriter>());
    AddLogWriter(std::make_unique<ReenteringWriter>());
    MemoryLogWriter& memory = AttachMemory();
    AddLogWriter(std::make_unique<ThrowingWriter>());

    EXPECT_NO_THROW(LogError("first"));
    EXPECT_NO_THROW(LogDebug("second"));

    const std::vector<LogEvent> events = memory.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, "first");
    EXPECT_EQ(events[1].text, "second");
}

// 4 threads of 250 lines must give 1000 events, none lost or merged.
TEST_F(LogTest, ConcurrentLinesAreAllWritten) {
    MemoryLogWriter& memory = AttachMemory();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i) LogDebug("line");
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(memory.Events().size(), 1000u);
}

// The writer creates the missing Log folder, and a second writer on the same file appends rather
// than overwriting.
TEST_F(LogTest, FileWriterCreatesFolderAndAppends) {
    const testsupport::TempFolder folder("opf_log_test");
    const fs::path file = folder.File("Log/prog.Log");

    LogWriter* writer = AddLogWriter(std::make_unique<FileLogWriter>(file.string()));
    EXPECT_EQ(static_cast<FileLogWriter*>(writer)->FileName(), file.string());
    LogError("one");
    RemoveLogWriter(writer);

    AddLogWriter(std::make_unique<FileLogWriter>(file.string()));
    LogError("two");
    RemoveAllLogWriters();

    EXPECT_EQ(testsupport::ReadFile(file),
              "2024-05-01 08:30:15.250 Error         one\n"
              "2024-05-01 08:30:15.250 Error         two\n");

    fs::create_directories(folder.File("blocked"));
    // A path that names an existing folder makes the constructor throw an opf Exception.
    EXPECT_THROW(FileLogWriter(folder.File("blocked").string()), Exception);
}

TEST_F(LogTest, ConsoleWriterWritesOneLinePerCall) {
    // The writer sends each event to the given stream as one line ending in a newline.
    std::ostringstream out;
    AddLogWriter(std::make_unique<ConsoleLogWriter>(out));
    Log(lsUserInfo, "hello");
    EXPECT_EQ(out.str(), "2024-05-01 08:30:15.250 UserInfo      hello\n");
}

// The file goes in a Log folder beside the program, named after it with any extension replaced by
// ".Log"; a bare name gives a relative path.
TEST(DefaultLogFileNameTest, LogFolderBesideProgramNamedAfterIt) {
    const struct {
        const char* program;
        const char* expected;
    } cases[] = {
        {"/opt/scorelon/scorelon", "/opt/scorelon/Log/scorelon.Log"},
        {"/opt/scorelon/scorelon.exe", "/opt/scorelon/Log/scorelon.Log"},
        {"scorelon", "Log/scorelon.Log"},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultLogFileName(c.program), c.expected) << c.program;
}

}  // namespace
}  // namespace opf
