// The grade book open on two computers, at the level of the saves. This
// program (A) read the book; then the other computer (B, played by the test
// on the website's records) changes it; then A saves. Every write goes over
// the website's newest copy with only A's own changes on top, nothing is
// made twice, a record B deleted is not written again, and a book B deleted
// gets nothing more.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/codetabel.h"
#include "model/configuratie.h"
#include "model/gonenotes.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/madeelsewhere.h"
#include "model/punt.h"
#include "model/puntlist.h"
#include "model/puntvalue.h"
#include "model/scorelon.h"
#include "model/scorelonstore.h"
#include "model/toets.h"
#include "model/vak.h"
#include "newestcopy_fixture.h"
#include "opf/exceptions.h"
#include "opf/visitor.h"
#include "server/rest/newestcopy.h"

namespace {

using server::Json;

class NewestCopyTest : public resttest::TwoComputersBook {};

// A changes what B did not, B changes what A did not: the website keeps both,
// and A's objects show both once they are saved.
TEST_F(NewestCopyTest, AChangeGoesOnTopOfTheOtherComputersCopy) {
    model::TBaseToets* t1 = Column("T1");
    t1->SetOmschrijving("Hoofdrekenen");
    model::TBasePunt* punt = Mark("T1", 0);
    punt->SetCommentaar("knap");
    Scorelon().Configuratie()->SetRowHeight(31);
    OtherComputer("scorelontoets", ID(*t1), [](Json& record) { record["Maximum"] = 20; });
    OtherComputer("ScorelonPunt", ID(*punt), [](Json& record) { record["Numeriek"] = 3; });
    OtherComputer("scorelon", scorelonId, [](Json& record) { record["LeerlingSort"] = 1; });

    model::SaveAllScorelonData();

    const Json column = Record("scorelontoets", ID(*t1));
    EXPECT_EQ(column["Omschrijving"], "Hoofdrekenen");
    EXPECT_EQ(column["Maximum"], 20);
    EXPECT_EQ(t1->Maximum(), opf::Fixed(20)) << "A shows what it wrote";
    const Json mark = Record("ScorelonPunt", ID(*punt));
    EXPECT_EQ(mark["Commentaar"], "knap");
    EXPECT_EQ(mark["Numeriek"], 3);
    EXPECT_EQ(punt->GetValue()->GetAsFloat(), opf::Fixed(3));
    const Json book = Record("scorelon", scorelonId);
    EXPECT_EQ(book["LeerlingSort"], 1);
    EXPECT_EQ(book["RowHeight"], 31);
}

// Both changed the same member: the later save wins, and a member A changed
// and changed back is the website's.
TEST_F(NewestCopyTest, TheLaterSaveWinsWhatBothChanged) {
    model::TBasePunt* punt = Mark("T1", 0);
    punt->BeforeChange();
    punt->GetValue()->SetAsFloat(opf::Fixed(9));
    punt->MarkDirty();
    model::TBaseToets* t1 = Column("T1");
    const std::string oud = t1->Omschrijving();
    t1->SetOmschrijving("tijdelijk");
    t1->SetOmschrijving(oud);
    OtherComputer("ScorelonPunt", ID(*punt), [](Json& record) { record["Numeriek"] = 3; });
    OtherComputer("scorelontoets", ID(*t1), [](Json& record) { record["Omschrijving"] = "B"; });
    site->ClearRequests();

    model::SaveAllScorelonData();

    EXPECT_EQ(Record("ScorelonPunt", ID(*punt))["Numeriek"], 9);
    EXPECT_EQ(Record("scorelontoets", ID(*t1))["Omschrijving"], "B");
    EXPECT_EQ(t1->Omschrijving(), "B");
    EXPECT_EQ(Calls("PUT", "scorelontoets"), 0) << "nothing of A's own to write";
}

// The same key made on both computers: a mark is written over B's (one
// record), a column with a code B took is not made a second time: it is left
// out, the save goes on and the teacher reads why (refusedcolumn_test.cpp;
// subjects, groups and report columns: madeelsewhere_test.cpp).
TEST_F(NewestCopyTest, WhatBothMadeIsThereOnce) {
    model::TBasePunt* punt = NewMark("T5", 1, opf::Fixed(4));
    const std::int64_t bMark = site->AddRecord("ScorelonPunt", Json{{"ToetsID", ID(*Column("T5"))},
                                                                    {"PersoonID", leerlingen[1]},
                                                                    {"Numeriek", 6},
                                                                    {"EmptyValue", false},
                                                                    {"ScorelonID", scorelonId}});
    model::SaveAllScorelonData();
    EXPECT_EQ(ID(*punt), bMark);
    EXPECT_EQ(Marks(ID(*Column("T5")), leerlingen[1]), 1);
    EXPECT_EQ(Record("ScorelonPunt", bMark)["Numeriek"], 4);

    struct Case {
        const char* what;
        std::function<void()> bMakes;
        std::function<void()> aMakes;
        const char* resource;
        const char* text;
    };
    const Case cases[] = {
        {"column", [&] { site->AddRecord("scorelontoets", ToetsRecord("T3")); },
         [&] { NewColumn("T3"); }, "scorelontoets",
         "Code komt reeds voor bij deze groep en dit vak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.bMakes();
        c.aMakes();
        const std::size_t before = site->Records(c.resource).size();
        site->ClearRequests();
        EXPECT_NO_THROW(model::SaveAllScorelonData());
        const std::string told = model::SettleMadeElsewhere(&Scorelon());
        EXPECT_NE(told.find(c.text), std::string::npos) << told;
        EXPECT_EQ(site->Records(c.resource).size(), before);
        EXPECT_EQ(Calls("POST", c.resource), 0);
    }
}

// B deleted a record A changed: A writes it no more and notes it once; the
// rest of A's changes are saved. A mark B cleared is made again.
TEST_F(NewestCopyTest, ARecordDeletedElsewhereIsNotWrittenAgain) {
    groep->SetOmschrijving("3A nieuw");
    model::TBasePunt* punt = Mark("T1", 1);
    punt->SetCommentaar("opnieuw");
    const std::int64_t oldMark = ID(*punt);
    OtherComputerDeletes("scorelongroep", ID(*groep));
    OtherComputerDeletes("ScorelonPunt", oldMark);
    site->ClearRequests();

    model::SaveAllScorelonData();
    EXPECT_EQ(Calls("PUT", "scorelongroep"), 0);
    EXPECT_EQ(groep->ObjectState(), opf::posDeleted);
    EXPECT_EQ(model::TakeGone(), std::vector<opf::Object*>{groep});
    EXPECT_NE(ID(*punt), oldMark);
    EXPECT_EQ(Record("ScorelonPunt", ID(*punt))["Commentaar"], "opnieuw");

    site->ClearRequests();
    model::SaveAllScorelonData();
    EXPECT_EQ(Calls("PUT", "scorelongroep"), 0) << "never again";
    EXPECT_FALSE(model::AnyGone());
}

// Marks typed in a column B deleted meanwhile are not written: the column is
// noted gone, nothing is made for it.
TEST_F(NewestCopyTest, MarksOfAColumnDeletedElsewhereAreNotWritten) {
    model::TBaseToets* t5 = Column("T5");
    Mark("T5", 0)->SetCommentaar("laat");
    NewMark("T5", 1, opf::Fixed(7));
    OtherComputerDeletes("scorelontoets", ID(*t5));
    OtherComputerDeletesWhere("ScorelonPunt", [&](const Json& r) {
        return r.value("ToetsID", std::int64_t{0}) == ID(*t5);
    });
    site->ClearRequests();

    model::SaveAllScorelonData();
    EXPECT_EQ(Calls("POST", "ScorelonPunt") + Calls("PUT", "ScorelonPunt"), 0);
    for (const Json& record : site->Records("ScorelonPunt"))
        EXPECT_NE(record.value("ToetsID", std::int64_t{0}), ID(*t5));
    EXPECT_EQ(model::TakeGone(), std::vector<opf::Object*>{t5});
    EXPECT_EQ(t5->ObjectState(), opf::posDeleted);
}

// A deletion is planned from the website: a column a total there uses
// stays, the marks B gave go with their column, a subject with a column
// there stays.
TEST_F(NewestCopyTest, ADeletionIsPlannedFromTheWebsite) {
    site->AddRecord("scorelontoets", ToetsRecord("TOT2", "btBerekend", "'T5' * 2"));
    model::TBaseToets* t5 = Column("T5");
    t5->MarkForDeletion();
    EXPECT_THROW(t5->Save(), opf::Exception);
    EXPECT_TRUE(site->FindRecord("scorelontoets", ID(*t5)));
    t5->SetObjectState(opf::posClean);  // the sheet keeps the column

    model::TBaseToets* t6 = Column("T6");
    const std::int64_t t6ID = ID(*t6);
    site->AddRecord("ScorelonPunt", Json{{"ToetsID", ID(*t6)},
                                         {"PersoonID", leerlingen[2]},
                                         {"Numeriek", 5},
                                         {"ScorelonID", scorelonId}});
    t6->MarkForDeletion();
    t6->Save();
    EXPECT_FALSE(site->FindRecord("scorelontoets", t6ID));
    EXPECT_EQ(Marks(t6ID, leerlingen[2]), 0) << "no mark left naming a deleted column";

    model::TVak* leeg = NewVak("LEEG");
    model::SaveAllScorelonData();
    site->AddRecord("scorelontoets", ToetsRecord("X1", "btIngave", "", ID(*leeg)));
    leeg->MarkForDeletion();
    EXPECT_THROW(leeg->Save(), opf::Exception);
    EXPECT_TRUE(site->FindRecord("scorelonvak", ID(*leeg)));
}

// B deleted the whole book: A's next save is told so and writes nothing.
TEST_F(NewestCopyTest, NothingIsSavedIntoABookDeletedElsewhere) {
    Mark("T1", 0)->SetCommentaar("te laat");
    OtherComputer("scorelon", scorelonId, [](Json& record) { record["Deleted"] = true; });
    for (int attempt = 0; attempt < 2; ++attempt) {
        site->ClearRequests();
        try {
            model::SaveAllScorelonData();
            ADD_FAILURE() << "the save went through";
        } catch (const opf::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("staat niet meer op de website"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(Writes(), 0);
    }
}

// The book and the record a write goes over are read side by side; what
// either read met is told as if they had been read one after the other: the
// book's absence first, then the record's read failing. A failed read is
// not kept for a later save.
TEST_F(NewestCopyTest, ReadsSideBySideAreToldInTheirOrder) {
    fakesite::Failure down;
    down.status = 500;
    down.message = "Databank onbereikbaar";
    down.method = "GET";
    down.pathContains = "ScorelonPunt";
    auto save = [&](int pupil) {
        opf::VisitorBatch batch;
        Mark("T1", pupil)->Save();
    };
    auto failsWith = [&](int pupil, const std::string& text) {
        site->ClearRequests();
        try {
            save(pupil);
            ADD_FAILURE() << "the save went through";
        } catch (const opf::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
        EXPECT_EQ(Writes(), 0);
    };
    Mark("T1", 0)->SetCommentaar("te laat");
    site->Inject(down);
    failsWith(0, "Databank onbereikbaar");
    EXPECT_EQ(Calls("GET", "ScorelonPunt"), 1);

    site->ClearFailures();
    save(0);
    EXPECT_EQ(WriteCalls(), std::vector<std::string>{"PUT ScorelonPunt/" + Mark("T1", 0)->OID()});
    EXPECT_EQ(Record("ScorelonPunt", ID(*Mark("T1", 0)))["Commentaar"], "te laat");

    Mark("T1", 1)->SetCommentaar("ziek");
    OtherComputer("scorelon", scorelonId, [](Json& record) { record["Deleted"] = true; });
    site->Inject(down);
    failsWith(1, "staat niet meer op de website");
}

// Saving a column's marks, each on its own as the mark entry does, reads the
// website's marks once, whatever their number, and the book once.
TEST_F(NewestCopyTest, AColumnsMarksAreReadOnceForTheirSave) {
    for (int i = 0; i < static_cast<int>(leerlingen.size()); ++i)
        Mark("T1", i)->SetCommentaar("c" + std::to_string(i));
    site->ClearRequests();
    {
        opf::VisitorBatch save;
        for (int i = 0; i < static_cast<int>(leerlingen.size()); ++i) Mark("T1", i)->Save();
    }
    EXPECT_EQ(Calls("PUT", "ScorelonPunt"), static_cast<int>(leerlingen.size()));
    EXPECT_EQ(Calls("GET", "ScorelonPunt"), 1);
    EXPECT_EQ(Calls("GET", "scorelon"), 1);
}

// A list belongs to a record made in the save only when its filter names
// that record's own resource: the website may number each resource apart.
TEST(NewestCopiesMade, AListBelongsToARecordMadeHereByItsResourceAndID) {
    const server::TNewestCopies::Scope scope;
    server::TNewestCopies& copies = server::GNewestCopies();
    copies.Made("ScorelonPunt", 7);
    EXPECT_FALSE(copies.NamesRecordMadeHere("Groep=7")) << "a mark 7 is no group 7";
    copies.Made("scorelongroep", 7);
    EXPECT_TRUE(copies.NamesRecordMadeHere("Groep=7"));
    EXPECT_FALSE(copies.NamesRecordMadeHere("Toets=7"));
    EXPECT_FALSE(copies.NamesRecordMadeHere("Groep=70"));
    copies.Made("scorelontoets", 9);
    EXPECT_TRUE(copies.NamesRecordMadeHere("Toets=9"));
}

}  // namespace
