#include "gradesheet/columns/unsendtotals.h"

#include <algorithm>
#include <exception>

#include "gradesheet/base/failuretext.h"
#include "model/berekentoets.h"
#include "model/freshread.h"
#include "model/toets.h"
#include "opf/log.h"
#include "server/website/websitewords.h"

namespace gradesheet {

namespace {

std::vector<UnsendFailure> Unsend(const std::vector<model::TBerekenToets*>& totalen) {
    std::vector<model::TBerekenToets*> sent;
    for (model::TBerekenToets* totaal : totalen)
        if (totaal->Doorgestuurd()) sent.push_back(totaal);
    std::vector<UnsendFailure> failed;
    // After a website that did not answer in time each further total would
    // wait as long again: the rest is unsent here only, told with that why.
    std::string noAnswer;
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        model::TBerekenToets& totaal = **it;
        if (!noAnswer.empty()) {
            totaal.SetDoorgestuurd(false);
            failed.push_back({totaal.Code(), noAnswer});
            continue;
        }
        try {
            // The teacher did not ask for this write: it goes over the
            // website's newest copy (another computer may have changed the
            // total since it was read), read before the flag changes, with
            // only the flag changed. A total gone from the website, or
            // already unsent there, needs nothing.
            if (!model::ReadToetsAfresh(totaal)) {
                totaal.SetObjectState(opf::posClean);
                continue;
            }
            if (!totaal.Doorgestuurd()) continue;
            totaal.SetDoorgestuurd(false);
            totaal.Save();
        } catch (const std::exception& e) {
            opf::LogError("Saving total " + totaal.Code() + " as not sent failed: " + e.what());
            // Unsent here all the same: the close question still warns, and
            // a later save sends it.
            totaal.SetDoorgestuurd(false);
            failed.push_back({totaal.Code(), FailureReason(e)});
            if (server::NoAnswerInTime(e)) noAnswer = failed.back().why;
        }
    }
    std::reverse(failed.begin(), failed.end());
    return failed;
}

}  // namespace

std::vector<UnsendFailure> UnsendDependentTotals(const model::TBaseToets& toets) {
    return Unsend(model::CollectDependentToetsen(toets));
}

std::vector<UnsendFailure> UnsendDependentTotals(model::TBaseToets& toets, bool self) {
    std::vector<model::TBerekenToets*> totalen = model::CollectDependentToetsen(toets);
    if (auto* bereken = dynamic_cast<model::TBerekenToets*>(&toets); self && bereken)
        totalen.push_back(bereken);
    return Unsend(totalen);
}

std::string UnsendFailureText(const std::vector<UnsendFailure>& failed, const std::string& saved) {
    if (failed.empty()) return {};
    std::string joined;
    std::vector<std::string> whys;
    for (const UnsendFailure& total : failed) {
        joined += (joined.empty() ? "" : ", ") + total.code;
        if (!total.why.empty() && std::find(whys.begin(), whys.end(), total.why) == whys.end())
            whys.push_back(total.why);
    }
    const bool one = failed.size() == 1;
    std::string text = saved + ", maar de website kon niet onthouden dat " +
                       (one ? "het totaal " : "de totalen ") + joined +
                       " opnieuw doorgestuurd moet" + (one ? "" : "en") + " worden. Stuur " +
                       (one ? "het" : "ze") + " opnieuw door naar het rapport.";
    for (const std::string& why : whys) text += "\n" + why;
    return text;
}

}  // namespace gradesheet
