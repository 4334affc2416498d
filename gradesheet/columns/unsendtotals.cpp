#include "gradesheet/columns/unsendtotals.h"

#include <algorithm>
#include <exception>

#include "model/berekentoets.h"
#include "model/freshread.h"
#include "model/toets.h"
#include "opf/log.h"

namespace gradesheet {

namespace {

std::vector<std::string> Unsend(const std::vector<model::TBerekenToets*>& totalen) {
    std::vector<model::TBerekenToets*> sent;
    for (model::TBerekenToets* totaal : totalen)
        if (totaal->Doorgestuurd()) sent.push_back(totaal);
    std::vector<std::string> failed;
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        model::TBerekenToets& totaal = **it;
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
            failed.push_back(totaal.Code());
        }
    }
    std::reverse(failed.begin(), failed.end());
    return failed;
}

}  // namespace

std::vector<std::string> UnsendDependentTotals(const model::TBaseToets& toets) {
    return Unsend(model::CollectDependentToetsen(toets));
}

std::vector<std::string> UnsendDependentTotals(model::TBaseToets& toets, bool self) {
    std::vector<model::TBerekenToets*> totalen = model::CollectDependentToetsen(toets);
    if (auto* bereken = dynamic_cast<model::TBerekenToets*>(&toets); self && bereken)
        totalen.push_back(bereken);
    return Unsend(totalen);
}

std::string UnsendFailureText(const std::vector<std::string>& codes, const std::string& saved) {
    if (codes.empty()) return {};
    std::string joined;
    for (const std::string& code : codes) joined += (joined.empty() ? "" : ", ") + code;
    return saved + ", maar de website kon niet onthouden dat " +
           std::string(codes.size() == 1 ? "het totaal " : "de totalen ") + joined +
           " opnieuw doorgestuurd moet" + (codes.size() == 1 ? "" : "en") + " worden. Stuur " +
           (codes.size() == 1 ? "het" : "ze") + " opnieuw door naar het rapport.";
}

}  // namespace gradesheet
