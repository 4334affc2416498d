#include "gradesheet/columns/unsendtotals.h"

#include <algorithm>
#include <exception>

#include "model/berekentoets.h"
#include "model/toets.h"
#include "opf/log.h"

namespace gradesheet {

std::vector<std::string> UnsendDependentTotals(const model::TBaseToets& toets) {
    const std::vector<model::TBerekenToets*> totalen = model::CollectDependentToetsen(toets);
    std::vector<std::string> failed;
    for (auto it = totalen.rbegin(); it != totalen.rend(); ++it) {
        model::TBerekenToets& totaal = **it;
        if (!totaal.Doorgestuurd()) continue;
        totaal.SetDoorgestuurd(false);
        try {
            totaal.Save();
        } catch (const std::exception& e) {
            // Unsent in memory all the same: the close question still warns.
            opf::LogError("Saving total " + totaal.Code() + " as not sent failed: " + e.what());
            failed.push_back(totaal.Code());
        }
    }
    std::reverse(failed.begin(), failed.end());
    return failed;
}

std::string UnsendFailureText(const std::vector<std::string>& codes) {
    if (codes.empty()) return {};
    std::string joined;
    for (const std::string& code : codes) joined += (joined.empty() ? "" : ", ") + code;
    return "De wijziging is bewaard, maar de website kon niet onthouden dat " +
           std::string(codes.size() == 1 ? "het totaal " : "de totalen ") + joined +
           " opnieuw doorgestuurd moet" + (codes.size() == 1 ? "" : "en") + " worden. Stuur " +
           (codes.size() == 1 ? "het" : "ze") + " opnieuw door naar het rapport.";
}

}  // namespace gradesheet
