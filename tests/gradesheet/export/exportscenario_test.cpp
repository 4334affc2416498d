// The export as a teacher does it under a Dutch desktop: the demo grade book
// opened from the fake school website, the grade sheet on a group, the
// "Exporteren naar rekenblad" dialog filled in and confirmed for each file
// format. Each file is read back by a reader that is not ours and must hold
// every pupil's marks as a grade book read afresh from the website has them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/export/spreadsheetexportform.h"
#include "gradesheet/sheet/markreading.h"
#include "gradesheet/window/puntenpresenter.h"
#include "gradesheet/window/showpuntenform.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelonstore.h"
#include "model/toets.h"
#include "model/util/decimalseparator.h"
#include "model/util/statusstack.h"
#include "readback.h"
#include "support/demosite.h"
#include "support/dutchlocale.h"
#include "support/rest_fixture.h"
#include "support/tempfolder.h"

namespace {

using gradesheet::PuntenPresenter;
using gradesheet::SheetAction;
using testsupport::kDemoBook;

using testsupport::kDemoGroep;

using Cells = std::map<std::pair<int, int>, std::string>;

// The reader's lines "row,column:K:value" as cells "K:value".
Cells CellsOf(const exporttest::Lines& lines) {
    Cells cells;
    for (const std::string& line : lines) {
        const std::size_t comma = line.find(',');
        const std::size_t colon = line.find(':');
        if (comma == std::string::npos || colon == std::string::npos || comma > colon) continue;
        cells[{std::stoi(line.substr(0, comma)),
               std::stoi(line.substr(comma + 1, colon - comma - 1))}] = line.substr(colon + 1);
    }
    return cells;
}

std::string NumberCell(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return "N:" + std::string(buffer, end);
}

class ExportScenario : public testsupport::RESTTest {
protected:
    fakesite::Options SiteOptions() override { return testsupport::DemoSiteOptions(); }

    void SetUp() override {
        if (!dutch_.Available()) GTEST_SKIP() << testsupport::DutchLocale::SkipReason();
        if (exporttest::Python().empty())
            GTEST_SKIP() << "python3 with openpyxl, odf, xlrd missing";
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
        separator_ = model::DecimalSeparator();
        model::SetDecimalSeparator(',');  // as the program takes it from a Dutch desktop
    }

    void TearDown() override {
        presenter_.reset();
        model::SetDecimalSeparator(separator_);
        RESTTest::TearDown();
    }

    // The demo grade book read afresh from the website, its sheet on the group.
    void Open() {
        presenter_.reset();
        model::CreateScorelonObject("scorelon", "", env.SyncUser(), env.SyncPassword(), kDemoBook);
        presenter_ = std::make_unique<PuntenPresenter>(
            *model::GetEnvironment(), prompts_, gradesheet::DefaultSheetDialogs(prompts_, nullptr));
        presenter_->FormShow();
        for (model::TGroep* groep : presenter_->Groepen())
            if (groep->Omschrijving() == kDemoGroep) presenter_->SelectGroep(groep);
        ASSERT_NE(presenter_->Groep(), nullptr);
    }

    // Fills in the export dialog once it shows, as the teacher does, and
    // confirms it.
    void FillTheDialogWith(const std::string& file, int formatItem) {
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, file, formatItem] {
            auto* dialog = qobject_cast<gradesheet::TSpreadSheertExportForm*>(
                QApplication::activeModalWidget());
            if (!dialog) return;
            timer->stop();
            timer->deleteLater();
            dialog->FileEdit().setText(QString::fromStdString(file));
            dialog->FileEdit().editingFinished();
            dialog->findChild<QComboBox*>("CBFormat")->setCurrentIndex(formatItem);
            dialog->accept();
        });
        timer->start();
    }

    testsupport::DutchLocale dutch_;
    char separator_ = '.';
    gradesheet::ScriptedPrompts prompts_;
    std::unique_ptr<PuntenPresenter> presenter_;
    testsupport::TempFolder folder_{"export-scenario"};
};

TEST_F(ExportScenario, TheSheetInEachFormatHoldsTheWebsitesMarks) {
    Open();
    ASSERT_GT(presenter_->Kolommen().Count(), 0);
    presenter_->SelectToets(presenter_->Kolommen().Items(0));  // the teacher clicks a column
    ASSERT_TRUE(presenter_->Enabled(SheetAction::Export));
    const struct {
        int item;
        const char* file;
        const char* reader;
    } formats[] = {{0, "punten5.xls", "xls"},
                   {1, "punten8.xls", "xls"},
                   {2, "punten.ods", "ods"},
                   {3, "punten.xlsx", "xlsx"}};
    for (const auto& f : formats) {
        FillTheDialogWith(folder_.File(f.file).string(), f.item);
        presenter_->Execute(SheetAction::Export);
    }
    EXPECT_TRUE(prompts_.History().empty()) << testing::PrintToString(prompts_.Texts());

    // What the website holds, read into a fresh grade book.
    Open();
    model::TGroep& groep = *presenter_->Groep();
    for (const auto& f : formats) {
        SCOPED_TRACE(f.file);
        const Cells cells = CellsOf(exporttest::ReadBack(f.reader, folder_.File(f.file)));
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.at({0, 0}), "T:" + groep.Omschrijving());
        // Row 2 holds the codes of the columns, from column 2 on.
        std::map<std::string, int> columnOf;
        for (const auto& [place, cell] : cells)
            if (place.first == 2 && place.second >= 2) columnOf[cell.substr(2)] = place.second;
        int numbers = 0;
        for (int r = 4; cells.contains({r, 0}); ++r) {
            const std::string naam = cells.at({r, 0}).substr(2);
            const model::TLid* lid = nullptr;
            for (const model::TLid* candidate : groep.Leden())
                if (candidate->Leerling() && candidate->Leerling()->Naam() == naam &&
                    candidate->Leerling()->Voornaam() == cells.at({r, 1}).substr(2))
                    lid = candidate;
            ASSERT_NE(lid, nullptr) << naam;
            for (model::TBaseToets* toets : groep.Toetsen()) {
                if (!columnOf.contains(toets->Code())) continue;
                const gradesheet::MarkReading mark = gradesheet::ReadMark(toets, lid->Leerling());
                const auto cell = cells.find({r, columnOf.at(toets->Code())});
                if (!mark.afwezig.empty()) {
                    ASSERT_NE(cell, cells.end()) << naam << " " << toets->Code();
                    EXPECT_EQ(cell->second, "T:" + mark.afwezig) << naam << " " << toets->Code();
                } else if (mark.Numeric()) {
                    ASSERT_NE(cell, cells.end()) << naam << " " << toets->Code();
                    EXPECT_EQ(cell->second, NumberCell(mark.number.ToDouble()))
                        << naam << " " << toets->Code();
                    ++numbers;
                }
            }
        }
        EXPECT_GT(numbers, 10) << "the demo group's marks are in the file";
    }
}

}  // namespace
