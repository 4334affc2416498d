// The upload window's send. The grade book may be open on two computers:
// right before the marks go out, what they are made of is read afresh from
// the website and computed again, so the report never gets a mark the book
// no longer gives; the column is marked sent only while its marks are still
// the ones sent.

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/upload/uploadpuntenpresenter.h"
#include "model/berekentoets.h"
#include "model/bron.h"
#include "model/freshread.h"
#include "model/lid.h"
#include "opf/log.h"
#include "opf/text.h"
#include "server/admin/rapportpunten.h"
#include "server/admin/scorelonsynchrorapport.h"
#include "server/synchro/synchrobrontypes.h"
#include "server/website/commwebsite.h"
#include "server/website/websitewords.h"

namespace gradesheet {

namespace {

const char* const kBusySend = "Punten doorsturen naar het rapport";

std::string Join(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

std::string GoneText(const std::string& begin, const model::TBerekenToets& toets) {
    return begin + " de kolom " + toets.Code() +
           " staat niet meer op de website: ze werd op een andere computer verwijderd.";
}

}  // namespace

UploadPuntenPresenter::Afresh UploadPuntenPresenter::ReadAfresh(std::vector<std::string>& changed) {
    if (!model::ReadBerekendAfresh(*toets_)) {
        gone_ = true;
        return Afresh::Gone;
    }
    // The formula or the maximum may be another computer's now.
    CountToetsen();
    maximum_ = toets_->Maximum();
    if (maximum_.Raw() <= 0) maximum_ = opf::Fixed(100);
    for (TDisplayUploadPunt* row : *rows_) {
        const Berekend nu = Bereken(*row->Lid());
        Berekend& was = berekend_[row->PuntData()];
        if (nu == was) continue;
        // What the teacher typed over the old mark makes way for the new one.
        server::TPuntData& data = *row->PuntData();
        if (nu.punt != was.punt) data.SetPunt(nu.punt);
        if (nu.commentaar != was.commentaar) data.SetCommentaar(nu.commentaar);
        was = nu;
        row->NotifyChanged();
        changed.push_back(row->Leerling());
    }
    return changed.empty() ? Afresh::Same : Afresh::Changed;
}

bool UploadPuntenPresenter::RecordVakonderdelen() {
    // Every pupil's class is checked before anything changes.
    std::vector<TDisplayKlasVakonderdelen*> klasOf;
    for (TDisplayUploadPunt* row : *rows_) {
        const model::TLid& lid = *row->Lid();
        const int index = klassen_->IndexOfKlasID(lid.KL_ID());
        if (index < 0) {
            const std::string text =
                opf::Format("Kan de klas van leerling %s niet terugvinden: %s (ID: %d)",
                            row->Leerling().c_str(), lid.Klas().c_str(), lid.KL_ID());
            opf::LogError("Report marks not sent: " + text);
            prompts_.Message(MessageKind::Error, text);
            return false;
        }
        klasOf.push_back(klassen_->Items(index));
    }
    model::TBronList& bronnen = toets_->VakOnderdeelBronnen();
    try {
        RunBusy(busy_, kBusySend, [&] {
            for (std::size_t i = 0; i < klasOf.size(); ++i) {
                const server::TVakOnderdeelData& part = *klasOf[i]->Selected();
                TDisplayUploadPunt& row = *rows_->Items(static_cast<int>(i));
                row.PuntData()->SetVakonderdeelID(part.ID());
                if (bronnen.IndexOfBronID(part.ID()) >= 0) continue;
                model::TBron* bron = server::AddNewBron(bronnen);
                bron->SetBronID(part.ID());
                bron->SetBronSubType(model::bstVakOnderdeel);
                bron->SetBronType(model::btRapport);
                bron->SetCode(part.Code());
                bron->SetOmschrijving(part.Omschrijving());
                bron->SetInstellingID(row.Lid()->InstellingID());
                bron->Save();
            }
        });
    } catch (const std::exception& e) {
        prompts_.Message(MessageKind::Error,
                         FailureText("Kan het vakonderdeel niet bij de kolom bewaren.", e));
        return false;
    }
    return true;
}

std::unique_ptr<server::TPuntDataList> UploadPuntenPresenter::ToSend() const {
    // The count goes with what is sent, never into the comments the teacher
    // sees and edits: unticking the box after a failure takes it off again.
    std::string suffix;
    if (sendToetsAantal_ && toetsAantal_ > 0)
        suffix = opf::Format(" (uit %d toetsen/taken)", toetsAantal_);
    auto list = std::make_unique<server::TPuntDataList>();
    for (const server::TPuntData* data : *puntData_) {
        server::TPuntData* copy = list->AddNew();
        copy->SetPeriodeID(data->PeriodeID());
        copy->SetVakonderdeelID(data->VakonderdeelID());
        copy->SetLeerlingID(data->LeerlingID());
        copy->SetLoopbaanID(data->LoopbaanID());
        copy->SetPunt(data->Punt());
        const std::string& commentaar = data->Commentaar();
        copy->SetCommentaar(suffix.empty() || commentaar.ends_with(suffix) ? commentaar
                                                                           : commentaar + suffix);
    }
    return list;
}

bool UploadPuntenPresenter::SendWithRetry() {
    if (!comm_) {
        prompts_.Message(MessageKind::Error, kNoWebsite);
        return false;
    }
    for (;;) {
        Afresh afresh = Afresh::Same;
        std::vector<std::string> changed;
        try {
            RunBusy(busy_, kBusySend, [&] {
                // What the book gives now, never what the window computed
                // before another computer changed it.
                afresh = ReadAfresh(changed);
                if (afresh != Afresh::Same) return;
                std::unique_ptr<server::TPuntDataList> list = ToSend();
                comm_->SetRapportPunten(list.get());
            });
        } catch (const std::exception& e) {
            opf::LogError(std::string("Sending the report marks failed: ") + e.what());
            const int answer = prompts_.Choose(
                MessageKind::Error, "Doorsturen mislukt",
                "Het doorsturen van de punten is mislukt.\nDe volgende foutboodschap werd "
                "ontvangen:\n" +
                    server::WhyNotRead(e) + "\nWat wilt u doen ?",
                {"Punten opnieuw doorsturen", "Later nog eens proberen."}, 0);
            if (answer != 0 || !LoginAgain()) return false;
            continue;
        }
        if (afresh == Afresh::Gone) {
            prompts_.Message(MessageKind::Warning,
                             GoneText("De punten zijn niet doorgestuurd:", *toets_));
        } else if (afresh == Afresh::Changed) {
            Changed();
            prompts_.Message(
                MessageKind::Warning,
                "De punten zijn niet doorgestuurd: de punten waarop ze steunen, werden intussen "
                "op een andere computer gewijzigd. Het venster toont nu de punten zoals de "
                "website ze geeft, voor: " +
                    Join(changed) + ".\nKijk ze na en stuur de punten opnieuw door.");
        }
        return afresh == Afresh::Same;
    }
}

bool UploadPuntenPresenter::LoginAgain() {
    // A website that restarted, or a window left open longer than the
    // session lasts, refuses the old session: sending again on it would fail
    // the same way every time. TryConnectToWebSite asks what it has to ask;
    // given up, the send is given up and the window keeps what was typed.
    return TryConnectToWebSite(*comm_, kLoginReason, false, settings_, prompts_, dialog_, busy_);
}

bool UploadPuntenPresenter::Send() {
    if (!klassen_ || !toets_ || sent_ || gone_) return false;
    if (!klassen_->AllSelected()) {
        prompts_.Message(MessageKind::Warning, kMissing + klassen_->GetMissingKlassen());
        return false;
    }
    // An empty list would travel as nothing and read as a success.
    if (rows_->Count() == 0) {
        prompts_.Message(MessageKind::Information, "Er zijn geen punten om door te sturen.");
        return false;
    }
    const int answer = prompts_.Choose(
        MessageKind::Information, "Bevestigen doorsturen",
        "Het doorsturen van de punten kan nu beginnen.\nDeze operatie kan niet onderbroken worden.",
        {"Punten zenden", "Neen, nog niet zenden"}, 0);
    if (answer != 0) return false;
    if (!RecordVakonderdelen()) return false;
    if (!SendWithRetry()) return false;
    sent_ = true;
    prompts_.Message(MessageKind::Information, "De punten zijn correct doorgestuurd.");
    MarkSent();
    Changed();
    return true;
}

void UploadPuntenPresenter::MarkSent() {
    Afresh afresh = Afresh::Same;
    std::vector<std::string> changed;
    try {
        RunBusy(busy_, "Kolom als doorgestuurd bewaren", [&] {
            // Only the flag is the teacher's: it goes over the website's
            // newest copy of the column, and only while the marks the column
            // gives there are the ones sent.
            afresh = ReadAfresh(changed);
            if (afresh != Afresh::Same) return;
            toets_->SetDoorgestuurd(true);
            toets_->Save();
        });
    } catch (const std::exception& e) {
        prompts_.Message(MessageKind::Warning,
                         FailureText("De punten zijn doorgestuurd, maar de kolom kon niet als "
                                     "doorgestuurd bewaard worden.",
                                     e));
        return;
    }
    if (afresh == Afresh::Gone)
        prompts_.Message(MessageKind::Warning,
                         GoneText("De punten zijn doorgestuurd, maar", *toets_));
    if (afresh == Afresh::Changed)
        prompts_.Message(MessageKind::Warning,
                         "De punten zijn doorgestuurd, maar de punten waarop ze steunen, werden "
                         "intussen op een andere computer gewijzigd, voor: " +
                             Join(changed) + ".\nDe kolom " + toets_->Code() +
                             " is niet als doorgestuurd bewaard. Stuur de punten opnieuw door.");
}

}  // namespace gradesheet
