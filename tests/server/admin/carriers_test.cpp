// The administration data carriers, the website's grade-book list and the
// report-mark body.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "opf/exceptions.h"
#include "opf/fixed.h"
#include "server/admin/rapportpunten.h"
#include "server/admin/scorelonsynchro.h"
#include "server/web/jsonutil.h"
#include "server/website/websitelists.h"

namespace {

using namespace server;

// Tests the administration data carriers, their lists, the grade-book list and the JSON body for
// report marks, all through the opf object model. The first tests cover the defaults of new
// carriers, their published property names, the list factories and owned objects. The grade-book
// tests cover lookup by description and ID and which setters change the object state. The
// report-mark tests cover the Windows-1252 JSON text and the exact percentage written for each
// mark. PropertyNames returns a class's property names in the order its class info gives them, so
// one comparison checks both the names and their order.
std::vector<std::string> PropertyNames(const opf::Object& object) {
    std::vector<std::string> names;
    for (const opf::PropertyInfo* property : object.GetClassInfo().Properties()) {
        names.push_back(property->name);
    }
    return names;
}

TEST(Carriers, NewItemsStartEmptyWithTheirDefaults) {
    TBronLeerling pupil;
    EXPECT_TRUE(pupil.Van().IsEmpty());
    EXPECT_TRUE(pupil.Tot().IsEmpty());
    EXPECT_TRUE(pupil.GeboorteDatum().IsEmpty());
    // A new pupil's date fields start empty and Geslacht starts at gMan, so a carrier that is
    // never filled still has a defined sex value.
    EXPECT_EQ(pupil.Geslacht(), gMan);
    EXPECT_EQ(PropertyNames(pupil),
              (std::vector<std::string>{"LLID", "LBID", "IUID", "Naam", "Voornaam", "Van", "Tot",
                                        "GeboorteDatum", "StamboekNummer", "Geslacht", "KlasCode",
                                        "KlasNummer", "KlasID", "KlasgroepCode"}));

    TLesGroep group;
    EXPECT_EQ(group.Bronnen().Count(), 0);
    EXPECT_EQ(group.LesgroepType(), ltLesverdeling);
    EXPECT_EQ(PropertyNames(group),
              (std::vector<std::string>{"Omschrijving", "Bronnen", "LesgroepType"}));
    // An object-valued property yields a pointer to the owned list itself, so changes made through
    // the property reach group.Bronnen().
    EXPECT_EQ(std::get<opf::Object*>(group.GetPropValue("Bronnen")), &group.Bronnen());
}

TEST(Carriers, EachListMakesItemsOfItsOwnClass) {
    TLesGroepList groups;
    TLesGroep* group = groups.AddNew();
    EXPECT_EQ(group->ClassName(), "TLesGroep");
    EXPECT_EQ(groups.GetItem(0), group);
    TBronData* source = group->Bronnen().AddNew();
    source->SetBronDataType(bdtKlasGroep);
    source->SetCode("3A1");
    // The enum property comes back as a 64-bit integer holding the enumerator's value, here 1 for
    // bdtKlasGroep.
    EXPECT_EQ(std::get<std::int64_t>(source->GetPropValue("BronDataType")), 1);
    int owned = 0;
    // ForEachOwned visits exactly one object, the Bronnen list, even though that list now holds
    // one item.
    group->ForEachOwned([&](opf::Object& object) {
        EXPECT_EQ(&object, &group->Bronnen());
        ++owned;
    });
    EXPECT_EQ(owned, 1);

    EXPECT_EQ(TBronLeerlingList().AddNew()->ClassName(), "TBronLeerling");
    EXPECT_EQ(TRapportPeriodeDataList().AddNew()->ClassName(), "TRapportPeriodeData");
    EXPECT_EQ(TVakOnderDeelDataList().AddNew()->ClassName(), "TVakOnderdeelData");
    EXPECT_EQ(TGroepVakList().AddNew()->ClassName(), "TGroepVak");
    EXPECT_EQ(TPuntDataList().AddNew()->ClassName(), "TPuntData");
    EXPECT_EQ(TPuntDataList().ClassName(), "TPuntDataList");
    // The list holds only index 0, so index 1 is out of range and throws rather than returning
    // null.
    EXPECT_THROW(groups.GetItem(1), opf::Exception);
}

TEST(ServerScorelonList, LooksUpByNameAndID) {
    TServerScorelonList list;
    const char* names[] = {"Wiskunde", "Frans", "WISKUNDE", "Émile"};
    for (int i = 0; i < 4; ++i) {
        auto* item = new TServerScorelon();
        list.Add(item);
        // The OIDs are the strings "10" to "13", so IndexOfID(11) below matches the text "11" at
        // index 1.
        item->SetOID(std::to_string(10 + i));
        item->SetDescription(names[i]);
    }
    EXPECT_EQ(list.IndexOfDescription("wiskunde"), 2) << "the later of two equal names";
    EXPECT_EQ(list.IndexOfDescription("Geschiedenis"), -1);
    EXPECT_EQ(list.IndexOfDescription("éMILE"), -1) << "only A-Z ignore case";
    EXPECT_EQ(list.IndexOfID(11), 1);
    EXPECT_EQ(list.IndexOfID(99), -1);

    auto* replacement = new TServerScorelon();
    replacement->SetDescription("Nieuw");
    // SetItems replaces the entry at index 1 in place, so the count stays at 4.
    list.SetItems(1, replacement);
    EXPECT_EQ(list.GetItems(1)->Description(), "Nieuw");
    EXPECT_EQ(list.Count(), 4);
}

TEST(ServerScorelonList, SettersMarkChangesOnly) {
    TServerScorelon item;
    // The object is forced to clean first, so any later state change can only come from the
    // setters.
    item.SetObjectState(opf::posClean);
    // Setting values equal to the defaults, 0 and an empty description, leaves the state at
    // posClean.
    item.SetSchooljaar(0);
    item.SetDescription("");
    EXPECT_EQ(item.ObjectState(), opf::posClean);
    item.SetSchooljaar(2024);
    EXPECT_EQ(item.ObjectState(), opf::posUpdate);
}

TEST(ReportMarkBody, CommentsTravelAsWindows1252) {
    EXPECT_EQ(Win1252JSONString("café \"x\"\\\n\x01"), "\"caf\xE9 \\\"x\\\"\\\\\\n\\u0001\"");
    EXPECT_EQ(Win1252JSONString("中 €"), "\"? \x80\"");

    TPuntDataList marks;
    for (int i = 1; i <= 3; ++i) {
        TPuntData* mark = marks.AddNew();
        mark->SetPeriodeID(i);
        mark->SetVakonderdeelID(20);
        mark->SetLeerlingID(300 + i);
        mark->SetLoopbaanID(400 + i);
        // Mark 2 gets an integral -65, which must be written without a fraction; the others get
        // 72.5.
        mark->SetPunt(i == 2 ? -65 : 72.5);
        mark->SetCommentaar(i == 3 ? "goed" : "");
    }
    const std::string body = PuntDataListJSON(marks);
    // Fields are written in a fixed order, and an empty comment is still sent as "".
    EXPECT_TRUE(body.starts_with(
        R"([{"PeriodeID":1,"VakonderdeelID":20,"LeerlingID":301,"LoopbaanID":401,"Punt":72.5,"Commentaar":""},)"))
        << body;
    const Json parsed = Json::parse(body);
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[1]["Punt"], -65);
    EXPECT_EQ(parsed[2]["LeerlingID"], 303);
    EXPECT_EQ(parsed[2]["Commentaar"], "goed");

    // NaN has no JSON number form, so building the body throws EConvertError instead of writing
    // it.
    marks.GetItem(0)->SetPunt(std::nan(""));
    EXPECT_THROW(PuntDataListJSON(marks), opf::EConvertError);
}

TEST(ReportMarkBody, PercentagesTravelExact) {
    // In floating point 8.3 of 20 is 41.50000000000001: the noise the report
    // must never get.
    ASSERT_NE(8.3 * 100.0 / 20.0, 41.5);
    // Dividing first would round 60.5 / 80 = 0.75625 to 0.7562 and send 75.62.
    ASSERT_EQ(opf::Fixed::Parse("60.5") / opf::Fixed(80) * opf::Fixed(100),
              opf::Fixed::Parse("75.62"));
    const struct {
        const char* waarde;
        const char* maximum;
        const char* sent;
    } cases[] = {
        {"60.5", "80", "75.625"},
        {"15.125", "20", "75.625"},
        {"8.3", "20", "41.5"},
        {"15", "20", "75"},
        {"20", "20", "100"},
        {"0", "20", "0"},
        {"1", "32", "3.125"},
        {"3", "32", "9.375"},
        {"1", "3", "33.3333"},  // no exact decimal: four decimals
        {"2", "3", "66.6667"},
        {"0.0001", "8", "0.0012"},  // 0.00125: the half goes to the even 0.0012
        {"12.5", "0.4", "3125"},
        {"7.25", "12.5", "58"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.waarde) + " of " + c.maximum);
        // RapportPercentage multiplies by 100 before it divides; for example 60.5 × 100 = 6050,
        // and 6050 / 80 = 75.625 exactly.
        const opf::Fixed percentage =
            RapportPercentage(opf::Fixed::Parse(c.waarde), opf::Fixed::Parse(c.maximum));
        EXPECT_EQ(percentage, opf::Fixed::Parse(c.sent));
        TPuntDataList marks;
        TPuntData* mark = marks.AddNew();
        // The exact value passes through a double, and the writer must still print the short
        // decimal, such as 75.625 or 3125, and not a long binary expansion.
        mark->SetPunt(percentage.ToDouble());
        const std::string body = PuntDataListJSON(marks);
        // The leading comma and the trailing comma make this match the whole Punt value, so
        // "75.6250" or "75.62" would fail.
        EXPECT_NE(body.find(std::string(",\"Punt\":") + c.sent + ","), std::string::npos) << body;
    }
    // A zero maximum throws EZeroDivide instead of producing a percentage.
    EXPECT_THROW(RapportPercentage(opf::Fixed(8), opf::Fixed()), opf::EZeroDivide);
}

}  // namespace
