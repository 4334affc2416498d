// The grade book open on two computers: what the sheet's dialogs write. The
// sheet here (computer A) read the book first; the other computer (B, played
// by the test on the website's records) changes the book, before A's dialog
// opens or while it is open; then the teacher on A confirms. Nothing is made
// twice, nothing of B's is written over with A's older copy, no mark is left
// naming a deleted column, and the teacher is told as on one computer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fakesite/failure.h"
#include "gradesheet/base/guard.h"
#include "gradesheet/columns/berekendetoetspresenter.h"
#include "gradesheet/columns/copykolompresenter.h"
#include "gradesheet/columns/ingavetoetspresenter.h"
#include "gradesheet/entry/ingavepuntenpresenter.h"
#include "gradesheet/sheet/displaypunteningave.h"
#include "model/bron.h"
#include "model/configuratie.h"
#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "twocomputers_fixture.h"

namespace windowtest {
namespace {

using gradesheet::TPuntenTeDoen;

class TwoComputersWrite : public TwoComputers {
protected:
    /// A column of the group's subject on the website, like T1 with another
    /// code and no marks; the sheet is read again.
    std::int64_t AddColumn(const std::string& code) {
        const std::int64_t id = OtherComputerMakes("scorelontoets", Stored(*Column("T1")),
                                                   [&](server::Json& r) { r["Code"] = code; });
        Reopen(dialogs);
        return id;
    }

    /// The total dialog on a new column as the teacher fills it in: T7 over
    /// `terms`.
    static void FillTotalT7(gradesheet::BerekendeToetsPresenter& dialog,
                            model::TBerekenToets& toets, model::TBaseToetsList& shown,
                            const std::vector<model::TBaseToets*>& terms) {
        dialog.SetToets(&toets, &shown);
        toets.SetCode("T7");
        toets.SetOmschrijving("Totaal 7");
        toets.SetMaximum(opf::Fixed(20));
        dialog.AddToetsen(terms);
    }

    /// The website's marks of the column by pupil ID.
    std::map<std::int64_t, std::vector<server::Json>> MarksOnSite(std::int64_t toets) const {
        std::map<std::int64_t, std::vector<server::Json>> marks;
        for (const server::Json& record : site->Records("ScorelonPunt"))
            if (record.value("ToetsID", std::int64_t{0}) == toets)
                marks[record.value("PersoonID", std::int64_t{0})].push_back(record);
        return marks;
    }

    /// B gives the pupil a mark in the column.
    std::int64_t OtherComputerMarks(std::int64_t toets, std::int64_t pupil, double value) {
        return site->AddRecord("ScorelonPunt", server::Json{{"ToetsID", toets},
                                                            {"PersoonID", pupil},
                                                            {"Numeriek", value},
                                                            {"EmptyValue", false},
                                                            {"ScorelonID", kDemoBookId}});
    }

    int Columns(std::int64_t groep, std::int64_t vak, const std::string& code) const {
        const std::vector<server::Json> records = site->Records("scorelontoets");
        return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const auto& r) {
            return r.value("GroepID", std::int64_t{0}) == groep &&
                   r.value("VakID", std::int64_t{0}) == vak && r.value("Code", "") == code;
        }));
    }

    /// A's column dialog on T2 gets the new maximum with "Punten
    /// herberekenen" and is confirmed; the other computer does `meanwhile`
    /// while it is open.
    void RescaleT2(double maximum, const std::function<void()>& meanwhile) {
        dialogs.editIngaveToets = [this, maximum, meanwhile](model::TIngaveToets& toets) {
            gradesheet::IngaveToetsPresenter dialog(&toets);
            meanwhile();
            gradesheet::NieuwMaximumPresenter nieuw = dialog.NieuwMaximum();
            nieuw.nieuwMaximum = maximum;
            nieuw.teDoen = TPuntenTeDoen::Herberekenen;
            dialog.MaximumGewijzigd(nieuw);
            return dialog.Accept(prompts);
        };
        Reopen(dialogs);
        model::TBaseToets* t2 = Column("T2");
        ASSERT_NE(t2, nullptr);
        ASSERT_EQ(ID(*t2), kT2);
        presenter->SelectToets(t2);
        presenter->Execute(SheetAction::EditToets);
    }

    static constexpr std::int64_t kDemoBookId = 1;
    /// 5A Wiskunde's T2 (maximum 10) and two of its pupils' marks.
    static constexpr std::int64_t kT2 = 402;
    static constexpr std::int64_t kLotte = 1001;  // 8,5 in T2
    static constexpr std::int64_t kPupil = 1002;  // 7,5 in T2, record 10022
    static constexpr std::int64_t kPupilMark = 10022;
    static constexpr std::int64_t kOther = 1003;  // 4,5 in T2, record 10023
    static constexpr std::int64_t kOtherMark = 10023;

    gradesheet::SheetDialogs dialogs = Dialogs();
};

// B changed a pupil's T2 mark 7,5 -> 3 (of 10) and cleared another's while
// A's column dialog was open; A gives T2 the maximum 20 with "Punten
// herberekenen". The website holds B's 3 rescaled (6), the cleared mark
// stays cleared, the others are rescaled, and A's sheet shows it.
TEST_F(TwoComputersWrite, ANewMaximumRescalesTheMarksAsTheWebsiteHoldsThem) {
    ASSERT_NO_FATAL_FAILURE(RescaleT2(20, [this] {
        OtherComputer("ScorelonPunt", kPupilMark, [](server::Json& r) { r["Numeriek"] = 3; });
        OtherComputerDeletes("ScorelonPunt", [](const server::Json& r) {
            return r.value("ID", std::int64_t{0}) == kOtherMark;
        });
    }));

    EXPECT_EQ(Stored(*Column("T2"))["Maximum"], 20);
    auto marks = MarksOnSite(kT2);
    ASSERT_EQ(marks[kPupil].size(), 1u);
    EXPECT_EQ(marks[kPupil][0]["Numeriek"], 6) << "B's 3 rescaled, never A's 7,5";
    EXPECT_EQ(marks[kLotte][0]["Numeriek"], 17);
    EXPECT_EQ(marks.count(kOther), 0u) << "the mark B cleared is not made again";
    const std::map<std::string, std::string> shown = Marks(*Column("T2"));
    const std::string naam = model::GetScorelon()->Leerlingen().FindByID(kPupil)->Naam();
    EXPECT_EQ(shown.at(naam), "6");
    EXPECT_TRUE(prompts.Messages().empty()) << ::testing::PrintToString(prompts.Texts());
}

// B gave T2 the maximum 20 keeping its marks (7,5 of 20) while A's column
// dialog was open; A gives it 40 with "Punten herberekenen". The marks are
// rescaled from the maximum the website holds (20), not the one A's dialog
// opened with (10).
TEST_F(TwoComputersWrite, ANewMaximumRescalesFromTheMaximumTheWebsiteHolds) {
    ASSERT_NO_FATAL_FAILURE(RescaleT2(40, [this] {
        OtherComputer("scorelontoets", kT2, [](server::Json& r) { r["Maximum"] = 20; });
    }));

    EXPECT_EQ(Stored(*Column("T2"))["Maximum"], 40);
    auto marks = MarksOnSite(kT2);
    ASSERT_EQ(marks[kPupil].size(), 1u);
    EXPECT_EQ(marks[kPupil][0]["Numeriek"], 15) << "7,5 of 20 is 15 of 40";
    EXPECT_EQ(marks[kLotte][0]["Numeriek"], 17);
    EXPECT_EQ(Column("T2")->Maximum(), opf::Fixed(40));
    EXPECT_TRUE(prompts.Messages().empty()) << ::testing::PrintToString(prompts.Texts());
}

// B deleted T2 while A's column dialog was open: OK saves nothing of T2,
// the dialog closes, and T2 leaves A's sheet, told once.
TEST_F(TwoComputersWrite, ANewMaximumOfAColumnDeletedElsewhereIsNotSaved) {
    bool gone = false;
    dialogs.editIngaveToets = [&](model::TIngaveToets& toets) {
        gradesheet::IngaveToetsPresenter dialog(&toets);
        OtherComputerDeletes("scorelontoets", [](const server::Json& r) {
            return r.value("ID", std::int64_t{0}) == kT2;
        });
        gradesheet::NieuwMaximumPresenter nieuw = dialog.NieuwMaximum();
        nieuw.nieuwMaximum = 20;
        nieuw.teDoen = TPuntenTeDoen::Herberekenen;
        dialog.MaximumGewijzigd(nieuw);
        site->ClearRequests();
        const bool accepted = dialog.Accept(prompts);
        gone = dialog.Gone();
        dialog.Cancel();
        return accepted;
    };
    Reopen(dialogs);

    presenter->SelectToets(Column("T2"));
    presenter->Execute(SheetAction::EditToets);

    EXPECT_TRUE(gone);
    for (const char* method : {"PUT", "POST", "DELETE"}) EXPECT_EQ(Calls(method, ""), 0) << method;
    EXPECT_EQ(Column("T2"), nullptr);
    EXPECT_EQ(Told("Deze kolom staat niet meer op de website"), 1);
    EXPECT_EQ(MarksOnSite(kT2)[kPupil][0]["Numeriek"], 7.5);
}

// B put T5 in the total's formula: A cannot delete T5, and reads which total
// uses it. B gave a pupil a mark in T6, where A has none: A deletes T6 and
// every mark the website holds for it.
TEST_F(TwoComputersWrite, ADeletionIsPlannedFromTheOtherComputersColumnsAndMarks) {
    AddColumn("T5");
    const std::int64_t t6 = AddColumn("T6");
    const std::int64_t t5 = ID(*Column("T5"));
    OtherComputer("scorelontoets", ID(*Column("TOT")),
                  [](server::Json& r) { r["Formule"] = "'T1' + 'T5'"; });
    OtherComputerMarks(t6, kPupil, 4);
    site->ClearRequests();

    presenter->SelectToets(Column("T5"));
    presenter->Execute(SheetAction::DeleteToets);
    EXPECT_EQ(prompts.Messages().back(),
              "Deze kolom kan niet worden verwijderd:\r\nEr is nog een andere kolom (TOT) "
              "gebaseerd op deze kolom.");
    EXPECT_TRUE(site->FindRecord("scorelontoets", t5).has_value());
    EXPECT_NE(Column("T5"), nullptr);

    prompts.AnswerChoose(1);  // "Ja, verwijder de kolom"
    presenter->SelectToets(Column("T6"));
    presenter->Execute(SheetAction::DeleteToets);
    EXPECT_FALSE(site->FindRecord("scorelontoets", t6).has_value());
    EXPECT_TRUE(MarksOnSite(t6).empty()) << "no mark left naming a deleted column";
    EXPECT_EQ(Column("T6"), nullptr);
    EXPECT_EQ(Calls("DELETE", "scorelontoets"), 1);
    EXPECT_EQ(Calls("DELETE", "ScorelonPunt"), 1) << "each mark is deleted once";
    EXPECT_EQ(prompts.Messages().size(), 1u) << ::testing::PrintToString(prompts.Texts());

    Reopen();
    EXPECT_NE(Column("T5"), nullptr);
    EXPECT_EQ(Column("T6"), nullptr);
}

// B made a total over T5 after A's read, while A was asked to confirm the
// deletion: the website refuses it, T5 stays on A's sheet with its marks as
// they were, and the teacher reads which total uses it.
TEST_F(TwoComputersWrite, ADeletionTheWebsiteRefusesLeavesTheColumnAsItWas) {
    const std::int64_t t5 = AddColumn("T5");
    OtherComputerMarks(t5, kPupil, 4);
    Reopen(dialogs);
    model::TBaseToets* kolom = Column("T5");
    ASSERT_NE(kolom, nullptr);
    ASSERT_EQ(Marks(*kolom).size(), 1u);
    prompts.AnswerChoose(1);
    prompts.WhileShown([&](const gradesheet::ScriptedPrompts::Shown& shown) {
        if (shown.caption != "Bevestig verwijderen") return;
        OtherComputerMakes("scorelontoets", Stored(*Column("TOT")), [](server::Json& r) {
            r["Code"] = "TOT2";
            r["Formule"] = "'T5' * 2";
        });
    });

    presenter->SelectToets(kolom);
    EXPECT_NO_THROW(presenter->Execute(SheetAction::DeleteToets));
    prompts.WhileShown(nullptr);

    EXPECT_EQ(prompts.Messages().back(),
              "Deze kolom kan niet worden verwijderd:\r\nEr is nog een andere kolom (TOT2) "
              "gebaseerd op deze kolom.");
    EXPECT_TRUE(site->FindRecord("scorelontoets", t5).has_value());
    EXPECT_EQ(MarksOnSite(t5).size(), 1u);
    EXPECT_EQ(Column("T5"), kolom);
    EXPECT_EQ(kolom->ObjectState(), opf::posClean);
    ASSERT_EQ(Marks(*kolom).size(), 1u);
    for (model::TBasePunt* punt : presenter->Groep()->Punten())
        if (punt->Toets() == kolom) {
            EXPECT_EQ(punt->ObjectState(), opf::posClean);
        }
}

// Both add a column T7 in the same group and subject, B saves first, while
// A's dialog is open: A's OK is refused as the dialog refuses a taken code,
// nothing of A's column stays behind, and A's sheet shows B's T7 once. So
// for an entered column and for a total.
TEST_F(TwoComputersWrite, AColumnMadeOnBothComputersIsMadeOnce) {
    for (const bool totaal : {false, true}) {
        SCOPED_TRACE(totaal ? "a total" : "an entered column");
        std::int64_t made = 0;
        bool refused = false;
        auto otherComputerMakesT7 = [&] {
            made = OtherComputerMakes("scorelontoets", Stored(*Column("T1")), [&](server::Json& r) {
                r["Code"] = "T7";
                if (totaal) r["BronType"] = "btBerekend";
            });
            site->ClearRequests();
        };
        dialogs.editIngaveToets = [&](model::TIngaveToets& toets) {
            gradesheet::IngaveToetsPresenter dialog(&toets);
            toets.SetCode("T7");
            toets.SetOmschrijving("Toets 7");
            toets.SetMaximum(opf::Fixed(20));
            toets.SetTypeBeoordeling(
                model::GetScorelon()->Configuratie()->TypeBeoordelingen().Items(0));
            otherComputerMakesT7();
            refused = !dialog.Accept(prompts);
            dialog.Cancel();
            return false;
        };
        dialogs.editBerekenToets = [&](model::TBerekenToets& toets, model::TBaseToetsList& shown) {
            gradesheet::BerekendeToetsPresenter dialog(prompts);
            FillTotalT7(dialog, toets, shown, {Column("T1")});
            otherComputerMakesT7();
            refused = !dialog.Accept();
            dialog.Cancel();
            return false;
        };
        Reopen(dialogs);
        const std::int64_t groep = presenter->Groep()->OIDAsInt64();
        const std::int64_t vak = presenter->Vak()->OIDAsInt64();
        const std::vector<std::string> before = prompts.Messages();

        presenter->Execute(totaal ? SheetAction::AddTotaalToets : SheetAction::AddIngaveToets);

        EXPECT_TRUE(refused);
        const std::vector<std::string> told = prompts.Messages();
        EXPECT_EQ(std::vector<std::string>(told.begin() + before.size(), told.end()),
                  std::vector<std::string>{"Code komt reeds voor bij deze groep en dit vak"});
        EXPECT_EQ(Calls("POST", "scorelontoets"), 0);
        EXPECT_EQ(Columns(groep, vak, "T7"), 1);
        const std::vector<std::string> shown = Shown();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "T7"), 1);
        ASSERT_NE(Column("T7"), nullptr);
        EXPECT_EQ(ID(*Column("T7")), made);
        for (model::TBaseToets* toets : presenter->Groep()->Toetsen())
            EXPECT_NE(toets->ObjectState(), opf::posCreate) << toets->Code();
        // The next round starts from a book without B's T7.
        OtherComputerDeletes("scorelontoets",
                             [&](const server::Json& r) { return r.value("ID", 0LL) == made; });
    }
}

// While A's total dialog is open, B deletes T6, which A's formula names,
// and takes the code A then gives the total. The refusal reads the group's
// columns afresh and finds T6 gone; T6 is let go only once the dialog has
// closed (the formula list and the sheet behind the dialog still show it),
// by the sheet, and told once.
TEST_F(TwoComputersWrite, AColumnGoneElsewhereStaysWhileTheTotalsDialogIsOpen) {
    std::int64_t t6 = 0;
    std::vector<std::string> terms;
    dialogs.editBerekenToets = [&](model::TBerekenToets& toets, model::TBaseToetsList& shown) {
        gradesheet::BerekendeToetsPresenter dialog(prompts);
        FillTotalT7(dialog, toets, shown, {Column("T1"), Column("T6")});
        OtherComputerMakes("scorelontoets", Stored(*Column("T1")),
                           [](server::Json& r) { r["Code"] = "T7"; });
        OtherComputerDeletes("scorelontoets",
                             [&](const server::Json& r) { return r.value("ID", 0LL) == t6; });
        // The dialog's own error boundary, as the window runs OK.
        gradesheet::Guard(prompts, "De berekende kolom kon niet bewaard worden.",
                          [&] { EXPECT_FALSE(dialog.Accept()); });
        for (int i = 0; i < dialog.Formule().Count(); ++i)
            terms.push_back(dialog.Formule().GetToets(i)->Code());
        dialog.Cancel();
        return false;
    };
    t6 = AddColumn("T6");

    presenter->Execute(SheetAction::AddTotaalToets);

    EXPECT_EQ(terms, (std::vector<std::string>{"T1", "T6"}));
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"Code komt reeds voor bij deze groep en dit vak",
                                        "Deze kolom staat niet meer op de website: ze werd op "
                                        "een andere computer verwijderd en verdwijnt van het "
                                        "puntenblad.\nT6 \"Toets hoofdstuk 1\""}));
    EXPECT_FALSE(model::AnyGone()) << "told once";
    const std::vector<std::string> shown = Shown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "T6"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "T7"), 1);
    for (model::TBaseToets* toets : presenter->Groep()->Toetsen()) EXPECT_NE(toets->Code(), "T6");
}

// B made a column T7 while A's dialog on T9 was open; A renames T9 to T7.
// The OK is refused as the dialog refuses a taken code; the website keeps
// T9 and B's T7, and Cancel leaves T9 as it was.
TEST_F(TwoComputersWrite, AColumnIsNotRenamedToACodeMadeElsewhere) {
    bool refused = false;
    dialogs.editIngaveToets = [&](model::TIngaveToets& toets) {
        gradesheet::IngaveToetsPresenter dialog(&toets);
        OtherComputerMakes("scorelontoets", Stored(toets),
                           [](server::Json& r) { r["Code"] = "T7"; });
        toets.SetCode("T7");
        site->ClearRequests();
        refused = !dialog.Accept(prompts);
        dialog.Cancel();
        return false;
    };
    AddColumn("T9");
    model::TBaseToets* t9 = Column("T9");
    ASSERT_NE(t9, nullptr);
    const std::int64_t groep = presenter->Groep()->OIDAsInt64();
    const std::int64_t vak = presenter->Vak()->OIDAsInt64();

    presenter->SelectToets(t9);
    presenter->Execute(SheetAction::EditToets);

    EXPECT_TRUE(refused);
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Code komt reeds voor bij deze groep en dit vak"});
    EXPECT_EQ(Calls("PUT", "scorelontoets"), 0);
    EXPECT_EQ(Columns(groep, vak, "T7"), 1);
    EXPECT_EQ(Columns(groep, vak, "T9"), 1);
    ASSERT_NE(Column("T9"), nullptr);
    EXPECT_EQ(Column("T9")->ObjectState(), opf::posClean);
}

// B copied T8 into 5B's subjects while A's copy dialog was open; A copies T8
// there too. No second T8 is made where B's is, and the teacher is told as
// on one computer; "De toetsen is aangemaakt" only when a copy was made.
TEST_F(TwoComputersWrite, ACopyIsPlannedFromTheTargetGroupsAsTheWebsiteHoldsThem) {
    struct Case {
        const char* name;
        std::vector<std::string> chosen;
        int made;
    };
    const Case cases[] = {{"only where B copied", {"Frans"}, 0},
                          {"there and elsewhere", {"Frans", "Economie"}, 1}};
    AddColumn("T8");
    const std::vector<server::Json> kolommen = site->Records("scorelontoets");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        site->SetRecords("scorelontoets", kolommen);
        int copies = -1;
        dialogs.selectToetsen = [](model::TBaseToetsList& toetsen) {
            std::vector<model::TBaseToets*> chosen;
            for (model::TBaseToets* toets : toetsen)
                if (toets->Code() == "T8") chosen.push_back(toets);
            return chosen;
        };
        dialogs.copyKolommen = [&](const std::vector<model::TBaseToets*>& toetsen) {
            std::vector<model::TIngaveToets*> ingave;
            for (model::TBaseToets* toets : toetsen)
                ingave.push_back(static_cast<model::TIngaveToets*>(toets));
            gradesheet::CopyKolomPresenter copy(ingave);
            copy.BuildTree(*model::GetScorelon());
            const server::Json t8 = Stored(*toetsen.front());
            for (int g = 0; g < copy.Tree().Count(); ++g) {
                gradesheet::TDisplaySelectGroep& row = *copy.Tree().Items(g);
                if (row.GetGroep()->OIDAsInt64() != 102) continue;
                for (int v = 0; v < row.Vakken().Count(); ++v) {
                    gradesheet::TDisplaySelectVak* vak = row.Vakken().Items(v);
                    if (std::find(c.chosen.begin(), c.chosen.end(), vak->Vak()->Naam()) ==
                        c.chosen.end())
                        continue;
                    ASSERT_TRUE(vak->IsSelectable());
                    vak->SetSelected(true);
                }
            }
            // B copies T8 into 5B Frans meanwhile.
            OtherComputerMakes("scorelontoets", t8, [](server::Json& r) {
                r["GroepID"] = 102;
                r["VakID"] = 202;
            });
            copies = copy.Copy(prompts, 7);
        };
        Reopen(dialogs);
        prompts = gradesheet::ScriptedPrompts();

        presenter->SelectToets(Column("T8"));
        presenter->Execute(SheetAction::CopyIngaveToets);

        EXPECT_EQ(copies, c.made);
        EXPECT_EQ(Columns(102, 202, "T8"), 1) << "5B Frans";
        EXPECT_EQ(Columns(102, 203, "T8"), c.made) << "5B Economie";
        std::vector<std::string> told;
        if (c.made > 0)
            told.push_back("De toetsen is aangemaakt in de aangeduide vak/groep combinaties.");
        told.push_back(
            "Deze toetsen zijn niet gekopieerd omdat hun code daar al bestaat:\n\"T8\" in "
            "5B Frans en Economie / Frans");
        EXPECT_EQ(prompts.Messages(), told);
    }
}

// A subject sheet whose deletion the website refuses keeps what it had:
// the subject is asked first, so its sources are still there, and a second
// try deletes both.
TEST_F(TwoComputersWrite, ASubjectSheetTheWebsiteRefusesToDeleteKeepsItsSources) {
    dialogs.editVak = [](model::TVak& vak) {
        vak.SetNaam("Leeg");
        vak.SetCode("LG");
        return true;
    };
    Reopen(dialogs);
    presenter->Execute(SheetAction::AddVak);
    model::TVak* leeg = presenter->Vak();
    ASSERT_NE(leeg, nullptr);
    const std::int64_t vak = leeg->OIDAsInt64();
    server::Json bron = site->Records("scorelonbron").front();
    bron.erase("ID");
    bron["Source"] = std::to_string(vak);
    bron["SubType"] = "bstIngerichtVak";
    const std::int64_t bronID = site->AddRecord("scorelonbron", bron);
    fakesite::Failure refused;
    refused.method = "DELETE";
    refused.pathContains = "scorelonvak";
    refused.message = "Verwijderen niet toegestaan";
    site->Inject(refused);

    EXPECT_ANY_THROW(presenter->Execute(SheetAction::DeleteVak));
    EXPECT_TRUE(site->FindRecord("scorelonvak", vak).has_value());
    EXPECT_TRUE(site->FindRecord("scorelonbron", bronID).has_value()) << "the source stays";
    EXPECT_EQ(presenter->Vak(), leeg);
    EXPECT_EQ(leeg->ObjectState(), opf::posClean);
    ASSERT_EQ(leeg->Bronnen().Count(), 1);

    site->ClearFailures();
    presenter->Execute(SheetAction::DeleteVak);
    EXPECT_FALSE(site->FindRecord("scorelonvak", vak).has_value());
    EXPECT_FALSE(site->FindRecord("scorelonbron", bronID).has_value());
    EXPECT_EQ(presenter->Groep()->Vakken().FindByID(vak), nullptr);
    EXPECT_TRUE(prompts.Messages().empty()) << ::testing::PrintToString(prompts.Texts());
}

// Both type a mark for the same pupil in T6's empty cell, B saves first,
// while A's mark entry is open: one mark record for the pupil, A's value
// (the later save wins), and A's sheet shows it.
TEST_F(TwoComputersWrite, AMarkTypedOnBothComputersIsOneRecordWithTheLaterValue) {
    const std::int64_t t6 = AddColumn("T6");
    dialogs.ingavePunten = [&](model::TBaseToets& toets) {
        gradesheet::IngavePuntenPresenter dialog(toets, prompts);
        for (gradesheet::TDisplayPuntenIngave* row : dialog.Rows())
            if (row->Leerling()->GetID() == kPupil) row->SetPuntAsFloat(opf::Fixed(8));
        OtherComputerMarks(t6, kPupil, 6);
        return dialog.Accept();
    };
    Reopen(dialogs);

    presenter->SelectToets(Column("T6"));
    presenter->Execute(SheetAction::IngavePunten);

    const auto marks = MarksOnSite(t6);
    ASSERT_EQ(marks.size(), 1u);
    ASSERT_EQ(marks.at(kPupil).size(), 1u) << "one mark record for the pupil";
    EXPECT_EQ(marks.at(kPupil)[0]["Numeriek"], 8);
    const std::string naam = model::GetScorelon()->Leerlingen().FindByID(kPupil)->Naam();
    EXPECT_EQ(Marks(*Column("T6")).at(naam), "8");
    int held = 0;
    for (model::TBasePunt* punt : presenter->Groep()->Punten())
        if (punt->Toets() == Column("T6") && !punt->Deleted()) ++held;
    EXPECT_EQ(held, 1);
    EXPECT_TRUE(prompts.Messages().empty()) << ::testing::PrintToString(prompts.Texts());
}

}  // namespace
}  // namespace windowtest
