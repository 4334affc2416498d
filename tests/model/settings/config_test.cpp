/*
 * Tests TEnvironment's settings file: first-start defaults, which keys a save writes, keeps or
 * drops, how read values pass through the setters' rules, and line-end handling. It also covers
 * the configuration folder, status messages, server address normalising and the process-wide
 * environment object. Each ConfigTest case starts in an empty temporary folder with the
 * configuration folder overridden and a fixed clock, so Load sees only what the test wrote with
 * WriteIni. Save's output is checked through IniText or IniFile. Many tests follow one order:
 * write a file, Load, change values through setters, Save, then Load into a new object to see what
 * survived.
 */
#include "model/settings/config.h"

#include <gtest/gtest.h>

#include "config_fixture.h"
#include "model/util/statusstack.h"
#include "opf/exceptions.h"
#include "support/values.h"

namespace {

using namespace model;
using configtest::ConfigTest;
using testsupport::ScopedEnv;

// Before Load the login types are empty and the default is ltNone, and Load fills both in. Without
// a file, Load sets IsNewFile and creates no folder. The first Save creates the folder and file
// and clears the flag, so a second object no longer sees a new file.
TEST_F(ConfigTest, AFirstStartGivesTheDefaultsAndTheNewFileFlag) {
    TEnvironment env;
    EXPECT_EQ(env.DefaultLoginType(), ltNone);
    EXPECT_TRUE(env.LoginTypes().IsEmpty());
    env.Load();

    EXPECT_TRUE(env.IsNewFile());
    EXPECT_FALSE(configtest::fs::exists(ConfigDir()));
    EXPECT_EQ(env.Persistence(), pmRemote);
    EXPECT_TRUE(env.IsRemote());
    EXPECT_FALSE(env.IsLocal());
    EXPECT_EQ(env.LoginTypes(), (TLoginTypes{ltUser, ltOffice365}));
    EXPECT_EQ(env.DefaultLoginType(), ltUser);
    EXPECT_EQ(env.SyncUserID(), -1);
    EXPECT_EQ(env.SyncLoginType(), ltUser);
    EXPECT_EQ(env.FormsDir(), ProgForms());
    // The fixture points HOME at the temporary home, so the default book folder is a hidden folder
    // inside it.
    EXPECT_EQ(env.Boekenmap(), Home() + ".scorelon");
    EXPECT_EQ(env.ReportFontName(), "Helvetica");
    EXPECT_EQ(env.MinReportInterval(), 15);
    EXPECT_TRUE(env.CheckUpdates());
    EXPECT_TRUE(env.SaveSyncPassword());
    EXPECT_TRUE(env.Embedded());
    EXPECT_FALSE(env.Logging());
    EXPECT_FALSE(env.KeepLogs());
    EXPECT_EQ(env.Databanken().Count(), 0);

    env.Save();
    EXPECT_FALSE(env.IsNewFile());
    TEnvironment again;
    again.Load();
    EXPECT_FALSE(again.IsNewFile());
}

// Save rewrites only its own keys. The unrelated section at the top stays first and unchanged, the
// OnlineModel and Offline keys are removed, and some keys are never written. AllowSQL, which this
// test never sets, keeps its value from the file.
TEST_F(ConfigTest, WrittenSettingsReadBackAndTheRestOfTheFileStays) {
    WriteIni(
        "[TMainForm]\nLeft=10\n"
        "[Configuration]\nOnlineModel=1\nOffline=0\nAllowSQL=1\nLoginTypes=user\n");
    TEnvironment env;
    env.Load();
    env.SetPersistence(pmLocal);
    env.SetBoekenmap("/boeken");
    env.SetBackupDir("/backup");
    env.Databanken().AddDatabank("Werkboekje", 2020)->SetFilename("w.uqs");
    env.SetDBName("Werkboekje");
    env.SetForceCreate(true);
    env.SetEmbedded(false);
    env.SetFormsDir("");
    env.SetDesignDPI(96);
    env.SetShowCalcToetsAantal(true);
    env.SetOpenPuntenDefault(true);
    env.SetShowNotSentOnChange(true);
    env.SetDBCreateScriptFileName("create.sql");
    env.SetReportFontName("Arial");
    env.SetSyncWebSite("https://school.example");
    env.SetAdminUserName("admin");
    env.SetSyncUser("piet");
    env.SetSyncUserID(12);
    env.SetSyncLoginType(ltOffice365);
    env.SetCheckUpdates(false);
    env.SetSynchroDumpFile("dump.txt");
    env.SetLogLevel(2);
    env.SetVerbose(true);
    env.SetLogToConsole(true);
    env.SetLogFileName("x.log");
    env.SetLogToGUI(true);
    // Turning error reports on also switches Logging on, which is why the reread object reports
    // Logging as true.
    env.SetSendErrorReport(true);
    env.SetErrorReportURL("https://crash.example");
    env.SetErrorReportClientID("client 1");
    env.Save();

    const std::string text = IniText();
    EXPECT_EQ(text.rfind("[TMainForm]\nLeft=10\n", 0), 0u) << text;
    for (const char* gone : {"OnlineModel", "Offline="}) {
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    }
    for (const char* neverWritten : {"KeepLogs", "MinReportInterval", "NoUserSave",
                                     "SimulateErrorOnClose", "DefaultLoginType"}) {
        EXPECT_EQ(text.find(neverWritten), std::string::npos) << neverWritten;
    }
    EXPECT_NE(text.find("AllowSQL=1"), std::string::npos);

    TEnvironment read;
    read.Load();
    EXPECT_EQ(read.Persistence(), pmLocal);
    // The setter rule adds a trailing slash to Boekenmap, and Load goes through that rule.
    EXPECT_EQ(read.Boekenmap(), "/boeken/");
    EXPECT_EQ(read.BackupDir(), "/backup");
    EXPECT_EQ(read.DBName(), "Werkboekje");
    EXPECT_EQ(read.DBFilename(), "w.uqs");
    EXPECT_TRUE(read.ForceCreate());
    EXPECT_FALSE(read.Embedded());
    EXPECT_TRUE(read.AllowSQL());
    EXPECT_EQ(read.FormsDir(), "");
    EXPECT_EQ(read.DesignDPI(), 96);
    EXPECT_TRUE(read.ShowCalcToetsAantal());
    EXPECT_TRUE(read.OpenPuntenDefault());
    EXPECT_TRUE(read.ShowNotSentOnChange());
    EXPECT_EQ(read.DBCreateScriptFileName(), "create.sql");
    EXPECT_EQ(read.ReportFontName(), "Arial");
    EXPECT_EQ(read.LoginTypes(), (TLoginTypes{ltUser}));
    EXPECT_EQ(read.SyncWebSite(), "https://school.example");
    EXPECT_EQ(read.AdminUserName(), "admin");
    EXPECT_EQ(read.SyncUser(), "piet");
    EXPECT_EQ(read.SyncUserID(), 12);
    EXPECT_EQ(read.SyncLoginType(), ltOffice365);
    EXPECT_FALSE(read.CheckUpdates());
    EXPECT_EQ(read.SynchroDumpFile(), "dump.txt");
    EXPECT_TRUE(read.Logging());
    EXPECT_TRUE(read.KeepLogs());  // absent: follows Enabled
    EXPECT_EQ(read.LogLevel(), 2);
    EXPECT_TRUE(read.Verbose());
    EXPECT_TRUE(read.LogToConsole());
    EXPECT_EQ(read.LogFileName(), "x.log");
    EXPECT_TRUE(read.LogToGUI());
    EXPECT_TRUE(read.SendErrorReport());
    EXPECT_EQ(read.ErrorReportURL(), "https://crash.example");
    EXPECT_EQ(read.ErrorReportClientID(), "client 1");
    ASSERT_EQ(read.Databanken().Count(), 1);
    EXPECT_EQ(read.Databanken().GetItem(0)->Filename(), "w.uqs");
}

using testsupport::WithLineEnd;

/// Whether every CR and LF of text stands in a line end eol.
bool EndsEveryLineWith(std::string text, const std::string& eol) {
    // Each search resumes at the same position because the erase shifts the rest of the text left.
    // Any CR or LF still present afterwards belonged to some other line end.
    for (auto at = text.find(eol); at != std::string::npos; at = text.find(eol, at)) {
        text.erase(at, eol.size());
    }
    return text.find_first_of("\r\n") == std::string::npos;
}

// For LF, CR LF and CR CR LF files, Save keeps the file's line end on every line it writes. The
// leading untouched lines, comment included, stay byte for byte. Values changed across two saves
// read back, along with values never touched, such as UserID.
TEST_F(ConfigTest, SettingsSurviveSaveAndLoadWhateverTheLineEnds) {
    struct Case {
        const char* name;
        const char* eol;
    };
    const Case cases[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR CR LF", "\r\r\n"}};
    const std::string untouched = "[TMainForm]\nLeft=10\n; kept as it stands\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(WithLineEnd(untouched +
                                 "[Synchronization]\nWebSite=https://school\nUsername=piet\n"
                                 "UserID=3\n[Logging]\nEnabled=0\n",
                             c.eol));
        {
            TEnvironment env;
            env.Load();
            EXPECT_EQ(env.SyncWebSite(), "https://school");
            EXPECT_EQ(env.SyncUser(), "piet");
            EXPECT_EQ(env.SyncUserID(), 3);
            env.SetSyncWebSite("https://ander");
            env.SetSyncUser("jan");
            env.SetLogging(true);
            env.Save();
        }
        const std::string text = IniText();
        // rfind at position 0 works as a starts-with check.
        EXPECT_EQ(text.rfind(WithLineEnd(untouched + "[Synchronization]\n", c.eol), 0), 0u) << text;
        EXPECT_TRUE(EndsEveryLineWith(text, c.eol)) << text;
        {
            TEnvironment env;
            env.Load();
            EXPECT_EQ(env.SyncWebSite(), "https://ander");
            EXPECT_EQ(env.SyncUser(), "jan");
            EXPECT_TRUE(env.Logging());
            env.SetSyncUser("els");
            env.Save();
        }
        TEnvironment reread;
        reread.Load();
        EXPECT_EQ(reread.SyncUser(), "els");
        EXPECT_EQ(reread.SyncUserID(), 3);
        // The comment line is not a key, so the section still lists only Left.
        EXPECT_EQ(IniFile(IniPath()).ReadSection("TMainForm"), std::vector<std::string>{"Left"});
    }
}

// In remote mode Load ignores the database name, file name, Boekenmap, admin name, Embedded and
// the database list, and keeps the defaults. Save leaves those file keys as they were, except
// Name, which it writes empty. The database list is written only by SaveDatabanken, which stores
// year then name: 2020 and Nieuw become 2020Nieuw.
TEST_F(ConfigTest, RemoteModeSkipsTheLocalKeysButWritesTheNameBack) {
    WriteIni(
        "[Configuration]\nPersistence=pmRemote\nName=Oud\nFilename=oud.uqs\n"
        "Boekenmap=/elders\nAdminUserName=adm\nEmbedded=0\n"
        "[Databanken]\nCount=1\nDatabank1=2020Oud\n");
    TEnvironment env;
    env.Load();
    EXPECT_EQ(env.DBName(), "");
    EXPECT_EQ(env.DBFilename(), "");
    EXPECT_EQ(env.Boekenmap(), Home() + ".scorelon");
    EXPECT_EQ(env.AdminUserName(), "");
    EXPECT_TRUE(env.Embedded());
    EXPECT_EQ(env.Databanken().Count(), 0);

    env.Databanken().AddDatabank("Nieuw", 2020);
    env.Save();
    const IniFile ini(IniPath());
    EXPECT_EQ(ini.ReadString("Configuration", "Name", "?"), "");
    EXPECT_EQ(ini.ReadString("Configuration", "Filename", ""), "oud.uqs");
    EXPECT_EQ(ini.ReadString("Configuration", "Boekenmap", ""), "/elders");
    EXPECT_EQ(ini.ReadString("Configuration", "AdminUserName", ""), "adm");
    EXPECT_EQ(ini.ReadString("Databanken", "Databank1", ""), "2020Oud");

    env.SaveDatabanken();
    EXPECT_EQ(IniFile(IniPath()).ReadString("Databanken", "Databank1", ""), "2020Nieuw");
}

// With NoUserSave in the file, Load leaves the user fields at their empty defaults and even clears
// a password set before Load. Save writes those fields empty, writes UserID as -1, and removes
// WebsitePassword.
TEST_F(ConfigTest, NoUserSaveNeitherReadsNorKeepsTheUserFields) {
    WriteIni(
        "[Configuration]\nPersistence=pmLocal\nNoUserSave=1\nAdminUserName=adm\n"
        "[Synchronization]\nUsername=piet\nSavePassword=1\nUserID=7\nLoginType=office365\n"
        "WebsitePassword=0a071a\n");
    TEnvironment env;
    env.SetSyncPassword("typed");
    env.Load();
    EXPECT_TRUE(env.NoUserSave());
    EXPECT_EQ(env.AdminUserName(), "");
    EXPECT_EQ(env.SyncUser(), "");
    EXPECT_FALSE(env.SaveSyncPassword());
    EXPECT_EQ(env.SyncPassword(), "");
    EXPECT_EQ(env.SyncUserID(), -1);
    EXPECT_EQ(env.SyncLoginType(), ltNone);

    env.SetSyncUser("jan");
    env.SetSyncPassword("geheim");
    env.Save();
    const IniFile ini(IniPath());
    EXPECT_EQ(ini.ReadString("Configuration", "AdminUserName", "?"), "");
    EXPECT_EQ(ini.ReadString("Synchronization", "Username", "?"), "");
    EXPECT_EQ(ini.ReadString("Synchronization", "Password", "?"), "");
    EXPECT_EQ(ini.ReadInteger("Synchronization", "UserID", 0), -1);
    EXPECT_EQ(ini.ReadString("Synchronization", "LoginType", "?"), "");
    EXPECT_FALSE(ini.ValueExists("Synchronization", "WebsitePassword"));
    EXPECT_EQ(IniText().find("geheim"), std::string::npos);
}

// Read values pass through the same rules as the setters: persistence names match in any case,
// Boekenmap gets a trailing slash, and a missing forms folder falls back to the program's Forms
// folder. An empty Embedded reads as true, an unknown login type as ltNone, and a
// MinReportInterval below 1 becomes 1. SendErrorReport=1 turns Logging on despite Enabled=0, while
// KeepLogs follows Enabled as written.
TEST_F(ConfigTest, ReadingAppliesTheSetterRulesAndFallbacks) {
    configtest::fs::create_directories(root_.File("forms-here"));
    WriteIni(
        "[Configuration]\nPersistence=PMLOCAL\nBoekenmap=/boeken\nForms=/no/such/"
        "folder\nEmbedded=\n"
        "[Synchronization]\nLoginType=kerberos\n"
        "[Logging]\nEnabled=0\nSendErrorReport=1\nMinReportInterval=0\n");
    TEnvironment env;
    env.Load();
    EXPECT_TRUE(env.IsLocal());
    EXPECT_EQ(env.Boekenmap(), "/boeken/");
    EXPECT_EQ(env.FormsDir(), ProgForms());
    EXPECT_TRUE(env.Embedded());
    EXPECT_EQ(env.SyncLoginType(), ltNone);
    EXPECT_TRUE(env.SendErrorReport());
    EXPECT_TRUE(env.Logging());
    EXPECT_FALSE(env.KeepLogs());
    EXPECT_EQ(env.MinReportInterval(), 1);

    WriteIni("[Configuration]\nForms=" + root_.File("forms-here").string() +
             "\n[Logging]\nMinReportInterval=-5\n");
    // Load on the same object rereads the file. A forms folder that exists is kept exactly as
    // written, with no slash added.
    env.Load();
    EXPECT_EQ(env.FormsDir(), root_.File("forms-here").string());
    EXPECT_EQ(env.MinReportInterval(), 1);
}

// A missing, zero, negative or non-numeric RequestTimeout reads as 60 seconds. Save writes the key
// only when the value differs from that default.
TEST_F(ConfigTest, TheRequestTimeOutAlwaysHasALimit) {
    struct Case {
        const char* line;
        int seconds;
    } cases[] = {{"", 60},
                 {"RequestTimeout=15\n", 15},
                 {"RequestTimeout=0\n", 60},
                 {"RequestTimeout=-3\n", 60},
                 {"RequestTimeout=tien\n", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteIni(std::string("[Synchronization]\n") + c.line);
        TEnvironment env;
        env.Load();
        EXPECT_EQ(env.RequestTimeout(), c.seconds);
    }

    WriteIni("[Synchronization]\nWebSite=https://school.example/\n");
    TEnvironment env;
    env.Load();
    env.Save();
    EXPECT_EQ(IniText().find("RequestTimeout"), std::string::npos)
        << "the default does not clutter the file";
    env.SetRequestTimeout(20);
    env.Save();
    TEnvironment again;
    again.Load();
    EXPECT_EQ(again.RequestTimeout(), 20);
}

// An unknown Persistence name does not stop Load. It falls back to remote, overriding the value
// set before Load, skips the local Name key and logs a warning naming the bad value.
TEST_F(ConfigTest, AnUnknownPersistenceReadsAsRemoteWithAWarning) {
    WriteIni("[Configuration]\nPersistence=pmCloud\nName=X\n");
    TEnvironment env;
    env.SetPersistence(pmLocal);
    env.Load();
    EXPECT_TRUE(env.IsRemote());
    EXPECT_EQ(env.DBName(), "");
    EXPECT_TRUE(Warned("pmCloud"));
}

// Unlike Persistence, a bad DefaultLoginType throws EConvertError out of Load. The same object can
// load again once the file is fixed, and the name then matches in any case.
TEST_F(ConfigTest, AnUnknownDefaultLoginTypeStopsTheReading) {
    WriteIni("[Configuration]\nDefaultLoginType=kerberos\n");
    TEnvironment env;
    try {
        env.Load();
        FAIL() << "expected EConvertError";
    } catch (const opf::EConvertError& e) {
        EXPECT_STREQ(e.what(), "Not a valid login type: \"kerberos\"");
    }
    WriteIni("[Configuration]\nDefaultLoginType=Office365\n");
    env.Load();
    EXPECT_EQ(env.DefaultLoginType(), ltOffice365);
}

// StrToLoginTypes accepts an optional bracket pair around comma-separated names in any case, trims
// spaces and skips unknown or empty items. A semicolon list counts as one unknown name.
// TryStrToLoginType leaves its output unchanged on failure, and none is not a valid name.
// Persistence names need the pm prefix but may use any case.
TEST(ConfigConversionTest, LoginTypesAndPersistenceNames) {
    struct Case {
        const char* text;
        TLoginTypes types;
    };
    const Case cases[] = {
        {"[user, office365]", {ltUser, ltOffice365}},
        {"user;office365", {}},
        {"OFFICE365", {ltOffice365}},
        {"foo,user,,", {ltUser}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToLoginTypes(c.text), c.types) << c.text;
    }
    TLoginType type = ltUser;
    EXPECT_FALSE(TryStrToLoginType("", type));
    EXPECT_EQ(type, ltUser);
    EXPECT_EQ(StrToLoginType("User"), ltUser);
    EXPECT_THROW(StrToLoginType("none"), opf::EConvertError);
    EXPECT_EQ(LoginTypeName(ltOffice365), "office365");
    // Both tables are indexed by the enum value.
    EXPECT_EQ(kLoginTypeCaptions[static_cast<int>(ltUser)], "ULVO gebruikersnaam");
    EXPECT_EQ(kLoginProviderNames[static_cast<int>(ltUser)], "");
    EXPECT_EQ(StrToPersistenceMode("PmLocal"), pmLocal);
    EXPECT_EQ(PersistenceModeToStr(pmRemote), "pmRemote");
    EXPECT_THROW(StrToPersistenceMode("local"), opf::EConvertError);
}

// Setting the file name picks the database with that file in the current school year (2020 under
// the fixture clock), matching case-sensitively. Setting the name fills in that database's file
// name, matching the name in any case. A database from another year clears the other field.
TEST_F(ConfigTest, SettersWithEffects) {
    TEnvironment env;
    TDatabanken& list = env.Databanken();
    list.AddDatabank("Oud", 2019)->SetFilename("same.uqs");
    list.AddDatabank("Nieuw", 2020)->SetFilename("same.uqs");
    list.AddDatabank("Ander", 2020)->SetFilename("ander.uqs");

    env.SetDBFilename("same.uqs");
    EXPECT_EQ(env.DBName(), "Nieuw");
    env.SetDBFilename("SAME.uqs");
    EXPECT_EQ(env.DBName(), "");
    env.SetDBName("ander");
    EXPECT_EQ(env.DBFilename(), "ander.uqs");
    env.SetDBName("Oud");  // a definition of another school year
    EXPECT_EQ(env.DBFilename(), "");

    // An empty Boekenmap stays empty rather than becoming a lone slash.
    env.SetBoekenmap("/a");
    EXPECT_EQ(env.Boekenmap(), "/a/");
    env.SetBoekenmap("");
    EXPECT_EQ(env.Boekenmap(), "");
    env.SetMinReportInterval(0);
    EXPECT_EQ(env.MinReportInterval(), 1);
    // SetSendErrorReport switches Logging on only when error reports go from off to on.
    env.SetSendErrorReport(true);
    EXPECT_TRUE(env.Logging());
    env.SetLogging(false);
    env.SetSendErrorReport(true);  // already on: nothing changes
    EXPECT_FALSE(env.Logging());
}

// Months before September belong to the previous school year: 31 August 2021 gives 2020, while 1
// September 2021 gives 2021. Each case installs its own clock for the static call.
TEST(ConfigSchooljaarTest, TheSchoolYearStartsOnTheFirstOfSeptember) {
    struct Case {
        int year, month, day, schooljaar;
    };
    for (const Case& c : {Case{2021, 8, 31, 2020}, Case{2021, 9, 1, 2021}, Case{2021, 1, 1, 2020},
                          Case{2021, 12, 31, 2021}}) {
        opf::FixedClock clock(opf::DateTime::Encode(c.year, c.month, c.day, 23, 59));
        opf::ScopedClock use(clock);
        EXPECT_EQ(TEnvironment::CurrentSchooljaar(), c.schooljaar) << c.month << "/" << c.day;
    }
}

// Without an override the folder is XDG_CONFIG_HOME/scorelon/ when that variable is absolute, and
// HOME/.config/scorelon/ otherwise; passing true creates it. When the override cannot be made
// because a parent is a file, Save and SaveDatabanken throw EConfiguration naming the folder with
// its trailing slash. GetConfigDir(false) still returns that folder.
TEST_F(ConfigTest, TheConfigFolderFollowsXdgAndReportsAFolderItCannotMake) {
    TEnvironment::SetConfigDirOverride("");
    EXPECT_EQ(TEnvironment::GetConfigDir(false), Home() + ".config/scorelon/");
    {
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/dir");
        EXPECT_EQ(TEnvironment::GetConfigDir(false), Home() + ".config/scorelon/");
    }
    const std::string xdg = root_.File("xdg").string();
    ScopedEnv absolute("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(TEnvironment::GetConfigDir(true), xdg + "/scorelon/");
    EXPECT_TRUE(configtest::fs::is_directory(xdg + "/scorelon"));

    testsupport::WriteFile(root_.File("blocker"), "a file, not a folder");
    TEnvironment::SetConfigDirOverride(root_.File("blocker/sub").string());
    const std::string wanted = root_.File("blocker/sub").string() + "/";
    TEnvironment env;
    try {
        env.Save();
        FAIL() << "expected EConfiguration";
    } catch (const EConfiguration& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Kon de configuratie map \"" + wanted + "\" niet aanmaken.");
    }
    EXPECT_THROW(env.SaveDatabanken(), EConfiguration);
    EXPECT_EQ(TEnvironment::GetConfigDir(false), wanted);
}

// Save shows a status text with the file path and then returns to the earlier text.
// ParseCommandLine shows its own text, and the expected list has no return to klaar after it.
TEST_F(ConfigTest, WritingShowsItsStatusAndRestoresThePreviousOne) {
    std::vector<std::string> shown;
    InitStatusStack();
    SetOnStatus([&shown](const std::string& text) { shown.push_back(text); });
    SetStatus("klaar");
    TEnvironment env;
    env.Save();
    env.ParseCommandLine({});
    DoneStatusStack();
    EXPECT_EQ(shown,
              (std::vector<std::string>{"klaar", "Schrijven van configuratie in " + IniPath(),
                                        "klaar", "Commandolijn parameters verwerken"}));
}

TEST_F(ConfigTest, ServerAddressesAreNormalised) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"server", "http://server:212/REST/"},
        {"server:8080", "http://server:8080/REST/"},
        {"http://server", "http://server:212/REST/"},
        {"http://server:80", "http://server:80/REST/"},
        {"https://server/x", "https://server/x/REST/"},
        {"http://server/rest/", "http://server/rest/"},
        {"a/b", "a/b:212/REST/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        TEnvironment env;
        env.SetServerURL(c.in);
        EXPECT_EQ(env.ServerURL(), c.out) << c.in;
    }
}

// CreateEnvironment builds the process-wide object, loads it with the given store and applies the
// arguments, as -l console shows. If loading throws, the earlier object stays in place.
// ReplaceEnvironment hands back ownership of the old object, and FreeEnvironment empties the slot.
TEST_F(ConfigTest, TheProcessWideObjectIsCreatedLoadedAndReplaced) {
    EXPECT_EQ(GetEnvironment(), nullptr);
    WriteIni("[Synchronization]\nUsername=piet\nWebSite=site\n");
    MemorySecretStore store;
    store.Set("scorelon:piet@site", "geheim");
    TEnvironment& env = CreateEnvironment({"-l", "console"}, &store);
    EXPECT_EQ(GetEnvironment(), &env);
    EXPECT_FALSE(env.IsNewFile());
    EXPECT_TRUE(env.LogToConsole());
    EXPECT_TRUE(env.HasSyncLogin());
    // Only the shape of the database encryption password is checked: 13 characters starting with
    // Sc.
    EXPECT_EQ(env.GetDBCryptPassword().substr(0, 2), "Sc");
    EXPECT_EQ(env.GetDBCryptPassword().size(), 13u);

    WriteIni("[Configuration]\nDefaultLoginType=bad\n");
    EXPECT_THROW(CreateEnvironment({}), opf::EConvertError);
    EXPECT_EQ(GetEnvironment(), &env);

    auto previous = ReplaceEnvironment(std::make_unique<TEnvironment>());
    EXPECT_EQ(previous.get(), &env);
    EXPECT_NE(GetEnvironment(), nullptr);
    FreeEnvironment();
    EXPECT_EQ(GetEnvironment(), nullptr);
}

}  // namespace
