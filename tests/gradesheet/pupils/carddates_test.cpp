// The pupil card takes dates as teachers type them: "01122026" in "Tot" is
// saved as 1 December 2026, and a text that is no date keeps the card open
// with a Dutch message instead of being dropped.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/pupils/editleerlingform.h"
#include "leerlingpresenter_fixture.h"

namespace pupilstest {
namespace {

class CardDatesTest : public LeerlingPresenterTest {
protected:
    /// Types text into the card's date field as a teacher does.
    static void Type(gradesheet::TDateEdit* edit, const char* text) {
        edit->LineEdit()->setFocus();
        edit->LineEdit()->selectAll();
        QTest::keyClicks(edit->LineEdit(), text);
    }
};

TEST_F(CardDatesTest, ADateTypedWithoutSeparatorsIsSaved) {
    model::SetRemoteMode(true);
    model::TLid* lid = aerts->Leden().Items(0);
    gradesheet::TEditLeerlingForm dialog(prompts);
    dialog.SetLid(lid);
    dialog.show();
    Type(dialog.TotEdit(), "01122026");
    dialog.findChild<QPushButton*>("BOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(lid->Tot(), opf::DateTime::EncodeDate(2026, 12, 1));
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(Saves(), (std::vector<std::string>{"TLid:update"}));
}

TEST_F(CardDatesTest, AnImpossibleDateKeepsTheCardOpenWithAMessage) {
    model::SetRemoteMode(false);
    model::TLid* lid = aerts->Leden().Items(0);
    gradesheet::TEditLeerlingForm dialog(prompts);
    dialog.SetLid(lid);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    Type(dialog.TotEdit(), "31022026");
    QTest::keyClick(dialog.TotEdit()->LineEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{
                  "Tot: \"31022026\" is geen geldige datum. Typ dag, maand en jaar, bijvoorbeeld "
                  "01/12/2026, 1-12-26 of 01122026."}));
    EXPECT_EQ(QApplication::focusWidget(), dialog.TotEdit()->LineEdit());
    EXPECT_TRUE(lid->Tot().IsEmpty());
    EXPECT_TRUE(saved.empty());

    Type(dialog.TotEdit(), "28/2/26");
    QTest::keyClick(dialog.TotEdit()->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(lid->Tot(), opf::DateTime::EncodeDate(2026, 2, 28));
}

}  // namespace
}  // namespace pupilstest
