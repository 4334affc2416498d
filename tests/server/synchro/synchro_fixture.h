#pragma once

// A current in-memory grade book for the synchronisation plans, with a fixed
// clock, an OID generator and visitor groups that are recorded and do
// nothing unless a test gives them work (the website is not involved).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/bron.h"
#include "model/codetabel.h"
#include "model/groep.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "opf/datetime.h"
#include "opf/oid.h"
#include "opf/visitor.h"
#include "server/admin/scorelonsynchro.h"
#include "support/gradebook.h"
#include "support/grouprecorder.h"

namespace synchro_test {

using opf::DateTime;

inline DateTime D(int year, int month, int day) { return DateTime::EncodeDate(year, month, day); }

/// Runs a function on every object a visitor group visits.
class FnVisitor : public opf::Visitor {
public:
    explicit FnVisitor(std::function<void(opf::Object&)> fn) : fn_(std::move(fn)) {}
    void Execute(opf::Object& visited) override { fn_(visited); }

private:
    std::function<void(opf::Object&)> fn_;
};

class SynchroFixture : public testsupport::GradeBookTest {
protected:
    void SetUp() override {
        GradeBookTest::SetUp();
        model::InitModel();
        book->SetSchooljaar(2025);
    }

    /// Answers "SearchLeerlingID" like the website: a pupil of `website` is
    /// filled in and made clean; any other stays as it was.
    void ServeWebsitePupils() {
        opf::GVisitorManager().RegisterVisitor("SearchLeerlingID", [this] {
            return std::make_unique<FnVisitor>([this](opf::Object& o) {
                auto* leerling = dynamic_cast<model::TLeerling*>(&o);
                if (!leerling) return;
                auto it = website.find(leerling->LL_ID());
                if (it == website.end()) return;
                leerling->SetNaam(it->second);
                leerling->SetObjectState(opf::posClean);
            });
        });
    }

    model::TGroep* AddGroep(const std::string& naam) { return testsupport::AddGroep(*book, naam); }
    static model::TBron* AddBron(model::TGroep* groep, std::int32_t id, model::TBronSubType subType,
                                 const std::string& code = "K") {
        model::TBron* bron = groep->Bronnen().AddNew(false);
        bron->SetBronID(id);
        bron->SetBronSubType(subType);
        bron->SetBronType(model::btLesverdeling);
        bron->SetCode(code);
        bron->SetOmschrijving("Bron " + code);
        bron->SetInstellingID(id * 100);
        return bron;
    }
    model::TLeerling* AddLeerling(std::int32_t llId, const std::string& voornaam = "Jan",
                                  const std::string& naam = "Peeters") {
        model::TLeerling* leerling = testsupport::AddLeerling(*book, naam);
        leerling->SetLL_ID(llId);
        leerling->SetVoornaam(voornaam);
        return leerling;
    }
    static model::TLid* AddLid(model::TLeerling* leerling, model::TGroep* groep, DateTime van,
                               DateTime tot, const std::string& klas) {
        leerling->AddToGroep(groep, {});
        model::TLid* lid = leerling->Leden().FindByGroep(groep);
        lid->SetVan(van);
        lid->SetTot(tot);
        lid->SetKlas(klas);
        return lid;
    }
    static server::TBronData* AddBronData(server::TBronDataList& list, std::int32_t id,
                                          server::TBronDataType type, const std::string& code = {},
                                          const std::string& omschrijving = {}) {
        server::TBronData* data = list.AddNew();
        data->SetID(id);
        data->SetBronDataType(type);
        data->SetCode(code);
        data->SetOmschrijving(omschrijving);
        return data;
    }
    static server::TBronLeerling* AddRecord(server::TBronLeerlingList& list, std::int32_t llId,
                                            DateTime van, DateTime tot,
                                            const std::string& klas = "5A") {
        server::TBronLeerling* record = list.AddNew();
        record->SetLLID(llId);
        record->SetLBID(1000 + llId);
        record->SetVan(van);
        record->SetTot(tot);
        record->SetKlasCode(klas);
        record->SetKlasNummer(llId % 30);
        record->SetKlasID(77);
        record->SetVoornaam("Voornaam" + std::to_string(llId));
        record->SetNaam("Naam" + std::to_string(llId));
        return record;
    }

    opf::FixedClock clock{DateTime::Encode(2026, 1, 15, 10, 0)};
    opf::ScopedClock scopedClock{clock};
    /// Every group run; a group nobody registered does nothing, so local-mode
    /// reads and saves succeed without a database.
    testsupport::GroupRecorder groups;
    /// The pupils the website knows by LL_ID (their surnames).
    std::map<std::int32_t, std::string> website;
};

}  // namespace synchro_test
