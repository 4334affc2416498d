// The pupil card: adding a pupil through it (saved pupil first), cancelling
// for a new and for an edited pupil, one list of errors, and which fields
// remote mode leaves editable.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/pupils/editleerlingform.h"
#include "gradesheet/pupils/editleerlingpresenter.h"
#include "leerlingpresenter_fixture.h"

namespace pupilstest {
namespace {

using gradesheet::EditLeerlingPresenter;

class EditLeerlingTest : public LeerlingPresenterTest {
protected:
    // Returns the pupil's first membership.
    model::TLid* LidOf(model::TLeerling* leerling) { return leerling->Leden().Items(0); }
};

TEST_F(EditLeerlingTest, ANewPupilIsSavedBeforeItsMembershipAndGetsARow) {
    // The card callback stands in for the dialog, so the test fills in the pupil and accepts
    // through the presenter. The new row is expected at the end of the list, after the existing
    // names, and selected. The pupil is saved before its membership.
    card = [this](model::TLid& lid) {
        EditLeerlingPresenter kaart;
        kaart.SetLid(&lid);
        EXPECT_EQ(kaart.LidCaption(), "Lid van b-klas");
        EXPECT_TRUE(kaart.LeerlingFieldsEnabled());  // nobody else fills a new pupil in
        lid.Leerling()->SetNaam("Janssens");
        lid.Leerling()->SetVoornaam("Eva");
        return kaart.Accept(prompts);
    };
    Show();
    presenter->SelectGroep(b);
    presenter->Execute(LeerlingAction::LLInsert);
    EXPECT_EQ(Saves(), (std::vector<std::string>{"TLeerling:create", "TLid:create"}));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Aerts", "Peeters", "Janssens"}));
    EXPECT_EQ(presenter->SelectedRow()->Naam(), "Janssens");
    EXPECT_EQ(book->Leerlingen().Count(), 4);
}

TEST_F(EditLeerlingTest, CancellingTheCardForANewPupilLeavesNoPupilAndNoMembership) {
    model::TLid* shown = nullptr;
    // Returning false cancels the card. The new pupil and membership must both go, so the counts
    // stay at 3 and nothing is sent. `shown` keeps the membership the card was given, to prove it
    // was not added to b.
    card = [&](model::TLid& lid) {
        shown = &lid;
        lid.Leerling()->SetNaam("Janssens");
        return false;
    };
    Show();
    presenter->SelectGroep(b);
    presenter->Execute(LeerlingAction::LLInsert);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(book->Leerlingen().Count(), 3);
    EXPECT_EQ(book->Leden().Count(), 3);
    EXPECT_EQ(b->Leden().Count(), 3);
    EXPECT_FALSE(b->Leden().Contains(shown));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Aerts", "Peeters"}));
    EXPECT_TRUE(saved.empty());

    // A card that fails cleans up the same way, and the failure passes on.
    card = [](model::TLid&) -> bool { throw std::runtime_error("kapot"); };
    EXPECT_THROW(presenter->Execute(LeerlingAction::LLInsert), std::runtime_error);
    EXPECT_EQ(book->Leerlingen().Count(), 3);
    EXPECT_EQ(b->Leden().Count(), 3);
}

TEST_F(EditLeerlingTest, CancellingTheCardForAStoredPupilRestoresEveryField) {
    model::TLid* lid = LidOf(peeters);
    lid->SetKlas("3B");
    lid->SetKlasNummer(7);
    peeters->SetStamboekNummer("12345");
    peeters->SetGeboortedatum(opf::DateTime::EncodeDate(2010, 4, 1));
    // Marking everything clean makes these the stored values. The card's snapshot is taken at
    // SetLid, and Cancel must return to it.
    MarkAllClean();

    EditLeerlingPresenter kaart;
    kaart.SetLid(lid);
    peeters->SetNaam("X");
    peeters->SetVoornaam("Y");
    peeters->SetStamboekNummer("999");
    peeters->SetGeslacht(model::vrouw);
    peeters->SetGeboortedatum(opf::DateTime::EncodeDate(2011, 1, 1));
    lid->SetVan(opf::DateTime::EncodeDate(2024, 9, 2));
    lid->SetTot(opf::DateTime::EncodeDate(2025, 6, 1));
    lid->SetKlasNummer(9);
    lid->SetVerbergen(true);
    kaart.Cancel();

    EXPECT_EQ(peeters->Naam(), "Peeters");
    // "VPeeters" is the first name the fixture gave this pupil.
    EXPECT_EQ(peeters->Voornaam(), "VPeeters");
    EXPECT_EQ(peeters->StamboekNummer(), "12345");
    EXPECT_EQ(peeters->Geslacht(), model::man);
    EXPECT_EQ(peeters->Geboortedatum(), opf::DateTime::EncodeDate(2010, 4, 1));
    EXPECT_TRUE(lid->Van().IsEmpty());
    EXPECT_TRUE(lid->Tot().IsEmpty());
    EXPECT_EQ(lid->KlasNummer(), 7);
    EXPECT_FALSE(lid->Verbergen());
    // Nothing left to send: the objects are as they were stored.
    EXPECT_EQ(peeters->ObjectState(), opf::posClean);
    EXPECT_EQ(lid->ObjectState(), opf::posClean);
}

TEST_F(EditLeerlingTest, TheDialogUndoesWhatWasTypedWhenCancelled) {
    // Each field is written into the model as soon as it is left, and reject() undoes all of them.
    // KlasNummer goes back to 0 and Van goes back to empty, and nothing is saved.
    gradesheet::TEditLeerlingForm dialog(prompts);
    model::TLid* lid = LidOf(aerts);
    model::SetRemoteMode(false);
    dialog.SetLid(lid);
    EXPECT_EQ(dialog.NaamEdit()->text(), "Aerts");
    EXPECT_EQ(dialog.LidBox()->title(), "Lid van b-klas");
    // Typed and left, one field after the other.
    dialog.NaamEdit()->setText("Anders");
    emit dialog.NaamEdit()->editingFinished();
    dialog.KlasnummerEdit()->setText("12");
    emit dialog.KlasnummerEdit()->editingFinished();
    dialog.GeslachtEdit()->setCurrentIndex(1);
    dialog.VanEdit()->SetDate(opf::DateTime::EncodeDate(2024, 9, 2));
    emit dialog.VanEdit()->EditingFinished();
    EXPECT_EQ(lid->KlasNummer(), 12);
    EXPECT_EQ(aerts->Naam(), "Anders");
    EXPECT_EQ(aerts->Geslacht(), model::vrouw);
    dialog.reject();
    EXPECT_EQ(aerts->Naam(), "Aerts");
    EXPECT_EQ(aerts->Geslacht(), model::man);
    EXPECT_EQ(lid->KlasNummer(), 0);
    EXPECT_TRUE(lid->Van().IsEmpty());
    EXPECT_TRUE(saved.empty());
}

// The empty name is a pupil error, and the over-long class is a membership error. Both go into one
// message: a header line followed by one line per error, which is why the text has exactly two
// line breaks.
TEST_F(EditLeerlingTest, ErrorsOfPupilAndMembershipAreShownInOneMessageAndNothingIsSaved) {
    model::TLid* lid = LidOf(peeters);
    EditLeerlingPresenter kaart;
    kaart.SetLid(lid);
    peeters->SetNaam("");
    lid->SetKlas("veel te lange klas");
    EXPECT_FALSE(kaart.Accept(prompts));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    const std::string text = prompts.Messages()[0];
    EXPECT_EQ(text.rfind("Kan de leerling niet bewaren:\n", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_TRUE(saved.empty());
}

// Remote mode locks the pupil's own fields only for a stored pupil. A pupil in posCreate state, or
// any pupil in local mode, stays editable. Van, Tot and the class number stay enabled in every
// case.
TEST_F(EditLeerlingTest, RemoteModeLeavesOnlyTheMembershipFieldsOfAStoredPupilEditable) {
    struct Case {
        bool remote;
        bool nieuw;
        bool editable;
    };
    for (const Case& c :
         {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        SCOPED_TRACE(std::string(c.remote ? "remote" : "local") + (c.nieuw ? ", new" : ""));
        model::SetRemoteMode(c.remote);
        // Setting the state to posCreate makes the stored pupil count as new for this case.
        peeters->SetObjectState(c.nieuw ? opf::posCreate : opf::posClean);
        gradesheet::TEditLeerlingForm dialog(prompts);
        dialog.SetLid(LidOf(peeters));
        EXPECT_EQ(dialog.Presenter().LeerlingFieldsEnabled(), c.editable);
        for (QWidget* control : {static_cast<QWidget*>(dialog.NaamEdit()),
                                 static_cast<QWidget*>(dialog.VoornaamEdit()),
                                 static_cast<QWidget*>(dialog.StamboeknummerEdit()),
                                 static_cast<QWidget*>(dialog.GeslachtEdit()),
                                 static_cast<QWidget*>(dialog.GeboortedatumEdit())})
            EXPECT_EQ(control->isEnabled(), c.editable) << control->objectName().toStdString();
        for (QWidget* control :
             {static_cast<QWidget*>(dialog.VanEdit()), static_cast<QWidget*>(dialog.TotEdit()),
              static_cast<QWidget*>(dialog.KlasnummerEdit())})
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
}

TEST_F(EditLeerlingTest, OkSavesPupilAndMembershipUnderTheBusyWindow) {
    card = [this](model::TLid& lid) {
        // The presenter is given the busy-window hook, so its save runs inside the busy window.
        // The single run carries a work count of 2, as many as the two saves listed.
        EditLeerlingPresenter kaart(busyWindow.AsHook());
        kaart.SetLid(&lid);
        lid.Leerling()->SetNaam("Janssens");
        lid.Leerling()->SetVoornaam("Eva");
        return kaart.Accept(prompts);
    };
    Show();
    presenter->SelectGroep(b);
    presenter->Execute(LeerlingAction::LLInsert);
    EXPECT_EQ(Saves(), (std::vector<std::string>{"TLeerling:create", "TLid:create"}));
    ASSERT_EQ(busyWindow.Runs().size(), 1u);
    EXPECT_EQ(busyWindow.Runs()[0].message, "Leerling bewaren");
    EXPECT_EQ(busyWindow.Runs()[0].work, 2u);
}

TEST_F(EditLeerlingTest, ASaveTheModelRefusesIsToldWithItsTextAndTheCardStaysOpen) {
    // The model refuses the membership save with this text. Accept then returns false, and the
    // teacher sees a fixed first line followed by the model's text.
    RefuseGroup("SaveLid", "De klas van de leerling is onbekend");
    bool accepted = true;
    card = [&](model::TLid& lid) {
        EditLeerlingPresenter kaart(busyWindow.AsHook());
        kaart.SetLid(&lid);
        lid.Leerling()->SetNaam("Janssens");
        lid.Leerling()->SetVoornaam("Eva");
        accepted = kaart.Accept(prompts);
        return accepted;
    };
    Show();
    presenter->SelectGroep(b);
    presenter->Execute(LeerlingAction::LLInsert);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{
                  "De leerling kon niet bewaard worden.\nDe klas van de leerling is onbekend"});
    // The refused save ran under the busy window too, and the window went.
    ASSERT_EQ(busyWindow.Runs().size(), 1u);
    EXPECT_EQ(busyWindow.Runs()[0].message, "Leerling bewaren");
}

}  // namespace
}  // namespace pupilstest
