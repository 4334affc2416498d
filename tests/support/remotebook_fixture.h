#pragma once

// A grade book in remote mode beside the fake website: the current grade
// book (ID 12) with a group (100) holding a subject (200) and two pupils, a
// second group (101) with a subject (201), and an assessment type (400).
// Saves and the list reads that the direct operations trigger run recording
// visitors instead of the website's visitor groups.

#include <memory>
#include <string>
#include <vector>

#include "fakesite/fakesite.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/punt.h"
#include "model/toets.h"
#include "opf/visitor.h"
#include "support/gradebook.h"
#include "support/recordingvisitors.h"
#include "support/website_fixture.h"

namespace testsupport {

/// The grade book described above, current and in remote mode, beside a
/// site the test is logged in to; what the saves and list reads met is in
/// `saved` and `listReads`.
class RemoteBookTest : public ConnectedSiteTest {
protected:
    static constexpr const char* kSaveGroups[] = {"SaveToets", "SaveGroep", "SaveVak",  "SaveBron",
                                                  "SaveLid",   "SavePunt",  "SaveKleur"};

    void SetUp() override {
        ConnectedSiteTest::SetUp();
        model::SetRemoteMode(true);
        for (const char* group : kSaveGroups)
            Intercept(group, [this] { return std::make_unique<RecordingVisitor>(saved); });
        Intercept("ReadPuntList", [this] { return std::make_unique<ListReadRecorder>(listReads); });
        Intercept("ReadTypeBeoordelingList",
                  [this] { return std::make_unique<ListReadRecorder>(listReads); });

        model::SetScorelon(std::make_unique<model::TScorelon>());
        book = model::GetScorelon();
        book->SetOID("12");
        groep = AddGroep(100, "5A Wiskunde");
        vak = AddVak(*groep, 200, "WIS");
        groep2 = AddGroep(101, "5B Frans");
        vak2 = AddVak(*groep2, 201, "FR");
        type = book->Configuratie()->TypeBeoordelingen().AddNew(false);
        type->SetOID("400");
        type->SetCode("TOETS");
        for (int i = 0; i < 2; ++i) {
            model::TLeerling* leerling = book->Leerlingen().AddNew(false);
            leerling->SetOID(std::to_string(600 + i));
            leerling->SetLL_ID(5001 + i);
            leerlingen.push_back(leerling);
            model::TLid* lid = book->Leden().AddNew(false);
            lid->SetOID(std::to_string(700 + i));
            lid->SetGroep(groep);
            lid->SetLeerling(leerling);
        }
        MarkAllClean();
        site->ClearRequests();
    }

    model::TGroep* AddGroep(std::int64_t id, const std::string& naam) {
        model::TGroep* added = testsupport::AddGroep(*book, naam);
        added->SetOID(std::to_string(id));
        return added;
    }

    model::TVak* AddVak(model::TGroep& owner, std::int64_t id, const std::string& code) {
        model::TVak* added = testsupport::AddVak(owner, code);
        added->SetOID(std::to_string(id));
        return added;
    }

    template <class Toets = model::TIngaveToets>
    Toets* AddToets(model::TGroep& owner, model::TVak& subject, const std::string& oid,
                    const std::string& code) {
        Toets* toets = testsupport::AddToets<Toets>(owner, &subject, code);
        toets->SetOID(oid);
        toets->SetObjectState(opf::posClean);
        return toets;
    }

    /// Every object of the grade book becomes clean; the save log is emptied.
    void MarkAllClean() {
        testsupport::MarkAllClean(*book);
        saved.clear();
    }

    /// Serves a fixed list for a resource, whatever the query.
    void Serve(const std::string& resource, const server::Json& list) {
        site->AddResource(resource,
                          [list](fakesite::RestCall&) { return fakesite::Reply::List(list); });
    }

    std::vector<std::string> SavedOIDs(const std::string& className) const {
        std::vector<std::string> oids;
        for (const SavedObject& object : saved)
            if (object.className == className) oids.push_back(object.oid);
        return oids;
    }

    std::vector<SavedObject> saved;
    std::vector<std::string> listReads;
    model::TScorelon* book = nullptr;
    model::TGroep* groep = nullptr;
    model::TGroep* groep2 = nullptr;
    model::TVak* vak = nullptr;
    model::TVak* vak2 = nullptr;
    model::TTypeBeoordeling* type = nullptr;
    std::vector<model::TLeerling*> leerlingen;

private:
    /// Puts the factory in the group's place; the guard unregisters it.
    void Intercept(const std::string& group, opf::VisitorFactory factory) {
        opf::GVisitorManager().UnregisterGroup(group);
        opf::GVisitorManager().RegisterVisitor(group, std::move(factory));
    }
};

}  // namespace testsupport
