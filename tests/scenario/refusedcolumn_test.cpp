// A report column whose code the other computer gave another column of the
// subject meanwhile. This program does not make it, and stops nothing else on
// it: the other report columns are made, a save of the whole book that the
// column waited for saves the rest, the teacher reads once which column was
// not saved and why, and the save at exit goes through. The book read back
// from the website holds the other computer's column once.

#include <gtest/gtest.h>

#include <QAbstractItemModel>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/sheet/puntengridmediator.h"
#include "gradesheet/sheet/puntengridview.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "gradesheet/synchro/synchronizetoetsenform.h"
#include "gradesheet/window/puntenform.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "opf/fixed.h"
#include "opf/oid.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "support/gradebook.h"
#include "support/othercomputer.h"

namespace scenario::refusedcolumn {
namespace {

using gradesheet::SheetAction;
using server::Json;

constexpr const char* kGroep = "5A Wiskunde";
constexpr std::int64_t kGroepID = 101;
/// The entered column T2 of that group's subject.
constexpr std::int64_t kT2 = 402;
/// What the teacher reads of P1.
constexpr const char* kP1Refused =
    "De kolom P1 werd intussen op een andere computer gemaakt.\r\nCode komt reeds voor bij deze "
    "groep en dit vak\nDe kolom P1 werd niet bewaard en verdwijnt van het puntenblad.";

class RefusedColumnTest : public LocaleScenarioTest {
protected:
    /// Starts the program on the demo book with the grade sheet on 5A
    /// Wiskunde.
    gradesheet::TPuntenForm* OpenTheSheet() {
        WriteSettings(DemoSettings());
        passwords = {"demo"};
        StartProgram({"-d", kDemoBookName});
        EXPECT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
        if (!ProgramRunning()) return nullptr;
        Trigger(MainForm().Action(app::MainAction::Toetsen));
        gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
        EXPECT_NE(sheet, nullptr);
        if (sheet) SelectGroep(*sheet, kGroep);
        return sheet;
    }

    /// "Rapportkolommen": "Aanmaken", then "Sluiten"; `meanwhile` runs while
    /// the plan is shown.
    void MakeReportColumns(gradesheet::TPuntenForm& sheet, std::function<void()> meanwhile = {}) {
        AnswerModal<gradesheet::TSynchronizeToetsenForm>(
            [&](gradesheet::TSynchronizeToetsenForm& form) {
                if (meanwhile) meanwhile();
                form.CreateButton().click();
                if (form.isVisible()) form.CloseButton().click();
            });
        Trigger(sheet.Action(SheetAction::ImportToetsen));
    }

    /// The other computer makes an entered column P1 in the subject of T2.
    std::int64_t OtherComputerMakesP1() {
        return testsupport::OtherComputerMakes(
            site, "scorelontoets", site.FindRecord("scorelontoets", kT2).value(), [](Json& r) {
                r["Code"] = "P1";
                r["Omschrijving"] = "Toets van de andere computer";
            });
    }

    /// The texts shown from `from` on.
    std::vector<std::string> ShownSince(std::size_t from) const {
        const std::vector<std::string> texts = prompts.Texts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(from), texts.end()};
    }

    /// The read-back group's columns with the code: each one's ID and its
    /// period sources (-1: no report column).
    static std::vector<std::pair<std::int64_t, int>> ReadColumns(model::TScorelon& book,
                                                                 const std::string& code) {
        std::vector<std::pair<std::int64_t, int>> found;
        model::TGroep* groep = book.Groepen().FindByID(kGroepID);
        if (!groep) {
            ADD_FAILURE() << "the group is not on the website";
            return found;
        }
        for (model::TBaseToets* toets : groep->Toetsen()) {
            if (toets->Code() != code) continue;
            auto* rapport = dynamic_cast<model::TBerekenToets*>(toets);
            int bronnen = -1;
            if (rapport && rapport->HasRapportPeriode()) {
                rapport->PeriodeBronnen().Read();
                bronnen = rapport->PeriodeBronnen().Count();
            }
            found.emplace_back(toets->OIDAsInt64(), bronnen);
        }
        return found;
    }
};

// The plan shows P1 to P3 while the other computer makes an entered column
// P1. "Aanmaken" makes P2 and P3, and says once that P1 was not made and
// why; the save at exit goes through and says nothing more.
TEST_P(RefusedColumnTest, ACodeTakenWhileThePlanIsShownStopsNoOtherReportColumn) {
    gradesheet::TPuntenForm* sheet = OpenTheSheet();
    ASSERT_NE(sheet, nullptr);
    const std::size_t before = prompts.Texts().size();
    std::int64_t elders = 0;
    MakeReportColumns(*sheet, [&] { elders = OtherComputerMakesP1(); });

    EXPECT_EQ(ShownSince(before),
              (std::vector<std::string>{kP1Refused,
                                        "Er waren 1 fouten bij het toevoegen van de kolommen."}));
    const gradesheet::TPuntenGridMediator& grid = *sheet->Grid()->Mediator();
    std::vector<std::string> codes;
    for (int col = 0; col < grid.ColCount(); ++col) {
        const model::TBaseToets* toets = grid.GetColumnToets(col);
        if (!toets) continue;
        codes.push_back(toets->Code());
        if (toets->Code() == "P1") EXPECT_EQ(toets->OIDAsInt64(), elders) << "only the website's";
    }
    for (const char* code : {"P2", "P3"})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1) << code;

    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(ShownSince(before).size(), 2u) << "nothing more at exit";
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        EXPECT_EQ(ReadColumns(book, "P1"),
                  (std::vector<std::pair<std::int64_t, int>>{{elders, -1}}));
        for (const char* code : {"P2", "P3"}) {
            const std::vector<std::pair<std::int64_t, int>> read = ReadColumns(book, code);
            ASSERT_EQ(read.size(), 1u) << code;
            EXPECT_EQ(read[0].second, 1) << code << ": with its period";
        }
    });
}

// "Aanmaken" was cut off at P1, which waited in the book; meanwhile the
// other computer made an entered column P1. "Synchroniseren" makes a group
// with its source, saved with the whole book: P1 is not made, the rest of
// that save is, and the window says once which column was not saved
// instead of its success. The save at exit goes through and says nothing
// more.
TEST_P(RefusedColumnTest, AWaitingReportColumnWhoseCodeIsTakenStopsNoSave) {
    OfferFrans();
    gradesheet::TPuntenForm* sheet = OpenTheSheet();
    ASSERT_NE(sheet, nullptr);
    fakesite::Failure refused;
    refused.method = "POST";
    refused.pathContains = "/REST/scorelontoets";
    site.Inject(refused);
    std::size_t before = prompts.Texts().size();
    MakeReportColumns(*sheet);
    ASSERT_EQ(ShownSince(before).size(), 1u) << "the failure";
    const std::int64_t elders = OtherComputerMakesP1();
    Trigger(sheet->Action(SheetAction::Exit));

    Trigger(MainForm().Action(app::MainAction::Leerlingen));
    gradesheet::TLeerlingForm* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);
    before = prompts.Texts().size();
    const std::string prefix = "Groep toevoegen: ";
    std::string naam;
    prompts.AnswerAsk(gradesheet::Button::No);
    WhenSynchronizePrepared(
        [&](gradesheet::TSynchronizeForm& form) {
            const QAbstractItemModel& tree = form.Presenter().GroepTree();
            if (tree.rowCount() != 1) return;
            const std::string step = tree.index(0, 0).data().toString().toStdString();
            if (step.rfind(prefix, 0) != 0) return;
            naam = step.substr(prefix.size());
            form.SynchronizeButton().click();
        },
        LeftOpen::IsCancelled);
    Trigger(pupils->Action(gradesheet::LeerlingAction::GroepSync));

    ASSERT_FALSE(naam.empty()) << "the plan makes one group";
    EXPECT_EQ(ShownSince(before),
              std::vector<std::string>{std::string(kP1Refused) + "\nWenst u de leerlingen te "
                                                                 "synchroniseren ?"});
    pupils->close();
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(ShownSince(before).size(), 1u) << "nothing more at exit";
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        EXPECT_EQ(ReadColumns(book, "P1"),
                  (std::vector<std::pair<std::int64_t, int>>{{elders, -1}}));
        int groepen = 0;
        for (model::TGroep* groep : book.Groepen()) {
            if (groep->Omschrijving() != naam) continue;
            ++groepen;
            groep->Bronnen().Read();
            ASSERT_EQ(groep->Bronnen().Count(), 1) << "its source, saved after the columns";
            EXPECT_EQ(groep->Bronnen().Items(0)->BronID(), 23);
        }
        EXPECT_EQ(groepen, 1);
    });
}

// Subject CHE with a column F1 and two marks typed in it waited in the book
// for the save of the whole book, and so did a new T2 mark (the test leaves
// them as saves that failed leave them: the windows save a new column at
// once); meanwhile the other computer made CHE with F1. The save at exit
// takes the other computer's CHE, does not make F1, saves the T2 mark, and
// tells once which column was not saved with the marks typed in it.
TEST_P(RefusedColumnTest, AColumnWhoseCodeIsTakenIsToldWithItsMarksAndStopsNoSaveAtExit) {
    gradesheet::TPuntenForm* sheet = OpenTheSheet();
    ASSERT_NE(sheet, nullptr);
    Trigger(sheet->Action(SheetAction::Exit));
    model::TScorelon& book = *model::GetScorelon();
    model::TGroep* groep = book.Groepen().FindByID(kGroepID);
    ASSERT_NE(groep, nullptr);
    ASSERT_GE(groep->Leden().Count(), 2);
    model::TBaseToets* t2 = groep->Toetsen().FindByID(kT2);
    ASSERT_NE(t2, nullptr);
    std::vector<model::TLeerling*> leerlingen;
    for (int i = 0; i < 2; ++i) leerlingen.push_back(groep->Leden().Items(i)->Leerling());

    const std::int64_t bVak = site.AddRecord("scorelonvak", Json{{"GroepID", kGroepID},
                                                                 {"Code", "CHE"},
                                                                 {"Naam", "Chemie"},
                                                                 {"PubliekeNaam", "Chemie"},
                                                                 {"ScorelonID", kDemoBookID}});
    const std::int64_t bF1 = testsupport::OtherComputerMakes(
        site, "scorelontoets", site.FindRecord("scorelontoets", kT2).value(), [&](Json& r) {
            r["Code"] = "F1";
            r["VakID"] = bVak;
        });
    model::TVak* che = groep->Vakken().AddNew(true);
    che->SetGroep(groep);
    che->SetCode("CHE");
    che->SetNaam("Chemie");
    auto* f1 = new model::TIngaveToets();
    groep->Toetsen().Add(f1);
    f1->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
    f1->SetObjectState(opf::posCreate);
    f1->SetGroep(groep);
    f1->SetVak(che);
    f1->SetCode("F1");
    f1->SetOmschrijving("Formules");
    f1->SetValueType(model::vtNumerical);
    f1->SetMaximum(opf::Fixed(10));
    f1->SetDatum(opf::DateTime::EncodeDate(2024, 10, 7));
    f1->SetTypeBeoordeling(t2->TypeBeoordeling());
    std::vector<std::string> regels;
    for (std::size_t i = 0; i < leerlingen.size(); ++i) {
        const int punt = 7 + 2 * static_cast<int>(i);
        testsupport::AddPunt(book, leerlingen[i], *f1, true)
            ->GetValue()
            ->SetAsFloat(opf::Fixed(punt));
        regels.push_back("\n- " + leerlingen[i]->Naam() + " " + leerlingen[i]->Voornaam() + ": " +
                         std::to_string(punt));
    }
    std::sort(regels.begin(), regels.end());
    model::TBasePunt* getypt = model::TBasePunt::FindLive(*t2, *leerlingen[0]);
    if (!getypt) getypt = testsupport::AddPunt(book, leerlingen[0], *t2, true);
    const opf::Fixed vier(4);
    ASSERT_NE(getypt->GetValue()->GetAsFloat(), vier);
    getypt->BeforeChange();
    getypt->GetValue()->SetAsFloat(vier);
    getypt->MarkDirty();
    const std::int64_t pupil = leerlingen[0]->GetID();
    const std::size_t before = prompts.Texts().size();

    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());

    std::string told =
        "Het puntenblad \"Chemie\" werd intussen op een andere computer in deze groep gemaakt en "
        "wordt niet een tweede keer gemaakt.\nDe kolom F1 werd intussen op een andere computer "
        "gemaakt.\r\nCode komt reeds voor bij deze groep en dit vak\nDe kolom F1 werd niet "
        "bewaard en verdwijnt van het puntenblad. Deze punten waren erin ingegeven:";
    for (const std::string& regel : regels) told += regel;
    EXPECT_EQ(ShownSince(before), std::vector<std::string>{told});
    ReadBack(kDemoBookID, [&](model::TScorelon& read) {
        EXPECT_EQ(MarkOf(read, kGroep, "T2", pupil), vier) << "the rest of the save";
        model::TGroep* gelezen = read.Groepen().FindByID(kGroepID);
        ASSERT_NE(gelezen, nullptr);
        int vakken = 0;
        for (model::TVak* vak : gelezen->Vakken()) vakken += vak->Code() == "CHE";
        EXPECT_EQ(vakken, 1);
        std::vector<std::int64_t> f1s;
        for (model::TBaseToets* toets : gelezen->Toetsen())
            if (toets->Code() == "F1") f1s.push_back(toets->OIDAsInt64());
        EXPECT_EQ(f1s, std::vector<std::int64_t>{bF1});
        EXPECT_EQ(MarkOf(read, kGroep, "F1", pupil), std::nullopt) << "no mark of this computer";
    });
}

INSTANTIATE_TEST_SUITE_P(Locales, RefusedColumnTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::refusedcolumn
