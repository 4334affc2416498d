// Every number the column dialogs show the teacher carries the teacher's
// decimal separator, as the marks on the sheet do, and every number field
// takes a comma and a point alike. Run under the C locale and under a Dutch
// one (the process's locale, Qt's and the marks' separator together, as on
// a teacher's desktop), and with a decimal comma chosen while the process
// and Qt stay at C: the separator follows the one choice the marks follow,
// never Qt's or the C library's locale.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QString>
#include <QTableView>
#include <QTest>
#include <clocale>
#include <functional>
#include <string>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/berekendetoetsform.h"
#include "gradesheet/columns/ingavetoetsform.h"
#include "gradesheet/columns/ingavetoetspresenter.h"
#include "model/toetsformule.h"
#include "model/util/decimalseparator.h"
#include "support/sheet_fixture.h"

namespace {

/// The process's and Qt's locale, and the teacher's separator.
struct Locale {
    const char* name;
    char separator;
    const char* test;
};

class DialogNumbers : public testsupport::SheetFixture,
                      public ::testing::WithParamInterface<Locale> {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        previousLocale_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, GetParam().name))
            GTEST_SKIP() << "no locale " << GetParam().name;
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().name).section('.', 0, 0)));
        model::SetDecimalSeparator(GetParam().separator);
        model::SetFormuleEngine(nullptr);
        model::InstallFormuleEngine();
    }

    void TearDown() override {
        std::setlocale(LC_ALL, previousLocale_.c_str());
        QLocale::setDefault(QLocale::c());
        SheetFixture::TearDown();
    }

    /// A number as the teacher reads it under this run's locale.
    static std::string N(std::string text) {
        for (char& c : text)
            if (c == '.') c = GetParam().separator;
        return text;
    }

    /// The spin box after the text was typed over its value and read.
    static double Typed(QDoubleSpinBox& spin, const char* text) {
        spin.selectAll();
        QTest::keyClicks(&spin, QString::fromLatin1(text));
        spin.interpretText();
        return spin.value();
    }

    gradesheet::ScriptedPrompts prompts;

private:
    std::string previousLocale_;
};

TEST_P(DialogNumbers, EveryNumberShownUsesTheTeachersSeparatorAndTypingTakesEither) {
    model::TIngaveToets* t1 = AddIngave("T1", 20);
    t1->SetMaximum(opf::Fixed::Parse("12.5"));
    t1->SetGewenst(opf::Fixed::Parse("6.25"));
    model::TIngaveToets* t2 = AddIngave("T2", 10);
    model::TBerekenToets* tot = AddBereken("TOT", "(0.5*'T1')+(1*'T2')");
    tot->SetMaximum(opf::Fixed(40));

    gradesheet::TIngaveToetsForm ingave(prompts);
    ingave.SetToets(t1);
    ingave.show();
    gradesheet::NieuwMaximumPresenter nieuw(opf::Fixed::Parse("12.5"), opf::Fixed(15),
                                            opf::Fixed(20));
    gradesheet::TNieuwMaximumForm nieuwMaximum(nieuw, prompts);
    nieuwMaximum.show();
    gradesheet::TBerekendeToetsForm bereken(prompts);
    bereken.SetToets(tot, &groep->Toetsen());
    bereken.show();
    const QAbstractItemModel& termen = *bereken.FormuleGrid()->model();
    auto cell = [&](int row, int column) {
        return termen.data(termen.index(row, column)).toString().toStdString();
    };
    // Refused: the highest mark is above the new maximum that keeps it.
    auto refusal = [&] {
        nieuwMaximum.NieuwMaxEdit()->setValue(10);
        nieuwMaximum.accept();
        return prompts.Messages().empty() ? std::string() : prompts.Messages().back();
    };

    struct Shown {
        const char* what;
        std::function<std::string()> text;
        const char* expected;  // with ".", which becomes the run's separator
    };
    const Shown shown[] = {
        {"column maximum", [&] { return ingave.MaximumEdit()->text().toStdString(); }, "12.50"},
        {"desired mark", [&] { return ingave.GewenstEdit()->text().toStdString(); }, "6.25"},
        {"new maximum", [&] { return nieuwMaximum.NieuwMaxEdit()->text().toStdString(); }, "12.50"},
        {"new maximum refused", [&] { return refusal().substr(0, 22); }, "Er zijn punten (15.00)"},
        {"total's maximum", [&] { return bereken.MaximumEdit()->text().toStdString(); }, "40.00"},
        {"term weight", [&] { return cell(0, 0); }, "0.5"},
        {"term maximum", [&] { return cell(0, 3); }, "12.5"},
        {"whole term maximum", [&] { return cell(1, 3); }, "10"},
    };
    for (const Shown& s : shown) EXPECT_EQ(s.text(), N(s.expected)) << s.what;

    // Typed with either separator, whatever the teacher's.
    struct Field {
        const char* what;
        QDoubleSpinBox* spin;
    };
    ingave.SetToets(t2);  // a column without marks: its maximum may be typed
    const Field fields[] = {
        {"column maximum", ingave.MaximumEdit()},
        {"desired mark", ingave.GewenstEdit()},
        {"new maximum", nieuwMaximum.NieuwMaxEdit()},
        {"total's maximum", bereken.MaximumEdit()},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(Typed(*f.spin, "7,5"), 7.5);
        EXPECT_EQ(f.spin->text().toStdString(), N("7.50"));
        EXPECT_EQ(Typed(*f.spin, "8.25"), 8.25);
        EXPECT_EQ(Typed(*f.spin, "6,"), 6.0);
        EXPECT_EQ(Typed(*f.spin, "9"), 9.0);
        EXPECT_EQ(Typed(*f.spin, "abc"), 9.0) << "no number: the value stays";
    }
    // What the fields hold reaches the columns as numbers.
    ingave.MaximumEdit()->setValue(7.5);
    emit ingave.MaximumEdit()->editingFinished();
    EXPECT_EQ(t2->Maximum(), opf::Fixed::Parse("7.5"));
}

INSTANTIATE_TEST_SUITE_P(Locales, DialogNumbers,
                         ::testing::Values(Locale{"C", '.', "C"},
                                           Locale{"nl_BE.UTF-8", ',', "Dutch"},
                                           Locale{"C", ',', "CommaChosenUnderC"}),
                         [](const ::testing::TestParamInfo<Locale>& param) {
                             return std::string(param.param.test);
                         });

}  // namespace
