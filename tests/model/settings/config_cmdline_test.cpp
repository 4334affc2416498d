/*
 * Checks how TEnvironment::ParseCommandLine overrides settings already in place: each case fills a
 * fresh object with Prepare, parses its arguments and inspects the result. A short option takes
 * the next argument as its value whatever it looks like. A long option takes a value only after
 * "=". A missing or empty value leaves the setting as it was. The -c option reads another settings
 * file, and options after it still apply on top.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "model/settings/config.h"

namespace {

using namespace model;
using configtest::ConfigTest;

/// Settings before the command line: logging on to "keep.log" at level 2,
/// verbose, a database user with a password, one definition of this school year.
void Prepare(TEnvironment& env) {
    env.SetLogging(true);
    env.SetLogFileName("keep.log");
    env.SetLogLevel(2);
    env.SetVerbose(true);
    env.SetDBUsername("dbuser");
    env.SetDBPassword("dbpass");
    env.SetAdminUserName("adm");
    env.SetSyncUser("piet");
    env.SetSyncUserID(5);
    env.SetSyncPassword("geheim");
    env.Databanken().AddDatabank("Werkboekje", 2020)->SetFilename("w.uqs");
}

struct Case {
    std::vector<std::string> args;
    std::function<void(const TEnvironment&)> check;
};

/// Each case on a settings object prepared by Prepare.
template <std::size_t N>
void RunCases(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            // Quoting each argument in the trace makes empty arguments visible.
            line += "'" + arg + "' ";
        }
        SCOPED_TRACE(line);
        TEnvironment env;
        Prepare(env);
        env.ParseCommandLine(c.args);
        c.check(env);
    }
}

TEST_F(ConfigTest, CommandLineOptions) {
    const Case cases[] = {
        {{"-l"},
         [](const TEnvironment& e) {
             // -l on its own turns logging on and verbose off but keeps the prepared file name.
             EXPECT_TRUE(e.Logging());
             EXPECT_FALSE(e.Verbose());
             EXPECT_EQ(e.LogFileName(), "keep.log");
         }},
        {{"-l", "3"},
         [](const TEnvironment& e) {
             EXPECT_TRUE(e.Logging());
             EXPECT_EQ(e.LogLevel(), 3);
             EXPECT_EQ(e.LogFileName(), "keep.log");
         }},
        {{"--log=/var/log/s.log", "-v"},
         [](const TEnvironment& e) {
             // --log= sets the file and resets the level to 1; the -v after it turns verbose on.
             EXPECT_EQ(e.LogFileName(), "/var/log/s.log");
             EXPECT_EQ(e.LogLevel(), 1);
             EXPECT_TRUE(e.Verbose());
         }},
        {{"-l", "0", "--verbose"},
         [](const TEnvironment& e) {
             EXPECT_FALSE(e.Logging());
             EXPECT_TRUE(e.Verbose());  // -v is not looked at
         }},
        {{"-l", "console"},
         [](const TEnvironment& e) {
             // "console" is taken as a target, not a level, so file and level stay as prepared.
             EXPECT_TRUE(e.LogToConsole());
             EXPECT_EQ(e.LogFileName(), "keep.log");
             EXPECT_EQ(e.LogLevel(), 2);
         }},
        {{"-l", "-v"},
         [](const TEnvironment& e) {
             EXPECT_TRUE(e.Logging());
             EXPECT_TRUE(e.Verbose());
             // The -v after -l is an option, not a level value, so the level stays at 2.
             EXPECT_EQ(e.LogLevel(), 2);
         }},
        {{"-V", "-L", "3"},
         [](const TEnvironment& e) {
             // Options are case-sensitive: -V and -L change neither verbose nor the level.
             EXPECT_TRUE(e.Verbose());
             EXPECT_EQ(e.LogLevel(), 2);
         }},
        {{"-f", "w.uqs", "-d", "Ander"},
         [](const TEnvironment& e) {
             // -f picks a defined file, and the database name comes from that definition; the -d
             // after it does not replace it.
             EXPECT_EQ(e.DBFilename(), "w.uqs");
             EXPECT_EQ(e.DBName(), "Werkboekje");
         }},
        {{"--databank=werkboekje"},
         [](const TEnvironment& e) {
             // The name is kept as typed, and the file of the definition differing only in case is
             // still found.
             EXPECT_EQ(e.DBName(), "werkboekje");
             EXPECT_EQ(e.DBFilename(), "w.uqs");
         }},
        {{"-f", "", "-d", "Werkboekje"},
         [](const TEnvironment& e) { EXPECT_EQ(e.DBFilename(), "w.uqs"); }},
        {{"-u", "jan"},
         [](const TEnvironment& e) {
             // -u sets the user and clears the password, and leaves the admin user alone.
             EXPECT_EQ(e.DBUsername(), "jan");
             EXPECT_EQ(e.DBPassword(), "");
             EXPECT_EQ(e.AdminUserName(), "adm");
         }},
        {{"--username=jan", "-p", "pw", "-U", "boss"},
         [](const TEnvironment& e) {
             EXPECT_EQ(e.DBUsername(), "jan");
             EXPECT_EQ(e.DBPassword(), "pw");
             EXPECT_EQ(e.AdminUserName(), "boss");
         }},
        {{"--username", "jan", "-p"},
         [](const TEnvironment& e) {
             // --username without "=" takes no value, and the final -p has nothing after it, so
             // user and password keep their prepared values.
             EXPECT_EQ(e.DBUsername(), "dbuser");
             EXPECT_EQ(e.DBPassword(), "dbpass");
         }},
        {{"-o", "1", "-n", "-e", "-m", "/boeken"},
         [](const TEnvironment& e) {
             // -o 1 selects local mode, -n and -e turn on forced creation and embedded mode, and
             // -m's folder gets a trailing slash.
             EXPECT_TRUE(e.IsLocal());
             EXPECT_TRUE(e.ForceCreate());
             EXPECT_TRUE(e.Embedded());
             EXPECT_EQ(e.Boekenmap(), "/boeken/");
         }},
        {{"--offline=", "-o"}, [](const TEnvironment& e) { EXPECT_TRUE(e.IsRemote()); }},
        {{"-r"},
         [](const TEnvironment& e) {
             // -r also switches logging on.
             EXPECT_TRUE(e.SendErrorReport());
             EXPECT_TRUE(e.Logging());
         }},
        {{"--nousersave"},
         [](const TEnvironment& e) {
             // --nousersave keeps the sync account, unlike --sharedinstall.
             EXPECT_TRUE(e.NoUserSave());
             EXPECT_EQ(e.SyncUser(), "piet");
         }},
        {{"--sharedinstall"},
         [](const TEnvironment& e) {
             // --sharedinstall implies no user save and clears the admin name and the whole sync
             // account, leaving the sync user ID at -1.
             EXPECT_TRUE(e.NoUserSave());
             EXPECT_EQ(e.AdminUserName(), "");
             EXPECT_EQ(e.SyncUser(), "");
             EXPECT_FALSE(e.SaveSyncPassword());
             EXPECT_EQ(e.SyncPassword(), "");
             EXPECT_EQ(e.SyncUserID(), -1);
         }},
    };
    RunCases(cases);
}

TEST_F(ConfigTest, AShortOptionTakesTheNextArgumentAsItsValueWhateverItHolds) {
    const Case cases[] = {
        {{"-p", "-x1"}, [](const TEnvironment& e) { EXPECT_EQ(e.DBPassword(), "-x1"); }},
        {{"-p"}, [](const TEnvironment& e) { EXPECT_EQ(e.DBPassword(), "dbpass"); }},
        {{"-p", ""}, [](const TEnvironment& e) { EXPECT_EQ(e.DBPassword(), "dbpass"); }},
        // The short form takes no "=": "-p=x" is no option at all.
        {{"-p=geheim"}, [](const TEnvironment& e) { EXPECT_EQ(e.DBPassword(), "dbpass"); }},
        {{"--password=-x1"}, [](const TEnvironment& e) { EXPECT_EQ(e.DBPassword(), "-x1"); }},
        {{"--password", "-x1"}, [](const TEnvironment& e) { EXPECT_EQ(e.DBPassword(), "dbpass"); }},
        // An argument taken as a value is no option of its own.
        {{"-p", "-n", "-U", "--nousersave"},
         [](const TEnvironment& e) {
             // The values swallowed by -p and -U leave forced creation and no-user-save off.
             EXPECT_EQ(e.DBPassword(), "-n");
             EXPECT_FALSE(e.ForceCreate());
             EXPECT_EQ(e.AdminUserName(), "--nousersave");
             EXPECT_FALSE(e.NoUserSave());
         }},
        {{"-u", "-jan", "-p", "-v", "-l"},
         [](const TEnvironment& e) {
             // Leading dashes stay in values, and the final -l with nothing after it still turns
             // logging on.
             EXPECT_EQ(e.DBUsername(), "-jan");
             EXPECT_EQ(e.DBPassword(), "-v");
             EXPECT_TRUE(e.Logging());
             EXPECT_FALSE(e.Verbose()) << "-v was the password";
         }},
        {{"-d", "-x", "-m", "-boeken", "-o", "-1"},
         [](const TEnvironment& e) {
             // -o -1 selects local mode as well, and the folder still gets its trailing slash.
             EXPECT_EQ(e.DBName(), "-x");
             EXPECT_EQ(e.Boekenmap(), "-boeken/");
             EXPECT_TRUE(e.IsLocal());
         }},
        {{"-f", "-w.uqs", "-d", "Werkboekje"},
         [](const TEnvironment& e) {
             // A file outside the definitions is taken as given and leaves the database name
             // empty, even with the -d that follows.
             EXPECT_EQ(e.DBFilename(), "-w.uqs");
             EXPECT_EQ(e.DBName(), "");
         }},
    };
    RunCases(cases);
}

TEST_F(ConfigTest, TheConfigOptionReadsAnotherFileOnTop) {
    const std::string other = root_.File("other.ini").string();
    testsupport::WriteFile(other, "[Synchronization]\nWebSite=https://ander\n[Logging]\nLevel=3\n");
    TEnvironment env;
    env.Load();
    // After this Load, IsNewFile is true; it turns false once -c has read an existing file.
    EXPECT_TRUE(env.IsNewFile());
    env.SetReportFontName("Arial");
    env.ParseCommandLine({"-c", other, "-l", "x.log"});
    EXPECT_FALSE(env.IsNewFile());
    EXPECT_EQ(env.SyncWebSite(), "https://ander");
    // Settings the -c file lacks fall back to their defaults, even when they were set before.
    EXPECT_EQ(env.ReportFontName(), "Helvetica");  // absent: the default again
    EXPECT_EQ(env.LogFileName(), "x.log");
    EXPECT_EQ(env.LogLevel(), 1);  // the command line comes after the file
}

}  // namespace
