// A calculated column with weights made through the dialog's rules and sent
// to the fake website: one column arrives, once, with the weighted formula,
// and computes its marks; the reopened column reads back into the same terms.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/columns/berekendetoetspresenter.h"
#include "model/berekentoets.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/scorelonstore.h"
#include "model/vak.h"
#include "opf/oid.h"
#include "support/gradebook.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// Each test gets its own book with type TOETS, group Klas 3A, subject WI, and T1 with maximum 20
// and T2 with maximum 10. All of it is saved, and the request log is cleared so WriteCalls sees
// only what the test does.
class CalcWebsiteTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::TScorelon& book = Scorelon();
        book.SetObjectState(opf::posClean);
        type = book.Configuratie()->TypeBeoordelingen().AddNew(true);
        type->SetCode("TOETS");
        type->SetOmschrijving("Toets");
        groep = book.Groepen().AddNew(true);
        groep->SetOmschrijving("Klas 3A");
        vak = groep->Vakken().AddNew(true);
        vak->SetGroep(groep);
        vak->SetCode("WI");
        vak->SetNaam("Wiskunde");
        t1 = AddIngave("T1", 20);
        t2 = AddIngave("T2", 10);
        model::SaveAllScorelonData();
        site->ClearRequests();
    }

    model::TIngaveToets* AddIngave(const std::string& code, int maximum) {
        auto* toets = testsupport::AddToets<model::TIngaveToets>(*groep, vak, code);
        // Each column gets an OID and the create state, so SaveAllScorelonData posts it.
        toets->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
        toets->SetObjectState(opf::posCreate);
        toets->SetTypeBeoordeling(type);
        toets->SetOmschrijving("Toets " + code);
        toets->SetDatum(opf::DateTime::EncodeDate(2024, 10, 1));
        toets->SetValueType(model::vtNumerical);
        toets->SetMaximum(opf::Fixed(maximum));
        return toets;
    }

    // Keeps the scorelontoets records whose Code equals the given code. A record without Code
    // counts as the empty code.
    std::vector<Json> ToetsRecords(const std::string& code) const {
        std::vector<Json> found;
        for (const Json& record : site->Records("scorelontoets")) {
            if (record.value("Code", "") == code) found.push_back(record);
        }
        return found;
    }

    model::TTypeBeoordeling* type = nullptr;
    model::TGroep* groep = nullptr;
    model::TVak* vak = nullptr;
    model::TIngaveToets* t1 = nullptr;
    model::TIngaveToets* t2 = nullptr;
    gradesheet::ScriptedPrompts prompts;
};

// The column is prepared as new with an OID and a type, so that Accept's save posts it.
TEST_F(CalcWebsiteTest, AWeightedColumnArrivesOnceAndComputesItsMarks) {
    auto* totaal = testsupport::AddToets<model::TBerekenToets>(*groep, vak, "TOT");
    totaal->SetOID(opf::DefaultOIDGenerator().NextOIDAsString());
    totaal->SetObjectState(opf::posCreate);
    totaal->SetOmschrijving("Totaal");
    totaal->SetTypeBeoordeling(type);
    totaal->SetDatum(opf::DateTime::EncodeDate(2024, 12, 20));

    gradesheet::BerekendeToetsPresenter presenter(prompts);
    presenter.SetToets(totaal, &groep->Toetsen());
    presenter.AddToetsen({t1, t2});
    // Weight 2 goes on term 0, which is T1. The maximum becomes 2*20 + 1*10 = 50.
    presenter.SetWeight(0, "2");
    ASSERT_TRUE(presenter.Accept()) << testing::PrintToString(prompts.Messages());

    EXPECT_EQ(WriteCalls().size(), 1u) << testing::PrintToString(WriteCalls());
    // rfind with position 0 checks only that the call starts with "POST scorelontoets".
    EXPECT_EQ(WriteCalls().at(0).rfind("POST scorelontoets", 0), 0u);
    const std::vector<Json> records = ToetsRecords("TOT");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value("Formule", ""), "(2*'T1')+(1*'T2')");
    EXPECT_EQ(totaal->Maximum(), opf::Fixed(50));
    EXPECT_EQ(totaal->ObjectState(), opf::posClean);

    // The column is not sent again.
    site->ClearRequests();
    // After Accept the column is clean, so a second full save sends nothing for it.
    model::SaveAllScorelonData();
    for (const std::string& call : WriteCalls()) {
        EXPECT_EQ(call.find("scorelontoets"), std::string::npos) << call;
    }
    EXPECT_EQ(ToetsRecords("TOT").size(), 1u);

    // 2 x 14 + 6 = 34 of 50; a pupil with only T1 is scaled to the maximum.
    model::TLeerling* a = testsupport::AddLeerling(Scorelon(), "Anna");
    model::TLeerling* b = testsupport::AddLeerling(Scorelon(), "Bert");
    testsupport::AddPunt(Scorelon(), a, *t1)->GetValue()->SetAsFloat(opf::Fixed(14));
    testsupport::AddPunt(Scorelon(), a, *t2)->GetValue()->SetAsFloat(opf::Fixed(6));
    testsupport::AddPunt(Scorelon(), b, *t1)->GetValue()->SetAsFloat(opf::Fixed(10));
    std::unique_ptr<model::TPuntValue> value;
    ASSERT_TRUE(totaal->CalculatePunt(a, value));
    EXPECT_EQ(value->GetAsFloat(), opf::Fixed(34));
    ASSERT_TRUE(totaal->CalculatePunt(b, value));
    // Bert scored 10 of the 20 on T1 and has no T2. That is half, so he gets half of 50 = 25.
    EXPECT_EQ(value->GetAsFloat(), opf::Fixed(25));

    // Read back from the site into a fresh list, the column opens with the
    // same terms.
    groep->Toetsen().Clear();
    // The list is emptied and read from the site, so the column below is built from the stored
    // record, not from the presenter's work.
    groep->Toetsen().Read();
    model::TBerekenToets* back = nullptr;
    for (model::TBaseToets* toets : groep->Toetsen()) {
        // dynamic_cast gives null if a TOT record is not a calculated column, and the ASSERT then
        // stops the test.
        if (toets->Code() == "TOT") back = dynamic_cast<model::TBerekenToets*>(toets);
    }
    ASSERT_NE(back, nullptr);
    gradesheet::BerekendeToetsPresenter again(prompts);
    again.SetToets(back, &groep->Toetsen());
    // The stored weighted formula reads back into terms: two of them, with T1 first and weight 2.
    EXPECT_FALSE(again.KeepsFormule());
    ASSERT_EQ(again.Formule().Count(), 2);
    EXPECT_EQ(again.Formule().GetToets(0)->Code(), "T1");
    EXPECT_EQ(again.Formule().Items(0)->Weight(), opf::Fixed(2));
}

}  // namespace
