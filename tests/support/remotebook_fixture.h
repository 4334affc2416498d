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
#include "model/util/statusstack.h"
#include "model/toets.h"
#include "opf/visitor.h"
#include "support/website_fixture.h"

namespace webtest {

/// One object a save group visited: its class, OID and state at the time.
struct SavedObject {
    std::string className;
    std::string oid;
    opf::TPerObjectState state;
};

/// Records the dirty objects of the tree and makes them clean (deleted
/// ones deleted), as a successful save would.
class RecordingVisitor : public opf::Visitor {
  public:
    explicit RecordingVisitor(std::vector<SavedObject>& saved) : saved_(saved) {}
    bool AcceptVisitor(opf::Object& object) override { return object.SelfDirty(); }
    void Execute(opf::Object& object) override {
        saved_.push_back({object.ClassName(), object.OID(), object.ObjectState()});
        object.SetObjectState(object.ObjectState() == opf::posDelete ? opf::posDeleted
                                                                     : opf::posClean);
    }

  private:
    std::vector<SavedObject>& saved_;
};

class RemoteBookTest : public WebsiteTest {
  protected:
    static constexpr const char* kSaveGroups[] = {"SaveToets", "SaveGroep", "SaveVak",  "SaveBron",
                                                  "SaveLid",   "SavePunt",  "SaveKleur"};

    void SetUp() override {
        WebsiteTest::SetUp();
        Connect();
        model::SetRemoteMode(true);
        model::InitStatusStack();
        model::SetOnStatus([this](const std::string& text) { shown.push_back(text); });
        for (const char* group : kSaveGroups)
            Intercept(group, [this] { return std::make_unique<RecordingVisitor>(saved); });
        Intercept("ReadPuntList", [this] { return std::make_unique<ListRead>(listReads); });
        Intercept("ReadTypeBeoordelingList",
                  [this] { return std::make_unique<ListRead>(listReads); });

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

    void TearDown() override {
        model::SetScorelon(nullptr);
        for (const std::string& group : intercepted)
            opf::GVisitorManager().UnregisterGroup(group);
        model::DoneStatusStack();
        model::SetRemoteMode(false);
        WebsiteTest::TearDown();
    }

    model::TGroep* AddGroep(std::int64_t id, const std::string& naam) {
        model::TGroep* added = book->Groepen().AddNew(false);
        added->SetOID(std::to_string(id));
        added->SetOmschrijving(naam);
        return added;
    }

    model::TVak* AddVak(model::TGroep& owner, std::int64_t id, const std::string& code) {
        model::TVak* added = owner.Vakken().AddNew(false);
        added->SetOID(std::to_string(id));
        added->SetGroep(&owner);
        added->SetCode(code);
        return added;
    }

    template <class Toets = model::TIngaveToets>
    Toets* AddToets(model::TGroep& owner, model::TVak& subject, const std::string& oid,
                    const std::string& code) {
        auto* toets = new Toets();
        owner.Toetsen().Add(toets);
        toets->SetOID(oid);
        toets->SetGroep(&owner);
        toets->SetVak(&subject);
        toets->SetCode(code);
        toets->SetObjectState(opf::posClean);
        return toets;
    }

    /// Every object of the grade book becomes clean; the save log is emptied.
    void MarkAllClean() {
        struct Clean : opf::Visitor {
            void Execute(opf::Object& object) override { object.SetObjectState(opf::posClean); }
        } clean;
        book->Iterate(clean);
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
            if (object.className == className)
                oids.push_back(object.oid);
        return oids;
    }

    std::vector<std::string> shown;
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
    /// Records the class of the list a read group ran on.
    class ListRead : public opf::Visitor {
      public:
        explicit ListRead(std::vector<std::string>& reads) : reads_(reads) {}
        bool AcceptVisitor(opf::Object&) override {
            if (done_)
                return false;
            done_ = true;
            return true;
        }
        void Execute(opf::Object& object) override { reads_.push_back(object.ClassName()); }

      private:
        std::vector<std::string>& reads_;
        bool done_ = false;
    };

    void Intercept(const std::string& group, opf::VisitorFactory factory) {
        opf::GVisitorManager().UnregisterGroup(group);
        opf::GVisitorManager().RegisterVisitor(group, std::move(factory));
        intercepted.push_back(group);
    }

    std::vector<std::string> intercepted;
};

}  // namespace webtest
