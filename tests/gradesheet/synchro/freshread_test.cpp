// The synchronisation window when another computer changed the grade book
// after this program read it: the window reads the book's groups, sources,
// pupils and memberships again before it plans, so a group made elsewhere is
// not made twice, a record deleted elsewhere is let go and told once, and the
// teacher's own unsaved work stays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/synchro/synchronizepresenter.h"
#include "model/bron.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/util/statusstack.h"
#include "support/busyrecorder.h"
#include "support/fransoffer.h"
#include "support/rest_fixture.h"

namespace {

using gradesheet::SynchronizePresenter;
using server::Json;

// The description that OtherComputerMakesFrans gives the new group and its class-group source, and
// the name that LocalGroep, WebsiteBook::Count and Find match on.
const char* const kFrans = "5AB/FR/Frans";

// Each test starts from a grade book that this program has synchronised in both stages. The fake
// website's store is then changed directly, as another computer would change it, before a new
// presenter is opened on the same in-memory book.
class SynchroOtherComputer : public testsupport::RESTTest {
protected:
    fakesite::Options SiteOptions() override { return testsupport::SampleSchoolOptions(); }

    void SetUp() override {
        RESTTest::SetUp();
        StartUpRESTRoad();
        model::InitStatusStack();
        // This program synchronised the book earlier and keeps it open.
        auto first = NewPresenter();
        ASSERT_TRUE(first->PrepareGroepen());
        // The first Synchronize runs the group stage and returns false as the window moves on to
        // the pupils, using the queued Yes. The second runs the pupil stage and returns true. If
        // either stage misbehaves, the ASSERT ends the test before its body runs.
        prompts.AnswerAsk(gradesheet::Button::Yes);
        ASSERT_FALSE(first->Synchronize());
        ASSERT_TRUE(first->Synchronize());
        // Marks where the set-up's messages end, so that Told() holds only what the test itself
        // caused.
        seen = prompts.Messages().size();
    }

    /// The messages shown since the first synchronisation.
    std::vector<std::string> Told() const {
        const std::vector<std::string> all = prompts.Messages();
        // Told() slices from index `seen`. For example, with seen = 2 and four messages in all, it
        // returns the third and fourth.
        return {all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()};
    }

    // The login callback records a failure and returns false if it is ever called, because these
    // tests expect the stored settings to log in. The busy hook is empty unless a test passes one.
    std::unique_ptr<SynchronizePresenter> NewPresenter(gradesheet::BusyHook busy = {}) {
        return std::make_unique<SynchronizePresenter>(
            *model::GetEnvironment(), prompts,
            [](model::TEnvironment&, const std::string&) {
                ADD_FAILURE() << "the stored settings log in";
                return false;
            },
            gradesheet::CommFactory{}, std::move(busy));
    }

    /// The reads of the grade book's groups, sources, pupils and memberships.
    std::size_t BookReads() const {
        std::size_t reads = 0;
        // Counts every GET whose call text starts with one of the four resource names, whatever
        // follows. For example, "GET scorelongroep?…" counts once, while a POST to the same
        // resource does not count.
        for (const std::string& call : RESTCalls())
            for (const char* resource :
                 {"scorelongroep", "scorelonbron", "scorelonpersoon", "ScorelonLid"})
                if (call.starts_with(std::string("GET ") + resource)) ++reads;
        return reads;
    }

    /// The administration starts to offer class group 23 ("5AB/FR/Frans") of
    /// the first three pupils of class 5A.
    void OfferFrans() { fransPupils = testsupport::OfferFrans(*site); }

    /// A record of this grade book that this program posted, as the template
    /// of what the other computer posts.
    Json Posted(const std::string& resource, const std::function<bool(const Json&)>& which) {
        for (const Json& record : site->Records(resource)) {
            // Only a record that carries this book's ScorelonID and passes `which` qualifies.
            // `value` gives 0 when ScorelonID is absent, instead of reading a missing key.
            if (record.value("ScorelonID", std::int64_t{0}) == scorelonId && which(record)) {
                Json copy = record;
                // The ID is erased so that the copy does not carry the template's ID into
                // AddRecord.
                copy.erase("ID");
                return copy;
            }
        }
        // With no match, the test records a failure and gets an empty object, which the caller's
        // field writes then fill.
        ADD_FAILURE() << "no " << resource << " record to copy";
        return Json::object();
    }

    static Json SameKind(const Json& like, std::int64_t id) {
        // Keeps the JSON kind of the copied field. If the template held GroepID as text, a new ID
        // of 57 goes in as "57"; otherwise it goes in as the number 57.
        return like.is_string() ? Json(std::to_string(id)) : Json(id);
    }

    /// The other computer synchronises too: it makes "5AB/FR/Frans" with its
    /// class-group source and puts the first `members` of its pupils in it.
    std::int64_t OtherComputerMakesFrans(std::size_t members) {
        // Any group of this book serves as the template, and only its description changes.
        Json groep = Posted("scorelongroep", [](const Json&) { return true; });
        groep["Omschrijving"] = kFrans;
        const std::int64_t groepId = site->AddRecord("scorelongroep", groep);
        Json bron = Posted("scorelonbron",
                           [](const Json& r) { return r.value("SubType", "") == "bstKlasgroep"; });
        // ExterneID 23 ties the source to the class group that OfferFrans makes the administration
        // offer.
        bron["ExterneID"] = 23;
        bron["Code"] = "5AB/FR";
        bron["Omschrijving"] = kFrans;
        // Source holds the group's ID as text. This is why the deletion tests compare it with an
        // OID directly.
        bron["Source"] = std::to_string(groepId);
        site->AddRecord("scorelonbron", bron);
        // OfferFrans must run first, and `members` may not exceed the pupils it returned, because
        // fransPupils[i] is indexed unchecked.
        for (std::size_t i = 0; i < members; ++i) {
            const std::string persoon = PersoonOf(fransPupils[i]);
            // The pupil's membership of class 5A, with the same class data.
            Json lid = Posted("ScorelonLid", [&](const Json& r) {
                // IdText lets PersoonID match whether the store holds it as a string or as a
                // number.
                return r.value("KlasCode", "") == "5A" && IdText(r["PersoonID"]) == persoon;
            });
            lid["GroepID"] = SameKind(lid["GroepID"], groepId);
            site->AddRecord("ScorelonLid", lid);
        }
        // Returned so that a test can compare it with the ID of the group that this program ends
        // up holding.
        return groepId;
    }

    static std::string IdText(const Json& id) {
        // Gives the same text for an ID stored as a JSON string or as a number: both "42" and 42
        // give "42".
        return id.is_string() ? id.get<std::string>() : std::to_string(id.get<std::int64_t>());
    }

    // Maps an administration pupil ID (LL_ID) to the OID of that pupil in the current in-memory
    // book. With no match, the test records a failure.
    std::string PersoonOf(std::int32_t llId) {
        for (model::TLeerling* leerling : Scorelon().Leerlingen())
            if (leerling->LL_ID() == llId) return leerling->OID();
        ADD_FAILURE() << "no pupil " << llId;
        return {};
    }

    /// The book as the website holds it, read into a fresh model.
    struct WebsiteBook {
        // Per group, it keeps the name, the source descriptions and the member count, which is
        // enough to see a group made twice or a pupil missing.
        struct Groep {
            std::string naam;
            std::vector<std::string> bronnen;
            std::size_t leden = 0;
        };
        std::vector<Groep> groepen;
        // A result of 2 would mean that both computers made the group.
        std::size_t Count(const std::string& naam) const {
            return static_cast<std::size_t>(std::count_if(
                groepen.begin(), groepen.end(), [&](const Groep& g) { return g.naam == naam; }));
        }
        const Groep* Find(const std::string& naam) const {
            for (const Groep& g : groepen)
                if (g.naam == naam) return &g;
            return nullptr;
        }
    };

    // Replaces the global book with a fresh TScorelon that holds only this book's OID, then reads
    // it from the website. The summary therefore reflects the store, not the older in-memory copy.
    // From here on, Scorelon() and LocalGroep see the fresh book.
    WebsiteBook ReadBack() {
        auto fresh = std::make_unique<model::TScorelon>();
        fresh->SetOID(std::to_string(scorelonId));
        model::SetScorelon(std::move(fresh));
        model::TScorelon& book = Scorelon();
        book.Groepen().Read();
        book.Leerlingen().Read();
        // All three lists are read before the loop, so each group's member count is taken after
        // the memberships are loaded.
        book.Leden().Read();
        WebsiteBook result;
        for (model::TGroep* groep : book.Groepen()) {
            // Each group's sources are read for it separately.
            groep->Bronnen().Read();
            WebsiteBook::Groep g{
                groep->Omschrijving(), {}, static_cast<std::size_t>(groep->Leden().Count())};
            for (model::TBron* bron : groep->Bronnen()) g.bronnen.push_back(bron->Omschrijving());
            result.groepen.push_back(std::move(g));
        }
        return result;
    }

    // Searches the current in-memory book by description and returns the first match. nullptr
    // means this copy does not know the group.
    model::TGroep* LocalGroep(const std::string& naam) {
        for (model::TGroep* groep : Scorelon().Groepen())
            if (groep->Omschrijving() == naam) return groep;
        return nullptr;
    }

    /// The text of every step of the group tree.
    std::vector<std::string> GroepSteps(SynchronizePresenter& presenter) {
        std::vector<std::string> steps;
        // Each action is cast to TSynchronizeAction for its text. An empty result means that the
        // group plan proposes nothing.
        for (opf::Object* step : presenter.GroepPlan().Actions())
            steps.push_back(static_cast<server::TSynchronizeAction*>(step)->Description());
        return steps;
    }

    // Administration pupil IDs as OfferFrans returns them, in that order; OtherComputerMakesFrans
    // takes the first ones.
    std::vector<std::int32_t> fransPupils;
    gradesheet::ScriptedPrompts prompts;
    // Count of messages at the end of the set-up, used by Told().
    std::size_t seen = 0;
};

// The other computer has made the group with two of the three memberships. The fresh read must
// find that group, so the group page proposes nothing and the pupil page adds only the third
// pupil.
TEST_F(SynchroOtherComputer, AGroupMadeElsewhereIsFoundAndNotMadeAgain) {
    OfferFrans();
    OtherComputerMakesFrans(2);
    ASSERT_EQ(LocalGroep(kFrans), nullptr) << "this program's copy is older";
    // Taken before the new presenter reads, so that the count after the read shows exactly one
    // group brought in.
    const int groepen = Scorelon().Groepen().Count();

    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    EXPECT_EQ(GroepSteps(*presenter), std::vector<std::string>{})
        << "the group made elsewhere covers the proposal";
    // This caption shows that the group page has nothing to run and only leads on to the pupils.
    EXPECT_EQ(presenter->ButtonCaption().toStdString(), "Naar leerlingen");
    model::TGroep* frans = LocalGroep(kFrans);
    ASSERT_NE(frans, nullptr);
    EXPECT_EQ(Scorelon().Groepen().Count(), groepen + 1);
    ASSERT_EQ(frans->Bronnen().Count(), 1);
    // BronID 23 shows that the source read back belongs to the offered class group.
    EXPECT_EQ(frans->Bronnen().Items(0)->BronID(), 23);

    // To the pupils: the third pupil of the class group is not in it yet.
    EXPECT_FALSE(presenter->Synchronize());
    ASSERT_EQ(presenter->CurrentPage(), SynchronizePresenter::Page::Leerlingen);
    ASSERT_TRUE(presenter->ButtonEnabled()) << ::testing::PrintToString(Told());
    // Checked before the pupil run: the two memberships read from the website are already known
    // locally.
    EXPECT_EQ(frans->Leden().Count(), 2) << "the memberships made elsewhere are known";
    EXPECT_TRUE(presenter->Synchronize());
    EXPECT_EQ(Told(),
              std::vector<std::string>{"De leerlingen werden met succes in de groepen geplaatst."});

    const WebsiteBook website = ReadBack();
    EXPECT_EQ(website.Count(kFrans), 1u) << "nothing is made twice";
    ASSERT_NE(website.Find(kFrans), nullptr);
    EXPECT_EQ(website.Find(kFrans)->bronnen, std::vector<std::string>{kFrans});
    // Three members: the two made elsewhere plus the one this run added.
    EXPECT_EQ(website.Find(kFrans)->leden, 3u);
    // The website gained exactly one group, the one the other computer made.
    EXPECT_EQ(website.groepen.size(), static_cast<std::size_t>(groepen + 1));
}

// All three memberships were made elsewhere, so once the fresh read finds them, the pupil page has
// nothing to add and shows only the in-line message.
TEST_F(SynchroOtherComputer, OpenedOnThePupilsTheWindowKnowsTheGroupMadeElsewhere) {
    OfferFrans();
    OtherComputerMakesFrans(3);

    auto presenter = NewPresenter();
    presenter->Start(true);
    EXPECT_EQ(Told(),
              std::vector<std::string>{"De leerlinggegevens in het scorelonje zijn correct,\ner "
                                       "is geen bijkomende synchronizatie nodig."});
    ASSERT_NE(LocalGroep(kFrans), nullptr);
    EXPECT_EQ(LocalGroep(kFrans)->Leden().Count(), 3);
    EXPECT_EQ(ReadBack().Find(kFrans)->leden, 3u);
}

}  // namespace

namespace {

// Adds Drop, which rewrites a resource's whole record list in the store without the matching
// records, the way a deletion made on another computer would look.
class SynchroDeletedElsewhere : public SynchroOtherComputer {
protected:
    /// Takes the records of the resource that `gone` names out of the store.
    void Drop(const std::string& resource, const std::function<bool(const Json&)>& gone) {
        std::vector<Json> records = site->Records(resource);
        std::erase_if(records, gone);
        site->SetRecords(resource, records);
    }
};

TEST_F(SynchroDeletedElsewhere, IsToldOnceAndLetGoWhileUnsavedWorkStays) {
    // Three distinct groups are needed for the three roles below.
    ASSERT_GE(Scorelon().Groepen().Count(), 3);
    model::TGroep* weg = Scorelon().Groepen().Items(0);
    model::TGroep* hernoemd = Scorelon().Groepen().Items(1);
    model::TGroep* mijn = Scorelon().Groepen().Items(2);
    const std::string wegNaam = weg->Omschrijving();
    const std::string wegId = weg->OID();
    // The expected membership count once the deleted group's memberships are let go. For example,
    // 20 in all with 4 in that group gives 16.
    const int leden = Scorelon().Leden().Count() - weg->Leden().Count();
    // Elsewhere: the first group goes with its source and memberships, the
    // second is renamed; here the third is renamed and not saved yet.
    Drop("ScorelonLid", [&](const Json& r) { return IdText(r["GroepID"]) == wegId; });
    Drop("scorelonbron", [&](const Json& r) { return r.value("Source", "") == wegId; });
    Drop("scorelongroep", [&](const Json& r) { return IdText(r["ID"]) == wegId; });
    std::vector<Json> groepen = site->Records("scorelongroep");
    for (Json& r : groepen)
        if (IdText(r["ID"]) == hernoemd->OID()) r["Omschrijving"] = "Elders hernoemd";
    site->SetRecords("scorelongroep", groepen);
    // Only the local object changes here and it is not saved, so it stays in posUpdate.
    mijn->SetOmschrijving("Mijn eigen naam");

    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    // Only the group is named, even though its sources and memberships went with it.
    EXPECT_EQ(Told(), std::vector<std::string>{"Deze gegevens werden elders verwijderd en staan "
                                               "niet meer op de website:\n- groep \"" +
                                               wegNaam + "\""});
    EXPECT_EQ(LocalGroep(wegNaam), nullptr);
    EXPECT_EQ(Scorelon().Leden().Count(), leden) << "its memberships went with it";
    // The group was deleted elsewhere, but the administration still offers it, so the plan
    // proposes making it again.
    EXPECT_EQ(GroepSteps(*presenter), std::vector<std::string>{"Groep toevoegen: " + wegNaam})
        << "the administration still offers it";
    EXPECT_EQ(hernoemd->Omschrijving(), "Elders hernoemd") << "the same object, brought up to date";
    // A clean object takes the website's values, while the object with unsaved changes keeps them.
    EXPECT_EQ(hernoemd->ObjectState(), opf::posClean);
    EXPECT_EQ(mijn->Omschrijving(), "Mijn eigen naam") << "the teacher's change stays";
    EXPECT_EQ(mijn->ObjectState(), opf::posUpdate);

    auto again = NewPresenter();
    ASSERT_TRUE(again->PrepareGroepen());
    // The second presenter reads the same changed store and adds no second message.
    EXPECT_EQ(Told().size(), 1u) << "told once";
}

TEST_F(SynchroDeletedElsewhere, TheBookIsReadUnderTheBusyWindowAndWhatIsGoneIsToldAfter) {
    OfferFrans();
    OtherComputerMakesFrans(2);
    model::TGroep* weg = Scorelon().Groepen().Items(0);
    const std::string wegId = weg->OID();
    Drop("ScorelonLid", [&](const Json& r) { return IdText(r["GroepID"]) == wegId; });
    Drop("scorelonbron", [&](const Json& r) { return r.value("Source", "") == wegId; });
    Drop("scorelongroep", [&](const Json& r) { return IdText(r["ID"]) == wegId; });
    // Clears the request log so that BookReads counts only this window's reads.
    site->ClearRequests();
    // The recorder counts BookReads as the work and prompt history as forbidden. A read outside a
    // busy window, or a prompt inside one, then shows up in the counts below.
    testsupport::BusyRecorder busy{[this] { return BookReads(); }};
    busy.Forbid([this] { return prompts.History().size(); });

    auto presenter = NewPresenter(busy.AsHook());
    ASSERT_TRUE(presenter->PrepareGroepen());
    prompts.AnswerAsk(gradesheet::Button::Yes);
    // The deleted group is made again, since the administration still offers it, and then the
    // window moves to the pupil page.
    EXPECT_FALSE(presenter->Synchronize()) << "the group made again, then to the pupils";
    EXPECT_EQ(busy.Messages(), (std::vector<std::string>{
                                   "Aanmelden op de website", "Ophalen klassen en groepen",
                                   "Aanmaken van de groepen", "Bewaren van het scorelonje",
                                   "Aanmelden op de website", "Ophalen groepen en leerlingen"}));
    EXPECT_GT(BookReads(), 0u);
    // Equal totals mean that every read of the book happened while a busy window was shown.
    EXPECT_EQ(busy.WorkInside(), BookReads())
        << "no read while the teacher can click" << ::testing::PrintToString(RESTCalls());
    EXPECT_EQ(busy.ForbiddenInside(), 0u) << "no message under the busy window";
    // The single message, the deletion notice, came outside any busy window, as ForbiddenInside is
    // 0.
    EXPECT_EQ(Told().size(), 1u) << ::testing::PrintToString(Told());
}

TEST_F(SynchroOtherComputer, AFailedReadPlansNothingAndSaysWhatDidNotHappen) {
    OfferFrans();
    OtherComputerMakesFrans(3);
    const int groepen = Scorelon().Groepen().Count();
    fakesite::Failure failure;
    failure.method = "GET";
    // Every GET whose path contains this text fails, including the fresh read of the groups.
    failure.pathContains = "/REST/scorelongroep";
    site->Inject(failure);
    // Clears the request log so that RESTCalls below holds only this window's requests.
    site->ClearRequests();

    auto presenter = NewPresenter();
    EXPECT_FALSE(presenter->PrepareGroepen());
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_TRUE(
        Told()[0].starts_with("Kan de groepen van het scorelonje niet opnieuw van de "
                              "website lezen: er wordt niets aangemaakt."))
        << Told()[0];
    // After the failed read, nothing is planned over the older copy.
    EXPECT_EQ(presenter->GroepTree().rowCount(), 0);
    EXPECT_FALSE(presenter->ButtonEnabled()) << "no plan over the older copy";
    EXPECT_EQ(Scorelon().Groepen().Count(), groepen);
    // The failed read left every local group unchanged and clean.
    for (model::TGroep* groep : Scorelon().Groepen())
        EXPECT_EQ(groep->ObjectState(), opf::posClean) << groep->Omschrijving();
    // Only GETs are seen, so nothing was written to the website.
    for (const std::string& call : RESTCalls()) EXPECT_TRUE(call.starts_with("GET ")) << call;

    // Opened again once the website answers, the window finds the group.
    auto again = NewPresenter();
    ASSERT_TRUE(again->PrepareGroepen());
    EXPECT_EQ(GroepSteps(*again), std::vector<std::string>{});
    // The window opened afterwards has an empty plan, and the website holds the group made
    // elsewhere only once.
    EXPECT_EQ(ReadBack().Count(kFrans), 1u);
}

}  // namespace

namespace {

// However many groups the book holds, each of its lists is read once; a
// membership deleted elsewhere is let go and told, and its pupil stays.
TEST_F(SynchroDeletedElsewhere, EachListIsReadOnceAndAMembershipGoneIsLetGo) {
    // The book must hold at least three groups, so that the single reads below are checked against
    // a book with several groups.
    ASSERT_GE(Scorelon().Groepen().Count(), 3);
    model::TLid* lid = Scorelon().Leden().Items(0);
    const std::string lidId = lid->OID();
    model::TLeerling* leerling = lid->Leerling();
    ASSERT_NE(leerling, nullptr);
    // The same text that the deletion notice uses: the pupil's first name and name, then the
    // group's description.
    const std::string line = "leerling \"" + leerling->Voornaam() + " " + leerling->Naam() +
                             "\" in groep \"" + lid->Groep()->Omschrijving() + "\"";
    // Only this one membership is dropped, by its own ID.
    Drop("ScorelonLid", [&](const Json& r) { return IdText(r["ID"]) == lidId; });
    site->ClearRequests();

    auto presenter = NewPresenter();
    presenter->Start(true);

    for (const char* resource :
         {"scorelongroep", "scorelonbron", "scorelonpersoon", "ScorelonLid"}) {
        std::size_t reads = 0;
        for (const std::string& call : RESTCalls())
            if (call.starts_with(std::string("GET ") + resource + "?")) ++reads;
        EXPECT_EQ(reads, 1u) << resource << ::testing::PrintToString(RESTCalls());
    }
    ASSERT_FALSE(Told().empty());
    EXPECT_EQ(
        Told()[0],
        "Deze gegevens werden elders verwijderd en staan niet meer op de website:\n- " + line);
    EXPECT_EQ(Scorelon().Leden().Find(lidId), nullptr);
    // The membership is let go, but its pupil stays in the book.
    EXPECT_TRUE(Scorelon().Leerlingen().Contains(leerling)) << "a pupil is never let go";
}

}  // namespace

namespace {

// The other computer makes "5AB/FR/Frans" while this window shows its plan
// to make it: the save takes the website's group in the place of this one,
// the teacher reads that once and no success, the pupils' plan offers the
// one group and every pupil reaches it.
TEST_F(SynchroOtherComputer, AGroupMadeElsewhereWhileThePlanIsShownIsTakenNotMadeTwice) {
    OfferFrans();
    auto presenter = NewPresenter();
    ASSERT_TRUE(presenter->PrepareGroepen());
    // The plan is built while the group does not yet exist on the website; the other computer
    // makes it only afterwards.
    ASSERT_EQ(GroepSteps(*presenter),
              std::vector<std::string>{std::string("Groep toevoegen: ") + kFrans});
    const std::int64_t elders = OtherComputerMakesFrans(2);
    // Taken after the other computer's change but before this program knows of it.
    const int groepen = Scorelon().Groepen().Count();

    // History holds questions as well as messages, so the notice combined with the question is
    // collected from here on.
    const std::size_t shown = prompts.History().size();
    prompts.AnswerAsk(gradesheet::Button::Yes);
    EXPECT_FALSE(presenter->Synchronize()) << "the groups made, then to the pupils";
    std::vector<std::string> told;
    for (std::size_t i = shown; i < prompts.History().size(); ++i)
        told.push_back(prompts.History()[i].text);
    EXPECT_EQ(told, std::vector<std::string>{std::string("De groep \"") + kFrans +
                                             "\" werd intussen op een andere computer gemaakt en "
                                             "wordt niet een tweede keer gemaakt.\nWenst u de "
                                             "leerlingen te synchroniseren ?"});
    ASSERT_NE(LocalGroep(kFrans), nullptr);
    // The local group now carries the website's ID, so the website's group stands in the place of
    // the one this plan would have made.
    EXPECT_EQ(LocalGroep(kFrans)->OIDAsInt64(), elders);
    EXPECT_EQ(Scorelon().Groepen().Count(), groepen + 1);
    int frans = 0;
    // Counts by name, so a second local "5AB/FR/Frans" would show up as 2.
    for (model::TGroep* groep : Scorelon().Groepen()) frans += groep->Omschrijving() == kFrans;
    EXPECT_EQ(frans, 1) << "the pupils' plan knows one such group";

    ASSERT_EQ(presenter->CurrentPage(), SynchronizePresenter::Page::Leerlingen);
    ASSERT_TRUE(presenter->ButtonEnabled()) << ::testing::PrintToString(Told());
    EXPECT_TRUE(presenter->Synchronize());
    EXPECT_EQ(Told().back(), "De leerlingen werden met succes in de groepen geplaatst.");

    const WebsiteBook website = ReadBack();
    EXPECT_EQ(website.Count(kFrans), 1u) << "nothing is made twice";
    EXPECT_EQ(website.Find(kFrans)->bronnen, std::vector<std::string>{kFrans});
    // The third pupil also reached the one group, through this program's pupil run.
    EXPECT_EQ(website.Find(kFrans)->leden, 3u) << "the third pupil too";
}

}  // namespace
