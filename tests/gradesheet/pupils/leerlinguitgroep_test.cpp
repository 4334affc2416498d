// The leave-group dialog: its texts, the date asked only when stopping on a
// date, and no stop without a date.

#include <QLabel>
#include <QRadioButton>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/pupils/leerlinguitgroepform.h"
#include "leerlingpresenter_fixture.h"

namespace pupilstest {
namespace {

// The dialog owns its presenter, so the pupil and group are set on that presenter; Refresh then
// fills in the texts and the default date before they are read.
TEST_F(LeerlingPresenterTest, LeaveGroupDialogAsksTheDateOnlyWhenStoppingOnADate) {
    gradesheet::TLeerlingUitGroepForm dialog(prompts);
    gradesheet::LeerlingUitGroepPresenter& uit = dialog.Presenter();
    uit.SetLeerling(peeters);
    uit.SetGroep(b);
    dialog.Refresh();
    EXPECT_EQ(uit.LeerlingText(), "Leerling Peeters VPeeters");
    EXPECT_EQ(uit.GroepText(), "Groep b-klas");
    EXPECT_EQ(uit.Datum(), opf::Today());
    EXPECT_TRUE(dialog.Volledig()->isChecked());
    EXPECT_FALSE(dialog.DatumEdit()->isEnabled());

    // Checking the on-date radio button sets the presenter's OpDatum and enables the date field,
    // so the two stay in step.
    dialog.OpDatum()->setChecked(true);
    EXPECT_TRUE(uit.OpDatum());
    EXPECT_TRUE(dialog.DatumEdit()->isEnabled());

    // A default-constructed DateTime counts as no date here: accept leaves the dialog rejected and
    // sends exactly one message through the prompts.
    dialog.DatumEdit()->SetDate(opf::DateTime());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"Geef de datum waarop de leerling de groep verlaat."});

    const opf::DateTime datum = opf::DateTime::EncodeDate(2025, 2, 14);
    dialog.DatumEdit()->SetDate(datum);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(uit.Keuze().opDatum);
    EXPECT_EQ(uit.Keuze().datum, datum);
}

}  // namespace
}  // namespace pupilstest
