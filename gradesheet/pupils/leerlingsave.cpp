#include "gradesheet/pupils/leerlingsave.h"

#include "gradesheet/base/failuretext.h"
#include "gradesheet/base/prompts.h"
#include "model/leerling.h"
#include "model/scorelon.h"
#include "opf/visitor.h"
#include "server/rest/restregistration.h"

namespace gradesheet {

namespace {

/// The pupil's delete, update and create visitors, in the order every save
/// group runs them.
void RegisterSaveLeerling() {
    opf::VisitorManager& manager = opf::GVisitorManager();
    if (manager.IsGroupRegistered(kSaveLeerlingGroup)) return;
    server::RegisterRESTGroup(manager, server::GRESTVisitorClasses(),
                              server::RESTSaveGroup(kSaveLeerlingGroup, "Leerling"));
}

}  // namespace

void SaveLeerling(model::TLeerling& leerling) {
    if (!model::RemoteMode()) {
        leerling.Save();
        return;
    }
    if (!leerling.SelfDirty()) return;
    RegisterSaveLeerling();
    model::ExecuteVisitorGroup(kSaveLeerlingGroup, leerling);
}

void ReportFailure(Prompts& prompts, const std::string& what, const std::exception& cause) {
    try {
        prompts.Message(MessageKind::Error, FailureText(what, cause));
    } catch (...) {
        // Nothing more can be told.
    }
}

}  // namespace gradesheet
