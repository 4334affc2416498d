/*
 * Describes a fixed local database as a TDataDictionary and writes it out as an SQL script. The
 * constructor fills the dictionary once: one sequence first, then the tables through AddTable,
 * which turns compact Column and Index rows into field and index definitions. CreateScript walks
 * domains, sequences and tables in that order and asks the engine for each statement, using
 * Firebird unless another engine is passed. No domains are ever added, so the domain section, on
 * engines that have one, holds no CREATE DOMAIN lines.
 */
#include "server/localdb/mdlcreatedd.h"

#include <initializer_list>

namespace localdb {

namespace {

using enum TFieldType;
using enum TIndexKind;

/// Extra traits of a column.
enum Trait : unsigned {
    // Bit flags, combined with | in a Column row, as in kHidden | kRight.
    kHidden = 1,       ///< not shown
    kRight = 2,        ///< right-aligned
    kKey = 4,          ///< key field for updates
    kReadOnly = 8,     ///< shown but not editable
    kDefaultExpr = 16  ///< the database default is also the client's default
};

// Rows are written positionally, and traits and precision default to 0, so most rows stop after
// the hint. An empty dbDefault means no DEFAULT clause.
struct Column {
    const char* name;
    TFieldType type;
    int size;
    bool required;
    const char* dbDefault;
    const char* label;
    const char* hint;
    unsigned traits = 0;
    int precision = 0;
};

struct Index {
    const char* name;
    TIndexKind kind;
    // The field names point at string literals and are copied into strings when the index is
    // added.
    std::initializer_list<const char*> fields;
};

// Together these give DECIMAL(5,2): five digits, two after the point, so values up to 999.99.
constexpr int kScale = 2;
constexpr int kPrecision = 5;

void AddTable(TDataDictionary& dictionary, const char* tableName,
              std::initializer_list<Column> columns, std::initializer_list<Index> indexes) {
    // This reference stays valid through the loops below, which add only to this table's own
    // vectors; the next AddTable on the dictionary may move it.
    TDDTableDef& table = dictionary.AddTable(tableName);
    for (const Column& c : columns) {
        // Each field is filled completely before the next AddField, which may move the Fields
        // vector and invalidate this reference.
        TDDFieldDef& field = table.AddField(c.name, c.type, c.size);
        field.Precision = c.precision;
        field.Required = c.required;
        field.DBDefault = c.dbDefault;
        // kDefaultExpr makes the client fill in the same value the database defaults to, such as
        // "0" for LI_FLAGS.
        if (c.traits & kDefaultExpr) field.DefaultExpression = c.dbDefault;
        field.DisplayLabel = c.label;
        field.Hint = c.hint;
        field.Visible = !(c.traits & kHidden);
        if (c.traits & kRight) field.Alignment = TAlignment::taRightJustify;
        // Any nonzero masked bit converts to true.
        field.InKey = c.traits & kKey;
        field.ReadOnly = c.traits & kReadOnly;
    }
    for (const Index& index : indexes)
        table.AddIndex(index.name, index.kind, {index.fields.begin(), index.fields.end()});
}

/// A BCD column of five digits, two of them decimals.
Column Bcd(const char* name, const char* label, const char* hint) {
    // Not required and without a default, so TO_MAX, for example, becomes "TO_MAX DECIMAL(5,2)"
    // with no NOT NULL.
    return {name, ftBCD, kScale, false, "", label, hint, 0, kPrecision};
}

// A nullable, visible BIGINT without a default, labelled "RemoteID" in every table.
Column RemoteID(const char* name) { return {name, ftLargeint, 0, false, "", "RemoteID", ""}; }

}  // namespace

TCreateDataDict::TCreateDataDict() {
    // The sequence is added first. Engines that use the base CREATE SEQUENCE text write its
    // increment of 1 as "INCREMENT BY 1", while Firebird writes only the generator name.
    dictionary_.AddSequence("GEN_OID", 1);
    AddTables();
}

void TCreateDataDict::CreateScript(std::vector<std::string>& lines) const {
    // The temporary engine lives until this call returns, which covers every use of it.
    CreateScript(lines, TDDFirebirdSQLEngine());
}

void TCreateDataDict::CreateScript(std::vector<std::string>& lines,
                                   const TDDSQLEngine& engine) const {
    // Built apart, so a dictionary that cannot be written leaves `lines` alone.
    std::vector<std::string> script{
        "create table Next_OID ( OID Integer not null, Primary Key ( OID ));",
        "insert into Next_OID values ( 1 );", "Commit;", ""};
    // An engine without domains gets no domain section. With an empty domain list, as here, an
    // extra blank line stands before the Commit.
    if (engine.SupportsDomains()) {
        const std::vector<std::string> domains =
            engine.CreateDomainsSQLStrings(dictionary_.Domains);
        if (domains.empty()) script.emplace_back();
        script.insert(script.end(), domains.begin(), domains.end());
        script.insert(script.end(), {"Commit;", ""});
    }
    // Checking SupportsSequences first keeps SQLite away from CreateSequencesSQLStrings, which
    // would raise for the GEN_OID sequence.
    if (engine.SupportsSequences() && !dictionary_.Sequences.empty()) {
        const std::vector<std::string> sequences =
            engine.CreateSequencesSQLStrings(dictionary_.Sequences);
        script.insert(script.end(), sequences.begin(), sequences.end());
        script.insert(script.end(), {"Commit;", ""});
    }
    for (const TDDTableDef& table : dictionary_.Tables) {
        // The comment line uses the name unchecked, but CreateTableSQLStrings checks it right
        // after, and a raise there discards the whole script.
        script.push_back("/* Create table " + table.TableName + " */");
        const std::vector<std::string> statements = engine.CreateTableSQLStrings(table);
        script.insert(script.end(), statements.begin(), statements.end());
        script.emplace_back();
    }
    script.emplace_back("Commit;");
    // Appends to whatever lines already holds; nothing in it is cleared.
    lines.insert(lines.end(), script.begin(), script.end());
}

void TCreateDataDict::AddTables() {
    // Tables are created in the order they are added here, and each table's columns in row order.
    // The foreign key columns get plain indexes only, never constraints.
    TDataDictionary& dd = dictionary_;
    // QS_USECOUNT, required with default "0", becomes "QS_USECOUNT INTEGER DEFAULT 0 NOT NULL",
    // because IsNumber leaves the 0 unquoted.
    AddTable(dd, "SCORELON",
             {{"QS_ID", ftLargeint, 0, true, "", "ID", "", kHidden | kRight},
              {"QS_VERSIE", ftInteger, 0, true, "", "Versienummer", "Databank versienummer"},
              {"QS_ROWHEIGHT", ftInteger, 0, false, "", "Rijhoogte",
               "Hoogte van de rij in het puntenrooster"},
              {"QS_USECOUNT", ftInteger, 0, true, "0", "Aantal maal geopend",
               "Aantal keren dat het scorelon geopend is"},
              {"QS_FLAGS", ftInteger, 0, false, "0", "Vlaggen", "Vlaggen", kHidden},
              {"QS_LEERLINGSORT", ftInteger, 0, false, "", "Sortering leerlingen",
               "Sorteermethode leerlingen"},
              RemoteID("QS_REMOTEID")},
             {{"QS_PRIMARY", ikPrimary, {"QS_ID"}}});

    // GR_UNIQUE is listed before GR_PRIMARY, yet the primary key still goes inside CREATE TABLE,
    // and GR_UNIQUE follows it as a CREATE UNIQUE INDEX line.
    AddTable(
        dd, "GROEPEN",
        {{"GR_ID", ftLargeint, 0, true, "", "ID", "", kHidden},
         {"GR_OMSCHRIJVING", ftString, 100, true, "", "Omschrijving", "Omschrijving van de groep"},
         RemoteID("GR_REMOTEID")},
        {{"GR_UNIQUE", ikUnique, {"GR_OMSCHRIJVING"}}, {"GR_PRIMARY", ikPrimary, {"GR_ID"}}});

    // PE_UNIQUENAAM spans three columns, one of them the nullable PE_GEBOORTEDATUM.
    AddTable(dd, "PERSOON",
             {{"PE_ID", ftLargeint, 0, true, "", "ID", "", kHidden},
              {"PE_VOORNAAM", ftString, 30, true, "", "Voornaam", "Voornaam van de persoon"},
              {"PE_NAAM", ftString, 50, true, "", "Naam", "Familienaam van de persoon"},
              {"PE_STAMBOEKNUMMER", ftString, 7, false, "", "Stamboeknummer",
               "Stamboeknummer van de leerling"},
              {"PE_GEBOORTEDATUM", ftDate, 0, false, "", "Geboortedatum",
               "geboortedatum van de persoon"},
              {"PE_GESLACHT", ftFixedChar, 1, false, "", "Geslacht", "Geslacht van de persoon"},
              {"PE_LLID", ftInteger, 0, false, "", "Administratie leerling ID",
               "Administratie leerling ID", kHidden},
              RemoteID("PE_REMOTEID")},
             {{"PE_PRIMARY", ikPrimary, {"PE_ID"}},
              {"PE_UNIQUENAAM", ikUnique, {"PE_NAAM", "PE_VOORNAAM", "PE_GEBOORTEDATUM"}}});

    // VK_UNIQUE makes VK_CODE unique only within its VK_GROEP_FK, and VK_FK_GROEP also indexes
    // that column on its own.
    AddTable(dd, "VAK",
             {{"VK_ID", ftLargeint, 0, true, "", "ID", "Unieke sleutel", kHidden},
              {"VK_CODE", ftString, 10, true, "", "Code", "Unieke code voor het vak"},
              {"VK_NAAM", ftString, 50, true, "", "Vak naam", "Naam van het vak"},
              {"VK_GROEP_FK", ftLargeint, 0, true, "", "Groep", "Groep waartoe vak behoort"},
              RemoteID("VK_REMOTEID"),
              {"VK_PUBLIEKENAAM", ftString, 50, true, "", "Publieke Vak Naam",
               "Naam van het vak zoals getoond op de website van de ouders"}},
             {{"VK_PRIMARY", ikPrimary, {"VK_ID"}},
              {"VK_UNIQUE", ikUnique, {"VK_GROEP_FK", "VK_CODE"}},
              {"VK_FK_GROEP", ikPlain, {"VK_GROEP_FK"}}});

    // BR_FK_TYPESOURCE starts with BR_TYPE, so it does not serve lookups on BR_SOURCE_FK alone;
    // BR_FK_SOURCE does.
    AddTable(dd, "BRON",
             {{"BR_ID", ftLargeint, 0, true, "", "ID", "Unieke sleutel van de bron", kHidden},
              {"BR_EXTERNEID", ftInteger, 0, true, "", "Externe bron ID",
               "Record ID uit externe databank", kHidden},
              {"BR_TYPE", ftSmallint, 0, true, "", "Type", "Bron type", kHidden},
              {"BR_SUBTYPE", ftSmallint, 0, true, "", "Subtype", "Bron subtype", kHidden},
              {"BR_OMSCHRIJVING", ftString, 100, true, "", "Omschrijving", "Bron omschrijving"},
              {"BR_CODE", ftString, 20, false, "", "Code", "Bron code"},
              {"BR_SOURCE_FK", ftLargeint, 0, true, "", "Bron", "Waarvoor bron dient"},
              RemoteID("BR_REMOTEID"),
              {"BR_INSTELLING_FK", ftInteger, 0, true, "", "Instelling ID",
               "Instelling ID van het bron Record", kHidden}},
             {{"BR_PRIMARY", ikPrimary, {"BR_ID"}},
              {"BR_FK_TYPESOURCE", ikPlain, {"BR_TYPE", "BR_SOURCE_FK"}},
              {"BR_FK_SOURCE", ikPlain, {"BR_SOURCE_FK"}}});

    // LI_FLAGS is the only column in this table with kDefaultExpr, so a new row gets "0" from the
    // client as well as from the database.
    AddTable(
        dd, "LID",
        {{"LI_ID", ftLargeint, 0, true, "", "ID", "Unieke sleutel van het lid", kHidden},
         {"LI_GROEP_FK", ftLargeint, 0, true, "", "Groep", "Groep waartoe het lid behoort",
          kHidden},
         {"LI_PERSOON_FK", ftLargeint, 0, true, "", "Persoon", "Persoon die tot groep behoort",
          kHidden},
         {"LI_DATUMIN", ftDate, 0, false, "", "In datum", "Datum waarop persoon in groep kwam"},
         {"LI_DATUMUIT", ftDate, 0, false, "", "Datum uit", "Datum waarop groep verlaten werd"},
         {"LI_FLAGS", ftInteger, 0, true, "0", "Vlaggen", "Verschillende opties", kDefaultExpr},
         {"LI_LOOPBAANID", ftInteger, 0, false, "", "Loopbaan", "ID van de loopbaan", kHidden},
         {"LI_KLASID", ftInteger, 0, false, "", "Klas ID", "Klas ID", kHidden},
         {"LI_KLASNUMMER", ftInteger, 0, false, "", "Klasnummer", "Klasnummer"},
         {"LI_KLASCODE", ftString, 10, false, "", "Klascode", "Klascode"},
         RemoteID("LI_REMOTEID"),
         {"LI_INSTELLING_FK", ftInteger, 0, true, "", "Instelling ID",
          "Instelling waartoe leerling behoort", kHidden}},
        {{"LI_PRIMARY", ikPrimary, {"LI_ID"}},
         {"LI_UNIQUE", ikUnique, {"LI_GROEP_FK", "LI_PERSOON_FK"}},
         {"LI_FK_PERSOON", ikPlain, {"LI_PERSOON_FK"}},
         {"LI_FK_GROEP", ikPlain, {"LI_GROEP_FK"}}});

    // TO_FORMULE has an empty label and hint; TO_MAX and TO_GEWENST come from Bcd and become
    // DECIMAL(5,2).
    AddTable(
        dd, "TOETS",
        {{"TO_ID", ftLargeint, 0, true, "", "ID", "Unieke sleutel van de toets", kHidden},
         {"TO_GROEP_FK", ftLargeint, 0, true, "", "Groep", "Groep waartoe toets behoort", kHidden},
         {"TO_VAK_FK", ftLargeint, 0, true, "", "Vak", "Vak dat de toets behandelt", kHidden},
         Bcd("TO_MAX", "Maximum score", "Maximum te behalen score"),
         {"TO_TYPEBEOORDELING_FK", ftLargeint, 0, true, "", "Beoordeling", "Soort beoordeling"},
         {"TO_TYPEBRON", ftSmallint, 0, true, "", "Brontype", "Oorsprong van het punt", kHidden},
         Bcd("TO_GEWENST", "Gewenste score", "Gewenste score"),
         {"TO_DATUM", ftDate, 0, false, "", "Datum", "Datum toets"},
         {"TO_COMPETENTIES", ftString, 1024, false, "", "Competenties",
          "Competenties die de toets nagaat"},
         {"TO_TYPESCORE", ftSmallint, 0, true, "", "Type waarde", "Soort waarde die gegeven wordt"},
         {"TO_FLAGS", ftInteger, 0, true, "0", "Vlaggen", "Vlaggen", kHidden | kDefaultExpr},
         {"TO_CODE", ftString, 10, true, "", "Code", "Unieke code voor de toets"},
         {"TO_OMSCHRIJVING", ftString, 80, true, "", "Omschrijving", "Omschrijving van de toets"},
         {"TO_VOLGENDETOETS_FK", ftLargeint, 0, false, "", "Volgende toets", "Volgende toets",
          kHidden},
         {"TO_FORMULE", ftString, 512, false, "", "", ""},
         {"TO_PERIODEID", ftInteger, 0, false, "", "Periode ID", "Periode ID", kHidden},
         {"TO_PERIODECODE", ftString, 10, false, "", "Periode code", "Periode code"},
         {"TO_PERIODEOMSCHRIJVING", ftString, 50, false, "", "Periode omschrijving",
          "Periode omschrijving"},
         RemoteID("TO_REMOTEID"),
         {"TO_SYNCHRONISATIEOP", ftDateTime, 0, false, "", "SynchronisatieOp", "Datum sync"},
         {"TO_AANGEMAAKTDOOR", ftInteger, 0, true, "", "Aangemaakt door",
          "Gebruiker die de toets heeft aangemaakt", kHidden},
         {"TO_PUBLICATIEDATUM", ftDate, 0, false, "", "Publicatiedatum",
          "Datum waarop de toets op de website van ouders getoond mag worden."}},
        {{"TO_PRIMARY", ikPrimary, {"TO_ID"}},
         {"TO_UNIQUE", ikUnique, {"TO_GROEP_FK", "TO_VAK_FK", "TO_CODE"}},
         {"TO_FK_GROEP", ikPlain, {"TO_GROEP_FK"}},
         {"TO_FK_VAK", ikPlain, {"TO_VAK_FK"}},
         {"TO_FK_TYPEBEOORDELING", ikPlain, {"TO_TYPEBEOORDELING_FK"}},
         {"TO_FK_VOLGENDETOETS", ikPlain, {"TO_VOLGENDETOETS_FK"}}});

    // PU_UNIQUE allows one row per pair of PU_TOETS_FK and PU_LEERLING_FK.
    AddTable(
        dd, "PUNT",
        {{"PU_ID", ftLargeint, 0, true, "", "ID", "Unieke sleutel voor dit punt", kHidden},
         {"PU_TOETS_FK", ftLargeint, 0, true, "", "Toets", "Toets waarvoor punt toegekend is",
          kHidden},
         {"PU_LEERLING_FK", ftLargeint, 0, true, "", "Leerling", "Leerling voor wie het punt is",
          kHidden},
         Bcd("PU_NUMERIEK", "Numeriek", "Numerieke waarde"),
         {"PU_SYMBOOL_FK", ftLargeint, 0, false, "", "Symbool", "Waarde als symbool", kHidden},
         {"PU_AFWEZIGHEIDSCODE", ftString, 10, false, "", "Afwezigheidscode", "Afwezigheidscode"},
         {"PU_COMMENTAAR", ftString, 255, false, "", "Commentaar", "Commentaar"},
         {"PU_TEKST", ftString, 5, false, "", "Tekstuele waarde", "Tekstuele waarde"},
         RemoteID("PU_REMOTEID")},
        {{"PU_PRIMARY", ikPrimary, {"PU_ID"}},
         {"PU_UNIQUE", ikUnique, {"PU_TOETS_FK", "PU_LEERLING_FK"}},
         {"PU_FK_TOETS", ikPlain, {"PU_TOETS_FK"}},
         {"PU_FK_LEERLING_FK", ikPlain, {"PU_LEERLING_FK"}},
         {"PU_FK_SYMBOOL", ikPlain, {"PU_SYMBOOL_FK"}}});

    // PA_UNIQUE makes each PA_CODE unique within its PA_TYPE.
    AddTable(
        dd, "PARAMETERS",
        {{"PA_ID", ftLargeint, 0, true, "", "ID", "Unieke sleutel van de parameter", kHidden},
         {"PA_TYPE", ftString, 5, true, "", "Type", "Type parameter"},
         {"PA_CODE", ftString, 10, true, "", "Code", "Code van de parameter waarde"},
         {"PA_OMSCHRIJVING", ftString, 255, true, "", "Waarde", "Waarde van de parameter"},
         {"PA_EXTRA", ftInteger, 0, true, "", "Extra", "Extra waarde gekoppeld aan deze parameter",
          kHidden},
         RemoteID("PA_REMOTEID")},
        {{"PA_PRIMARY", ikPrimary, {"PA_ID"}}, {"PA_UNIQUE", ikUnique, {"PA_TYPE", "PA_CODE"}}});

    // SY_ID is the only column in these tables marked kKey, and it stays visible; SY_DATA, a BLOB,
    // is shown read-only.
    AddTable(dd, "SYMBOOL",
             {{"SY_ID", ftLargeint, 0, true, "", "ID", "Unieke sleutel", kKey},
              {"SY_LEGENDE", ftString, 30, true, "", "Legende", "Legende van het symbool"},
              {"SY_DATA", ftBlob, 0, false, "", "Symbool data", "Symbool data", kReadOnly},
              RemoteID("SY_REMOTEID")},
             {{"SY_PRIMARY", ikPrimary, {"SY_ID"}}, {"SY_UNIQUE", ikUnique, {"SY_LEGENDE"}}});
}

}  // namespace localdb
