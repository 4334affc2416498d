/*
 * Tests the list of databank definitions. Lookups match the name without regard to case and the
 * school year exactly, and the match added last wins. Setting the Last flag on one entry clears it
 * on the others of the same list. A section name that starts with four digits above 1900 splits
 * into a year and a name. Saving writes a Count and numbered keys to a list section, plus one
 * "Databank_" section per entry holding Filename, Last and Schooljaar. Loading replaces the
 * current entries with those keys, skips empty names and lets a Schooljaar key override the year
 * taken from the name.
 */
#include "model/settings/databank.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "opf/datetime.h"
#include "opf/exceptions.h"
#include "support/tempfolder.h"

namespace {

using model::IniFile;
using model::TDatabank;
using model::TDatabanken;

// Collects the Last flag of each entry in list order, so one vector comparison checks the whole
// list and shows that no second entry still holds the flag.
std::vector<bool> LastFlags(const TDatabanken& list) {
    std::vector<bool> flags;
    for (int i = 0; i < list.Count(); ++i) {
        flags.push_back(list.GetItem(i)->Last());
    }
    return flags;
}

// The list holds four entries. Two share the year 2016 and differ in the case of the name, and a
// filename is set only on the first entry. This shows that an entry without a filename and a name
// that matches nothing both give "". IDs that were never set read 0.
TEST(TDatabankenTest, FindDatabankMatchesNameWithoutCaseAndYearExactlyLastFirst) {
    TDatabanken list;
    TDatabank* y2015 = list.AddDatabank("Werkboekje", 2015);
    TDatabank* y2016 = list.AddDatabank("Werkboekje", 2016);
    TDatabank* first = list.AddDatabank("Klas", 2016);
    // This entry differs from the one before only in the case of its name. The lookup for "klas"
    // returns this one, so among equal matches the later entry wins.
    TDatabank* later = list.AddDatabank("KLAS", 2016);
    y2015->SetFilename("a.uqs");

    EXPECT_EQ(list.FindDatabank("werkboekje", 2015), y2015);
    EXPECT_EQ(list.FindDatabank("WERKBOEKJE", 2016), y2016);
    EXPECT_EQ(list.FindDatabank("Werkboekje", 2017), nullptr);
    EXPECT_EQ(list.FindDatabank("klas", 2016), later);
    EXPECT_NE(first, later);
    // A prefix of a stored name does not match; the whole name must be equal apart from case.
    EXPECT_EQ(list.FindDatabank("Werkboek", 2015), nullptr);
    EXPECT_EQ(list.FindFilename("WerkBoekje", 2015), "a.uqs");
    EXPECT_EQ(list.FindFilename("Werkboekje", 2016), "");
    EXPECT_EQ(list.FindFilename("nothing", 2016), "");
    EXPECT_TRUE(y2016->Matches("werkBOEKJE", 2016));
    EXPECT_FALSE(y2016->Matches("Werkboekje", 2015));
    EXPECT_EQ(y2015->ID(), 0);
    EXPECT_EQ(y2015->Collection(), &list);
    // Indices run from 0 to 3, so 4 throws instead of returning null.
    EXPECT_THROW(list.GetItem(4), std::out_of_range);
}

TEST(TDatabankenTest, LastIsHeldByAtMostOneDefinitionOfTheList) {
    TDatabanken list;
    TDatabank* a = list.AddDatabank("a", 2016);
    TDatabank* b = list.AddDatabank("b", 2016);
    TDatabank* c = list.AddDatabank("c", 2016);
    EXPECT_EQ(list.FindLast(), nullptr);

    // Setting a and then c leaves only c set: setting the flag through the list clears the earlier
    // holder.
    a->SetLast(true);
    c->SetLast(true);
    EXPECT_EQ(LastFlags(list), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(list.FindLast(), c);

    // Clearing an entry that does not hold the flag changes nothing, and c keeps it.
    b->SetLast(false);
    EXPECT_EQ(LastFlags(list), (std::vector<bool>{false, false, true}));
    c->SetLast(false);
    EXPECT_EQ(list.FindLast(), nullptr);

    // A definition of no list keeps its flag when it joins one, and then rules.
    a->SetLast(true);
    // The loose definition sets Last while it belongs to no list, so there is no holder to clear.
    auto loose = std::make_unique<TDatabank>();
    loose->SetLast(true);
    TDatabank* added = list.Add(std::move(loose));
    EXPECT_TRUE(added->Last());
    // Turning the flag off and on again goes through the owning list, which clears a and leaves
    // the added fourth entry as the only holder.
    added->SetLast(false);
    added->SetLast(true);
    EXPECT_EQ(LastFlags(list), (std::vector<bool>{false, false, false, true}));
}

// The year is taken only from four leading digits worth more than 1900, so "1900Klas", "1850Klas",
// "20a6Klas", "201" and "" each stay whole as the name. In those cases the year that was already
// set stays in place. "2015" alone gives the year and an empty name.
TEST(TDatabankTest, SectionNameCarriesTheYearAboveNineteenHundred) {
    struct Case {
        const char* section;
        int year;  // the year before: 7
        const char* name;
    };
    const Case cases[] = {
        {"2016Werkboekje", 2016, "Werkboekje"},
        {"2015", 2015, ""},
        {"1901a", 1901, "a"},
        {"1850Klas", 7, "1850Klas"},
        {"1900Klas", 7, "1900Klas"},
        {"20a6Klas", 7, "20a6Klas"},
        {"201", 7, "201"},
        {"", 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        TDatabank databank;
        // The year 7 is set first, so a section name that yields no year shows that the earlier
        // year is left unchanged.
        databank.SetSchooljaar(7);
        databank.SetSectionName(c.section);
        EXPECT_EQ(databank.Schooljaar(), c.year);
        EXPECT_EQ(databank.Name(), c.name);
    }
    TDatabank databank;
    databank.SetName("Werkboekje");
    databank.SetSchooljaar(2016);
    // GetSectionName is the reverse step: the year's digits followed directly by the name, with no
    // separator.
    EXPECT_EQ(databank.GetSectionName(), "2016Werkboekje");
}

/// A temporary settings file and a clock standing on 15 March 2021 (school
/// year 2020).
class TDatabankenFileTest : public testing::Test {
protected:
    // The members are built in declaration order. The clock must exist before ScopedClock installs
    // it, and dir_ before path_ is derived from it. Destruction runs in reverse, so the clock is
    // uninstalled before it goes away.
    opf::FixedClock clock_{opf::DateTime::Encode(2021, 3, 15, 10)};
    opf::ScopedClock useClock_{clock_};
    testsupport::TempFolder dir_{"databank"};
    std::string path_ = dir_.File("scorelon.ini").string();
};

// Saving writes the list key Databank2 as the second entry's section name. It also writes a
// "Databank_" section with exactly Filename, Last and Schooljaar. The ID of 42 is not saved, so it
// reads back as 0.
TEST_F(TDatabankenFileTest, SaveAndLoadRoundTripWithoutTheID) {
    TDatabanken list;
    TDatabank* a = list.AddDatabank("Werkboekje", 2016);
    a->SetFilename("/data/a.uqs");
    a->SetID(42);
    TDatabank* b = list.AddDatabank("Klas 3", 2017);
    b->SetLast(true);
    IniFile ini(path_);
    list.SaveToIni(ini, "Databanken");
    // UpdateFile puts the text on disk, so the checks below read a second IniFile and not the
    // in-memory copy.
    ini.UpdateFile();

    const IniFile reread(path_);
    EXPECT_EQ(reread.ReadString("Databanken", "Databank2", ""), "2017Klas 3");
    EXPECT_EQ(reread.ReadSection("Databank_2016Werkboekje"),
              (std::vector<std::string>{"Filename", "Last", "Schooljaar"}));
    TDatabanken loaded;
    // An entry present before loading is gone afterwards, so LoadFromIni replaces the list rather
    // than appending to it.
    loaded.AddDatabank("dropped", 2000);
    loaded.LoadFromIni(reread, "Databanken");
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.GetItem(0)->Name(), "Werkboekje");
    EXPECT_EQ(loaded.GetItem(0)->Schooljaar(), 2016);
    EXPECT_EQ(loaded.GetItem(0)->Filename(), "/data/a.uqs");
    EXPECT_EQ(loaded.GetItem(0)->ID(), 0);
    EXPECT_EQ(loaded.GetItem(1)->Name(), "Klas 3");
    EXPECT_EQ(LastFlags(loaded), (std::vector<bool>{false, true}));
}

// Count 5 limits loading to Databank1 through Databank5, so Databank6 is ignored. The empty
// Databank4 is skipped, which leaves four entries. Both the first and the third entry have Last
// set, and the later one in file order keeps it.
TEST_F(TDatabankenFileTest, LoadingFollowsCountKeysAndLastInFileOrder) {
    IniFile ini(path_);
    ini.WriteString("Databanken", "Count", "5");
    ini.WriteString("Databanken", "Databank1", "2016A");
    ini.WriteString("Databanken", "Databank2", "1850Klas");
    ini.WriteString("Databanken", "Databank3", "2018C");
    ini.WriteString("Databanken", "Databank4", "");
    ini.WriteString("Databanken", "Databank5", "2019E");
    ini.WriteString("Databanken", "Databank6", "2019NotCounted");
    ini.WriteBool("Databank_2016A", "Last", true);
    ini.WriteInteger("Databank_1850Klas", "Schooljaar", 2012);
    ini.WriteBool("Databank_2018C", "Last", true);
    ini.WriteInteger("Databank_2018C", "Schooljaar", 2017);
    TDatabanken list;
    list.LoadFromIni(ini, "Databanken");

    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetItem(0)->Schooljaar(), 2020);  // no Schooljaar key: this school year
    // "1850Klas" carries no year above 1900, so the whole text is the name and the year comes only
    // from its section's Schooljaar key, 2012.
    EXPECT_EQ(list.GetItem(1)->Name(), "1850Klas");
    EXPECT_EQ(list.GetItem(1)->Schooljaar(), 2012);
    EXPECT_EQ(list.GetItem(2)->Schooljaar(), 2017);  // the key overrides the section name
    EXPECT_EQ(list.GetItem(3)->Name(), "E");
    EXPECT_EQ(LastFlags(list), (std::vector<bool>{false, false, true, false}));
}

// Saving one entry over two rewrites Count and Databank1 but leaves Databank2 and the old
// "Databank_" sections in the file. A Count of 2000000000 then yields only the two keys that
// exist: the new first entry and the leftover second one.
TEST_F(TDatabankenFileTest, AShorterListLeavesOldKeysAndADamagedCountIsHarmless) {
    IniFile ini(path_);
    TDatabanken list;
    list.AddDatabank("A", 2016);
    list.AddDatabank("B", 2016);
    list.SaveToIni(ini, "Databanken");
    TDatabanken shorter;
    shorter.AddDatabank("C", 2017);
    shorter.SaveToIni(ini, "Databanken");
    EXPECT_EQ(ini.ReadInteger("Databanken", "Count", 0), 1);
    EXPECT_EQ(ini.ReadString("Databanken", "Databank2", ""), "2016B");
    EXPECT_TRUE(ini.SectionExists("Databank_2016A"));

    ini.WriteInteger("Databanken", "Count", 2000000000);
    TDatabanken loaded;
    loaded.LoadFromIni(ini, "Databanken");
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.GetItem(0)->Name(), "C");
    EXPECT_EQ(loaded.GetItem(1)->Name(), "B");
    // A file that does not exist reads Count as the given default, 0.
    EXPECT_EQ(IniFile(path_ + ".none").ReadInteger("Databanken", "Count", 0), 0);
}

}  // namespace
