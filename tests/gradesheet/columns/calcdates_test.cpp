// The calculated-column dialog refuses OK while its date field holds a text
// that is no date: the teacher hears it in Dutch and the column keeps the
// date it had, instead of a typed date being dropped.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/berekendetoetsform.h"
#include "model/toetsformule.h"
#include "support/sheet_fixture.h"

namespace {

class CalcDatesTest : public testsupport::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        model::SetFormuleEngine(nullptr);
        model::InstallFormuleEngine();
        model::SetRemoteMode(true);
        edited = AddBereken("TOT", "");
        edited->SetObjectState(opf::posCreate);
    }

    model::TBerekenToets* edited = nullptr;
    gradesheet::ScriptedPrompts prompts;
};

TEST_F(CalcDatesTest, AnUnreadableDateKeepsTheDialogOpenAndATypedOneIsKept) {
    gradesheet::TBerekendeToetsForm dialog(prompts);
    dialog.SetToets(edited, &groep->Toetsen());
    const opf::DateTime before = edited->Datum();
    auto* datum = dialog.findChildren<gradesheet::TDateEdit*>().value(0);
    ASSERT_NE(datum, nullptr);
    datum->LineEdit()->selectAll();
    QTest::keyClicks(datum->LineEdit(), "31022026");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages().front().find("\"31022026\" is geen geldige datum."),
              std::string::npos);
    EXPECT_EQ(edited->Datum(), before);

    datum->LineEdit()->selectAll();
    QTest::keyClicks(datum->LineEdit(), "01122026");
    EXPECT_EQ(edited->Datum(), opf::DateTime::EncodeDate(2026, 12, 1));
}

}  // namespace
