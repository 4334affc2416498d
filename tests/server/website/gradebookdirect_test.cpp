// The grade book's resources read, created and updated directly through the
// website operations object, against the fake website.

#include "model/berekentoets.h"
#include "model/configuratie.h"
#include "opf/exceptions.h"
#include "server/website/commwebsitegradebook.h"
#include "support/remotebook_fixture.h"

namespace {

using server::Json;

// Fixture for calls made straight through the server operations against the fake website. SetUp
// seeds grade book 12 with group 100, subject 200 and persons 600 and 601. The tests below expect
// these IDs to match the base fixture's groep, vak and leerlingen[0] and leerlingen[1].
class DirectTest : public testsupport::RemoteBookTest {
protected:
    void SetUp() override {
        // The base SetUp runs first so that site exists before records are seeded into it.
        RemoteBookTest::SetUp();
        site->SetRecords("scorelon", {Json{{"ID", 12}, {"Naam", "Wiskunde"}}});
        site->SetRecords("scorelongroep",
                         {Json{{"ID", 100}, {"ScorelonID", 12}, {"Omschrijving", "5A Wiskunde"}}});
        site->SetRecords("scorelonvak", {Json{{"ID", 200}, {"GroepID", 100}, {"Code", "WIS"}}});
        site->SetRecords("scorelonpersoon", {Json{{"ID", 600}, {"Naam", "Aerts"}},
                                             Json{{"ID", 601}, {"Naam", "Baert"}}});
        // Clearing after seeding makes the request log start empty for each test.
        // Requests().back() and the before-and-after request counts in the tests then see only the
        // calls the test itself makes.
        site->ClearRequests();
    }

    // Copies the whole log into the member and returns its last entry, so the reference stays
    // valid after the call returns. With no recorded request back() is undefined, so call it only
    // after a request was made.
    const fakesite::RecordedRequest& LastRequest() const {
        requests = site->Requests();
        return requests.back();
    }

    // Mutable so the const LastRequest can refill it. Each refill may reallocate, so a reference
    // from an earlier call must not be used after the next call.
    mutable std::vector<fakesite::RecordedRequest> requests;
};

// Reads ------------------------------------------------------------------------

TEST_F(DirectTest, CodeTablesUpdateFoundEntriesAndAddTheOthersClean) {
    // The list starts with two local codes. 401 shares its ID with the first website element,
    // while 409 shares only the code "A" with the second element, whose ID is 402.
    model::TAfwezigCodeList& codes = book->Configuratie()->AfwezigCodes();
    model::TAfwezigCode* ziek = codes.AddNew(false);
    ziek->SetOID("401");
    ziek->SetCode("Z");
    model::TAfwezigCode* zelfde = codes.AddNew(false);
    zelfde->SetOID("409");
    zelfde->SetCode("A");
    // Marking everything clean first means SavedOIDs afterwards lists only the objects the read
    // changed.
    MarkAllClean();
    // "Extra" carries the colour: the number 255 is taken as is, while the text "rood" gives 0.
    Serve("ScorelonParameter",
          Json::array(
              {Json{{"ID", 401}, {"Code", "Z"}, {"Omschrijving", "Ziek"}, {"Extra", 255}},
               Json{{"ID", 402}, {"Code", "A"}, {"Omschrijving", "Afwezig"}, {"Extra", "rood"}}}));
    server::GetAfwezigCodeList(*comm, codes, 12);
    // Matching is by ID only. 401 is updated in place, and 402 is added beside 409 instead of
    // being merged into it, so two local entries plus one new entry give 3.
    ASSERT_EQ(codes.Count(), 3) << "an absence code is not looked up by its code";
    EXPECT_EQ(ziek->Omschrijving(), "Ziek");
    EXPECT_EQ(ziek->Kleur(), 255);
    model::TAfwezigCode* nieuw = codes.FindByID(402);
    ASSERT_NE(nieuw, nullptr);
    EXPECT_EQ(nieuw->Kleur(), 0) << "\"Extra\" as text";
    // The added code stays clean, so it is not saved back; only the updated 401 is saved.
    EXPECT_EQ(nieuw->ObjectState(), opf::posClean);
    EXPECT_EQ(SavedOIDs("TAfwezigCode"), std::vector<std::string>{"401"});
    EXPECT_EQ(site->Requests().back().query, "ParameterType=AFWCO&Scorelon=12&Limit=0");
    EXPECT_NE(log.Text().find("TWebSiteComm.GetAfwezigCodeList(12)"), std::string::npos);
    const std::string title = "Afwezigheidscodes ophalen van website";
    // Progress is shown as the contact message, then one "n/total" line per element, then an empty
    // text that clears the display.
    EXPECT_EQ(shown, (std::vector<std::string>{title + ": website contacteren.",
                                               title + ": verwerking 1/2",
                                               title + ": verwerking 2/2", ""}));

    // Colours, unlike absence codes, are also matched by code, and the match ignores case. Local
    // 450 "X" takes the values of website element 451 "x" and keeps its own OID, and no entry 451
    // is added.
    model::TKleurList& kleuren = book->Configuratie()->Colors();
    model::TCodeKleur* x = kleuren.FindOrAddByID(450);
    x->SetCode("X");
    MarkAllClean();
    Serve("ScorelonParameter", Json::array({Json{{"ID", 451}, {"Code", "x"}, {"Extra", 7}}}));
    server::GeTCodeKleurList(*comm, kleuren, 12);
    EXPECT_EQ(kleuren.FindByID(451), nullptr) << "a colour is also found by its code";
    EXPECT_EQ(x->OID(), "450");
    EXPECT_EQ(x->Kleur(), 7);
    EXPECT_EQ(site->Requests().back().query, "ParameterType=KLEUR&Scorelon=12&Limit=0");

    // Only the request is checked here; the three code tables differ only by the ParameterType in
    // the query.
    server::GetTypeBeoordelingList(*comm, book->Configuratie()->TypeBeoordelingen(), 12);
    EXPECT_EQ(site->Requests().back().query, "ParameterType=TPBEO&Scorelon=12&Limit=0");
}

TEST_F(DirectTest, GroupsAndSubjectsAreFoundOrAdded) {
    // The second ID arrives as the text "102" and is still read as a number.
    Serve("ScorelonGroep", Json::array({Json{{"ID", 100}, {"Omschrijving", "5A Wiskunde"}},
                                        Json{{"ID", "102"}, {"Omschrijving", "Nieuw"}}}));
    server::GetGroepList(*comm, book->Groepen(), 12);
    ASSERT_NE(book->Groepen().FindByID(102), nullptr);
    EXPECT_EQ(book->Groepen().FindByID(102)->Omschrijving(), "Nieuw");
    // The new group is added clean and the existing one is unchanged, so nothing is saved.
    EXPECT_TRUE(saved.empty()) << "nothing changed, the new group is the website's own";
    EXPECT_EQ(site->Requests().back().query, "Scorelon=12&Limit=0");

    // Subject 230 names group 117, which the book does not hold.
    Serve("ScorelonVak", Json::array({Json{{"ID", 200},
                                           {"GroepID", 100},
                                           {"Naam", "Wiskunde"},
                                           {"Code", "WIS"},
                                           {"OrigineelVakID", 81}},
                                      Json{{"ID", 230}, {"GroepID", 117}, {"Code", "GES"}}}));
    server::GetVakList(*comm, book->Groepen(), 12);
    // vak is the fixture's subject with ID 200, and it is updated in place from the first element.
    EXPECT_EQ(vak->Naam(), "Wiskunde");
    EXPECT_EQ(vak->IV_ID(), 81);
    model::TGroep* onbekend = book->Groepen().FindByID(117);
    ASSERT_NE(onbekend, nullptr);
    // For an unknown group, a placeholder group with this description is made and the subject is
    // attached to it.
    EXPECT_EQ(onbekend->Omschrijving(), "Onbekende groep met ID 117");
    ASSERT_NE(onbekend->Vakken().FindByID(230), nullptr);
    EXPECT_EQ(onbekend->Vakken().FindByID(230)->Groep(), onbekend);
    EXPECT_EQ(SavedOIDs("TGroep"), std::vector<std::string>{"117"})
        << "the placeholder is saved at once";
    // Subject 200 changed and is saved; the new subject 230 is added clean and is not saved.
    EXPECT_EQ(SavedOIDs("TVak"), std::vector<std::string>{"200"});

    // An element without an ID makes the read throw EConvertError, and the progress display is
    // still cleared afterwards.
    site->FailNextWithBody(R"({"data":[{"Omschrijving":"zonder ID"}]})");
    EXPECT_THROW(server::GetGroepList(*comm, book->Groepen(), 12), opf::EConvertError);
    EXPECT_EQ(shown.back(), "");
}

TEST_F(DirectTest, SourcesOfGroupsThatAreNotGivenAreLeftAlone) {
    // Only 910 is taken. 911 has a period subtype, 912 names group 555, which the book does not
    // hold, and 913 has an unknown subtype; all three are skipped without an error.
    const Json list = Json::array({Json{{"ID", 910},
                                        {"Source", "100"},
                                        {"SubType", "bstKlas"},
                                        {"ExterneID", 11},
                                        {"BronType", "btLesverdeling"},
                                        {"Code", "5A"},
                                        {"Omschrijving", "Klas 5A"},
                                        {"InstellingID", 101}},
                                   Json{{"ID", 911}, {"Source", "100"}, {"SubType", "bstPeriode"}},
                                   Json{{"ID", 912}, {"Source", "555"}, {"SubType", "bstKlas"}},
                                   Json{{"ID", 913}, {"Source", "100"}, {"SubType", "bstRaar"}}});
    Serve("ScorelonBron", list);
    server::GetBronList(*comm, book->Groepen(), 12);
    // Reading twice checks that 910 is found again by its ID instead of being added a second time.
    server::GetBronList(*comm, book->Groepen(), 12);
    ASSERT_EQ(groep->Bronnen().Count(), 1) << "read twice, found again by its ID";
    const model::TBron& bron = *groep->Bronnen().GetItems(0);
    EXPECT_EQ(bron.OID(), "910");
    EXPECT_EQ(bron.BronID(), 11);
    EXPECT_EQ(bron.BronSubType(), model::bstKlas);
    EXPECT_EQ(bron.BronType(), model::btLesverdeling);
    EXPECT_EQ(bron.Code(), "5A");
    EXPECT_EQ(bron.Omschrijving(), "Klas 5A");
    EXPECT_EQ(bron.InstellingID(), 101);
    // Sources of groups that are not in the reply are neither deleted on the website nor saved
    // locally.
    for (const auto& request : site->Requests()) EXPECT_NE(request.method, "DELETE");
    EXPECT_TRUE(saved.empty());
}

TEST_F(DirectTest, MembershipsLinkTheirGroupAndPupil) {
    // 700 carries every member. 750 and 751 give their IDs as text and name person 650, whom the
    // book does not hold. 750's group 101 is expected to be groep2.
    Serve("ScorelonLid",
          Json::array({Json{{"ID", 700},
                            {"GroepID", 100},
                            {"PersoonID", 600},
                            {"DatumIn", "2024-09-01 00:00:00"},
                            {"DatumUit", "0000-00-00 00:00:00"},
                            {"KlasNummer", 3},
                            {"KlasID", 11},
                            {"KlasCode", "5A"},
                            {"LoopbaanID", 8001},
                            {"InstellingID", 101},
                            {"Flags", 3}},
                       Json{{"ID", 750}, {"GroepID", "101"}, {"PersoonID", "650"}, {"Flags", 1}},
                       Json{{"ID", 751}, {"GroepID", 100}, {"PersoonID", "650"}}}));
    // The call returns the placeholder pupils it made for persons the book did not hold.
    const auto zonderID =
        server::GetLidList(*comm, book->Groepen(), book->Leerlingen(), book->Leden(), 12);
    model::TLid* lid = book->Leden().FindByID(700);
    EXPECT_EQ(lid->Van(), opf::DateTime::Encode(2024, 9, 1));
    // The zero date text reads as a default DateTime.
    EXPECT_EQ(lid->Tot(), opf::DateTime());
    EXPECT_EQ(lid->KlasNummer(), 3);
    EXPECT_EQ(lid->KL_ID(), 11);
    EXPECT_EQ(lid->Klas(), "5A");
    EXPECT_EQ(lid->LB_ID(), 8001);
    EXPECT_EQ(lid->InstellingID(), 101);
    // Flags 3 sets both Tonen and Verbergen, while 750's Flags 1 sets only Tonen.
    EXPECT_TRUE(lid->Tonen());
    EXPECT_TRUE(lid->Verbergen());
    // An unknown person gets a placeholder pupil with these fixed name, birth date and sex values.
    model::TLeerling* placeholder = book->Leerlingen().FindByID(650);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Naam(), "Naam 650");
    EXPECT_EQ(placeholder->Voornaam(), "Voornaam 650");
    EXPECT_EQ(placeholder->Geboortedatum(), opf::DateTime::Encode(2000, 1, 1));
    EXPECT_EQ(placeholder->Geslacht(), model::man);
    EXPECT_EQ(zonderID, std::vector<model::TLeerling*>{placeholder}) << "once, though named twice";
    model::TLid* nieuw = book->Leden().FindByID(750);
    ASSERT_NE(nieuw, nullptr);
    EXPECT_EQ(nieuw->Groep(), groep2);
    EXPECT_EQ(nieuw->Leerling(), placeholder);
    EXPECT_TRUE(nieuw->Tonen());
    EXPECT_FALSE(nieuw->Verbergen());
    // New memberships are added clean; only the changed 700 is saved.
    EXPECT_EQ(nieuw->ObjectState(), opf::posClean);
    EXPECT_EQ(SavedOIDs("TLid"), std::vector<std::string>{"700"});
    // Both memberships that name person 650 are linked to the same placeholder.
    EXPECT_EQ(placeholder->Leden().Count(), 2);
}

TEST_F(DirectTest, PupilsTakeTheirAdministrationIDAndSex) {
    // 600 updates an existing pupil. 660 and 661 are new, and 661 carries only a sex.
    Serve("ScorelonPersoon", Json::array({Json{{"ID", 600},
                                               {"LeerlingID", 5001},
                                               {"Naam", "Aerts"},
                                               {"Voornaam", "Lotte"},
                                               {"Geslacht", "v"},
                                               {"Geboortedatum", "2008-08-12 00:00:00"}},
                                          Json{{"ID", 660}, {"Naam", "Nieuw"}, {"Geslacht", "Man"}},
                                          Json{{"ID", 661}, {"Geslacht", "X"}}}));
    server::GetPersoonList(*comm, book->Leerlingen(), 12);
    EXPECT_EQ(leerlingen[0]->Voornaam(), "Lotte");
    // The lower-case "v" gives vrouw.
    EXPECT_EQ(leerlingen[0]->Geslacht(), model::vrouw);
    EXPECT_EQ(leerlingen[0]->Geboortedatum(), opf::DateTime::Encode(2008, 8, 12));
    model::TLeerling* nieuw = book->Leerlingen().FindByID(660);
    ASSERT_NE(nieuw, nullptr);
    EXPECT_EQ(nieuw->LL_ID(), -1) << "no LeerlingID";
    EXPECT_EQ(nieuw->Geslacht(), model::man);
    // The unrecognised "X" also gives vrouw, while "Man" gives man.
    EXPECT_EQ(book->Leerlingen().FindByID(661)->Geslacht(), model::vrouw);
    EXPECT_EQ(site->Requests().back().query, "Scorelon=12&Limit=0");
}

// Adds an entered numeric column 301, an entered text column 302 and a calculated column 303 to
// the fixture's group and subject. It then marks everything clean, so later saves show only what
// the tests change.
class MarksTest : public DirectTest {
protected:
    void SetUp() override {
        DirectTest::SetUp();
        ingave = AddToets(*groep, *vak, "301", "T1");
        ingave->SetValueType(model::vtNumerical);
        tekst = AddToets(*groep, *vak, "302", "T2");
        tekst->SetValueType(model::vtCharacter);
        bereken = AddToets<model::TBerekenToets>(*groep, *vak, "303", "R1");
        MarkAllClean();
    }
    // Pointers to the columns SetUp adds, used to check which column a mark was linked to.
    model::TIngaveToets* ingave = nullptr;
    model::TIngaveToets* tekst = nullptr;
    model::TBerekenToets* bereken = nullptr;
};

TEST_F(MarksTest, TheGradeBookMarksAreMadeForTheirPupilAndColumn) {
    // Six elements are served. 801 is a plain mark with a comment, one element has ID 0, 802 and
    // 803 are on the calculated column, 804 is flagged empty, and 805 is on the text column with
    // an absence code.
    Serve("ScorelonPunt", Json::array({Json{{"ID", 801},
                                            {"PersoonID", 600},
                                            {"ToetsID", 301},
                                            {"Numeriek", 6.25},
                                            {"Commentaar", "goed"}},
                                       Json{{"ID", 0}, {"PersoonID", 600}, {"ToetsID", 301}},
                                       Json{{"ID", 802},
                                            {"PersoonID", 601},
                                            {"ToetsID", 303},
                                            {"Tekst", "+"},
                                            {"Numeriek", 8}},
                                       Json{{"ID", 803},
                                            {"PersoonID", 600},
                                            {"ToetsID", 303},
                                            {"Tekst", "-"},
                                            {"Numeriek", 9}},
                                       Json{{"ID", 804},
                                            {"PersoonID", 601},
                                            {"ToetsID", 301},
                                            {"EmptyValue", true},
                                            {"Numeriek", 3}},
                                       Json{{"ID", 805},
                                            {"PersoonID", 601},
                                            {"ToetsID", 302},
                                            {"Tekst", "AB"},
                                            {"Afwezigheidscode", "Z"}}}));
    server::GetPuntList(*comm, *book);
    // The element with ID 0 is skipped, so six elements give five marks.
    ASSERT_EQ(book->Punten().Count(), 5);
    model::TBasePunt* a = book->Punten().FindByID(801);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Leerling(), leerlingen[0]);
    EXPECT_EQ(a->Toets(), ingave);
    // The Fixed raw value 62500 is the 6.25 sent in the reply.
    EXPECT_EQ(a->GetValue()->GetAsFloat(), opf::Fixed::FromRaw(62500));
    EXPECT_EQ(a->Commentaar(), "goed");
    auto* hand = dynamic_cast<model::TBerekenPunt*>(book->Punten().FindByID(802));
    ASSERT_NE(hand, nullptr);
    // On a calculated column the text "+" marks the value as entered by hand and Numeriek 8 is
    // taken. With "-" the mark stays calculated.
    EXPECT_TRUE(hand->TochIngegeven());
    EXPECT_EQ(hand->GetValue()->GetAsFloat(), opf::Fixed(8));
    auto* berekend = dynamic_cast<model::TBerekenPunt*>(book->Punten().FindByID(803));
    ASSERT_NE(berekend, nullptr);
    EXPECT_FALSE(berekend->TochIngegeven()) << "a calculated mark ignores the value members";
    // EmptyValue true wins over the Numeriek 3 sent with it.
    EXPECT_TRUE(book->Punten().FindByID(804)->IsEmpty());
    EXPECT_EQ(book->Punten().FindByID(805)->GetValue()->GetAsString(), "AB");
    EXPECT_EQ(book->Punten().FindByID(805)->AfwezigheidsCode(), "Z");
    EXPECT_TRUE(saved.empty()) << "marks made for website records are not sent back";
    EXPECT_EQ(site->Requests().back().query, "Scorelon=12&Limit=0");

    // Each case names one reference the book does not hold. The read must throw EScorelon with
    // exactly this text, and ADD_FAILURE reports a case that did not throw.
    struct Case {
        Json element;
        const char* message;
    } cases[] = {
        {Json{{"ID", 806}, {"PersoonID", 999}, {"ToetsID", 301}}, "Ongekend persoon: 999"},
        {Json{{"ID", 806}, {"PersoonID", 600}, {"ToetsID", 998}}, "Ongekende toets: 998"},
    };
    for (const Case& c : cases) {
        Serve("ScorelonPunt", Json::array({c.element}));
        try {
            server::GetPuntList(*comm, *book);
            ADD_FAILURE() << c.message;
        } catch (const model::EScorelon& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST_F(MarksTest, TheMarksOfAGroupOrColumnNeedTheirMembership) {
    // Group marks name their pupil through the membership: LidID 701 leads to leerlingen[1].
    Serve("ScorelonPunt",
          Json::array({Json{{"ID", 811}, {"LidID", 701}, {"ToetsID", 301}, {"Numeriek", 7}}}));
    server::GetGroepPuntList(*comm, *book, groep, nullptr);
    model::TBasePunt* punt = groep->Punten().FindByID(811);
    ASSERT_NE(punt, nullptr);
    EXPECT_EQ(punt->Leerling(), leerlingen[1]);
    // The mark is added to the group's list and also to the book's list.
    EXPECT_TRUE(book->Punten().Contains(punt));
    EXPECT_EQ(listReads, std::vector<std::string>{"TBasePuntList"})
        << "the group's marks are read first";
    EXPECT_EQ(site->Requests().back().query, "Groep=100&Limit=0");
    const std::string title = "Puntenlijst ophalen voor groep \"5A Wiskunde\"";
    EXPECT_EQ(shown.front(), title);
    EXPECT_EQ(shown[1], title + ": website contacteren.");
    EXPECT_EQ(shown.back(), "");

    // Limiting the read to a column changes the query filter from Groep to Toets and puts the
    // column's description into the progress title.
    ingave->SetOmschrijving("Toets 1");
    server::GetGroepPuntList(*comm, *book, groep, ingave);
    EXPECT_EQ(site->Requests().back().query, "Toets=301&Limit=0");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Puntenlijst ophalen voor toets \"Toets 1\""),
              shown.end());

    // An unknown membership 799 throws, and so does membership 700 with the unknown column 399.
    Serve("ScorelonPunt", Json::array({Json{{"ID", 812}, {"LidID", 799}, {"ToetsID", 301}}}));
    EXPECT_THROW(server::GetGroepPuntList(*comm, *book, groep, nullptr), model::EScorelon);
    Serve("ScorelonPunt", Json::array({Json{{"ID", 812}, {"LidID", 700}, {"ToetsID", 399}}}));
    try {
        server::GetGroepPuntList(*comm, *book, groep, nullptr);
        ADD_FAILURE();
    } catch (const model::EScorelon& error) {
        EXPECT_EQ(std::string(error.what()), "Ongekende toets: 399");
    }
    const auto before = site->Requests().size();
    // Without a group the call returns before any request is made.
    server::GetGroepPuntList(*comm, *book, nullptr, nullptr);
    EXPECT_EQ(site->Requests().size(), before) << "nothing without a group";
}

// Creates and updates ----------------------------------------------------------

// A symbol mark is written as "SymboolID" and read back from it.
TEST_F(MarksTest, ASymbolMarkTakesItsSymbolFromTheReply) {
    // A fourth entered column with symbol values; 821 has a SymboolID and 822 has none.
    model::TIngaveToets* symbool = AddToets(*groep, *vak, "304", "S1");
    symbool->SetValueType(model::vtSymbol);
    Serve("ScorelonPunt",
          Json::array({Json{{"ID", 821}, {"LidID", 700}, {"ToetsID", 304}, {"SymboolID", 4}},
                       Json{{"ID", 822}, {"LidID", 701}, {"ToetsID", 304}}}));
    server::GetGroepPuntList(*comm, *book, groep, symbool);
    model::TBasePunt* met = groep->Punten().FindByID(821);
    model::TBasePunt* zonder = groep->Punten().FindByID(822);
    ASSERT_NE(met, nullptr);
    ASSERT_NE(zonder, nullptr);
    EXPECT_EQ(met->GetValue()->GetAsSymbol(), 4);
    EXPECT_EQ(zonder->GetValue()->GetAsSymbol(), 0) << "no symbol in the reply";
}

TEST_F(MarksTest, WritesSendTheMembersInTheirOrder) {
    // The fake site checks references, so column 302 is seeded for the VolgendeToetsID that the
    // linked column tekst adds to the column bodies.
    site->SetRecords("scorelontoets",
                     {Json{{"ID", 302}, {"ScorelonID", 12}, {"GroepID", 100}, {"VakID", 200}}});
    // Standalone code and colour objects. The code has Kleur 255, while the colour has none set
    // and so sends Extra -1.
    model::TAfwezigCode code;
    code.SetCode("A");
    code.SetOmschrijving("Afwezig");
    code.SetKleur(255);
    model::TKleur kleur;
    kleur.SetCode("ROOD");
    model::TGroep nieuw;
    nieuw.SetOmschrijving("Nieuw");
    vak->SetNaam("Wiskunde");
    vak->SetPubliekeOmschrijving("Wiskunde A");
    // The source, membership, pupil and column values set from here on reappear in the expected
    // bodies below.
    model::TBron* bron = groep->Bronnen().AddNew(false);
    bron->SetBronType(model::btLesverdeling);
    bron->SetBronSubType(model::bstKlas);
    bron->SetCode("5A");
    bron->SetBronID(11);
    model::TLid& lid = *book->Leden().FindByID(700);
    lid.SetVan(opf::DateTime::Encode(2024, 9, 1));
    lid.SetKlasNummer(3);
    lid.SetLB_ID(8001);
    lid.SetKL_ID(11);
    lid.SetKlas("5A");
    lid.SetTonen(true);
    lid.SetVerbergen(true);
    model::TLeerling& leerling = *leerlingen[0];
    leerling.SetNaam("Aerts");
    leerling.SetVoornaam("Lotte");
    leerling.SetGeslacht(model::vrouw);
    leerling.SetGeboortedatum(opf::DateTime::Encode(2008, 8, 12));
    ingave->SetOmschrijving("Toets 1");
    ingave->SetDatum(opf::DateTime::Encode(2024, 10, 1));
    // The raw values 75000 and 37500 are sent as Maximum 7.5 and Gewenst 3.75.
    ingave->SetMaximum(opf::Fixed::FromRaw(75000));
    ingave->SetGewenst(opf::Fixed::FromRaw(37500));
    ingave->SetDoorgestuurdFlags(3);
    ingave->SetAangemaaktDoor(7);
    // The publication date is sent as a day number, 45570.0 for this day, while Datum is sent as
    // date text.
    ingave->SetPublicatieDatum(opf::DateTime::Encode(2024, 10, 5));
    ingave->SetCompetenties("C");
    // Linking tekst makes the body carry its ID as VolgendeToetsID 302.
    ingave->SetLinkedToets(tekst);
    bereken->SetFormule("T1+T2");
    // The calculated column sends Formule and its period's code and description instead of
    // entered-column members such as Gewenst.
    bereken->SetRapportPeriode(new model::TRapportPeriode());
    bereken->RapportPeriode()->SetCode("P1");
    bereken->RapportPeriode()->SetOmschrijving("Eerste");

    // The cases run in order and depend on it: each POST stores the returned ID as the object's
    // OID, so the following PUT addresses the record just made. PutAfwezigCode with 0 leaves
    // ScorelonID out, membership and column updates drop ScorelonID and their references, and the
    // pupil's vrouw is sent as "V".
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* method;
        const char* body;
    } cases[] = {
        {"absence code",
         [&] { code.SetOID(std::to_string(server::PostAfwezigCode(*comm, code, 12))); }, "POST",
         R"({"Code":"A","Omschrijving":"Afwezig","Extra":255,"ParameterType":"AFWCO","ScorelonID":12})"},
        {"absence code update", [&] { server::PutAfwezigCode(*comm, code, 0); }, "PUT",
         R"({"Code":"A","Omschrijving":"Afwezig","Extra":255,"ParameterType":"AFWCO"})"},
        {"colour", [&] { kleur.SetOID(std::to_string(server::PostCodekleur(*comm, kleur, 12))); },
         "POST",
         R"({"Code":"ROOD","Omschrijving":"","Extra":-1,"ParameterType":"KLEUR","ScorelonID":12})"},
        {"colour update", [&] { server::PutCodekleur(*comm, kleur, 12); }, "PUT",
         R"({"Code":"ROOD","Omschrijving":"","Extra":-1,"ParameterType":"KLEUR","ScorelonID":12})"},
        {"assessment type", [&] { server::PostTypeBeoordeling(*comm, *type, 12); }, "POST",
         R"({"Code":"TOETS","Omschrijving":"","Extra":-1,"ParameterType":"TPBEO","ScorelonID":12})"},
        {"group", [&] { server::PostGroep(*comm, nieuw, 12); }, "POST",
         R"({"ScorelonID":12,"Omschrijving":"Nieuw"})"},
        {"group update", [&] { server::PutGroep(*comm, *groep); }, "PUT",
         R"({"Omschrijving":"5A Wiskunde"})"},
        {"subject", [&] { server::PostVak(*comm, *vak); }, "POST",
         R"({"Code":"WIS","Naam":"Wiskunde","GroepID":100,"PubliekeNaam":"Wiskunde A"})"},
        {"subject update", [&] { server::PutVak(*comm, *vak); }, "PUT",
         R"({"Code":"WIS","Naam":"Wiskunde","GroepID":100,"PubliekeNaam":"Wiskunde A"})"},
        {"source", [&] { bron->SetOID(std::to_string(server::PostBron(*comm, *bron, 12))); },
         "POST",
         R"({"BronType":"btLesverdeling","Code":"5A","ExterneID":11,"Omschrijving":"5A","ScorelonID":12,)"
         R"("Source":"100","SubType":"bstKlas"})"},
        {"source update",
         [&] {
             // Set inside the update, so only the PUT body carries InstellingID 101; the earlier
             // POST body has none.
             bron->SetInstellingID(101);
             server::PutBron(*comm, *bron);
         },
         "PUT",
         R"({"BronType":"btLesverdeling","Code":"5A","ExterneID":11,"Omschrijving":"","SubType":"bstKlas",)"
         R"("InstellingID":101})"},
        {"membership", [&] { lid.SetOID(std::to_string(server::PostLid(*comm, lid, 12))); }, "POST",
         R"({"ScorelonID":12,"GroepID":100,"PersoonID":600,"DatumIn":"2024-09-01 00:00:00",)"
         R"("DatumUit":"0000-00-00 00:00:00","KlasNummer":3,"LoopbaanID":8001,"KlasID":11,"KlasCode":"5A","Flags":3})"},
        {"membership update", [&] { server::PutLid(*comm, lid); }, "PUT",
         R"({"DatumIn":"2024-09-01 00:00:00","DatumUit":"0000-00-00 00:00:00","KlasNummer":3,"LoopbaanID":8001,)"
         R"("KlasID":11,"KlasCode":"5A","Flags":3})"},
        {"person", [&] { server::PostPersoon(*comm, leerling); }, "POST",
         R"({"Naam":"Aerts","Voornaam":"Lotte","Geslacht":"V","Geboortedatum":"2008-08-12 00:00:00","LeerlingID":0})"},
        {"person update", [&] { server::PutPersoon(*comm, leerling); }, "PUT",
         R"({"Naam":"Aerts","Voornaam":"Lotte","Geslacht":"V","Geboortedatum":"2008-08-12 00:00:00","LeerlingID":0})"},
        {"entered column",
         [&] { ingave->SetOID(std::to_string(server::PostToets(*comm, *ingave, 12))); }, "POST",
         R"({"ScorelonID":12,"GroepID":100,"VakID":200,"Code":"T1","Omschrijving":"Toets 1","BronType":"btIngave",)"
         R"("Datum":"2024-10-01 00:00:00","Maximum":7.5,"TypeBeoordelingID":0,"Flags":3,"ValueType":1,)"
         R"("AangemaaktDoor":7,"PublicatieDatum":45570.0,"Gewenst":3.75,"Competenties":"C","VolgendeToetsID":302})"},
        {"entered column update", [&] { server::PutToets(*comm, *ingave); }, "PUT",
         R"({"GroepID":100,"VakID":200,"Code":"T1","Omschrijving":"Toets 1","BronType":"btIngave",)"
         R"("Datum":"2024-10-01 00:00:00","Maximum":7.5,"TypeBeoordelingID":0,"Flags":3,"ValueType":1,)"
         R"("AangemaaktDoor":7,"PublicatieDatum":45570.0,"Gewenst":3.75,"Competenties":"C","VolgendeToetsID":302})"},
        {"calculated column", [&] { server::PostToets(*comm, *bereken, 12); }, "POST",
         R"({"ScorelonID":12,"GroepID":100,"VakID":200,"Code":"R1","Omschrijving":"","BronType":"btBerekend",)"
         R"("Datum":"0000-00-00 00:00:00","Maximum":0.0,"TypeBeoordelingID":0,"Flags":0,"ValueType":1,)"
         R"("AangemaaktDoor":0,"PublicatieDatum":0.0,"Formule":"T1+T2","Periodecode":"P1",)"
         R"("Periodeomschrijving":"Eerste"})"},
    };
    for (const Case& c : cases) {
        // Names the case in any failure raised in this loop pass.
        SCOPED_TRACE(c.name);
        c.call();
        const fakesite::RecordedRequest& request = LastRequest();
        EXPECT_EQ(request.method, c.method);
        // Both sides are parsed and dumped again, so spacing in the expected text does not matter.
        EXPECT_EQ(request.BodyJson().dump(), Json::parse(c.body).dump());
    }
    // The log records the operation name together with the exact body it sent.
    EXPECT_NE(
        log.Text().find(
            std::string("TWebSiteComm.PostAfwezigCode: ") +
            R"({"Code":"A","Omschrijving":"Afwezig","Extra":255,"ParameterType":"AFWCO","ScorelonID":12})"),
        std::string::npos);
    // The last case posts the calculated column, so the path ends at the collection without an ID.
    EXPECT_TRUE(LastRequest().path.ends_with("/REST/scorelontoets/")) << LastRequest().path;
}

// A subject without a group, a column without a subject and a membership without a pupil each
// throw EScorelon. The unchanged request count shows that nothing was sent.
TEST_F(MarksTest, ObjectsWithoutTheirReferencesAreNotSent) {
    model::TVak los;
    model::TIngaveToets zonderVak;
    zonderVak.SetGroep(groep);
    model::TLid zonderLeerling;
    zonderLeerling.SetGroep(groep);
    const auto before = site->Requests().size();
    EXPECT_THROW(server::PostVak(*comm, los), model::EScorelon);
    EXPECT_THROW(server::PostToets(*comm, zonderVak, 12), model::EScorelon);
    EXPECT_THROW(server::PostLid(*comm, zonderLeerling, 12), model::EScorelon);
    EXPECT_EQ(site->Requests().size(), before);
}

}  // namespace
