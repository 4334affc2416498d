/*
 * Runs the subject import a group without subjects is offered: an optional fresh read of the
 * group, the fetch and import under a busy display, then one message with the outcome.
 */
#include "gradesheet/window/vakimport.h"

#include <functional>
#include <memory>
#include <string>

#include "gradesheet/base/prompts.h"
#include "gradesheet/base/statusform.h"
#include "model/groep.h"
#include "model/settings/config.h"
#include "opf/log.h"
#include "server/admin/scorelonsynchro.h"
#include "server/synchro/synchrogroepvakken.h"
#include "server/website/commwebsite.h"

namespace gradesheet {

bool ImportVakken(model::TGroep& groep, server::TWebSiteComm& comm, Prompts& prompts,
                  const std::function<bool()>& afresh) {
    // The fresh read runs before the busy display and the fetch, so a group found gone stops the
    // import before anything is asked of the website.
    if (afresh && !afresh()) return false;
    server::TVakImport result;
    {
        // The busy display lasts only for this block and is closed before the message below is
        // shown.
        ProcessingScope busy("Vakken ophalen uit de administratie");
        opf::LogDebug("Groep bronnen count voor read: " + std::to_string(groep.Bronnen().Count()));
        if (groep.Bronnen().Empty()) groep.Bronnen().Read();
        opf::LogDebug("Groep bronnen count  na  read: " + std::to_string(groep.Bronnen().Count()));
        const std::unique_ptr<server::TGroepVakList> vakken =
            comm.GetLeerlingGroepVakken(model::TEnvironment::CurrentSchooljaar(), groep);
        if (vakken) result = server::ImportGroepVakken(groep, *vakken);
    }
    // The message depends on the counts: for instance 5 subjects on the server and 0 new ones
    // gives the "geen nieuwe vakken" text.
    if (result.ServerVakken == 0)
        prompts.Message(MessageKind::Information,
                        "Er zijn geen vakken gevonden voor deze groep leerlingen");
    else if (result.NieuweVakken > 0)
        prompts.Message(
            MessageKind::Information,
            "Er werden " + std::to_string(result.NieuweVakken) + " nieuwe vakken geimporteerd");
    else
        prompts.Message(MessageKind::Information, "Er werden geen nieuwe vakken geimporteerd");
    // True even when nothing was found; only a failed fresh read answers false.
    return true;
}

}  // namespace gradesheet
