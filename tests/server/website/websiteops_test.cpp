// The website operations against the fake school website: the grade-book
// list, report marks, the installer version, documents and data providers,
// and replies the client must survive.

#include "model/configuratie.h"
#include "model/remoteobject.h"
#include "model/scorelon.h"
#include "opf/exceptions.h"
#include "server/admin/scorelonsynchro.h"
#include "server/web/serverexceptions.h"
#include "server/website/websitelists.h"
#include "support/website_fixture.h"

namespace {

using server::Json;
namespace fs = std::filesystem;

using OperationsTest = testsupport::ConnectedSiteTest;

// The site holds three records: a live one, a deleted one and a live one without Schooljaar.
TEST_F(OperationsTest, GradeBookListSeparatesDeletedOnes) {
    site->SetRecords(
        "scorelon",
        {Json{{"ID", 4}, {"Naam", "Wiskunde"}, {"Schooljaar", 2024}, {"Deleted", false}},
         Json{{"ID", 5}, {"Naam", "Oud"}, {"Schooljaar", 2023}, {"Deleted", true}},
         Json{{"ID", 6}, {"Naam", "Frans"}, {"Deleted", false}}});
    server::TServerScorelonList list;
    std::vector<std::string> deleted;
    // Live records fill the list; a deleted record only adds its Naam to `deleted`.
    comm->GetScorelonList(list, deleted);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItems(0)->OID(), "4");
    EXPECT_EQ(list.GetItems(0)->Description(), "Wiskunde");
    // FileName is "remote" followed by the website ID.
    EXPECT_EQ(list.GetItems(0)->FileName(), "remote4");
    EXPECT_EQ(list.GetItems(0)->Schooljaar(), 2024);
    EXPECT_EQ(list.GetItems(1)->Schooljaar(), 0) << "no Schooljaar member";
    EXPECT_EQ(deleted, std::vector<std::string>{"Oud"});
    const std::string title = "Ophalen lijst scorelonjes van website";
    // The status first shows that the website is being contacted. It then shows one "verwerking
    // i/3" per record, counting the deleted one too, and ends with an empty text.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         title + ": website contacteren.", title + ": verwerking 1/3",
                         title + ": verwerking 2/3", title + ": verwerking 3/3", ""}));
}

// Website IDs are 64 bits wide: a grade book stored under an ID of 2^31 or
// more is created, changed and read like any other, never taken for failed.
TEST_F(OperationsTest, AGradeBookWithAnIDBeyond32BitsIsCreatedAndFoundAgain) {
    constexpr std::int64_t kHigh = 2147483648;  // 2^31
    // This record in another resource, at 2^31+10, makes the fake site hand out 2^31+11 for the
    // new grade book, which is beyond 32 bits.
    site->AddRecord("scorelongroep", Json{{"ID", kHigh + 10}, {"Omschrijving", "elders"}});
    model::TScorelon scorelon;
    scorelon.SetName("Fysica 6A");
    const std::int64_t id = comm->PostScorelon(scorelon);
    EXPECT_EQ(id, kHigh + 11) << "the site hands out the next ID";
    ASSERT_TRUE(site->FindRecord("scorelon", id).has_value());

    // With the OID set to the new ID, PutScorelon changes that record, and ReadScorelon later
    // finds it by the same ID.
    scorelon.SetOID(std::to_string(id));
    scorelon.SetName("Fysica 6B");
    comm->PutScorelon(scorelon);
    EXPECT_EQ(site->FindRecord("scorelon", id).value()["Naam"], "Fysica 6B");
    model::TScorelon read;
    read.SetOID(std::to_string(id));
    comm->ReadScorelon(read);
    EXPECT_EQ(read.Name(), "Fysica 6B");
    // The PUT changed the one record rather than adding a second.
    EXPECT_EQ(site->Records("scorelon").size(), 1u);
}

TEST_F(OperationsTest, GradeBookIsCreatedChangedReadAndDeleted) {
    model::TScorelon scorelon;
    scorelon.SetName("Geschiedenis 5B");
    scorelon.SetSchooljaar(2019);
    scorelon.Configuratie()->SetRowHeight(25);
    scorelon.Configuratie()->SetLeerlingSort(model::lsNummer);
    // The POST body carries the name, the school year, the pupil sort as the number 1 for
    // lsNummer, and the row height under the member "Rowheight".
    const std::int64_t id = comm->PostScorelon(scorelon);
    const Json sent = site->Requests().back().BodyJson();
    // The Schooljaar sent does not follow the 2019 that was set; the message below gives why 2024
    // is sent.
    EXPECT_EQ(
        sent,
        Json::parse(
            R"({"Naam":"Geschiedenis 5B","Schooljaar":2024,"LeerlingSort":1,"Rowheight":25})"))
        << "created in August: the school year that started last September";

    scorelon.SetOID(std::to_string(id));
    scorelon.SetName("Geschiedenis 6B");
    // A change goes out as a PUT to the record with that ID.
    comm->PutScorelon(scorelon);
    EXPECT_EQ(site->Requests().back().method, "PUT");
    EXPECT_EQ(site->FindRecord("scorelon", id).value()["Naam"], "Geschiedenis 6B");

    model::TScorelon read;
    read.SetOID(std::to_string(id));
    comm->ReadScorelon(read);
    EXPECT_EQ(read.Name(), "Geschiedenis 6B");
    EXPECT_EQ(read.Configuratie()->LeerlingSort(), model::lsNummer);
    EXPECT_EQ(read.Configuratie()->RowHeight(), 25);
    // The read asks with Limit=0.
    EXPECT_EQ(site->Requests().back().query, "Limit=0");

    // Deleting sends only {"Deleted":true}. The record stays on the site and then shows up among
    // the deleted names, not in the list.
    comm->DeleteScorelon(id);
    EXPECT_EQ(site->Requests().back().BodyJson(), Json::parse(R"({"Deleted":true})"));
    server::TServerScorelonList list;
    std::vector<std::string> deleted;
    comm->GetScorelonList(list, deleted);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(deleted, std::vector<std::string>{"Geschiedenis 6B"});

    // A grade book with no OID has no ID to ask for, so reading it sends no request.
    const auto before = site->Requests().size();
    model::TScorelon unsaved;
    comm->ReadScorelon(unsaved);
    EXPECT_EQ(site->Requests().size(), before) << "a grade book without ID is not asked for";
}

TEST_F(OperationsTest, ReadingAGradeBookWithMissingOrDoubledMembers) {
    const std::int64_t id = site->AddRecord("scorelon", Json{{"Naam", "X"}});
    // This reply has no Naam and spells the member "Rowheight".
    site->FailNextWithBody(R"({"data":[{"ID":)" + std::to_string(id) + R"(,"Rowheight":31}]})");
    model::TScorelon read;
    read.SetOID(std::to_string(id));
    read.SetName("Lokaal");
    read.Configuratie()->SetRowHeight(40);
    comm->ReadScorelon(read);
    // A missing Naam leaves the local name in place. The row height becomes 20 rather than keeping
    // 40 or taking 31, so "Rowheight" is not read as the row height.
    EXPECT_EQ(read.Name(), "Lokaal");
    EXPECT_EQ(read.Configuratie()->RowHeight(), 20) << "only \"RowHeight\" is read";

    // Two records for one ID are an error: EScorelon.
    site->FailNextWithBody(R"({"data":[{"ID":1},{"ID":1}]})");
    EXPECT_THROW(comm->ReadScorelon(read), model::EScorelon);
}

TEST_F(OperationsTest, BadRepliesGiveErrorsNotCrashes) {
    // Each of these bodies gives an opf::Exception: text that is not JSON, numbers too big for
    // their field (1e999 as an ID, 99999999999 as a Schooljaar), a text ID, a missing Deleted
    // member, an element that is not an object, and a data member that is not an array.
    struct Case {
        const char* body;
        const char* what;  // the expected message, or the start of it
    } cases[] = {
        {"geen json", ""},
        {R"({"data":[{"ID":1e999,"Naam":"x","Deleted":false}]})", ""},
        {R"({"data":[{"ID":"abc","Naam":"x","Deleted":false}]})", "\"abc\" is not a valid integer"},
        {R"({"data":[{"ID":1,"Naam":"x"}]})", "Unknown object member: \"Deleted\""},
        {R"({"data":[{"ID":1,"Naam":"x","Deleted":false,"Schooljaar":99999999999}]})",
         "Value 99999999999"},
        {R"({"data":[5]})", "Element 0 in lijst scorelonjes is ongeldig: 5"},
        {R"({"data":{"ID":1}})", "Not a valid response object (data element is not array): "},
    };
    for (const Case& c : cases) {
        site->FailNextWithBody(c.body);
        server::TServerScorelonList list;
        std::vector<std::string> deleted;
        shown.clear();
        try {
            comm->GetScorelonList(list, deleted);
            ADD_FAILURE() << "no error for " << c.body;
        } catch (const opf::Exception& error) {
            // An empty expected text matches any message, since every text starts with it.
            EXPECT_TRUE(std::string(error.what()).starts_with(c.what)) << error.what();
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "") << "the status text is popped also on failure";
    }

    // A 201 reply's ID is returned as a 64-bit value. A text ID gives EConvertError, and a missing
    // ID gives EJSON.
    site->FailNextWithBody(R"({"data":[{"ID":99999999999}]})", 201);
    EXPECT_EQ(comm->PostObject("scorelongroep", Json{{"Naam", "3A"}}), 99999999999)
        << "IDs on the wire are 64 bits wide";
    site->FailNextWithBody(R"({"data":[{"ID":"3A"}]})", 201);
    EXPECT_THROW(comm->PostObject("scorelongroep", Json{{"Naam", "3A"}}), opf::EConvertError);
    site->FailNextWithBody(R"({"data":[{"Naam":"3A"}]})", 201);
    EXPECT_THROW(comm->PostObject("scorelongroep", Json{{"Naam", "3A"}}), server::EJSON);
}

TEST_F(OperationsTest, ReportMarksTravelInOneCallWithWindows1252Comments) {
    // A null list and an empty list both send nothing and show no status.
    comm->SetRapportPunten(nullptr);
    server::TPuntDataList marks;
    comm->SetRapportPunten(&marks);
    EXPECT_TRUE(site->Requests().empty());
    EXPECT_TRUE(shown.empty());

    const char* comments[] = {"Très bien", "好", "goed \"zo\""};
    for (int i = 0; i < 3; ++i) {
        server::TPuntData* mark = marks.AddNew();
        mark->SetPeriodeID(11);
        mark->SetVakonderdeelID(22);
        mark->SetLeerlingID(100 + i);
        mark->SetLoopbaanID(200 + i);
        mark->SetPunt(i == 1 ? -65 : 80);
        mark->SetCommentaar(comments[i]);
    }
    // All three marks go out in one call, as one element each.
    comm->SetRapportPunten(&marks);
    ASSERT_EQ(site->RapportPuntenCalls().size(), 1u);
    const Json data = site->RapportPuntenCalls().at(0);
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0]["Commentaar"], "Très bien");
    // A comment with a character outside Windows-1252 arrives as "?". "Très bien" keeps its accent
    // and is sent in the raw body as the single byte 0xE8.
    EXPECT_EQ(data[1]["Commentaar"], "?");
    EXPECT_EQ(data[1]["Punt"], -65);
    // The third mark's LeerlingID is 100+2.
    EXPECT_EQ(data[2]["LeerlingID"], 102);
    EXPECT_NE(site->Requests().back().body.find("Tr\xE8s bien"), std::string::npos);
    EXPECT_EQ(shown, (std::vector<std::string>{"Doorsturen rapportpunt", ""}));

    site->FailNext(500, "stuk");
    // A 500 reply comes back as EUlvoWebClient.
    EXPECT_THROW(comm->SetRapportPunten(&marks), server::EUlvoWebClient);
}

TEST_F(OperationsTest, InstallerVersion) {
    site->SetInstallVersion("2.4.1");
    EXPECT_EQ(comm->GetScorelonjeInstallVersion(), "2.4.1");
    // When the site has no version, the call returns an empty string, not an error.
    site->SetInstallVersion(std::nullopt);
    EXPECT_EQ(comm->GetScorelonjeInstallVersion(), "");

    // Once the method is dropped and the API reloaded, the client refuses the call itself: it
    // throws EScorelon with a Dutch message, and the site gets no request.
    site->RemoveRpcMethod("UlvoPuntenAPI", "GetScorelonjeInstallVersion");
    ASSERT_TRUE(comm->WebClient().ReloadAPI());
    site->ClearRequests();
    try {
        comm->GetScorelonjeInstallVersion();
        ADD_FAILURE() << "no error";
    } catch (const model::EScorelon& error) {
        EXPECT_STREQ(error.what(),
                     "De website kan get versienummer van de scorelonje installer niet doorgeven");
    }
    EXPECT_TRUE(site->Requests().empty());
}

TEST_F(OperationsTest, DocumentsAndDataProviders) {
    const fs::path target = root.File("rapport.pdf");
    // Both the target and an older .bak exist before the download.
    testsupport::WriteFile(target, "vorige");
    testsupport::WriteFile(target.string() + ".bak", "oudste");
    site->SetDocument(5, "nieuw document");
    server::TUlvoWebClient& client = comm->WebClient();
    // A successful download writes the new content, and the previous file becomes the .bak,
    // replacing the older one.
    client.DownloadDocument(5, target.string());
    EXPECT_EQ(testsupport::ReadFile(target), "nieuw document");
    EXPECT_EQ(testsupport::ReadFile(target.string() + ".bak"), "vorige");

    try {
        // Document 6 is not on the site. The error names it, the target keeps its content, and a
        // .part file is left beside it.
        client.DownloadDocument(6, target.string());
        ADD_FAILURE() << "no error";
    } catch (const server::EUlvoWebClient& error) {
        EXPECT_STREQ(error.what(), "Kon document 6 niet downloaden.");
    }
    EXPECT_EQ(testsupport::ReadFile(target), "nieuw document")
        << "a failed download leaves the file";
    EXPECT_TRUE(fs::exists(target.string() + ".part"));

    testsupport::WriteFile(root.File("map/blad.txt"), "inhoud\r\nmet regels");
    // The upload carries the file's bare name without its folder, and its bytes unchanged, CRLF
    // included.
    client.UploadDocument(8, root.File("map/blad.txt").string());
    ASSERT_EQ(site->Uploads().size(), 1u);
    EXPECT_EQ(site->Uploads()[0].documentId, 8);
    EXPECT_EQ(site->Uploads()[0].fileName, "blad.txt");
    EXPECT_EQ(site->Uploads()[0].content, "inhoud\r\nmet regels");

    site->SetProviderData("Klassen", Json{{"klassen", {"3A", "3B"}}});
    // The API is reloaded after the provider data is set and before the provider names are asked
    // for.
    ASSERT_TRUE(client.ReloadAPI());
    std::vector<std::string> names;
    EXPECT_EQ(client.GetProviderNames(names), 1);
    EXPECT_EQ(names, std::vector<std::string>{"Klassen"});
    // A provider asked with no parameters gets an empty request body.
    EXPECT_EQ(client.GetProviderData("Klassen", {}), Json({{"klassen", {"3A", "3B"}}}));
    EXPECT_EQ(site->Requests().back().body, "");
    try {
        // An unknown provider gives an EUlvoWebClient that names it.
        client.GetProviderData("Onbekend", {"a=1"});
        ADD_FAILURE() << "no error";
    } catch (const server::EUlvoWebClient& error) {
        EXPECT_STREQ(error.what(), "Could not download data for provider \"Onbekend\".");
    }
}

TEST_F(OperationsTest, RemoteDeleteListIsWorkedOff) {
    const std::int64_t kept = site->AddRecord("scorelonvak", Json{{"Naam", "blijft"}});
    const std::int64_t gone = site->AddRecord("scorelonvak", Json{{"Naam", "weg"}});
    // Entries read "Type:ID": one names an existing record, one an ID not on the site, and one
    // another type.
    model::DeletedRemoteIDs() = {"TVak:" + std::to_string(gone), "TVak:999999", "TGroep:1"};
    // Only the "TVak" entries are worked off. Each is removed from the set whether or not its
    // delete succeeded, so "TGroep:1" alone remains.
    comm->DeleteRemoteObjects("TVak", "scorelonvak");
    EXPECT_TRUE(site->FindRecord("scorelonvak", kept).has_value());
    EXPECT_FALSE(site->FindRecord("scorelonvak", gone).has_value());
    EXPECT_EQ(model::DeletedRemoteIDs(), std::set<std::string>{"TGroep:1"})
        << "failed deletes are forgotten too";

    // Removing an ID that is not in the list logs that it was not found.
    comm->RemoveItemsFromRemoteDeleteList("TGroep", {"2"});
    EXPECT_NE(log.Text().find("Failed to find <TGroep:2> in gRemoteDeleteList"), std::string::npos);
}

}  // namespace
