// The grade-sheet window's actions: columns and subjects made and deleted,
// mark entry and its check, and the close question.

#include <functional>

#include "model/groep.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "puntenpresenter_fixture.h"

namespace windowtest {
namespace {

using A = SheetAction;

// Accepts only objects with changes of their own and throws on every one, like a website that
// cannot be reached during a save.
class FailingSave : public opf::Visitor {
public:
    bool AcceptVisitor(opf::Object& object) override { return object.SelfDirty(); }
    void Execute(opf::Object&) override { throw opf::Exception("website weg"); }
};

// Deleting a column saves its deletion and that of its one mark, then frees both; T2's mark is
// left in the book.
TEST_F(PuntenPresenterTest, DeletingTheSelectedColumnSavesItThenFreesItAndItsMarks) {
    model::TIngaveToets* t1 = Dated("T1", 2024, 10, 4);
    model::TIngaveToets* t2 = Dated("T2", 2024, 10, 8);
    model::TLeerling* aerts = AddLeerling("Aerts");
    AddPunt(aerts, t1, "12")->SetObjectState(opf::posClean);
    AddPunt(aerts, t2, "15")->SetObjectState(opf::posClean);
    PuntenPresenter& f = Show();
    f.SelectToets(t1);
    // Answer 1 confirms the question whose exact text is checked below.
    prompts.AnswerChoose(1);  // "Ja, verwijder de kolom"

    f.Execute(A::DeleteToets);

    EXPECT_EQ(prompts.History().back().text,
              "Wilt u de kolom T1 \"Toets T1\" werkelijk verwijderen ?");
    EXPECT_EQ(SavedAs("TIngaveToets", opf::posDelete), 1);
    EXPECT_EQ(SavedAs("TIngavePunt", opf::posDelete), 1);
    EXPECT_EQ(groep->Toetsen().Count(), 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"T2"}));
    EXPECT_EQ(f.SelectedToets(), nullptr);
    ASSERT_EQ(book->Punten().Count(), 1);
    EXPECT_EQ(book->Punten().Items(0)->Toets(), t2);
    EXPECT_EQ(groep->Punten().Count(), 1);
}

// Neither a refusal nor a failed save may change the column, its mark or the shown columns.
TEST_F(PuntenPresenterTest, AColumnIsKeptWhenTheTeacherSaysNoOrTheSaveFails) {
    model::TIngaveToets* t1 = Dated("T1", 2024, 10, 4);
    model::TBasePunt* punt = AddPunt(AddLeerling("Aerts"), t1, "12");
    punt->SetObjectState(opf::posClean);
    PuntenPresenter& f = Show();
    f.SelectToets(t1);

    prompts.AnswerChoose(0);  // "Nee, de kolom laten staan"
    f.Execute(A::DeleteToets);
    EXPECT_TRUE(saved.empty());

    // Only the column save group is swapped for the failing visitor; the other groups keep
    // recording.
    opf::GVisitorManager().UnregisterGroup("SaveToets");
    opf::GVisitorManager().RegisterVisitor("SaveToets",
                                           [] { return std::make_unique<FailingSave>(); });
    prompts.AnswerChoose(1);
    EXPECT_THROW(f.Execute(A::DeleteToets), opf::Exception);
    // Nothing is lost: the column and its mark stay as they were.
    EXPECT_EQ(t1->ObjectState(), opf::posClean);
    EXPECT_EQ(punt->ObjectState(), opf::posClean);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"T1"}));
    EXPECT_EQ(book->Punten().Count(), 1);
}

TEST_F(PuntenPresenterTest, AColumnThatRefusesDeletionSaysWhy) {
    model::TBerekenToets* tot = Rapport("TOT", "T1");
    PuntenPresenter& f = Show();
    f.SelectToets(tot);
    f.Execute(A::DeleteToets);
    ASSERT_EQ(prompts.Messages().size(), 1u);
    // rfind with position 0 succeeds only at the start, so this checks that the message begins
    // with the fixed heading.
    EXPECT_EQ(prompts.Messages()[0].rfind("Deze kolom kan niet worden verwijderd:\r\n", 0), 0u);
    EXPECT_EQ(groep->Toetsen().Count(), 1);
}

// A cancelled dialog adds nothing. A confirmed total takes the TOTAAL assessment type, the current
// subject, the sync user id (7) as creator and today's date, and is saved once as created and
// selected.
TEST_F(PuntenPresenterTest, ANewColumnJoinsTheSheetOnlyWhenConfirmed) {
    model::TTypeBeoordeling* totaal = book->Configuratie()->TypeBeoordelingen().AddNew(false);
    totaal->SetCode("TOTAAL");
    settings.SetSyncUserID(7);
    PuntenPresenter& f = Show();

    confirm = false;
    f.Execute(A::AddIngaveToets);
    EXPECT_EQ(toetsDialogs, 1);
    EXPECT_TRUE(groep->Toetsen().Empty());
    EXPECT_TRUE(saved.empty());

    confirm = true;
    nextCode = "TOT";
    f.Execute(A::AddTotaalToets);
    ASSERT_EQ(groep->Toetsen().Count(), 1);
    auto* tot = dynamic_cast<model::TBerekenToets*>(groep->Toetsen().Items(0));
    ASSERT_NE(tot, nullptr);
    EXPECT_EQ(f.SelectedToets(), tot);
    EXPECT_EQ(tot->TypeBeoordeling(), totaal);
    EXPECT_EQ(tot->Vak(), wi);
    EXPECT_EQ(tot->AangemaaktDoor(), 7);
    EXPECT_EQ(tot->Datum(), opf::Today());
    EXPECT_EQ(SavedAs("TBerekenToets", opf::posCreate), 1);
}

// Answer 0 creates a subject through editVak, which sets its code and confirms; that one save is
// the only one, because the later cancelled AddVak neither keeps a subject nor saves.
TEST_F(PuntenPresenterTest, AGroupWithoutSubjectsOffersToMakeOne) {
    groep->Vakken().Clear();
    prompts.AnswerChoose(0);  // "Maak een puntenblad aan"
    PuntenPresenter& f = Show();
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].caption, "Geen puntenblad beschikbaar");
    EXPECT_EQ(prompts.History()[0].buttonCaptions,
              (std::vector<std::string>{"Maak een puntenblad aan", "Geen puntenblad aanmaken"}));
    ASSERT_EQ(groep->Vakken().Count(), 1);
    EXPECT_EQ(f.Vak(), groep->Vakken().Items(0));
    EXPECT_EQ(SavedAs("TVak", opf::posCreate), 1);

    // Cancelled, the new subject is dropped again and nothing is saved.
    confirm = false;
    f.Execute(A::AddVak);
    EXPECT_EQ(groep->Vakken().Count(), 1);
    EXPECT_EQ(saved.size(), 1u);
}

// A website login adds an import button before the other two, so answer 0 now imports. With local
// persistence the import throws EScorelon before the hook runs, and AddVak stays usable.
TEST_F(PuntenPresenterTest, AGroupWithoutSubjectsCanImportThemWithAWebsiteLogin) {
    groep->Vakken().Clear();
    settings.SetSyncWebSite("https://school.example");
    settings.SetSyncUser("docent");
    settings.SetSyncPassword("geheim");
    int imports = 0;
    dialogs.importVakken = [&](model::TGroep& g, const std::function<bool()>&) {
        ++imports;
        testsupport::AddVak(g, "WIS");
        return true;
    };
    prompts.AnswerChoose(0);  // "Importeer puntenbladen"
    PuntenPresenter& f = Show();
    EXPECT_EQ(prompts.History()[0].buttonCaptions,
              (std::vector<std::string>{"Importeer puntenbladen", "Maak een puntenblad aan",
                                        "Geen puntenblad aanmaken"}));
    EXPECT_EQ(imports, 1);
    ASSERT_NE(f.Vak(), nullptr);
    EXPECT_EQ(f.Vak()->Code(), "WIS");

    // Without a server the import is refused, and the sheet stays usable.
    groep->Vakken().Clear();
    // Local persistence removes the server, which makes the import that answer 0 picks refuse.
    settings.SetPersistence(model::pmLocal);
    prompts.AnswerChoose(0);
    EXPECT_THROW(f.SelectGroep(groep), model::EScorelon);
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(f.Vak(), nullptr);
    EXPECT_TRUE(f.Enabled(A::AddVak));
}

// wi has a column and is refused with a message; fr has none, so it is deleted and wi becomes the
// subject.
TEST_F(PuntenPresenterTest, ASubjectWithColumnsIsNotDeleted) {
    Dated("T1", 2024, 10, 4);
    PuntenPresenter& f = Show();
    f.Execute(A::DeleteVak);
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{
                  "Dit puntenblad kan niet verwijderd worden: er zijn nog toetsen aanwezig"});
    EXPECT_EQ(groep->Vakken().Count(), 2);

    f.SelectVak(fr);
    f.Execute(A::DeleteVak);
    EXPECT_EQ(SavedAs("TVak", opf::posDelete), 1);
    EXPECT_EQ(groep->Vakken().Count(), 1);
    EXPECT_EQ(f.Vak(), wi);
}

// Each kind of column that cannot take marks disables mark entry and gives its own reason when
// checked with true.
TEST_F(PuntenPresenterTest, MarkEntryChecksTheColumnFirst) {
    struct Case {
        std::function<model::TBaseToets*()> make;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { return AddBereken("A", "T1"); },
         "Voor deze beoordeling kunnen geen punten aangepast worden."},
        {[&] { return Rapport("B", ""); },
         "Er is nog geen formule toegekend aan deze beoordeling.\nVul de eigenschappen voor deze "
         "kolom in via de knop 'Eigenschappen beoordeling wijzigen'."},
        {[&] {
             model::TBerekenToets* toets = Rapport("C", "T1");
             toets->SetMaximum(opf::Fixed(0));
             return toets;
         },
         "Er is geen maximum ingesteld voor deze beoordeling.\nVul de eigenschappen voor deze "
         "kolom in via de knop 'Eigenschappen beoordeling wijzigen'."},
        {[&] { return AddToets<model::TBaseToets>("D"); }, "Deze kolom toont geen beoordeling."},
    };
    for (const Case& c : cases) {
        model::TBaseToets* toets = c.make();
        // Show builds a new presenter each round, so each case starts from the sheet as it is now.
        PuntenPresenter& f = Show();
        f.SelectToets(toets);
        ASSERT_EQ(f.SelectedToets(), toets);
        EXPECT_FALSE(f.Enabled(A::IngavePunten));
        EXPECT_FALSE(f.CheckIngavePunten(true));
        EXPECT_EQ(prompts.Messages().back(), c.message);
        // The case's column is removed so the next case is shown without it.
        groep->Toetsen().Remove(toets);
    }
}

// Entering marks in T1 unsends only totals whose formula uses T1: TOT is unsent and saved once as
// updated, while AND, over T9, stays sent. The mark the dialog marks as deleted leaves both the
// book's and the group's lists.
TEST_F(PuntenPresenterTest, EnteredMarksMakeTheTotalsOverTheColumnUnsent) {
    model::TIngaveToets* t1 = Dated("T1", 2024, 10, 4);
    model::TBerekenToets* tot = Rapport("TOT", "T1");
    model::TBerekenToets* ander = Rapport("AND", "T9");
    tot->SetDoorgestuurd(true);
    ander->SetDoorgestuurd(true);
    tot->SetObjectState(opf::posClean);
    ander->SetObjectState(opf::posClean);
    model::TBasePunt* weg = AddPunt(AddLeerling("Aerts"), t1, "");
    dialogs.ingavePunten = [&](model::TBaseToets&) {
        weg->SetObjectState(opf::posDeleted);  // a cleared mark, deleted on the website
        return true;
    };
    PuntenPresenter& f = Show();
    f.SelectToets(t1);
    f.Execute(A::IngavePunten);

    EXPECT_FALSE(tot->Doorgestuurd());
    EXPECT_TRUE(ander->Doorgestuurd());
    EXPECT_EQ(SavedAs("TBerekenToets", opf::posUpdate), 1);
    EXPECT_TRUE(book->Punten().Empty());
    EXPECT_TRUE(groep->Punten().Empty());
}

TEST_F(PuntenPresenterTest, ClosingAsksOnlyAboutUnsentTotals) {
    struct Case {
        const char* name;
        bool local;
        bool showNotSent;
        bool sent;
        // -2 stands for a question that was asked and dismissed, because -1 already means not
        // asked.
        int answer;  // -1: not asked
        bool closes;
    };
    const Case cases[] = {
        {"local mode", true, true, false, -1, true},
        {"question switched off", false, false, false, -1, true},
        {"everything sent", false, true, true, -1, true},
        {"close anyway", false, true, false, 0, true},
        {"keep open", false, true, false, 1, false},
        {"closed with Escape", false, true, false, -1 - 1, false},
    };
    model::TBerekenToets* tot = Rapport("TOT", "T1");
    tot->SetOmschrijving("Totaal eerste trimester");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.SetPersistence(c.local ? model::pmLocal : model::pmRemote);
        settings.SetShowNotSentOnChange(c.showNotSent);
        tot->SetDoorgestuurd(c.sent);
        PuntenPresenter& f = Show();
        const std::size_t asked = prompts.History().size();
        // -2 is mapped to the answer -1, a dismissed question; -1 itself queues nothing.
        if (c.answer != -1) prompts.AnswerChoose(c.answer == -2 ? -1 : c.answer);
        EXPECT_EQ(f.CloseQuery(), c.closes);
        // Exactly one prompt is added when the case expects a question, and none otherwise.
        EXPECT_EQ(prompts.History().size(), asked + (c.answer != -1 ? 1 : 0));
        if (c.answer != -1) {
            EXPECT_EQ(prompts.History().back().text,
                      "Er zijn nog totalen die niet zijn doorgestuurd:\nTotaal eerste trimester "
                      "(TOT)\nWilt U het venster sluiten zonder deze gewijzigde totalen door te "
                      "sturen?");
        }
    }
}

}  // namespace
}  // namespace windowtest
