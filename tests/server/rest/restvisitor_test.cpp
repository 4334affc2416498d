// The REST visitor framework against the fake website, with a small mapping
// of its own: items on the store resource "testitem".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/baseopf.h"
#include "model/entitylist.h"
#include "opf/visitor.h"
#include "server/rest/restupdate.h"
#include "server/web/serverexceptions.h"
#include "support/rest_fixture.h"

namespace {

using server::Json;

// Minimal persistent item with one text and one integer property. Both setters pass the object
// itself to model::StoreIfChanged.
class TItem : public model::TBaseObject {
    OPF_CLASS(TItem)
public:
    const std::string& Naam() const { return naam_; }
    void SetNaam(std::string value) { model::StoreIfChanged(*this, naam_, std::move(value)); }
    std::int32_t Aantal() const { return aantal_; }
    void SetAantal(std::int32_t value) { model::StoreIfChanged(*this, aantal_, value); }

private:
    std::string naam_;
    std::int32_t aantal_ = 0;
};

// Registers the two properties under the names that ItemFields and the mapping use, with
// TBaseObject's class info as parent.
const opf::ClassInfo& TItem::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TItem>("TItem", &model::TBaseObject::StaticClassInfo())
            .Prop("Naam", &TItem::Naam, &TItem::SetNaam)
            .Prop("Aantal", &TItem::Aantal, &TItem::SetAantal)
            .Build();
    return info;
}

// List class with class info of its own, so the mapping can register "TItemList" as a collection
// of TItem.
class TItemList : public model::TIDObjectList<TItem> {
    OPF_CLASS(TItemList)
};

const opf::ClassInfo& TItemList::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TItemList>("TItemList", &model::TBaseObjectList::StaticClassInfo())
            .Build();
    return info;
}

// An object that nobody mapped.
class TUnmapped : public model::TBaseObject {};

// Field table shared by the read and write visitors. Naam and Aantal go both ways; Scorelon is
// write-only and create-only, which is why the POST body in the save test carries Scorelon and the
// PUT body does not.
const server::TJSONFields& ItemFields() {
    static const server::TJSONFields fields = {
        server::Field("Naam", "Naam", server::jkText),
        server::Field("Aantal", "Aantal", server::jkInteger),
        server::WriteField("Scorelon", server::kScorelonIDAttribute, server::jkInteger)
            .CreateOnly(),
    };
    return fields;
}

class TVisItem_ReadList : public server::TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisItem_ReadList"; }
    bool AcceptVisitor(opf::Object& o) override {
        // Only an empty list is read. The read leaves it clean, which is why the tests set it back
        // to posEmpty before reading again.
        return AcceptsState<TItemList>(o, {opf::posEmpty});
    }
    // Limits the list to the current grade book, so a record with another Scorelon is left out.
    // The request also gets "&Limit=0".
    std::string GetQuery() override { return "Scorelon=" + std::to_string(GetScorelonID()); }
    void JSONToObject(const Json& json) override {
        // FindOrAddByID reuses an item that has the same ID, so a second read updates names
        // instead of doubling the list.
        TItem* item = static_cast<TItemList*>(GetVisitedObject())
                          ->FindOrAddByID(server::RequiredInt64(json, "ID"));
        server::ReadJSONFields(json, *item, ItemFields());
        // Each item read is marked clean, so the next save does not send it back.
        item->SetObjectState(opf::posClean);
    }
};

class TVisItem_Read : public server::TRESTVisitorSelect {
public:
    std::string VisitorName() const override { return "TVisItem_Read"; }
    // Only an object whose key is known but whose data is not yet read (posPK) is accepted.
    bool AcceptVisitor(opf::Object& o) override { return AcceptsState<TItem>(o, {opf::posPK}); }
    std::string GetQuery() override { return "ID=" + GetVisitedObject()->OID(); }
    void JSONToObject(const Json& json) override {
        server::ReadJSONFields(json, *GetVisitedObject(), ItemFields());
    }
};

// One template covers the three write visitors. Each accepts only items in its own State, and the
// group registers them in delete, update, create order.
template <opf::TPerObjectState State>
class TVisItem_Write : public server::TRESTVisitorUpdate {
public:
    // The name ties log lines such as "TVisItem_Create REST Create" to the state handled.
    std::string VisitorName() const override {
        return State == opf::posDelete   ? "TVisItem_Delete"
               : State == opf::posUpdate ? "TVisItem_Update"
                                         : "TVisItem_Create";
    }
    bool AcceptVisitor(opf::Object& o) override { return AcceptsState<TItem>(o, {State}); }
    void ObjectToJSON(Json& json) override { WriteFields(json, ItemFields()); }
};

// Accepts everything that is not a list; nothing maps TUnmapped.
class TVisAnything : public server::TRESTVisitorUpdate {
public:
    std::string VisitorName() const override { return "TVisAnything"; }
    bool AcceptVisitor(opf::Object& o) override {
        // Accepts any object that is not a list, so a TUnmapped gets as far as the mapping lookup
        // and fails there.
        return LogAccept(o, dynamic_cast<opf::ObjectList*>(&o) == nullptr);
    }
    void ObjectToJSON(Json&) override {}
};

class RESTVisitorTest : public testsupport::RESTTest {
protected:
    void SetUp() override {
        RESTTest::SetUp();
        // Each test gets a fresh store resource and mapping: TItem maps to "testitem", with OID
        // paired to the website's ID and Naam to Naam.
        site->AddStoreResource("testitem");
        server::GRESTMappings().RegisterClass("TItem", "testitem",
                                              {{"OID", "ID", true}, {"Naam", "Naam"}});
        server::GRESTMappings().RegisterCollection("TItemList", "TItem");
        auto& manager = opf::GVisitorManager();
        // Test-only group names. TestSaveItems gets three visitors in delete, update, create
        // order, which is the order of the calls checked in the save test.
        manager.RegisterVisitor<TVisItem_ReadList>("TestReadItems");
        manager.RegisterVisitor<TVisItem_Read>("TestReadItem");
        manager.RegisterVisitor<TVisItem_Write<opf::posDelete>>("TestSaveItems");
        manager.RegisterVisitor<TVisItem_Write<opf::posUpdate>>("TestSaveItems");
        manager.RegisterVisitor<TVisItem_Write<opf::posCreate>>("TestSaveItems");
        manager.RegisterVisitor<TVisAnything>("TestAnything");
    }

    // Seeds a record of the current grade book directly on the site and returns the site's new ID.
    std::int64_t Seed(const std::string& naam, int aantal) {
        return site->AddRecord("testitem",
                               Json{{"Naam", naam}, {"Aantal", aantal}, {"Scorelon", scorelonId}});
    }

    // The state is set after the name, so whatever the setter does to the state is overwritten by
    // the state asked for.
    TItem* AddItem(TItemList& list, const std::string& oid, opf::TPerObjectState state,
                   const std::string& naam) {
        auto* item = new TItem();
        item->SetOID(oid);
        item->SetNaam(naam);
        item->SetObjectState(state);
        list.Add(item);
        return item;
    }

    void Run(const std::string& group, opf::Object& object) {
        opf::GVisitorManager().Execute(group, object);
    }

    int CountLines(const std::string& text) const {
        int count = 0;
        // Counts the lines that contain the text anywhere, so a test can check that a message was
        // logged exactly once.
        for (const std::string& line : log.Lines()) count += line.find(text) != std::string::npos;
        return count;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Names come in the order the fake site holds the records.
        for (const Json& record : site->Records("testitem")) names.push_back(record["Naam"]);
        return names;
    }
};

TEST_F(RESTVisitorTest, ListReadMapsNewItemsAndFindsKnownOnesByID) {
    const std::int64_t first = Seed("een", 1);
    const std::int64_t second = Seed("twee", 2);
    // A record of another grade book, which the Scorelon query must leave out.
    site->AddRecord("testitem", Json{{"Naam", "ander boek"}, {"Scorelon", scorelonId + 1000}});
    TItemList list;
    Run("TestReadItems", list);
    // Two items, not three: the other book's record was not returned.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->OID(), std::to_string(first));
    EXPECT_EQ(list.Items(1)->Naam(), "twee");
    EXPECT_EQ(list.Items(1)->Aantal(), 2);
    EXPECT_EQ(list.Items(1)->ObjectState(), opf::posClean);
    EXPECT_EQ(list.ObjectState(), opf::posClean);
    EXPECT_EQ(RESTCalls(), std::vector<std::string>{
                               "GET testitem?Scorelon=" + std::to_string(scorelonId) + "&Limit=0"});
    EXPECT_EQ(CountLines("TVisItem_ReadList REST Select: testitem -> Scorelon=" +
                         std::to_string(scorelonId)),
              1);
    // The accept log line gives visitor, class, state and result.
    EXPECT_EQ(CountLines("TVisItem_ReadList, TItemList, posEmpty, True"), 1);

    // Read again into the same list: the items are found by ID, not added twice.
    site->SetRecords("testitem",
                     {Json{{"ID", second}, {"Naam", "twee bis"}, {"Scorelon", scorelonId}}});
    // Reset to empty; a clean list would be refused by AcceptVisitor and nothing would be read.
    list.SetObjectState(opf::posEmpty);
    Run("TestReadItems", list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1)->Naam(), "twee bis");
}

TEST_F(RESTVisitorTest, EmptyRepliesLeaveListsCleanAndSingleObjectsAsTheyWere) {
    TItemList list;
    Run("TestReadItems", list);
    EXPECT_EQ(list.Count(), 0);
    // An empty reply still counts as a completed read.
    EXPECT_EQ(list.ObjectState(), opf::posClean) << "a list read without data is still read";

    TItem unknown;
    unknown.SetOID("424242");
    unknown.SetObjectState(opf::posPK);
    Run("TestReadItem", unknown);
    // For an unknown ID the state stays posPK rather than becoming clean.
    EXPECT_EQ(unknown.ObjectState(), opf::posPK) << "the website does not know the object";

    TItem known;
    known.SetOID(std::to_string(Seed("drie", 3)));
    known.SetObjectState(opf::posPK);
    Run("TestReadItem", known);
    EXPECT_EQ(known.ObjectState(), opf::posClean);
    EXPECT_EQ(known.Naam(), "drie");
}

TEST_F(RESTVisitorTest, SaveSendsDeletesUpdatesAndCreatesAndGivesFinalStates) {
    TItemList list;
    TItem* gone = AddItem(list, std::to_string(Seed("weg", 0)), opf::posDelete, "weg");
    TItem* changed = AddItem(list, std::to_string(Seed("oud", 0)), opf::posUpdate, "nieuw");
    TItem* created = AddItem(list, "-7", opf::posCreate, "vers");
    TItem* clean = AddItem(list, std::to_string(Seed("blijft", 0)), opf::posClean, "blijft");
    // Drops the seeding requests, so only the save's own calls are checked.
    site->ClearRequests();
    Run("TestSaveItems", list);

    // The writes go over what the website holds now: the book is checked to
    // be there, and the changed record is read right before it is written.
    const std::vector<std::string> expected = {
        "GET scorelon/" + std::to_string(scorelonId) + "?Limit=0", "DELETE testitem/" + gone->OID(),
        "GET testitem/" + changed->OID() + "?Limit=0", "PUT testitem/" + changed->OID(),
        "POST testitem"};
    // The clean item causes no call. The delete comes before the update with its fresh GET, and
    // the create comes last.
    EXPECT_EQ(RESTCalls(), expected);
    EXPECT_EQ(gone->ObjectState(), opf::posDeleted);
    EXPECT_EQ(changed->ObjectState(), opf::posClean);
    EXPECT_EQ(created->ObjectState(), opf::posClean);
    EXPECT_EQ(clean->ObjectState(), opf::posClean);
    // The POST reply's ID replaced the temporary OID "-7".
    ASSERT_TRUE(site->FindRecord("testitem", created->OIDAsInt64()).has_value()) << created->OID();
    EXPECT_EQ(Names(), (std::vector<std::string>{"nieuw", "blijft", "vers"}));

    const auto requests = site->Requests();
    // The PUT body is the second-to-last request. It holds Naam and Aantal only, because Scorelon
    // is create-only.
    EXPECT_EQ(Json::parse(requests[requests.size() - 2].body),
              (Json{{"Naam", "nieuw"}, {"Aantal", 0}}));
    // Compared as exact text, so the field order of the POST body matters: Naam, Aantal, then
    // Scorelon.
    EXPECT_EQ(requests.back().body,
              R"({"Naam":"vers","Aantal":0,"Scorelon":)" + std::to_string(scorelonId) + "}");
    EXPECT_EQ(CountLines("TVisItem_Create REST Create: testitem/-7"), 1);
    EXPECT_EQ(CountLines("  JSON:  {\"Naam\":\"vers\""), 1);
    EXPECT_EQ(CountLines("  New ID: " + created->OID()), 1);
    EXPECT_EQ(CountLines("TVisItem_Delete REST Delete: testitem/" + gone->OID()), 1);
    EXPECT_EQ(CountLines("TVisItem_Update REST Update: testitem/" + changed->OID()), 1);

    site->ClearRequests();
    Run("TestSaveItems", list);
    // Every item ended clean or deleted, so a second save sends nothing.
    EXPECT_TRUE(RESTCalls().empty()) << "nothing is left to send";
}

struct MidSaveFailure {
    const char* name;
    fakesite::Failure::Kind kind;
};

// Lets gtest print a parameter by its name.
void PrintTo(const MidSaveFailure& failure, std::ostream* out) { *out << failure.name; }

// Runs each failure test once for every value listed in INSTANTIATE_TEST_SUITE_P.
class RESTFailureTest : public RESTVisitorTest,
                        public testing::WithParamInterface<MidSaveFailure> {};

// Delete A, update B, create C and D; the call for C fails. A stays deleted
// and B clean; C and D are sent by the next save, once.
TEST_P(RESTFailureTest, ObjectsSentBeforeAFailureAreNeverSentAgain) {
    TItemList list;
    TItem* a = AddItem(list, std::to_string(Seed("A", 0)), opf::posDelete, "A");
    TItem* b = AddItem(list, std::to_string(Seed("B", 0)), opf::posUpdate, "B2");
    TItem* c = AddItem(list, "-1", opf::posCreate, "C");
    TItem* d = AddItem(list, "-2", opf::posCreate, "D");
    site->ClearRequests();
    // Only POSTs to testitem fail, so the delete and the PUT before them still succeed.
    fakesite::Failure failure;
    failure.kind = GetParam().kind;
    failure.message = "Database vergrendeld";
    failure.method = "POST";
    failure.pathContains = "/REST/testitem";
    site->Inject(failure);

    // Both failure kinds reach the caller as opf::Exception.
    EXPECT_THROW(Run("TestSaveItems", list), opf::Exception);
    site->ClearFailures();
    EXPECT_EQ(a->ObjectState(), opf::posDeleted);
    EXPECT_EQ(b->ObjectState(), opf::posClean);
    // C keeps its temporary OID and create state. D was never tried and still waits.
    EXPECT_EQ(c->ObjectState(), opf::posCreate);
    EXPECT_EQ(c->OID(), "-1");
    EXPECT_EQ(d->ObjectState(), opf::posCreate);
    EXPECT_EQ(CountLines("There was an error during the visitor group execution!"), 1);

    site->ClearRequests();
    Run("TestSaveItems", list);
    // Only the two creates are written again; A and B, already done, are not repeated.
    EXPECT_EQ(WriteCalls(), (std::vector<std::string>{"POST testitem", "POST testitem"}));
    // A is gone, B2 replaced B, and C and D were each added once.
    EXPECT_EQ(Names(), (std::vector<std::string>{"B2", "C", "D"}));
    EXPECT_EQ(c->ObjectState(), opf::posClean);
    EXPECT_EQ(d->ObjectState(), opf::posClean);
}

TEST_P(RESTFailureTest, AReadThatFailsLeavesTheListUnread) {
    Seed("een", 1);
    fakesite::Failure failure;
    failure.kind = GetParam().kind;
    failure.method = "GET";
    failure.pathContains = "/REST/testitem";
    site->Inject(failure);
    TItemList list;
    EXPECT_THROW(Run("TestReadItems", list), opf::Exception);
    // A failed read leaves the list empty, so a later read still accepts it.
    EXPECT_EQ(list.ObjectState(), opf::posEmpty);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RESTFailureTest,
    testing::Values(MidSaveFailure{"ErrorReply", fakesite::Failure::Kind::Status},
                    MidSaveFailure{"ClosedConnection", fakesite::Failure::Kind::CloseConnection}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RESTVisitorTest, ANewIDBeyondThirtyTwoBitsIsKept) {
    TItemList list;
    TItem* item = AddItem(list, "-1", opf::posCreate, "groot");
    fakesite::Failure reply;
    // Replies with the given status and body in place of the site's own reply.
    reply.kind = fakesite::Failure::Kind::RawBody;
    reply.status = 201;
    reply.body = R"({"success":true,"data":[{"ID":99999999999,"Naam":"groot"}]})";
    reply.method = "POST";
    reply.pathContains = "/REST/";
    site->Inject(reply);
    Run("TestSaveItems", list);
    // 99999999999 exceeds 32 bits and must come back whole as the OID.
    EXPECT_EQ(item->OID(), "99999999999");
    EXPECT_EQ(item->ObjectState(), opf::posClean) << "created, so never sent again";
}

TEST_F(RESTVisitorTest, TheErrorReplyReachesTheCaller) {
    TItemList list;
    AddItem(list, "-1", opf::posCreate, "C");
    fakesite::Failure failure;
    failure.message = "Database vergrendeld";
    // Default kind and method; only the path is matched.
    failure.pathContains = "/REST/";
    site->Inject(failure);
    try {
        Run("TestSaveItems", list);
        FAIL() << "the save succeeded";
    } catch (const opf::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("Database vergrendeld"), std::string::npos)
            << error.what();
    }
}

// Counts the requests whose body mentions Authenticate, taken here as logins.
int Logins(const fakesite::FakeSite& site) {
    int count = 0;
    for (const auto& request : site.Requests())
        count += request.body.find("Authenticate") != std::string::npos;
    return count;
}

TEST_F(RESTVisitorTest, LogsInAgainWhenTheLoginIsOlderThanTenMinutes) {
    TItemList list;
    Run("TestReadItems", list);
    EXPECT_EQ(Logins(*site), 1) << "the first visitor logs in";

    // The clock advances in days, so 10/1440 is ten minutes.
    clock.Advance(10.0 / 1440);
    list.SetObjectState(opf::posEmpty);
    Run("TestReadItems", list);
    // Exactly ten minutes keeps the old login, because a new one needs more than ten.
    EXPECT_EQ(Logins(*site), 1) << "10 whole minutes are not more than 10";

    // One more minute makes eleven since the login, so the next read logs in again.
    clock.Advance(1.0 / 1440);
    site->ClearRequests();
    list.SetObjectState(opf::posEmpty);
    Run("TestReadItems", list);
    // Requests were cleared just before, so this one login is the new one.
    EXPECT_EQ(Logins(*site), 1);
    // One call: the GET of the read itself.
    EXPECT_EQ(RESTCalls().size(), 1u);
    EXPECT_NE(site->Requests().front().path.find("RPC"), std::string::npos)
        << "the login comes first";

    // Another eleven minutes forces a new login, this time with a wrong password.
    clock.Advance(11.0 / 1440);
    model::GetEnvironment()->SetSyncPassword("fout");
    site->ClearRequests();
    list.SetObjectState(opf::posEmpty);
    try {
        Run("TestReadItems", list);
        FAIL() << "the read succeeded";
    } catch (const opf::Exception& error) {
        EXPECT_STREQ(error.what(), "Failed to connect to the website of the REST calls.");
    }
    // The failed login stops the read before any REST call is made.
    EXPECT_TRUE(RESTCalls().empty());
}

TEST_F(RESTVisitorTest, AnObjectWithoutMappingFailsBeforeAnyTraffic) {
    TUnmapped object;
    object.SetOID("5");
    object.SetObjectState(opf::posUpdate);
    site->ClearRequests();
    try {
        Run("TestAnything", object);
        FAIL() << "the save succeeded";
    } catch (const server::ERESTMapping& error) {
        // TUnmapped has no OPF_CLASS of its own, so the lookup sees the class name TBaseObject.
        EXPECT_STREQ(error.what(), "No REST mapping is registered for class TBaseObject");
    }
    EXPECT_TRUE(site->Requests().empty());
}

TEST_F(RESTVisitorTest, AnOIDThatIsNoDecimalIntegerIsNeverPutInAnAddress) {
    const std::int64_t existing = Seed("blijft", 0);
    // Each string fails a strict decimal parse: empty, letters, a trailing letter, a leading
    // space, a plus sign, an exponent, and a value too large for 64 bits.
    for (const char* oid : {"", "abc", "12a", " 12", "+12", "1e3", "99999999999999999999"}) {
        // Both states whose request puts the OID in the address.
        for (const opf::TPerObjectState state : {opf::posUpdate, opf::posDelete}) {
            TItemList list;
            TItem* item = AddItem(list, oid, state, "x");
            site->ClearRequests();
            try {
                Run("TestSaveItems", list);
                ADD_FAILURE() << "saved OID \"" << oid << "\"";
            } catch (const opf::EConvertError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "\"" + std::string(oid) + "\" is not a valid integer");
            }
            EXPECT_TRUE(RESTCalls().empty()) << oid;
            // The state is left as it was, so the item is not taken as saved.
            EXPECT_EQ(item->ObjectState(), state);
        }
    }
    // No attempt deleted the seeded record.
    EXPECT_TRUE(site->FindRecord("testitem", existing).has_value());
}

TEST_F(RESTVisitorTest, AReadNeedsAnOpenGradeBook) {
    // Without a current grade book the Scorelon query cannot be built, so the read throws
    // ERESTMapping.
    model::SetScorelon(nullptr);
    TItemList list;
    EXPECT_THROW(Run("TestReadItems", list), server::ERESTMapping);
}

}  // namespace
