/*
 * Tests IniFile, an in-memory copy of a settings file that keeps each line's text and line end, so
 * that edits touch only their own lines. Section and key names match without regard to case, the
 * first occurrence counts and values are trimmed when read. Writes replace the line of an existing
 * key, add a new key after the last key line of its section, and append a new section after a
 * blank line. UpdateFile writes a temporary file and renames it over the target, keeping the
 * permissions. A failure to read or write raises opf::Exception with a Dutch message naming the
 * path.
 */
#include "model/settings/inifile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "opf/exceptions.h"
#include "support/tempfolder.h"
#include "support/values.h"

namespace {

namespace fs = std::filesystem;
using model::IniFile;
using testsupport::ReadFile;

/// A fresh folder per test, removed afterwards.
class IniFileTest : public testing::Test {
protected:
    // Path only builds a name inside the test's folder; WriteFile also creates that file with the
    // given content.
    std::string Path(const std::string& name) const { return dir_.File(name).string(); }

    std::string WriteFile(const std::string& name, const std::string& content) const {
        testsupport::WriteFile(dir_.File(name), content);
        return Path(name);
    }

    // Counts the entries in the test's folder, so tests can see that no file and no leftover
    // temporary file was created.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_.Path()), {}));
    }

    testsupport::TempFolder dir_{"inifile"};
};

// A missing file is not an error. It reads as empty, Text is "" and the constructor creates
// nothing.
TEST_F(IniFileTest, MissingFileReadsAsEmptyAndCreatesNothing) {
    const IniFile ini(Path("none.ini"));
    EXPECT_FALSE(ini.SectionExists("Configuration"));
    EXPECT_EQ(ini.ReadString("Configuration", "Name", "dflt"), "dflt");
    EXPECT_EQ(ini.Text(), "");
    EXPECT_EQ(FileCount(), 0u);
}

// Several rules show here. Only the first "[Configuration]" section is read, so Other under the
// second header is not found. The first Name wins over the later lower-case name. A line before
// any header belongs to no section, not even "". A line starting with ';' is not a key. The value
// is split at the first '=', so the URL keeps its own '='. ReadSection lists key names in file
// order with their written case.
TEST_F(IniFileTest, NamesIgnoreCaseValuesAreTrimmedAndTheFirstOccurrenceCounts) {
    const IniFile ini(WriteFile("a.ini",
                                "top=outside\r\n"
                                "[Configuration]\r\n"
                                "  Name =  Werkboekje  \r\n"
                                "Empty=\r\n"
                                "name=second\r\n"
                                "; Name=commented\r\n"
                                "Url=http://x/?a=b\r\n"
                                "[configuration]\r\n"
                                "Other=1\r\n"));
    EXPECT_EQ(ini.ReadString("CONFIGURATION", "nAmE", ""), "Werkboekje");
    // A key with an empty value exists, so "" comes back and not the default.
    EXPECT_EQ(ini.ReadString("Configuration", "Empty", "dflt"), "");
    EXPECT_EQ(ini.ReadString("Configuration", "Url", ""), "http://x/?a=b");
    EXPECT_FALSE(ini.ValueExists("Configuration", "Other"));
    EXPECT_FALSE(ini.ValueExists("Configuration", "; Name"));
    EXPECT_FALSE(ini.ValueExists("", "top"));
    EXPECT_EQ(ini.ReadSection("configuration"),
              (std::vector<std::string>{"Name", "Empty", "name", "Url"}));
    EXPECT_TRUE(ini.ReadSection("Missing").empty());
}

// ReadInteger accepts only an optional sign followed by decimal digits that fit an int, and gives
// 99 for anything else, including hex, exponents and 99999999999. In these cases ReadBool is true
// exactly when the value starts with the digit 1, so "1.5" and "1e3" read true and "true" reads
// false. Only an empty value gives the default.
TEST_F(IniFileTest, IntegersAndBooleansFollowTheirReadingRules) {
    struct Case {
        const char* value;
        int integer;  // read with default 99
        int boolean;  // read with default false (0) and true (1): -1 means "the default"
    };
    const Case cases[] = {
        {"12", 12, 1},   {"-3", -3, 0},          {"+4", 4, 0},   {"1", 1, 1},     {"10", 10, 1},
        {"0", 0, 0},     {"1.5", 99, 1},         {"abc", 99, 0}, {"true", 99, 0}, {"", 99, -1},
        {"0x10", 99, 0}, {"99999999999", 99, 0}, {"+-1", 99, 0}, {"1e3", 99, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // No case calls UpdateFile, so n.ini is never created and each IniFile starts empty.
        IniFile ini(Path("n.ini"));
        ini.WriteString("S", "K", c.value);
        EXPECT_EQ(ini.ReadInteger("S", "K", 99), c.integer);
        EXPECT_EQ(ini.ReadBool("S", "K", false), c.boolean == -1 ? false : c.boolean == 1);
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.boolean == -1 ? true : c.boolean == 1);
    }
    const IniFile empty(Path("n.ini"));
    EXPECT_EQ(empty.ReadInteger("S", "K", 7), 7);
    EXPECT_TRUE(empty.ReadBool("S", "K", true));
}

// Changes stay in place. An existing key keeps its line and its spelling, and "gone" removes only
// the Gone line. Deleting an absent key changes nothing. DesignDPI goes after the last key of its
// section, before the blank line and the comment that lead into the next section. Flag goes
// straight after the header of a section that had no keys. Text shows all of this before
// UpdateFile writes it.
TEST_F(IniFileTest, EditsKeepEveryOtherLineInPlace) {
    const std::string path = WriteFile("a.ini",
                                       "; settings\n"
                                       "[Configuration]\n"
                                       "Name=old\n"
                                       "# note\n"
                                       "Forms=/f/\n"
                                       "\n"
                                       "; the window positions\n"
                                       "[TMainForm]\n"
                                       "Left=10\n"
                                       "Gone=x\n"
                                       "[Empty]\n");
    IniFile ini(path);
    // The line is written as "Name=new" with the file's spelling, although the call spells both
    // names differently.
    ini.WriteString("configuration", "NAME", "new");
    ini.WriteInteger("Configuration", "DesignDPI", 96);
    ini.WriteBool("Empty", "Flag", true);
    ini.DeleteKey("TMainForm", "gone");
    ini.DeleteKey("TMainForm", "absent");
    // Logging does not exist yet, so it is appended at the end after a blank line, and the next
    // key for it follows beneath.
    ini.WriteBool("Logging", "Enabled", false);
    ini.WriteString("Logging", "FileName", "a.log");
    const std::string expected =
        "; settings\n"
        "[Configuration]\n"
        "Name=new\n"
        "# note\n"
        "Forms=/f/\n"
        "DesignDPI=96\n"
        "\n"
        "; the window positions\n"
        "[TMainForm]\n"
        "Left=10\n"
        "[Empty]\n"
        "Flag=1\n"
        "\n"
        "[Logging]\n"
        "Enabled=0\n"
        "FileName=a.log\n";
    EXPECT_EQ(ini.Text(), expected);
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), expected);
    // The saved file is also looked up without regard to case.
    EXPECT_EQ(IniFile(path).ReadInteger("CONFIGURATION", "designdpi", 0), 96);
}

using testsupport::WithLineEnd;

TEST_F(IniFileTest, EveryChangeSurvivesSaveAndLoadWhateverTheLineEnds) {
    struct Case {
        const char* name;
        const char* eol;
    };
    // "\r\r\n" is recognised as one line end and written back unchanged.
    const Case cases[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR CR LF", "\r\r\n"}};
    const std::string original =
        "; settings\n"
        "[Synchronization]\n"
        "Username=piet\n"
        "WebSite = https://school \n"
        "\n"
        "[TMainForm]\n"
        "Left=10\n"
        "Gone=x\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile("a.ini", WithLineEnd(original, c.eol));
        {
            IniFile ini(path);
            ASSERT_TRUE(ini.SectionExists("Synchronization"));
            EXPECT_EQ(ini.ReadString("Synchronization", "Username", ""), "piet");
            EXPECT_EQ(ini.ReadString("Synchronization", "WebSite", ""), "https://school");
            EXPECT_EQ(ini.Text(), WithLineEnd(original, c.eol)) << "nothing changed yet";
            ini.WriteString("Synchronization", "Username", "jan");
            ini.WriteInteger("Synchronization", "UserID", 7);
            ini.DeleteKey("TMainForm", "Gone");
            ini.WriteBool("Logging", "Enabled", true);
            ini.UpdateFile();
        }
        EXPECT_EQ(ReadFile(path), WithLineEnd("; settings\n"
                                              "[Synchronization]\n"
                                              "Username=jan\n"
                                              "WebSite = https://school \n"
                                              "UserID=7\n"
                                              "\n"
                                              "[TMainForm]\n"
                                              "Left=10\n"
                                              "\n"
                                              "[Logging]\n"
                                              "Enabled=1\n",
                                              c.eol));
        // A second round: the section read back is the one written, not an
        // old copy that shadows it.
        {
            IniFile ini(path);
            EXPECT_EQ(ini.ReadString("Synchronization", "Username", ""), "jan");
            // The section lists exactly three keys, so the rewritten section was not stored a
            // second time beside the old one.
            EXPECT_EQ(ini.ReadSection("Synchronization"),
                      (std::vector<std::string>{"Username", "WebSite", "UserID"}));
            ini.WriteString("synchronization", "username", "els");
            ini.UpdateFile();
        }
        const IniFile reread(path);
        EXPECT_EQ(reread.ReadString("Synchronization", "Username", ""), "els");
        EXPECT_EQ(reread.ReadInteger("Synchronization", "UserID", 0), 7);
        EXPECT_TRUE(reread.ReadBool("Logging", "Enabled", false));
        EXPECT_EQ(reread.ReadSection("TMainForm"), std::vector<std::string>{"Left"});
    }
}

// Each line keeps the line end it had. Appended lines take the first line's line end: "\r\r\n" in
// the mixed case, "\r\n" or "\n" in the others. A rewritten last line that had no LF, or only a
// CR, gets that line end as well. A CR inside a line is text, not a line end.
TEST_F(IniFileTest, EachLineKeepsItsOwnLineEnd) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;  // Username set to "jan", [New] K=1 added
    };
    const Case cases[] = {
        {"mixed line ends", "[Synchronization]\r\r\nUsername=piet\nCheckUpdates=1\r\n; end\r\n",
         "[Synchronization]\r\r\nUsername=jan\nCheckUpdates=1\r\n; end\r\n"
         "\r\r\n[New]\r\r\nK=1\r\r\n"},
        {"last line without LF", "[Synchronization]\r\nUsername=piet",
         "[Synchronization]\r\nUsername=jan\r\n\r\n[New]\r\nK=1\r\n"},
        {"last line ending in CR only", "[Synchronization]\r\nUsername=piet\r",
         "[Synchronization]\r\nUsername=jan\r\n\r\n[New]\r\nK=1\r\n"},
        {"CR inside a line stays", "[S]\nA=1\r2\n[Synchronization]\nUsername=piet\n",
         "[S]\nA=1\r2\n[Synchronization]\nUsername=jan\n\n[New]\nK=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile("a.ini", c.before);
        IniFile ini(path);
        EXPECT_EQ(ini.ReadString("Synchronization", "Username", ""), "piet");
        EXPECT_EQ(ini.Text(), c.before);
        ini.WriteString("Synchronization", "Username", "jan");
        ini.WriteInteger("New", "K", 1);
        ini.UpdateFile();
        EXPECT_EQ(ReadFile(path), c.after);
        EXPECT_EQ(IniFile(path).ReadString("Synchronization", "Username", ""), "jan");
    }
}

// Each CR and LF in a written value becomes a space, so "\r\n" turns into two spaces. The value
// stays on one line and cannot start a section header or a key line of its own.
TEST_F(IniFileTest, ALineBreakInAValueCannotPlantAKey) {
    IniFile ini(Path("a.ini"));
    ini.WriteString("Synchronization", "Username", "piet\n[Logging]\r\nEnabled=1");
    ini.UpdateFile();
    const IniFile reread(Path("a.ini"));
    EXPECT_FALSE(reread.SectionExists("Logging"));
    EXPECT_EQ(reread.ReadString("Synchronization", "Username", ""), "piet [Logging]  Enabled=1");
}

// The file was set to mode 0640 before the update and still has owner read-write and group read
// afterwards. One entry in the folder shows that the temporary file did not remain.
TEST_F(IniFileTest, UpdateFileReplacesAtomicallyAndKeepsThePermissions) {
    const std::string path = WriteFile("a.ini", "[S]\nK=1\n");
    ::chmod(path.c_str(), 0640);
    IniFile ini(path);
    ini.WriteString("S", "K", "2");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(path), "[S]\nK=2\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FileCount(), 1u);
}

// The parent folder does not exist, so the write fails and the message quotes the full path.
TEST_F(IniFileTest, AFailedUpdateThrowsADutchTextAndLeavesTheOriginal) {
    IniFile nowhere(Path("missing/a.ini"));
    nowhere.WriteString("S", "K", "1");
    try {
        nowhere.UpdateFile();
        FAIL() << "expected an exception";
    } catch (const opf::Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Kon het bestand \"" + Path("missing/a.ini") + "\" niet schrijven.");
    }

    // The rename is the last step: when it fails, the temporary file goes away
    // and what stands under the name is untouched.
    IniFile ini(Path("target"));
    ini.WriteString("S", "K", "1");
    // The folder is created after the IniFile was constructed, so reading found no file and only
    // UpdateFile meets the folder.
    fs::create_directory(Path("target"));
    WriteFile("target/keep", "content");
    EXPECT_THROW(ini.UpdateFile(), opf::Exception);
    // The rename onto the folder fails. The file inside it is unchanged, and a count of one entry
    // means no temporary file was left.
    EXPECT_EQ(ReadFile(Path("target/keep")), "content");
    EXPECT_EQ(FileCount(), 1u);
}

// A folder without write permission blocks the temporary file, so the original keeps its bytes.
// Root ignores these permission bits, so the test is skipped for root.
TEST_F(IniFileTest, AReadOnlyFolderKeepsTheOriginalFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    const std::string path = WriteFile("a.ini", "[S]\nK=1\n");
    IniFile ini(path);
    ini.WriteString("S", "K", "2");
    fs::permissions(dir_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(ini.UpdateFile(), opf::Exception);
    // Write permission comes back before the checks, and before TempFolder removes the folder.
    fs::permissions(dir_.Path(), fs::perms::owner_all);
    EXPECT_EQ(ReadFile(path), "[S]\nK=1\n");
    EXPECT_EQ(FileCount(), 1u);
}

// An existing path that cannot be read, here a folder, makes the constructor throw, unlike a
// missing file, which reads as empty.
TEST_F(IniFileTest, AnExistingFileThatCannotBeReadThrows) {
    fs::create_directory(Path("folder.ini"));
    try {
        const IniFile ini(Path("folder.ini"));
        FAIL() << "expected an exception";
    } catch (const opf::Exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Kon het bestand \"" + Path("folder.ini") + "\" niet lezen.");
    }
}

}  // namespace
