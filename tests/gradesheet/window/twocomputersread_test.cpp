// The grade book open on two computers: before a window opened from the
// sheet plans or shows what it will write, the sheet reads its group afresh.
// What the other computer (B) made is taken in, never an error; what it
// deleted leaves A's sheet once, told; a read that fails says why.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "model/berekentoets.h"
#include "model/freshread.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/errorlist.h"
#include "twocomputers_fixture.h"

namespace windowtest {
namespace {

class TwoComputersRead : public TwoComputers {
protected:
    /// The dialogs, each counting its openings and cancelled.
    gradesheet::SheetDialogs Counting() {
        gradesheet::SheetDialogs dialogs = Dialogs();
        dialogs.ingavePunten = [this](model::TBaseToets& toets) {
            ++opened[SheetAction::IngavePunten];
            seen = Marks(toets);
            return false;
        };
        dialogs.editIngaveToets = [this](model::TIngaveToets& toets) {
            ++opened[toets.ObjectState() == opf::posCreate ? SheetAction::AddIngaveToets
                                                           : SheetAction::EditToets];
            return false;
        };
        dialogs.editBerekenToets = [this](model::TBerekenToets&, model::TBaseToetsList& shown) {
            ++opened[SheetAction::AddTotaalToets];
            offered.clear();
            for (model::TBaseToets* toets : shown) offered.push_back(toets->Code());
            return false;
        };
        dialogs.importToetsen = [this](model::TGroep&, model::TVak&) {
            ++opened[SheetAction::ImportToetsen];
            return false;
        };
        dialogs.uploadPunten = [this](model::TBerekenToets& toets) {
            ++opened[SheetAction::UploadPunten];
            seen = Marks(toets);
            return false;
        };
        return dialogs;
    }

    /// TOT becomes a report column of period P1 on the website, and the
    /// sheet is read again.
    void MakeTotReportColumn(gradesheet::SheetDialogs dialogs) {
        OtherComputer("scorelontoets", ID(*Column("TOT")), [](server::Json& r) {
            r["Periodecode"] = "P1";
            r["Periodeomschrijving"] = "Eerste trimester";
        });
        Reopen(std::move(dialogs));
        ASSERT_TRUE(static_cast<model::TBerekenToets*>(Column("TOT"))->HasRapportPeriode());
    }

    std::vector<server::Json> MarksOnSite(const model::TBaseToets& toets) const {
        std::vector<server::Json> marks;
        for (const server::Json& record : site->Records("ScorelonPunt"))
            if (record.value("ToetsID", std::int64_t{0}) == ID(toets)) marks.push_back(record);
        return marks;
    }

    std::map<SheetAction, int> opened;
    std::map<std::string, std::string> seen;
    std::vector<std::string> offered;
};

struct Road {
    const char* name;
    SheetAction action;
    const char* column;
};

const Road kRoads[] = {
    {"mark entry", SheetAction::IngavePunten, "T1"},
    {"Naar rapport", SheetAction::UploadPunten, "TOT"},
    {"Rapportkolommen", SheetAction::ImportToetsen, nullptr},
    {"column dialog", SheetAction::EditToets, "T1"},
    {"Nieuwe beoordeling", SheetAction::AddIngaveToets, nullptr},
    {"Nieuw berekend totaal", SheetAction::AddTotaalToets, nullptr},
};

// B made a new subject sheet with a column and a mark in the group. Every
// window A opens from the sheet in its own subject opens, and the new sheet
// with its column and mark is A's too.
TEST_F(TwoComputersRead, ASubjectSheetMadeElsewhereWithAColumnOpensEveryWindow) {
    MakeTotReportColumn(Counting());
    int n = 0;
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        Reopen(Counting());
        model::TVak* wiskunde = presenter->Vak();
        ASSERT_NE(wiskunde, nullptr);
        model::TBaseToets* t1 = Column("T1");
        const std::string naam = "Fysica " + std::to_string(++n);
        const std::int64_t vak =
            OtherComputerMakes("scorelonvak", *site->FindRecord("scorelonvak", wiskunde->GetID()),
                               [&](server::Json& r) { r["Naam"] = naam; });
        const std::int64_t kolom =
            OtherComputerMakes("scorelontoets", Stored(*t1), [&](server::Json& r) {
                r["VakID"] = vak;
                r["Code"] = "F1";
            });
        OtherComputerMakes("ScorelonPunt", MarksOnSite(*t1).front(), [&](server::Json& r) {
            r["ToetsID"] = kolom;
            r["Numeriek"] = 6;
        });
        const std::size_t told = prompts.History().size();

        presenter->SelectToets(road.column ? Column(road.column) : nullptr);
        ASSERT_TRUE(presenter->Enabled(road.action));
        EXPECT_NO_THROW(presenter->Execute(road.action));

        EXPECT_EQ(opened[road.action], 1) << "the window opened";
        EXPECT_EQ(prompts.History().size(), told) << ::testing::PrintToString(prompts.Texts());
        model::TVak* fysica = presenter->Groep()->Vakken().FindByID(vak);
        ASSERT_NE(fysica, nullptr);
        EXPECT_EQ(fysica->Naam(), naam);
        model::TBaseToets* f1 = presenter->Groep()->Toetsen().FindByID(kolom);
        ASSERT_NE(f1, nullptr);
        EXPECT_EQ(f1->Vak(), fysica);
        const std::map<std::string, std::string> marks = Marks(*f1);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks.begin()->second, "6");
        EXPECT_EQ(presenter->Vak(), wiskunde) << "the sheet stays on the subject shown";
    }
}

// B placed a new pupil in the group and gave them a mark in T1: mark entry
// on T1 shows the pupil's mark, and the pupil has a row on A's sheet.
TEST_F(TwoComputersRead, APupilPlacedElsewhereWithAMarkIsShown) {
    Reopen(Counting());
    model::TBaseToets* t1 = Column("T1");
    ASSERT_NE(t1, nullptr);
    const std::int64_t nina =
        site->AddRecord("scorelonpersoon", server::Json{{"LeerlingID", 99001},
                                                        {"Naam", "Nieuw"},
                                                        {"Voornaam", "Nina"},
                                                        {"Geslacht", "V"},
                                                        {"Geboortedatum", "2010-03-04 00:00:00"}});
    server::Json lid;
    for (const server::Json& record : site->Records("ScorelonLid"))
        if (record.value("GroepID", std::int64_t{0}) == presenter->Groep()->OIDAsInt64())
            lid = record;
    OtherComputerMakes("ScorelonLid", lid, [&](server::Json& r) { r["PersoonID"] = nina; });
    OtherComputerMakes("ScorelonPunt", MarksOnSite(*t1).front(), [&](server::Json& r) {
        r["PersoonID"] = nina;
        r["Numeriek"] = 8;
    });
    const int rows = presenter->Rows().Count();

    presenter->SelectToets(t1);
    EXPECT_NO_THROW(presenter->Execute(SheetAction::IngavePunten));

    EXPECT_EQ(opened[SheetAction::IngavePunten], 1);
    EXPECT_EQ(seen["Nieuw"], "8");
    EXPECT_EQ(presenter->Rows().Count(), rows + 1);
    EXPECT_TRUE(prompts.History().empty()) << ::testing::PrintToString(prompts.Texts());
}

// B took T3 out of the total, deleted it and made T9. The formula list of a
// new total offers the website's columns (T9, not T3), the teacher is told
// once that T3 is gone, and a new column cannot take the code T9.
TEST_F(TwoComputersRead, TheNewColumnDialogsPlanFromTheWebsitesColumns) {
    gradesheet::SheetDialogs dialogs = Counting();
    std::string refused;
    dialogs.editIngaveToets = [&](model::TIngaveToets& toets) {
        toets.SetCode("T9");
        opf::ErrorList errors;
        toets.IsValid(errors);
        for (const opf::ObjectError& error : errors)
            if (error.property == "Code") refused = error.message;
        return false;
    };
    Reopen(dialogs);
    model::TBaseToets* t3 = Column("T3");
    ASSERT_NE(t3, nullptr);
    const std::int64_t t3Id = ID(*t3);
    OtherComputer("scorelontoets", ID(*Column("TOT")),
                  [](server::Json& r) { r["Formule"] = "'T1' + 'T2' + 'EX1'"; });
    OtherComputerDeletes("ScorelonPunt", [&](const server::Json& r) {
        return r.value("ToetsID", std::int64_t{0}) == t3Id;
    });
    OtherComputerDeletes("scorelontoets", [&](const server::Json& r) {
        return r.value("ID", std::int64_t{0}) == t3Id;
    });
    OtherComputerMakes("scorelontoets", Stored(*Column("T1")),
                       [](server::Json& r) { r["Code"] = "T9"; });

    presenter->Execute(SheetAction::AddTotaalToets);
    EXPECT_EQ(opened[SheetAction::AddTotaalToets], 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "T9"), 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "T3"), 0);
    EXPECT_EQ(Told("Deze kolom staat niet meer op de website"), 1);

    presenter->Execute(SheetAction::AddIngaveToets);
    EXPECT_EQ(refused, "Code komt reeds voor bij deze groep en dit vak");
    EXPECT_EQ(Told("Deze kolom staat niet meer op de website"), 1) << "told once";
}

// A made an empty subject sheet; B gave it a column. Deleting the sheet on
// A is refused as on one computer, and nothing is deleted.
TEST_F(TwoComputersRead, ASubjectSheetIsDeletedOnlyWhenTheWebsiteHoldsNoColumnOfIt) {
    gradesheet::SheetDialogs dialogs = Counting();
    dialogs.editVak = [](model::TVak& vak) {
        vak.SetNaam("Leeg");
        vak.SetCode("LG");
        return true;
    };
    Reopen(dialogs);
    presenter->Execute(SheetAction::AddVak);
    model::TVak* leeg = presenter->Vak();
    ASSERT_NE(leeg, nullptr);
    ASSERT_EQ(leeg->Naam(), "Leeg");
    ASSERT_TRUE(presenter->VakToetsen().Empty());
    OtherComputerMakes("scorelontoets", Stored(*presenter->Groep()->Toetsen().Items(0)),
                       [&](server::Json& r) {
                           r["VakID"] = leeg->GetID();
                           r["Code"] = "B1";
                       });
    site->ClearRequests();

    presenter->Execute(SheetAction::DeleteVak);

    EXPECT_EQ(prompts.Messages().back(),
              "Dit puntenblad kan niet verwijderd worden: er zijn nog toetsen aanwezig");
    EXPECT_EQ(Calls("DELETE", ""), 0);
    EXPECT_EQ(presenter->Vak(), leeg);
    EXPECT_EQ(Shown(), std::vector<std::string>{"B1"});

    // The book opens again, with B's column in the sheet that stayed.
    Reopen();
    for (model::TVak* vak : presenter->Groep()->Vakken())
        if (vak->Naam() == "Leeg") presenter->SelectVak(vak);
    ASSERT_EQ(presenter->Vak()->Naam(), "Leeg");
    EXPECT_EQ(Shown(), std::vector<std::string>{"B1"});
}

// "Naar rapport" on TOT, which B deleted before the window opened, or while
// it was open: either way TOT leaves A's sheet, told once.
TEST_F(TwoComputersRead, AReportColumnDeletedElsewhereLeavesTheSheet) {
    std::vector<server::Json> kolommen;
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "while the window is open" : "before it opens");
        gradesheet::SheetDialogs dialogs = Counting();
        dialogs.uploadPunten = [&](model::TBerekenToets& toets) {
            ++opened[SheetAction::UploadPunten];
            // B deletes it; the window reads it afresh before it saves the
            // sent flag, finds it gone and tells the teacher itself.
            const std::int64_t id = ID(toets);
            OtherComputerDeletes("scorelontoets", [id](const server::Json& r) {
                return r.value("ID", std::int64_t{0}) == id;
            });
            EXPECT_FALSE(model::ReadToetsAfresh(toets));
            return true;
        };
        if (kolommen.empty())
            MakeTotReportColumn(dialogs);
        else
            site->SetRecords("scorelontoets", kolommen);
        Reopen(dialogs);
        kolommen = site->Records("scorelontoets");
        opened.clear();
        const std::int64_t tot = ID(*Column("TOT"));
        if (!whileOpen)
            OtherComputerDeletes("scorelontoets", [tot](const server::Json& r) {
                return r.value("ID", std::int64_t{0}) == tot;
            });
        const int told = Told("Deze kolom staat niet meer op de website");

        presenter->SelectToets(Column("TOT"));
        presenter->Execute(SheetAction::UploadPunten);

        EXPECT_EQ(opened[SheetAction::UploadPunten], whileOpen ? 1 : 0);
        EXPECT_EQ(Column("TOT"), nullptr) << "TOT left the sheet";
        EXPECT_EQ(presenter->Groep()->Toetsen().FindByID(tot), nullptr);
        EXPECT_EQ(Told("Deze kolom staat niet meer op de website") - told, whileOpen ? 0 : 1);
        for (model::TBasePunt* punt : presenter->Groep()->Punten())
            EXPECT_NE(punt->Toets(), nullptr);
    }
}

// The website gives no answer when mark entry or a column dialog opens: the
// window does not open, and the teacher reads that and why.
TEST_F(TwoComputersRead, AReadThatFailsSaysTheWindowDidNotOpenAndWhy) {
    for (const Road& road : kRoads) {
        if (road.action == SheetAction::UploadPunten || road.action == SheetAction::ImportToetsen)
            continue;
        SCOPED_TRACE(road.name);
        Reopen(Counting());
        opened.clear();
        fakesite::Failure away;
        away.kind = fakesite::Failure::Kind::CloseConnection;
        away.method = "GET";
        away.pathContains = "/REST/";
        site->Inject(away, 0, 100);
        const std::size_t told = prompts.History().size();

        presenter->SelectToets(road.column ? Column(road.column) : nullptr);
        EXPECT_NO_THROW(presenter->Execute(road.action));
        site->ClearFailures();

        EXPECT_EQ(opened[road.action], 0) << "the window did not open";
        ASSERT_EQ(prompts.History().size(), told + 1);
        const std::string& text = prompts.History().back().text;
        EXPECT_EQ(text,
                  "Het venster werd niet geopend: de gegevens van de groep \"5A Wiskunde\" "
                  "konden niet opnieuw van de website gelezen worden:\n"
                  "De verbinding met de website viel weg voor haar antwoord volledig was.");
        ASSERT_NE(presenter->Groep(), nullptr) << "the sheet stays on the group";
        EXPECT_NE(Column("T1"), nullptr);
    }
}

}  // namespace
}  // namespace windowtest
