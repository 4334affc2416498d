// The pupils' synchronisation from the groups and pupils window, when the
// administration offers this teacher nothing: first it knows no school of the
// user, then it knows the school but lists no source in this school year.
// Each time both pages say so, nothing is planned, "Synchroniseren" does
// nothing, and the website, read back afresh, still holds every source of
// every group. Then the administration drops one of its sources while it
// still lists the others: the pupils' synchronisation removes that one, and a
// second synchronisation in the same session offers nothing more.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/databank.h"
#include "app/windows/mainform.h"
#include "gradesheet/pupils/leerlingform.h"
#include "gradesheet/synchro/synchronizeform.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/scorelon.h"
#include "scenario_fixture.h"
#include "scenario_widgets.h"

namespace scenario::nothingoffered {
namespace {

using gradesheet::SynchronizePresenter;
using gradesheet::TSynchronizeForm;
using server::Json;

const std::string kNothingOffered =
    "De administratie biedt geen groepen aan voor gebruiker \"demo\" in schooljaar 2024: de "
    "groepen van het scorelonje blijven zoals ze zijn.";
const std::string kInLine =
    "De leerlinggegevens in het scorelonje zijn correct,\ner is geen bijkomende synchronizatie "
    "nodig.";
constexpr const char* kRemoval5B = "Bron \"5 Economie-Moderne talen B\" (5B) verwijderen";

/// What one look at the synchronisation window saw.
struct Seen {
    bool looked = false;
    SynchronizePresenter::Page page = SynchronizePresenter::Page::Groepen;
    std::vector<std::string> groepTree;
    std::vector<std::string> leerlingTree;
    bool buttonEnabled = false;
};

/// Every line of a tree, children indented under their parent.
std::vector<std::string> Lines(const QAbstractItemModel& tree, const QModelIndex& parent = {},
                               const std::string& indent = "") {
    std::vector<std::string> lines;
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex index = tree.index(row, 0, parent);
        lines.push_back(indent + index.data().toString().toStdString());
        for (std::string& child : Lines(tree, index, indent + "  "))
            lines.push_back(std::move(child));
    }
    return lines;
}

Seen Look(TSynchronizeForm& form) {
    SynchronizePresenter& presenter = form.Presenter();
    return {true, presenter.CurrentPage(), Lines(presenter.GroepTree()),
            Lines(presenter.LeerlingTree()), presenter.ButtonEnabled()};
}

class NothingOfferedTest : public LocaleScenarioTest {
protected:
    /// Opens the demo grade book and the groups and pupils window.
    void OpenPupilsWindow() {
        WriteSettings(DemoSettings());
        passwords = {"demo"};
        StartProgram();
        ASSERT_TRUE(ProgramRunning()) << ::testing::PrintToString(prompts.Texts());
        Click(app::MainAction::Open);
        ASSERT_NE(app::CurrentDatabank(), nullptr);
        Trigger(MainForm().Action(app::MainAction::Leerlingen));
        pupils = OpenWindow<gradesheet::TLeerlingForm>();
        ASSERT_NE(pupils, nullptr);
    }

    /// The administration knows the demo school as the demo user's, and
    /// lists for this school year the demo's candidates and proposals, apart
    /// from those with the class `without` (0: none left out).
    void AdministrationOfDemo(std::int64_t without = 0) {
        site.SetRecords("SchoolData", {Json{{"Username", "demo"},
                                            {"DVID", "3"},
                                            {"ISFlags", 2048},
                                            {"ISID", 101},
                                            {"SCID", 12},
                                            {"PSID", 501}}});
        std::vector<Json> kandidaten;
        for (Json k : site.Records("LesGroepKandidaatDeel")) {
            if (k["THEID"] == without) continue;
            k["Schooljaar"] = kSchooljaar;
            kandidaten.push_back(k);
        }
        site.SetRecords("LesGroepKandidaatDeel", kandidaten);
        std::vector<Json> voorstellen;
        for (Json v : site.Records("LesGroepKandidaat")) {
            if (v["LVG_KLAS_FK"] == without) continue;
            v["Schooljaar"] = kSchooljaar;
            voorstellen.push_back(v);
        }
        site.SetRecords("LesGroepKandidaat", voorstellen);
    }

    /// Runs `act` on the synchronisation window once it is the active modal
    /// window and `ready` holds; a window `act` left open is closed with
    /// "Sluiten". It polls, so that the window's preparation goes on.
    void When(std::function<bool(TSynchronizeForm&)> ready,
              std::function<void(TSynchronizeForm&)> act) {
        auto* timer = new QTimer(qApp);
        auto waited = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, ready, act] {
            *waited += timer->interval();
            auto* form = qobject_cast<TSynchronizeForm*>(QApplication::activeModalWidget());
            if (!form || !ready(*form)) {
                if (*waited < 20000) return;
                ADD_FAILURE() << "the synchronisation window did not get ready";
                if (form) form->reject();
                timer->stop();
                timer->deleteLater();
                return;
            }
            timer->stop();
            timer->deleteLater();
            act(*form);
            if (form->isVisible()) form->reject();
        });
        timer->start(10);
    }

    /// Once something new was told in the window, or its plan can be run.
    std::function<bool(TSynchronizeForm&)> Told() {
        const std::size_t before = prompts.Texts().size();
        return [this, before](TSynchronizeForm& form) {
            return prompts.Texts().size() > before ||
                   (form.Presenter().CurrentPage() == SynchronizePresenter::Page::Leerlingen &&
                    form.Presenter().ButtonEnabled());
        };
    }

    /// The messages shown from `from` on.
    std::vector<std::string> ShownSince(std::size_t from) const {
        std::vector<std::string> shown = prompts.Texts();
        shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(from));
        return shown;
    }

    /// The sources the website holds per group of the demo book, by group.
    std::map<std::string, std::vector<std::int32_t>> SourcesOnTheWebsite() {
        std::map<std::string, std::vector<std::int32_t>> bronnen;
        ReadBack(kDemoBookID, [&](model::TScorelon& book) {
            for (model::TGroep* groep : book.Groepen()) {
                groep->Bronnen().Read();
                std::vector<std::int32_t>& ids = bronnen[groep->Omschrijving()];
                for (model::TBron* bron : groep->Bronnen()) ids.push_back(bron->BronID());
            }
        });
        return bronnen;
    }

    gradesheet::TLeerlingForm* pupils = nullptr;
};

TEST_P(NothingOfferedTest, BothPagesSaySoAndEverySourceStays) {
    const auto before = SourcesOnTheWebsite();
    ASSERT_FALSE(before.empty());
    for (const auto& [groep, ids] : before) ASSERT_FALSE(ids.empty()) << groep;
    // The administration knows no school of the user "demo".
    site.SetRecords("SchoolData", {});
    ASSERT_NO_FATAL_FAILURE(OpenPupilsWindow());

    std::size_t shown = prompts.Texts().size();
    Seen groepen, leerlingen;
    When(Told(), [&](TSynchronizeForm& form) {
        groepen = Look(form);
        form.SynchronizeButton().click();  // "Naar leerlingen"
        leerlingen = Look(form);
        form.SynchronizeButton().click();  // whatever the page offers
    });
    Trigger(pupils->Action(gradesheet::LeerlingAction::GroepSync));
    ASSERT_TRUE(groepen.looked);
    EXPECT_EQ(groepen.page, SynchronizePresenter::Page::Groepen);
    EXPECT_TRUE(groepen.groepTree.empty());
    EXPECT_EQ(leerlingen.page, SynchronizePresenter::Page::Leerlingen);
    EXPECT_TRUE(leerlingen.leerlingTree.empty()) << "no source is removed";
    EXPECT_FALSE(leerlingen.buttonEnabled);
    EXPECT_EQ(ShownSince(shown), (std::vector<std::string>{kNothingOffered, kNothingOffered}));

    // The school is the user's, but the administration lists nothing in
    // this school year: the pupils' synchronisation on its own.
    AdministrationOfDemo();
    std::vector<Json> kandidaten = site.Records("LesGroepKandidaatDeel");
    for (Json& k : kandidaten) k["Schooljaar"] = kSchooljaar - 1;
    site.SetRecords("LesGroepKandidaatDeel", kandidaten);
    shown = prompts.Texts().size();
    Seen alleen;
    When(Told(), [&](TSynchronizeForm& form) {
        alleen = Look(form);
        form.SynchronizeButton().click();
    });
    Trigger(pupils->Action(gradesheet::LeerlingAction::LLSync));
    ASSERT_TRUE(alleen.looked);
    EXPECT_TRUE(alleen.leerlingTree.empty());
    EXPECT_FALSE(alleen.buttonEnabled);
    EXPECT_EQ(ShownSince(shown), (std::vector<std::string>{kNothingOffered}));

    pupils->close();
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(SourcesOnTheWebsite(), before);
}

TEST_P(NothingOfferedTest, ASourceTheAdministrationDroppedIsRemovedOnce) {
    auto expected = SourcesOnTheWebsite();
    std::size_t with5B = 0;
    for (auto& [groep, ids] : expected) with5B += static_cast<std::size_t>(std::erase(ids, 12));
    ASSERT_EQ(with5B, 1u) << "one group of the demo book has class 5B as its source";
    AdministrationOfDemo(12);
    ASSERT_NO_FATAL_FAILURE(OpenPupilsWindow());

    std::size_t shown = prompts.Texts().size();
    Seen eerste;
    When([](TSynchronizeForm& form) { return form.Presenter().ButtonEnabled(); },
         [&](TSynchronizeForm& form) {
             eerste = Look(form);
             form.SynchronizeButton().click();
         });
    Trigger(pupils->Action(gradesheet::LeerlingAction::LLSync));
    ASSERT_TRUE(eerste.looked);
    std::size_t removals = 0;
    for (const std::string& line : eerste.leerlingTree)
        if (line.find("verwijderen") != std::string::npos) ++removals;
    EXPECT_EQ(removals, 1u) << ::testing::PrintToString(eerste.leerlingTree);
    EXPECT_NE(std::find(eerste.leerlingTree.begin(), eerste.leerlingTree.end(),
                        std::string("  ") + kRemoval5B),
              eerste.leerlingTree.end())
        << ::testing::PrintToString(eerste.leerlingTree);
    EXPECT_EQ(
        ShownSince(shown),
        (std::vector<std::string>{"De leerlingen werden met succes in de groepen geplaatst."}));

    // The same session, a new synchronisation: nothing left to do.
    shown = prompts.Texts().size();
    Seen tweede;
    When(Told(), [&](TSynchronizeForm& form) { tweede = Look(form); });
    Trigger(pupils->Action(gradesheet::LeerlingAction::LLSync));
    ASSERT_TRUE(tweede.looked);
    EXPECT_TRUE(tweede.leerlingTree.empty()) << ::testing::PrintToString(tweede.leerlingTree);
    EXPECT_EQ(ShownSince(shown), (std::vector<std::string>{kInLine}));

    pupils->close();
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_EQ(SourcesOnTheWebsite(), expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, NothingOfferedTest, ::testing::ValuesIn(ScenarioLocales()));

}  // namespace
}  // namespace scenario::nothingoffered
