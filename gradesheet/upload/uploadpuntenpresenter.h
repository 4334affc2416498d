#pragma once

// The report-mark upload window's rules: per class the report subject part a
// report column feeds, every pupil's mark as a percentage of the column's
// maximum, and the whole list sent to the school report, with a retry.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gradesheet/base/busyhook.h"
#include "gradesheet/login/websitelogin.h"
#include "gradesheet/upload/displayupload.h"
#include "gradesheet/upload/selectklasvakonderdelenmediator.h"
#include "model/util/idlist.h"
#include "opf/fixed.h"

namespace model {
class TBerekenToets;
class TEnvironment;
class TLid;
}  // namespace model
namespace server {
class TWebSiteComm;
}

namespace gradesheet {

class Prompts;

/// The upload of one report column. Owns the website operations object, the
/// class list, the marks to send, the grid rows and the class tree. Talks
/// to the teacher only through the prompts.
class UploadPuntenPresenter {
public:
    enum class Page { Vakonderdelen, Punten };
    using CommFactory = gradesheet::CommFactory;  ///< makes the operations object

    /// `factory` empty: a plain operations object. The login goes through
    /// TryConnectToWebSite with `dialog`. The website work runs under `busy`,
    /// the messages and questions never do.
    UploadPuntenPresenter(model::TEnvironment& settings, Prompts& prompts, LoginDialogFn dialog,
                          CommFactory factory = {}, BusyHook busy = {});
    ~UploadPuntenPresenter();
    UploadPuntenPresenter(const UploadPuntenPresenter&) = delete;
    UploadPuntenPresenter& operator=(const UploadPuntenPresenter&) = delete;

    /// Prepares the window for the column: logs in, fetches the report
    /// subject parts of every source of the column's group, one class per
    /// class of the group's pupils with that class's own parts, and goes on as
    /// TakeKlassen. False, after telling the teacher why, when the window is
    /// to close at once: no column or no report period, no login, a failed
    /// fetch, no classes, no period sources, a failed period fetch.
    bool Prepare(model::TBerekenToets* toets);
    /// The preparation over classes fetched already (taken over). The
    /// period per class of a column with several period sources is fetched
    /// through the logged-in operations object; without one such a column
    /// cannot be prepared.
    bool TakeKlassen(model::TBerekenToets& toets,
                     std::unique_ptr<TDisplaySelectKlasVakken> klassen);

    /// The prompts the presenter talks through (the window tells refused
    /// edits with them too).
    Prompts& Prompter() { return prompts_; }
    model::TBerekenToets* Toets() const { return toets_; }
    /// The classes with their subject parts; nullptr before a preparation.
    TDisplaySelectKlasVakken* Klassen() const { return klassen_.get(); }
    TSelectKlasVakOnderdelenMediator& Tree() { return *tree_; }
    TDisplayUploadPuntList& Rows() { return *rows_; }
    server::TPuntDataList& PuntData() { return *puntData_; }
    /// The maximum the percentages are taken of.
    opf::Fixed Maximum() const { return maximum_; }

    Page CurrentPage() const { return page_; }
    /// Goes to the page: leaving the subject-part page while a class has no
    /// chosen part is refused with a message that names the classes.
    /// Answers whether the page is now the one asked for.
    bool RequestPage(Page page);
    const std::string& SelectLabel() const { return selectLabel_; }
    const std::string& PuntenLabel() const { return puntenLabel_; }

    /// The entered columns the report column's formula is based on
    /// (counted only when the settings show the count).
    int ToetsAantal() const { return toetsAantal_; }
    /// Whether the "send the count" box is shown, and its caption.
    bool ToetsAantalVisible() const { return toetsAantalVisible_; }
    std::string ToetsAantalCaption() const;
    bool SendToetsAantal() const { return sendToetsAantal_; }
    void SetSendToetsAantal(bool value) { sendToetsAantal_ = value; }

    /// The double click on a subject-part row: chosen becomes not chosen,
    /// otherwise it becomes its class's choice.
    void ToggleVakOnderdeel(TDisplayVakOnderdeelData& row);

    /// The send button: checks the choices, asks to confirm, records the
    /// chosen parts with the column (saving each new source) and sends (each
    /// pupil under the part of their class, the count appended to the sent
    /// comments only), offering a retry after a failure (which logs in
    /// again first). Right before each attempt the marks are read afresh
    /// and computed again: a changed one is shown (over what was typed),
    /// nothing is sent and the teacher is asked to send again. True when
    /// sent; the column is then saved as sent over the website's copy, only
    /// while its marks there are still the ones sent (else told).
    bool Send();
    bool Sent() const { return sent_; }
    /// The column was found deleted on the website: told, the window closes.
    bool Gone() const { return gone_; }

    /// Called when the page or the labels changed.
    std::function<void()> onChanged;

private:
    static constexpr const char* kLoginReason = "Punten overbrengen naar rapport";
    static constexpr const char* kNoWebsite = "Kan de website niet contacteren.";
    static constexpr const char* kMissing =
        "Voor de volgende klas(sen) is nog geen vakonderdeel gekozen:\n";

    bool Refuse(const std::string& text);
    void Changed();
    void UpdateSelectLabel();
    void UpdatePuntenLabel();
    void CountToetsen();
    void Preselect();
    void FillPuntData();
    std::int32_t PeriodeVoorKlas(std::int32_t klasID);
    void BuildRows();
    bool RecordVakonderdelen();
    /// A copy of the marks to send, with the count appended when asked for.
    std::unique_ptr<server::TPuntDataList> ToSend() const;
    bool SendWithRetry();
    bool LoginAgain();
    void MarkSent();

    /// A pupil's mark as the column computes it and its comment.
    struct Berekend {
        double punt = -1;
        std::string commentaar;
        bool operator==(const Berekend&) const = default;
    };
    Berekend Bereken(const model::TLid& lid);
    enum class Afresh { Same, Changed, Gone };
    /// Reads what the marks are made of afresh and computes them again; a
    /// row whose computed mark or comment changed shows the new one and is
    /// named in `changed`. Throws what the read throws.
    Afresh ReadAfresh(std::vector<std::string>& changed);

    model::TEnvironment& settings_;
    Prompts& prompts_;
    LoginDialogFn dialog_;
    CommFactory factory_;
    BusyHook busy_;
    std::unique_ptr<server::TWebSiteComm> comm_;
    model::TBerekenToets* toets_ = nullptr;
    int toetsAantal_ = 0;
    bool toetsAantalVisible_ = false;
    bool sendToetsAantal_ = false;
    bool loading_ = false;
    bool sent_ = false;
    bool gone_ = false;
    Page page_ = Page::Vakonderdelen;
    opf::Fixed maximum_;
    std::string selectLabel_;
    std::string puntenLabel_;
    // The periods chosen per class, for a column with several period sources.
    model::TIDList klasIDs_{10};
    model::TIDList klasPeriodes_{10};
    // The rows refer to the marks and the tree to the classes: both go first.
    std::unique_ptr<TDisplaySelectKlasVakken> klassen_;
    std::unique_ptr<server::TPuntDataList> puntData_;
    std::unique_ptr<TDisplayUploadPuntList> rows_;
    std::unique_ptr<TSelectKlasVakOnderdelenMediator> tree_;
    // Each record's mark as last computed, what the rows show unless typed over.
    std::unordered_map<const server::TPuntData*, Berekend> berekend_;
};

}  // namespace gradesheet
