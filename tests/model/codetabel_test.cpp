/*
 * Tests the code-table entries that carry a colour, and their lists inside the configuration. It
 * checks captions and the unset-colour flag, length validation, lookup by code and by ID, and
 * named colours that map to colour entries through fixed codes. It also checks that default
 * colours count as no change, that an assessment type in use cannot be deleted, how report periods
 * validate, and which visitor groups reading and saving run in remote and local mode. The
 * CodeTabelTest fixture supplies a grade book with a configuration and an assessment type named
 * TOETS. The Trimester tests check the Easter date and the trimester a date falls in.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "model/util/trimester.h"
#include "opf/object.h"
#include "support/sheet_fixture.h"
#include "support/validation.h"

using namespace model;
using testsupport::ErrorLines;
using testsupport::SheetFixture;

namespace {

class CodeTabelTest : public SheetFixture {};

// Shorthand for a date at midnight, so cases can be written as year, month, day.
opf::DateTime Date(int y, int m, int d) { return opf::DateTime::EncodeDate(y, m, d); }

}  // namespace

TEST_F(CodeTabelTest, EntriesAndTheirTables) {
    TTypeBeoordeling entry;
    // A new entry starts at colour -1, which KleurNotSet reports as no colour set.
    EXPECT_EQ(entry.Kleur(), -1);
    EXPECT_TRUE(entry.KleurNotSet());
    entry.SetCode("TOETS");
    entry.SetOmschrijving("Toets");
    // The caption joins code and description with " - " and can also be read as a property.
    EXPECT_EQ(entry.Caption(), "TOETS - Toets");
    EXPECT_EQ(entry.GetPropValue("Caption"), opf::Value(std::string("TOETS - Toets")));
    entry.SetKleur(255);
    entry.SetObjectState(opf::posClean);
    // Setting the same colour again keeps a clean entry clean, while ClearKleur does change it to
    // posUpdate.
    entry.SetKleur(255);
    EXPECT_EQ(entry.ObjectState(), opf::posClean);
    entry.ClearKleur();
    EXPECT_TRUE(entry.KleurNotSet());
    EXPECT_EQ(entry.ObjectState(), opf::posUpdate);

    // The base entry has no table key; each kind of entry and its list share one key.
    EXPECT_EQ(TCodeKleur().TableKey(), "");
    EXPECT_EQ(TTypeBeoordeling().TableKey(), "TPBEO");
    EXPECT_EQ(TKleur().TableKey(), "KLEUR");
    EXPECT_EQ(TAfwezigCode().TableKey(), "AFWCO");
    TConfiguratie& config = *book->Configuratie();
    EXPECT_EQ(config.TypeBeoordelingen().TableKey(), "TPBEO");
    EXPECT_EQ(config.Colors().TableKey(), "KLEUR");
    EXPECT_EQ(config.AfwezigCodes().TableKey(), "AFWCO");
    // The colour list creates TKleur items and the absence list creates TAfwezigCode items.
    EXPECT_EQ(&config.Colors().ItemClass(), &TKleur::StaticClassInfo());
    EXPECT_EQ(config.AfwezigCodes().AddNew(true)->ClassName(), "TAfwezigCode");

    // Property names match regardless of case: CODE gives 10 and omschrijving gives 255, while a
    // property without a limit gives 0.
    EXPECT_EQ(TCodeKleur::MaxLength("CODE"), 10);
    EXPECT_EQ(TCodeKleur::MaxLength("omschrijving"), 255);
    EXPECT_EQ(TCodeKleur::MaxLength("Kleur"), 0);
}

TEST_F(CodeTabelTest, EntryValidation) {
    TKleur entry;
    // An empty entry fails both non-empty checks, and each line is prefixed with its property
    // name.
    EXPECT_EQ(ErrorLines(entry),
              (std::vector<std::string>{"Code: Code mag niet leeg zijn",
                                        "Omschrijving: Omschrijving mag niet leeg zijn"}));
    // 11 and 256 characters are one over the limits; the 10 and 255 set below pass.
    entry.SetCode("ABCDEFGHIJK");
    entry.SetOmschrijving(std::string(256, 'o'));
    EXPECT_EQ(ErrorLines(entry),
              (std::vector<std::string>{
                  "Code: \"Code\" mag maximal 10 karakters bevatten.",
                  "Omschrijving: \"Omschrijving\" mag maximal 255 karakters bevatten."}));
    entry.SetCode("ABCDEFGHIJ");
    entry.SetOmschrijving(std::string(255, 'o'));
    EXPECT_TRUE(entry.IsValid());
}

TEST_F(CodeTabelTest, FindByCode) {
    TKleurList& colors = book->Configuratie()->Colors();
    TKleur* first = colors.AddNew(false);
    first->SetCode("TRIM1");
    TKleur* second = colors.AddNew(false);
    second->SetCode("trim1");
    // Colour lookup ignores case and searches from the start, so the first entry, TRIM1, wins over
    // trim1.
    EXPECT_EQ(colors.FindByCode("trim1"), first) << "ignoring case, first from the start";
    EXPECT_EQ(colors.FindByCode("TRIM2"), nullptr);

    TTypeBeoordelingList& types = book->Configuratie()->TypeBeoordelingen();
    TTypeBeoordeling* later = types.AddNew(false);
    later->SetCode("TOETS");
    // Assessment types match the code exactly and search from the end, so the later TOETS wins
    // over the fixture's. Through a reference to the base list, the base lookup runs instead: it
    // ignores case, searches from the start and finds the fixture's type for "toets".
    EXPECT_EQ(types.FindByCode("TOETS"), later) << "exact, last first";
    EXPECT_EQ(types.FindByCode("toets"), nullptr);
    EXPECT_EQ(static_cast<TCodeKleurList&>(types).FindByCode("toets"), type);

    first->SetOID("12");
    // The OID text "12" is matched against the number 12.
    EXPECT_EQ(colors.FindByID(12), first);
    EXPECT_EQ(colors.FindOrAddByID(12), first);
    // A missing ID adds an entry whose OID is that ID as text.
    TKleur* added = colors.FindOrAddByID(13);
    EXPECT_EQ(added->OID(), "13");
    EXPECT_EQ(added->ObjectState(), opf::posCreate) << "new in local mode";
    // In remote mode the entry added by FindOrAddByID stays posEmpty instead of becoming
    // posCreate.
    SetRemoteMode(true);
    EXPECT_EQ(colors.FindOrAddByID(14)->ObjectState(), opf::posEmpty) << "plain in remote mode";
}

TEST_F(CodeTabelTest, ConfigurationDefaults) {
    TConfiguratie config;
    EXPECT_EQ(config.RowHeight(), 20);
    EXPECT_EQ(config.LeerlingSort(), lsNaam);
    EXPECT_TRUE(config.AfwezigCodes().OwnsObjects());
    EXPECT_TRUE(config.Colors().Empty());
    std::vector<opf::Object*> owned;
    config.ForEachOwned([&](opf::Object& o) { owned.push_back(&o); });
    // ForEachOwned visits the three lists in this fixed order.
    EXPECT_EQ(owned, (std::vector<opf::Object*>{&config.AfwezigCodes(), &config.Colors(),
                                                &config.TypeBeoordelingen()}));
    config.SetObjectState(opf::posClean);
    // Writing the default values again changes nothing, so the configuration stays clean.
    config.SetRowHeight(20);
    config.SetLeerlingSort(lsNaam);
    EXPECT_EQ(config.ObjectState(), opf::posClean);
    config.SetLeerlingSort(lsNummer);
    EXPECT_EQ(config.ObjectState(), opf::posUpdate);
    // The sort enum is read as an integer property, and lsNummer gives 1.
    EXPECT_EQ(config.GetPropValue("LeerlingSort"), opf::Value(std::int64_t{1}));
}

// Named colours map onto indexes and codes, and some pairs share one: Trimester1 and Berekend both
// use index 1 (TRIM1), and Trimester2 and Doorgestuurd both use index 2 (TRIM2).
TEST_F(CodeTabelTest, NamedColoursAreColourEntriesByCode) {
    struct Case {
        const char* property;
        int index;
        const char* code;
    } cases[] = {
        {"KleurTrimester1", 1, "TRIM1"},  {"KleurBerekend", 1, "TRIM1"},
        {"KleurTrimester2", 2, "TRIM2"},  {"KleurDoorgestuurd", 2, "TRIM2"},
        {"KleurTrimester3", 3, "TRIM3"},  {"KleurRapportPunt", 4, "RAPPU"},
        {"KleurVergrendeld", 5, "VERGR"}, {"KleurNietInGroep", 6, "NIETG"},
        {"KleurTekort", 7, "TEKO"},       {"KleurTochIngegeven", 8, "INGG"},
    };
    std::int64_t colour = 100;
    for (const Case& c : cases) {
        TConfiguratie config;
        // Reading an unset named colour gives -1 but already adds its entry, with the code as
        // description and state posCreate.
        EXPECT_EQ(config.GetPropValue(c.property), opf::Value(std::int64_t{-1})) << c.property;
        ASSERT_EQ(config.Colors().Count(), 1) << "reading adds the entry";
        TCodeKleur* entry = config.Colors().Items(0);
        EXPECT_EQ(entry->Code(), c.code);
        EXPECT_EQ(entry->Omschrijving(), c.code);
        EXPECT_EQ(entry->ObjectState(), opf::posCreate);
        // The write goes to that same entry, so GetKleur on the index sees the value and no second
        // entry appears.
        config.SetPropValue(c.property, opf::Value(++colour));
        EXPECT_EQ(entry->Kleur(), colour);
        EXPECT_EQ(config.GetKleur(c.index), colour) << c.property;
        EXPECT_EQ(TConfiguratie::KleurCode(c.index), c.code);
        EXPECT_EQ(config.Colors().Count(), 1);
    }
    TConfiguratie config;
    // Berekend writes the TRIM1 entry, so KleurTrimester1 reads back 7; Doorgestuurd and
    // Trimester2 share TRIM2 in the same way.
    config.SetKleurBerekend(7);
    EXPECT_EQ(config.KleurTrimester1(), 7);
    config.SetKleurDoorgestuurd(8);
    EXPECT_EQ(config.KleurTrimester2(), 8);
    // Indexes 0 and 9 have no code: they read -1 and add no entry, so the count stays at the two
    // entries made above.
    EXPECT_EQ(config.GetKleur(0), -1);
    EXPECT_EQ(config.GetKleur(9), -1);
    EXPECT_EQ(config.Colors().Count(), 2) << "no entry for an index without a code";
    EXPECT_EQ(TConfiguratie::KleurCode(9), "");
}

TEST_F(CodeTabelTest, SettingAColourMarksTheConfigurationDirtyAlways) {
    TConfiguratie config;
    config.SetKleurTekort(5);
    // FindOrAddKleur finds the TEKO entry for "teko", ignoring case.
    TCodeKleur* entry = config.FindOrAddKleur("teko");
    ASSERT_EQ(entry->Code(), "TEKO");
    entry->SetObjectState(opf::posClean);
    config.SetObjectState(opf::posClean);
    // Writing an unchanged colour leaves the entry clean but still marks the configuration as
    // posUpdate.
    config.SetKleurTekort(5);
    EXPECT_EQ(entry->ObjectState(), opf::posClean);
    EXPECT_EQ(config.ObjectState(), opf::posUpdate);
    EXPECT_TRUE(config.Dirty());

    SetRemoteMode(true);
    TConfiguratie remote;
    // In remote mode the entry that a read adds has an empty OID.
    remote.KleurVergrendeld();
    EXPECT_TRUE(remote.Colors().Items(0)->OID().empty()) << "plain entry in remote mode";
}

namespace {
int gChangesHooked = 0;
void CountChange(opf::Object&) { ++gChangesHooked; }
}  // namespace

// A default the program sets by itself (the colour of a book that has none
// stored) is shown, but is no change: nothing to save, and nothing kept of
// what the entry was before (the change hook is not called).
TEST_F(CodeTabelTest, ADefaultColourIsShownAndIsNoChangeToSave) {
    SetRemoteMode(true);
    // Counts calls of the change hook, so the test can see that a default records nothing about
    // the entry's earlier state.
    opf::SetChangeHook(&CountChange);
    struct Case {
        const char* what;
        bool stored;
        std::int32_t colour;
        std::int32_t shown;
    };
    // Three starting points: no TRIM2 entry, a stored TRIM2 entry with -1, and one with 255. The
    // default is shown in the first two cases, and the stored 255 wins in the third.
    for (const Case& c :
         {Case{"no entry", false, 0, 0x808000}, Case{"stored without a colour", true, -1, 0x808000},
          Case{"stored with a colour", true, 255, 255}}) {
        SCOPED_TRACE(c.what);
        TConfiguratie config;
        if (c.stored) {
            TKleur* entry = config.Colors().AddNew(false);
            entry->SetOID("304");
            entry->SetCode("TRIM2");
            entry->SetKleur(c.colour);
            entry->SetObjectState(opf::posClean);
        }
        config.SetObjectState(opf::posClean);
        gChangesHooked = 0;
        // Index 2 is TRIM2; the default sets what is shown without marking anything dirty.
        config.SetDefaultKleur(2, 0x808000);
        EXPECT_EQ(config.KleurDoorgestuurd(), c.shown);
        ASSERT_EQ(config.Colors().Count(), 1);
        EXPECT_EQ(config.Colors().Items(0)->Code(), "TRIM2");
        // A stored entry keeps posClean; a missing entry is added as posEmpty in remote mode.
        EXPECT_EQ(config.Colors().Items(0)->ObjectState(),
                  c.stored ? opf::posClean : opf::posEmpty);
        EXPECT_EQ(config.ObjectState(), opf::posClean);
        EXPECT_FALSE(config.Dirty());
        EXPECT_EQ(gChangesHooked, 0);
    }
    opf::SetChangeHook(nullptr);

    SetRemoteMode(false);
    TConfiguratie local;
    // In local mode the added entry becomes posCreate, and the default still reads back through
    // KleurTrimester2.
    local.SetDefaultKleur(2, 0x808000);
    ASSERT_EQ(local.Colors().Count(), 1);
    EXPECT_EQ(local.Colors().Items(0)->ObjectState(), opf::posCreate)
        << "new, as every entry added in local mode";
    EXPECT_EQ(local.KleurTrimester2(), 0x808000);
}

TEST_F(CodeTabelTest, AssessmentTypeUsedByAnEnteredColumnCannotBeDeleted) {
    // REKEN is used only by a calculated column, TAAK by an entered column in another group, and
    // TOETS by an entered column here; the second entry made here has no user at all.
    TTypeBeoordeling* berekendOnly = book->Configuratie()->TypeBeoordelingen().AddNew(false);
    berekendOnly->SetCode("REKEN");
    TTypeBeoordeling* free = book->Configuratie()->TypeBeoordelingen().AddNew(false);
    AddBereken("K1", "")->SetTypeBeoordeling(berekendOnly);
    TGroep* other = book->Groepen().AddNew(false);
    auto* elsewhere = new TIngaveToets;
    other->Toetsen().Add(elsewhere);
    TTypeBeoordeling* usedElsewhere = book->Configuratie()->TypeBeoordelingen().AddNew(false);
    usedElsewhere->SetCode("TAAK");
    elsewhere->SetTypeBeoordeling(usedElsewhere);
    AddIngave("T1");  // uses the fixture's type "TOETS"

    // Both entered-column types refuse deletion with an EScorelon naming the code and keep
    // posClean; types used only by calculated columns or by nothing get posDelete.
    for (TTypeBeoordeling* used : {type, usedElsewhere}) {
        used->SetObjectState(opf::posClean);
        EXPECT_FALSE(used->CanDelete());
        try {
            used->MarkForDeletion();
            ADD_FAILURE() << "no exception";
        } catch (const EScorelon& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Code \"" + used->Code() +
                          "\" wordt nog gebruikt in beoordelingen en kan niet "
                          "verwijderd worden.");
        }
        EXPECT_EQ(used->ObjectState(), opf::posClean);
    }
    EXPECT_TRUE(berekendOnly->CanDelete());
    berekendOnly->MarkForDeletion();
    EXPECT_EQ(berekendOnly->ObjectState(), opf::posDelete);
    free->MarkForDeletion();
    EXPECT_EQ(free->ObjectState(), opf::posDelete);

    // With no grade book set, nothing can use the entry, so CanDelete is true.
    SetScorelon(nullptr);
    TTypeBeoordeling loose;
    EXPECT_TRUE(loose.CanDelete()) << "no grade book: nothing uses it";
}

// The usage rule also applies when posDelete is set directly, not only through MarkForDeletion.
TEST_F(CodeTabelTest, SettingTheDeleteStateDirectlyFollowsTheDeleteRule) {
    TTypeBeoordeling* berekendOnly = book->Configuratie()->TypeBeoordelingen().AddNew(false);
    berekendOnly->SetCode("REKEN");
    AddBereken("K1", "")->SetTypeBeoordeling(berekendOnly);
    TTypeBeoordeling* free = book->Configuratie()->TypeBeoordelingen().AddNew(false);
    free->SetCode("VRIJ");
    TGroep* other = book->Groepen().AddNew(false);
    auto* elsewhere = new TIngaveToets;
    other->Toetsen().Add(elsewhere);
    TTypeBeoordeling* usedElsewhere = book->Configuratie()->TypeBeoordelingen().AddNew(false);
    usedElsewhere->SetCode("TAAK");
    elsewhere->SetTypeBeoordeling(usedElsewhere);
    AddIngave("T1");  // uses the fixture's type "TOETS"

    struct Case {
        TTypeBeoordeling* entry;
        bool used;
    };
    const Case cases[] = {
        {type, true}, {usedElsewhere, true}, {berekendOnly, false}, {free, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry->Code());
        c.entry->SetObjectState(opf::posClean);
        if (c.used) {
            try {
                c.entry->SetObjectState(opf::posDelete);
                ADD_FAILURE() << "no exception";
            } catch (const EScorelon& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Code \"" + c.entry->Code() +
                              "\" wordt nog gebruikt in beoordelingen en kan niet "
                              "verwijderd worden.");
            }
            EXPECT_EQ(c.entry->ObjectState(), opf::posClean);
            // Every other state change stays free, as the visitors need.
            for (opf::TPerObjectState state : {opf::posUpdate, opf::posDeleted, opf::posClean}) {
                c.entry->SetObjectState(state);
                EXPECT_EQ(c.entry->ObjectState(), state);
            }
        } else {
            c.entry->SetObjectState(opf::posDelete);
            EXPECT_EQ(c.entry->ObjectState(), opf::posDelete);
            c.entry->SetObjectState(opf::posDelete);  // no change, nothing to ask
            EXPECT_EQ(c.entry->ObjectState(), opf::posDelete);
        }
    }
}

TEST_F(CodeTabelTest, ReportPeriodAddsToTheList) {
    TRapportPeriode periode;
    // A new report period has PE_ID -1.
    EXPECT_EQ(periode.PE_ID(), -1);
    opf::ErrorList errors;
    errors.Add("Formule", "earlier");
    // IsValid appends to the list it is given, so the earlier error stays at position 0 ahead of
    // the two empty-field errors.
    EXPECT_FALSE(periode.IsValid(errors));
    ASSERT_EQ(errors.Count(), 3u) << "the list is not cleared";
    EXPECT_EQ(errors[1].message, "Code mag niet leeg zijn");
    EXPECT_EQ(errors[2].message, "Omschrijving mag niet leeg zijn");
    // 11 and 51 characters are one over the report-period limits of 10 and 50, which are smaller
    // than the 255 allowed in colour entries.
    periode.SetCode(std::string(11, 'c'));
    periode.SetOmschrijving(std::string(51, 'o'));
    errors.Clear();
    periode.IsValid(errors);
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors[0].message, "\"Code\" mag maximal 10 karakters bevatten.");
    EXPECT_EQ(errors[1].message, "\"Omschrijving\" mag maximal 50 karakters bevatten.");
}

// RunGroups collects the visitor group names a call runs. In remote mode the names are fixed, so
// saving an assessment type also runs SaveKleur. In local mode a name is the class name plus a
// suffix, as in TKleurSave, while a configuration save runs SaveConfiguratie in both modes.
TEST_F(CodeTabelTest, ReadAndSaveGroups) {
    TConfiguratie& config = *book->Configuratie();
    TKleur* kleur = config.Colors().AddNew(false);
    SetRemoteMode(true);
    EXPECT_EQ(RunGroups([&] { kleur->Save(); }), std::vector<std::string>{"SaveKleur"});
    EXPECT_EQ(RunGroups([&] { type->Save(); }), std::vector<std::string>{"SaveKleur"});
    EXPECT_EQ(RunGroups([&] { config.Colors().Read(); }),
              std::vector<std::string>{"ReadKleurList"});
    EXPECT_EQ(RunGroups([&] { config.AfwezigCodes().Read(); }),
              std::vector<std::string>{"ReadAfwezigCodeList"});
    EXPECT_EQ(RunGroups([&] { config.TypeBeoordelingen().Read(); }),
              std::vector<std::string>{"ReadTypeBeoordelingList"});
    EXPECT_EQ(RunGroups([&] { config.ReadThis(); }), std::vector<std::string>{"LoadConfiguratie"});
    EXPECT_EQ(RunGroups([&] { config.Save(); }), std::vector<std::string>{"SaveConfiguratie"});
    EXPECT_EQ(RunGroups([&] { config.SaveAllConfiguratie(); }),
              std::vector<std::string>{"SaveAllConfiguratie"});
    SetRemoteMode(false);
    EXPECT_EQ(RunGroups([&] { config.Save(); }), std::vector<std::string>{"SaveConfiguratie"});
    EXPECT_EQ(RunGroups([&] { config.ReadThis(); }),
              std::vector<std::string>{"TConfiguratieReadThis"});
    EXPECT_EQ(RunGroups([&] { kleur->Save(); }), std::vector<std::string>{"TKleurSave"});
    EXPECT_EQ(RunGroups([&] { config.Colors().Read(); }),
              std::vector<std::string>{"TKleurListRead"});
}

// The cases span the earliest possible Easter (22 March, 2285), the latest (25 April, 1943 and
// 2038) and the century years 2000 and 2100.
TEST(Trimester, EasterSundayByTheComputus) {
    struct Case {
        int year, month, day;
    } cases[] = {
        {2000, 4, 23}, {2001, 4, 15}, {2002, 3, 31}, {2008, 3, 23}, {2011, 4, 24},
        {2012, 4, 8},  {2030, 4, 21}, {2031, 4, 13}, {2038, 4, 25}, {2049, 4, 18},
        {2285, 3, 22}, {1943, 4, 25}, {1999, 4, 4},  {2100, 3, 28},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EasterSunday(c.year), Date(c.year, c.month, c.day)) << c.year;
    }
}

// Easter Sunday up to its last moment (0.99 of a day later) is trimester 2 and the next day is
// trimester 3; in 2285 Easter is 22 March, so 23 March is already trimester 3.
TEST(Trimester, OfDate) {
    struct Case {
        opf::DateTime date;
        TToetsFilterTrimester expected;
    } cases[] = {
        {Date(2012, 4, 8), tftTrimester2},                // Easter Sunday
        {Date(2012, 4, 8).AddDays(0.99), tftTrimester2},  // late on Easter Sunday
        {Date(2012, 4, 9), tftTrimester3},                // the day after
        {Date(2012, 9, 1), tftTrimester1},
        {Date(2012, 12, 31), tftTrimester1},
        {Date(2013, 1, 1), tftTrimester2},
        {Date(2013, 8, 31), tftTrimester3},
        {Date(2008, 3, 24), tftTrimester3},  // early Easter
        {Date(2008, 3, 23), tftTrimester2},
        {Date(1999, 6, 15), tftTrimester3},  // outside the old table
        {Date(2031, 6, 15), tftTrimester3},
        {Date(2031, 4, 13), tftTrimester2},
        {Date(2031, 4, 14), tftTrimester3},
        {Date(2038, 4, 25), tftTrimester2},  // latest possible Easter
        {Date(2038, 4, 26), tftTrimester3},
        {Date(2285, 3, 23), tftTrimester3},  // earliest possible Easter
    };
    for (const Case& c : cases) {
        // On failure the message shows the date as its day number.
        EXPECT_EQ(TrimesterOfDate(c.date), c.expected) << c.date.Days();
    }
}
