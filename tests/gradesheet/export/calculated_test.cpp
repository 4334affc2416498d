// A calculated column exports what its formula gives now, as the print
// shows it: not the value last stored in a calculated mark, and a value for
// the pupil who has no calculated mark; the export makes no marks.

#include <gtest/gtest.h>

#include "export_fixture.h"
#include "gradesheet/export/exportpuntenblad.h"
#include "gradesheet/print/printrows.h"
#include "model/berekentoets.h"
#include "model/ingavetoets.h"
#include "model/lid.h"
#include "support/sheet_fixture.h"

namespace {

class ExportCalculated : public testsupport::SheetFixture {
protected:
    model::TLid* AddLid(const std::string& naam) {
        model::TLeerling* leerling = AddLeerling(naam);
        leerling->AddToGroep(groep, opf::DateTime());
        return groep->Leden().Items(groep->Leden().Count() - 1);
    }
    model::TBasePunt* AddCijfer(model::TLid* lid, model::TBaseToets* toets, const char* value) {
        model::TBasePunt* punt = AddPunt(lid->Leerling(), toets, "");
        punt->GetValue()->SetAsFloat(opf::Fixed::Parse(value));
        return punt;
    }
};

TEST_F(ExportCalculated, TheColumnShowsTheFormulasValueAsThePrintDoes) {
    model::TIngaveToets* t1 = AddIngave("T1");
    model::TIngaveToets* t2 = AddIngave("T2");
    model::TBerekenToets* som = AddBereken("SOM", "T1+T2");
    model::TLid* an = AddLid("Janssens");
    model::TLid* bert = AddLid("Peeters");
    AddCijfer(an, t1, "6");
    AddCijfer(an, t2, "7.25");
    model::TBasePunt* bertT1 = AddCijfer(bert, t1, "10");
    // Bert's calculated mark holds the sum as it was; his T1 changes since.
    model::TBasePunt* stored = AddPunt(bert->Leerling(), som, "");
    ASSERT_NE(stored->GetValue(), nullptr);
    EXPECT_EQ(stored->Value()->GetAsFloat(), opf::Fixed(10));
    bertT1->GetValue()->SetAsFloat(opf::Fixed(12));
    const int marks = book->Punten().Count();

    gradesheet::TExportPuntenBlad blad;
    blad.SetHeaderOptions({gradesheet::ehoCode, gradesheet::ehoNaam});
    blad.SetToetsen({som});
    blad.SetGroep(groep);
    const gradesheet::Sheet sheet = blad.BuildSheet();
    EXPECT_EQ(exporttest::Dump(sheet),
              (std::vector<std::string>{"0,0:T:Naam", "0,1:T:SOM", "1,0:T:Janssens", "1,1:N:13.25",
                                        "2,0:T:Peeters", "2,1:N:12"}));
    EXPECT_EQ(book->Punten().Count(), marks) << "the export makes no marks";

    // The print shows the same values.
    const auto printed = [&](model::TLid* lid) {
        return std::get<std::string>(
            gradesheet::TDisplayPrintPunt(lid, som, 2).GetPropValue("Beoordeling"));
    };
    EXPECT_EQ(printed(an), "13.25");
    EXPECT_EQ(printed(bert), "12.00");
}

}  // namespace
