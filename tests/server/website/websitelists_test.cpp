// The website list types: the grade books on offer (read through their
// visitor group against the fake), school data, administration sources and
// test-column conflicts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/groep.h"
#include "model/toets.h"
#include "server/rest/availablescorelon.h"
#include "server/web/serverexceptions.h"
#include "server/website/websitelists.h"
#include "support/gradebook.h"
#include "support/notificationcounter.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

class AvailableScorelonTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        // The visitors and the "LoadAvailScorelonList" group are registered only after
        // RESTTest::SetUp, so every TAvailableScorelonList read in these tests goes through that
        // group.
        server::RegisterAvailableScorelonVisitors();
        RegisterGroups({"LoadAvailScorelonList"});
    }
};

TEST_F(AvailableScorelonTest, ReadsTheWebsitesGradeBooks) {
    // The site now holds the fixture's grade book under scorelonId plus these two, and the "Weg"
    // record marked Deleted is left out of the list, which gives a Count of 2.
    const std::int64_t second = site->AddRecord("scorelon", Json{{"Naam", "Frans 4B"}});
    site->AddRecord("scorelon", Json{{"Naam", "Weg"}, {"Deleted", true}});
    site->ClearRequests();
    server::TAvailableScorelonList list;
    list.Read();

    ASSERT_EQ(list.Count(), 2);
    const server::TAvailableScorelon& first = *list.GetItems(0);
    EXPECT_EQ(first.OID(), std::to_string(scorelonId));
    EXPECT_EQ(first.GetID(), scorelonId);
    // The caption is "Naam (schooljaar: N)", and the key puts the year before the name: 2024 and
    // "Wiskunde 3A" give "2024Wiskunde 3A".
    EXPECT_EQ(first.GetCaption(), "Wiskunde 3A (schooljaar: 2024)");
    EXPECT_EQ(first.GetKey(), "2024Wiskunde 3A");
    EXPECT_EQ(first.OwnerID(), 0);
    EXPECT_EQ(first.ObjectState(), opf::posClean);
    EXPECT_EQ(first.OwnerList(), &list);
    const server::TAvailableScorelon& other = *list.GetItems(1);
    EXPECT_EQ(other.GetID(), second);
    // Without a Schooljaar member the year reads 0. The caption still shows it as "Frans 4B
    // (schooljaar: 0)", but the key drops it and is the bare name.
    EXPECT_EQ(other.Schooljaar(), 0) << "no \"Schooljaar\" member";
    EXPECT_EQ(other.GetCaption(), "Frans 4B (schooljaar: 0)");
    EXPECT_EQ(other.GetKey(), "Frans 4B");
    EXPECT_EQ(list.ObjectState(), opf::posClean);
    // Every record comes from one GET with Limit=0; the requests made by AddRecord were cleared
    // just before.
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{"GET scorelon?Limit=0"});

    list.Read();
    EXPECT_EQ(list.Count(), 2) << "a list that was read is not read again";
}

TEST_F(AvailableScorelonTest, AWebsiteWithoutGradeBooksGetsTheDutchText) {
    struct Case {
        const char* reply;
        bool json;
        const char* expected;
    };
    const char* dutch =
        "De website heeft geen scorelon databank gedefinieerd. Contacteer de beheerder van de "
        "website.";
    // Only the message naming the "scorelon" resource is replaced by the Dutch text, whether it
    // comes as a status error or as a raw text body. A different resource or message keeps its own
    // words.
    const Case cases[] = {
        {"Unknown resource Type: \"scorelon\"", true, dutch},
        {"Unknown resource Type: \"scorelon\"", false, dutch},
        {"Unknown resource Type: \"scorelonvak\"", true, nullptr},
        {"Database vergrendeld", true, nullptr},
    };
    for (const Case& c : cases) {
        fakesite::Failure failure;
        failure.kind = c.json ? fakesite::Failure::Kind::Status : fakesite::Failure::Kind::RawBody;
        failure.message = c.reply;
        failure.body = c.reply;
        failure.contentType = "text/plain";
        // The failure hits only requests whose path holds "/REST/".
        failure.pathContains = "/REST/";
        site->Inject(failure);
        server::TAvailableScorelonList list;
        try {
            list.Read();
            ADD_FAILURE() << "read without error";
        } catch (const server::EUlvoWebClient& error) {
            if (c.expected) {
                EXPECT_STREQ(error.what(), c.expected);
            } else {
                EXPECT_STRNE(error.what(), dutch) << "other errors pass on unchanged";
            }
        }
        // Whatever the error, the failed read adds no items.
        EXPECT_EQ(list.Count(), 0);
    }
}

// Setting an unchanged value does not notify: three setter calls, the second repeating "Wiskunde",
// give two notifications, and the setters leave the state posEmpty. GetID converts the OID text,
// so both "12x" and an empty OID throw EConvertError.
TEST(AvailableScorelon, SettersNotifyOnceAndKeepTheState) {
    server::TAvailableScorelon item;
    testsupport::NotificationCounter observer;
    item.AttachObserver(observer);
    item.SetDescription("Wiskunde");
    item.SetDescription("Wiskunde");
    item.SetSchooljaar(2025);
    EXPECT_EQ(observer.count, 2);
    EXPECT_EQ(item.ObjectState(), opf::posEmpty);
    item.SetOID("12x");
    EXPECT_THROW(item.GetID(), opf::EConvertError);
    item.SetOID("");
    EXPECT_THROW(item.GetID(), opf::EConvertError);
}

TEST(WebsiteLists, TypedListsReplaceAndOwnTheirItems) {
    server::TSchoolDataList schools;
    auto* first = new server::TSchoolData();
    schools.Add(first);
    auto* replacement = new server::TSchoolData();
    replacement->SetPSID(7);
    // SetItems puts the new item at an existing index: Count stays 1 and the item there now has
    // PSID 7.
    schools.SetItems(0, replacement);
    EXPECT_EQ(schools.Count(), 1);
    EXPECT_EQ(schools.GetItems(0)->PSID(), 7);
    // An index past the end, 3 in a one-item list, throws instead of growing the list.
    EXPECT_THROW(schools.SetItems(3, new server::TSchoolData()), opf::Exception);
    // The PSID property reads back through GetPropValue as a 64-bit Value.
    EXPECT_EQ(schools.GetItems(0)->GetPropValue("PSID"), opf::Value(std::int64_t{7}));

    server::TQSBronDataList bronnen;
    auto* bron = new server::TQSBronData();
    bron->SetBronDataType(server::TQSBronDataType::bdtLesEenheid);
    bron->SetBronType(model::btLesverdeling);
    bronnen.Add(bron);
    // Add makes the list the item's owner.
    EXPECT_EQ(server::OwnerList(*bron), &bronnen);
    // The enum property BronDataType, set to bdtLesEenheid, reads back as the text "2".
    EXPECT_EQ(opf::ValueToText(bron->GetPropValue("BronDataType")), "2");
    // The BronType property's enum names hold btLesverdeling at index 3.
    EXPECT_EQ(bron->GetClassInfo().FindProperty("BronType")->enumNames[3], "btLesverdeling");
}

class ToetsConflictTest : public testing::Test {
protected:
    void SetUp() override {
        // One subject in the group gets columns T1 "Toets 1" and T2 "Toets 2", and the conflict is
        // about T1, the local column.
        vak = groep.Vakken().AddNew(false);
        vak->SetGroep(&groep);
        local = AddToets("T1", "Toets 1");
        AddToets("T2", "Toets 2");
        conflict.SetToets(local);
    }

    model::TIngaveToets* AddToets(const std::string& code, const std::string& omschrijving) {
        auto* toets = testsupport::AddToets<model::TIngaveToets>(groep, vak, code);
        toets->SetOmschrijving(omschrijving);
        return toets;
    }

    // Runs the conflict's validation and returns all its errors as one text, which is empty when
    // the conflict is valid.
    std::string Errors() {
        opf::ErrorList errors;
        conflict.IsValid(errors);
        return errors.AsText();
    }

    model::TGroep groep;
    model::TVak* vak = nullptr;
    model::TIngaveToets* local = nullptr;
    server::TToetsConflict conflict;
};

TEST_F(ToetsConflictTest, RenameNeedsANewCodeThatTheGroupDoesNotUse) {
    struct Case {
        const char* newCode;
        const char* errors;
    };
    // A new code that is empty or exactly the old "T1" is no rename. The clash check ignores case,
    // so "t2" hits T2 and names its description. Yet "t1" passes, because the conflict's own
    // column is not counted as a clash.
    const Case cases[] = {
        {"", "Toets niet synchroniseren, of hernoemen."},
        {"T1", "Toets niet synchroniseren, of hernoemen."},
        {"t1", ""},
        {"t2", "Nieuwe code \"t2\" bestaat reeds met omschrijving \"Toets 2\""},
        {"T3", ""},
    };
    EXPECT_EQ(conflict.ConflictCode(), "T1");
    EXPECT_EQ(conflict.LocalDescription(), "Toets 1");
    for (const Case& c : cases) {
        conflict.SetNewCode(c.newCode);
        EXPECT_EQ(Errors(), c.errors) << c.newCode;
    }
}

TEST_F(ToetsConflictTest, LeavingTheColumnOutIsAChoiceThatMustStay) {
    // Choosing traDoNotSynchronize clears the new code "T9" and needs no code. Taking that choice
    // back while there is no new code is refused with its own message.
    conflict.SetNewCode("T9");
    conflict.SetAction(server::traDoNotSynchronize);
    EXPECT_TRUE(conflict.DoNotSynchronize()) << "the action sets the choice";
    EXPECT_EQ(conflict.NewCode(), "") << "leaving out drops the new code";
    EXPECT_EQ(Errors(), "");
    conflict.SetDoNotSynchronize(false);
    EXPECT_EQ(Errors(), "Deze toets kan niet gesynchroniseerd worden.");
    EXPECT_EQ(conflict.ObjectState(), opf::posCreate) << "the choices mark the conflict changed";
}

TEST_F(ToetsConflictTest, AFreedColumnLeavesNoDanglingReference) {
    // Removing the column from the group clears the conflict's reference and its code.
    groep.Toetsen().Remove(local);
    EXPECT_EQ(conflict.Toets(), nullptr);
    EXPECT_EQ(conflict.ConflictCode(), "");
    // With no column left, even "T2", a code the group still uses, gives no error.
    conflict.SetNewCode("T2");
    EXPECT_EQ(Errors(), "");
}

}  // namespace
