// The report road on the demo website as a teacher walks it through the real
// grade-sheet window and its real dialogs: report columns made for the
// teaching unit whose pupils come from two classes, the program closed and
// started again (the grade book read afresh from the website), and the
// marks sent to the school report. What counts is what the website holds.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <clocale>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizetoetsenform.h"
#include "gradesheet/upload/uploadpuntenform.h"
#include "gradesheet/window/puntenform.h"
#include "gradesheet/window/puntenpresenter.h"
#include "gradesheet/window/showpuntenform.h"
#include "model/berekentoets.h"
#include "model/groep.h"
#include "model/scorelonstore.h"
#include "model/util/statusstack.h"
#include "support/demosite.h"
#include "support/rest_fixture.h"

namespace uploadtest {
namespace {

using gradesheet::SheetAction;
using server::Json;

constexpr const char* kEenheid = "5 Wiskunde 8 uur";
constexpr std::int64_t kEenheidId = 104;

class ReportRoad : public testsupport::RESTTest {
protected:
    fakesite::Options SiteOptions() override { return testsupport::DemoSiteOptions(); }

    void SetUp() override {
        // A Dutch desktop: decimal commas wherever the locale is asked.
        previousLocale = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "nl_BE.UTF-8");
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Belgium));
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
    }

    void TearDown() override {
        window.reset();
        RESTTest::TearDown();
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, previousLocale.c_str());
    }

    /// Starts the program afresh: a new website connection, the grade book
    /// read from the website, the grade sheet shown on the teaching unit.
    void StartAndOpen() {
        window.reset();
        model::SetScorelon(nullptr);
        server::FreeWebSiteComm();
        model::CreateScorelonObject("scorelon", "", env.SyncUser(), env.SyncPassword(),
                                    testsupport::kDemoBook);
        window = std::make_unique<gradesheet::TPuntenForm>(
            prompts, gradesheet::DefaultSheetDialogs(prompts, nullptr));
        window->show();
        window->Presenter().FormShow();
        for (model::TGroep* groep : window->Presenter().Groepen())
            if (groep->Omschrijving() == kEenheid) window->Presenter().SelectGroep(groep);
        window->Refresh();
        ASSERT_NE(window->Presenter().Groep(), nullptr);
        ASSERT_EQ(window->Presenter().Groep()->Omschrijving(), kEenheid);
        ASSERT_NE(window->Presenter().Vak(), nullptr);
    }

    /// Triggers the action; `modal` then runs on the dialog it opens.
    template <class Dialog>
    void Through(SheetAction action, std::function<void(Dialog&)> modal) {
        QAction* act = window->Action(action);
        ASSERT_TRUE(act->isEnabled());
        // Looked for until it is shown: the work before it lets events run.
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || seen) return;
            seen = true;
            poll.stop();
            modal(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        poll.start();
        act->trigger();
        poll.stop();
        EXPECT_TRUE(seen) << "the dialog was shown";
    }

    /// The report column with that code of the group on the website.
    std::map<std::string, std::int64_t> StoredColumns() const {
        std::map<std::string, std::int64_t> ids;
        for (const Json& r : site->Records("scorelontoets"))
            if (r["GroepID"] == kEenheidId) ids[r["Code"].get<std::string>()] = r["ID"];
        return ids;
    }

    std::string previousLocale;
    gradesheet::ScriptedPrompts prompts;
    std::unique_ptr<gradesheet::TPuntenForm> window;
};

TEST_F(ReportRoad, ColumnsMadeBeforeARestartSendEveryPupilOfTwoClassesUnderTheirOwnClass) {
    StartAndOpen();
    Through<gradesheet::TSynchronizeToetsenForm>(SheetAction::ImportToetsen,
                                                 [](gradesheet::TSynchronizeToetsenForm& dialog) {
                                                     dialog.CreateButton().click();
                                                     dialog.CloseButton().click();
                                                 });
    EXPECT_EQ(prompts.Messages().back(), "De kolommen werden met succes toegevoegd.");
    const std::map<std::string, std::int64_t> columns = StoredColumns();
    ASSERT_TRUE(columns.count("P1"));
    ASSERT_TRUE(columns.count("P3"));
    // Each report column's period is on the website, not only in memory.
    std::map<std::int64_t, std::int64_t> periodOf;
    for (const Json& r : site->Records("scorelonbron"))
        if (r["SubType"] == "bstPeriode")
            periodOf[std::stoll(r["Source"].get<std::string>())] = r["ExterneID"];
    EXPECT_EQ(periodOf[columns.at("P1")], 41);
    EXPECT_EQ(periodOf[columns.at("P3")], 43);

    // The report column takes the first test, as the teacher writes it.
    for (model::TBaseToets* toets : window->Presenter().Groep()->Toetsen()) {
        if (toets->Code() != "P1") continue;
        auto& p1 = dynamic_cast<model::TBerekenToets&>(*toets);
        p1.SetFormule("'T1'");
        p1.Save();
    }

    // Closed and started again: everything comes from the website.
    StartAndOpen();
    model::TBaseToets* p1 = nullptr;
    for (model::TBaseToets* toets : window->Presenter().Groep()->Toetsen())
        if (toets->Code() == "P1") p1 = toets;
    ASSERT_NE(p1, nullptr);
    window->Presenter().SelectToets(p1);
    window->Refresh();
    prompts.AnswerChoose(0);
    Through<gradesheet::TUploadPuntenForm>(
        SheetAction::UploadPunten, [](gradesheet::TUploadPuntenForm& dialog) {
            QTreeView& tree = dialog.Tree();
            QAbstractItemModel& model = *tree.model();
            ASSERT_EQ(model.rowCount(), 2) << "one class node per class of the pupils";
            tree.setFocus();
            for (int klas = 0; klas < 2; ++klas) {
                const QModelIndex node = model.index(klas, 0);
                ASSERT_EQ(model.rowCount(node), 3) << node.data().toString().toStdString();
                tree.setCurrentIndex(model.index(0, 0, node));  // WIS of that class
                QTest::keyClick(&tree, Qt::Key_Return);
            }
            dialog.UploadButton().click();
        });
    EXPECT_EQ(prompts.Messages().back(), "De punten zijn correct doorgestuurd.");

    // The website's record of the call: every member of the unit, each under
    // the class of their own membership, for period P1.
    ASSERT_EQ(site->RapportPuntenCalls().size(), 1u);
    const Json call = site->RapportPuntenCalls()[0];
    std::map<std::int64_t, std::int64_t> leerlingOf;
    for (const Json& persoon : site->Records("scorelonpersoon"))
        leerlingOf[persoon["ID"]] = persoon["LeerlingID"];
    std::size_t members = 0;
    std::map<std::int64_t, int> perKlas;
    for (const Json& lid : site->Records("ScorelonLid")) {
        if (lid["GroepID"] != kEenheidId) continue;
        ++members;
        SCOPED_TRACE(lid.dump());
        const Json* sent = nullptr;
        for (const Json& mark : call)
            if (mark["LoopbaanID"] == lid["LoopbaanID"]) sent = &mark;
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ((*sent)["LeerlingID"], leerlingOf.at(lid["PersoonID"]));
        EXPECT_EQ((*sent)["PeriodeID"], 41);
        EXPECT_EQ((*sent)["VakonderdeelID"], lid["KlasID"] == 12 ? 64 : 61);
        ++perKlas[lid["KlasID"].get<std::int64_t>()];
    }
    EXPECT_EQ(call.size(), members);
    EXPECT_GT(perKlas[11], 0);
    EXPECT_GT(perKlas[12], 0);
    for (const Json& mark : call) {
        if (mark["LoopbaanID"] == 8001) {
            EXPECT_EQ(mark["Punt"], 70) << "14 of 20";
        }
    }
}

}  // namespace
}  // namespace uploadtest
