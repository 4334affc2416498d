// The same record made on two computers. While a window here is about to
// make a subject or a group, the other computer makes the same one. This
// program does not make it a second time: its own takes the website's in
// its place, the teacher reads that once, and nothing stays behind to stop a
// later save: what waited in the book is saved, at exit too, and the book
// read back from the website holds the record once.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/databank.h"
#include "app/windows/mainform.h"
#include "fakesite/failure.h"
#include "gradesheet/columns/vakform.h"
#include "gradesheet/entry/ingavepuntenform.h"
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
#include "model/scorelon.h"
#include "model/toets.h"
#include "model/vak.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"
#include "support/othercomputer.h"

namespace scenario::madetwice {
namespace {

using gradesheet::SheetAction;
using server::Json;

// The group both computers work in; `kGroepID` finds it in the live book and again in each
// read-back.
constexpr const char* kGroep = "5A Wiskunde";
constexpr std::int64_t kGroepID = 101;
/// The total over T2 in that group, and the website's flag for "sent to the report".
constexpr std::int64_t kTotaal = 405;
constexpr int kDoorgestuurd = 1;

class MadeTwiceTest : public LocaleScenarioTest {
protected:
    // The website's stored Flags of the total; the record must exist, because `.value()` is taken
    // without a check.
    int TotaalFlags() const {
        return site.FindRecord("scorelontoets", kTotaal).value()["Flags"].get<int>();
    }

    /// The texts shown from `from` on.
    std::vector<std::string> ShownSince(std::size_t from) const {
        // `from` must not exceed the number of texts, or the iterator runs past the end.
        const std::vector<std::string> texts = prompts.Texts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(from), texts.end()};
    }

    // Counts the texts that contain `part`, each text at most once; {"x werd intussen", "y", "werd
    // intussen"} gives 2 for "werd intussen".
    static std::size_t Count(const std::vector<std::string>& texts, const std::string& part) {
        std::size_t count = 0;
        for (const std::string& text : texts) count += text.find(part) != std::string::npos;
        return count;
    }
};

// "Nieuw puntenblad" FYS in 5A Wiskunde while the other computer makes FYS
// there. A total's unsent flag waits for the save at exit (its save was
// refused): it reaches the website, and the refusal is told once.
TEST_P(MadeTwiceTest, ASubjectMadeOnBothComputersIsToldOnceAndStopsNoSave) {
    // Marks the total as already sent, so entering a mark under T2 here must clear the flag with a
    // PUT.
    std::vector<Json> toetsen = site.Records("scorelontoets");
    for (Json& toets : toetsen)
        if (toets["ID"] == kTotaal) toets["Flags"] = kDoorgestuurd;
    site.SetRecords("scorelontoets", toetsen);
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kGroep));
    // Row 1 of T2 selects the column whose marks the IngavePunten dialog then edits.
    ClickCell(*sheet, ColumnOf(*sheet, "T2"), 1);
    // Only PUTs to scorelontoets are refused, so the total's cleared flag stays unsaved and waits
    // in the book.
    fakesite::Failure refused;
    refused.method = "PUT";
    refused.pathContains = "/REST/scorelontoets";
    site.Inject(refused);
    AnswerModal<gradesheet::TIngavePuntenForm>(
        [](gradesheet::TIngavePuntenForm& dialog) { TypeOtherMark(dialog); });
    Trigger(sheet->Action(SheetAction::IngavePunten));
    ASSERT_EQ(TotaalFlags(), kDoorgestuurd) << "the total's save was refused: it waits";

    // From here on only the texts of the subject step and the exit are counted.
    const std::size_t before = prompts.Texts().size();
    std::int64_t elders = 0;
    // The other computer's FYS is added while the dialog is already open, after the program last
    // read the group; `elders` keeps its website ID.
    AnswerModal<gradesheet::TVakForm>([&](gradesheet::TVakForm& dialog) {
        elders = site.AddRecord("scorelonvak", Json{{"GroepID", kGroepID},
                                                    {"Code", "FYS"},
                                                    {"Naam", "Fysica"},
                                                    {"PubliekeNaam", "Fysica"},
                                                    {"ScorelonID", kDemoBookID}});
        // QLineEdit::setText does not emit editingFinished, so the signal is sent by hand to act
        // as if the field was typed and left.
        for (auto [edit, text] :
             {std::pair{dialog.CodeEdit(), "FYS"}, std::pair{dialog.NaamEdit(), "Fysica"}}) {
            edit->setText(text);
            emit edit->editingFinished();
        }
        dialog.accept();
    });
    Trigger(sheet->Action(SheetAction::AddVak));

    const std::string made =
        "Het puntenblad \"Fysica\" werd intussen op een andere computer in deze groep gemaakt "
        "en wordt niet een tweede keer gemaakt.";
    // Exactly one text: the notice, with no error and no success message beside it.
    EXPECT_EQ(ShownSince(before), std::vector<std::string>{made});
    model::TGroep* groep = model::GetScorelon()->Groepen().FindByID(kGroepID);
    ASSERT_NE(groep, nullptr);
    int fys = 0;
    for (model::TVak* vak : groep->Vakken()) {
        if (vak->Code() != "FYS") continue;
        ++fys;
        // The single FYS in the book carries the website's ID, so the program's own subject took
        // the other's record instead of adding a second one.
        EXPECT_EQ(vak->OIDAsInt64(), elders) << "the website's subject";
    }
    EXPECT_EQ(fys, 1);

    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    // Matched by the part "werd intussen", so any repeat of the notice at exit would also count.
    EXPECT_EQ(Count(ShownSince(before), "werd intussen"), 1u) << "told once, not at exit";
    // The flag no longer reads as sent, which shows the PUT that waited reached the website at
    // exit.
    EXPECT_NE(TotaalFlags(), kDoorgestuurd) << "the change that waited is saved at exit";
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        model::TGroep* read = book.Groepen().FindByID(kGroepID);
        ASSERT_NE(read, nullptr);
        // A freshly read book holds no subjects until they are read.
        read->Vakken().Read();
        int count = 0;
        for (model::TVak* vak : read->Vakken()) count += vak->Code() == "FYS";
        EXPECT_EQ(count, 1) << "nothing is made twice";
    });
}

// The synchronisation window shows its plan to make the class group's
// group while the other computer runs the same plan. "Synchroniseren" makes
// no second group and says no success; the pupils' plan offers the one
// group, its third pupil reaches the website, and the save at exit goes
// through.
TEST_P(MadeTwiceTest, AGroupMadeOnBothComputersIsToldOnceAndEveryPupilIsSaved) {
    OfferFrans();
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Leerlingen));
    gradesheet::TLeerlingForm* pupils = OpenWindow<gradesheet::TLeerlingForm>();
    ASSERT_NE(pupils, nullptr);
    const std::size_t before = prompts.Texts().size();
    const std::string prefix = "Groep toevoegen: ";
    std::vector<std::string> steps;
    std::string naam;
    std::vector<std::string> leerlingSteps;
    // Answers the single Ask, the notice joined with the pupils question, with Yes in advance.
    prompts.AnswerAsk(gradesheet::Button::Yes);
    // Runs when the synchronisation window has its plan ready: the group tree must hold one step
    // starting with "Groep toevoegen: ", whose rest is the group's name ("Groep toevoegen: X"
    // gives "X"). Any other plan rejects the window, and the asserts below then fail.
    WhenSynchronizePrepared([&](gradesheet::TSynchronizeForm& form) {
        const QAbstractItemModel& tree = form.Presenter().GroepTree();
        for (int row = 0; row < tree.rowCount(); ++row)
            steps.push_back(tree.index(row, 0).data().toString().toStdString());
        if (steps.size() != 1 || steps[0].rfind(prefix, 0) != 0) {
            form.reject();
            return;
        }
        naam = steps[0].substr(prefix.size());
        // The other computer makes the group after the plan is shown and before "Synchroniseren",
        // so the program meets a record it did not read.
        OtherComputerMakesFrans(naam, "Frans 5AB");
        form.SynchronizeButton().click();
        // Goes on only when the window moved to the pupils page with its button enabled; otherwise
        // it closes and the texts below do not match.
        if (form.Presenter().CurrentPage() != gradesheet::SynchronizePresenter::Page::Leerlingen ||
            !form.Presenter().ButtonEnabled()) {
            form.reject();
            return;
        }
        // The pupils' plan is taken before the second click, which places the pupils.
        const QAbstractItemModel& leerlingen = form.Presenter().LeerlingTree();
        for (int row = 0; row < leerlingen.rowCount(); ++row)
            leerlingSteps.push_back(leerlingen.index(row, 0).data().toString().toStdString());
        form.SynchronizeButton().click();
    });
    Trigger(pupils->Action(gradesheet::LeerlingAction::GroepSync));

    ASSERT_EQ(steps.size(), 1u) << ::testing::PrintToString(steps);
    ASSERT_FALSE(naam.empty());
    const std::vector<std::string> shown = ShownSince(before);
    // The notice and the question come as one text, then the success; no failure text is shown.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "De groep \"" + naam +
                             "\" werd intussen op een andere computer gemaakt en wordt niet een "
                             "tweede keer gemaakt.\nWenst u de leerlingen te synchroniseren ?",
                         "De leerlingen werden met succes in de groepen geplaatst."}));
    // Counts plan lines that contain the name; a second group object would give a second line.
    EXPECT_EQ(Count(leerlingSteps, naam), 1u)
        << "one group in the pupils' plan: " << ::testing::PrintToString(leerlingSteps);
    pupils->close();
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    EXPECT_EQ(ShownSince(before).size(), shown.size()) << "nothing more at exit";

    // One group with that name must come back, with one source whose BronID is 23 and three
    // members.
    ReadBack(kDemoBookID, [&](model::TScorelon& book) {
        int groepen = 0;
        for (model::TGroep* groep : book.Groepen()) {
            if (groep->Omschrijving() != naam) continue;
            ++groepen;
            groep->Bronnen().Read();
            ASSERT_EQ(groep->Bronnen().Count(), 1);
            EXPECT_EQ(groep->Bronnen().Items(0)->BronID(), 23);
            EXPECT_EQ(groep->Leden().Count(), 3) << "the third pupil too";
        }
        EXPECT_EQ(groepen, 1) << "nothing is made twice";
    });
}

// "Rapportkolommen" shows its plan (P1 to P3) while the other computer makes
// P1 to P3 with their periods. "Aanmaken" makes none of them twice: the
// teacher reads that once and no success, the sheet shows each column once,
// and the save at exit goes through.
TEST_P(MadeTwiceTest, ReportColumnsMadeOnBothComputersAreShownOnceAndStopNoSave) {
    WriteSettings(DemoSettings());
    passwords = {"demo"};
    StartProgram({"-d", kDemoBookName});
    ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
    Trigger(MainForm().Action(app::MainAction::Toetsen));
    gradesheet::TPuntenForm* sheet = OpenWindow<gradesheet::TPuntenForm>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectGroep(*sheet, kGroep));

    // Only texts from the report-column step on are checked.
    const std::size_t before = prompts.Texts().size();
    AnswerModal<gradesheet::TSynchronizeToetsenForm>(
        [&](gradesheet::TSynchronizeToetsenForm& form) {
            // Period code, description and the external ID that goes into each period source.
            struct Periode {
                const char* code;
                const char* omschrijving;
                std::int32_t id;
            };
            for (const Periode& p :
                 {Periode{"P1", "Eerste trimester", 41}, Periode{"P2", "Tweede trimester", 42},
                  Periode{"P3", "Derde trimester", 43}}) {
                // The other computer makes the column with the total's website record and a lambda
                // that sets code, description, an empty formula and the period fields; the new ID
                // returned becomes the source's Source.
                const std::int64_t kolom = testsupport::OtherComputerMakes(
                    site, "scorelontoets", site.FindRecord("scorelontoets", kTotaal).value(),
                    [&](Json& r) {
                        r["Code"] = p.code;
                        r["Omschrijving"] = p.omschrijving;
                        r["Formule"] = "";
                        r["Periodecode"] = p.code;
                        r["Periodeomschrijving"] = p.omschrijving;
                    });
                // Links the column to its period as a report source, the way the program's own
                // dialog would.
                site.AddRecord("scorelonbron", Json{{"ScorelonID", kDemoBookID},
                                                    {"BronType", "btRapport"},
                                                    {"SubType", "bstPeriode"},
                                                    {"Code", p.code},
                                                    {"Omschrijving", p.omschrijving},
                                                    {"ExterneID", p.id},
                                                    {"Source", std::to_string(kolom)},
                                                    {"InstellingID", 101}});
            }
            // The dialog may close itself after "Aanmaken"; it is closed by hand only if it is
            // still open.
            form.CreateButton().click();
            if (form.isVisible()) form.CloseButton().click();
        });
    Trigger(sheet->Action(SheetAction::ImportToetsen));

    // One text with a line per column: "De kolom P1 …\nDe kolom P2 …\nDe kolom P3 …", so the three
    // notices are told together, once.
    std::string made;
    for (const char* code : {"P1", "P2", "P3"})
        made += std::string(made.empty() ? "" : "\n") + "De kolom " + code +
                " werd intussen op een andere computer gemaakt en wordt niet een tweede keer "
                "gemaakt.";
    EXPECT_EQ(ShownSince(before), std::vector<std::string>{made});
    const gradesheet::TPuntenGridMediator& grid = *sheet->Grid()->Mediator();
    std::vector<std::string> codes;
    // Columns without a test (GetColumnToets gives null) are skipped; each report code must then
    // appear exactly once.
    for (int col = 0; col < grid.ColCount(); ++col)
        if (const model::TBaseToets* toets = grid.GetColumnToets(col))
            codes.push_back(toets->Code());
    for (const char* code : {"P1", "P2", "P3"})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1) << code;

    Trigger(sheet->Action(SheetAction::Exit));
    EXPECT_EQ(StopProgram(), 0) << ::testing::PrintToString(prompts.Texts());
    // The single notice is still the only text since `before`.
    EXPECT_EQ(ShownSince(before).size(), 1u) << "nothing more at exit";
    ReadBack(kDemoBookID, [](model::TScorelon& book) {
        model::TGroep* groep = book.Groepen().FindByID(kGroepID);
        ASSERT_NE(groep, nullptr);
        std::vector<std::string> rapport;
        // Only calculated columns with a report period count, each with exactly one period source,
        // in the order P1, P2, P3.
        for (model::TBaseToets* toets : groep->Toetsen()) {
            auto* kolom = dynamic_cast<model::TBerekenToets*>(toets);
            if (!kolom || !kolom->HasRapportPeriode()) continue;
            rapport.push_back(toets->Code());
            kolom->PeriodeBronnen().Read();
            EXPECT_EQ(kolom->PeriodeBronnen().Count(), 1) << toets->Code();
        }
        EXPECT_EQ(rapport, (std::vector<std::string>{"P1", "P2", "P3"}));
    });
}

// Each test runs once for every locale ScenarioLocales gives.
INSTANTIATE_TEST_SUITE_P(Locales, MadeTwiceTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::madetwice
