// The busy window as the synchronisation shows it while it fetches the
// pupils: its sentence alone, and with what the work reports below it.

#include <QString>

#include "gradesheet/base/statusform.h"
#include "model/util/statusstack.h"
#include "pictures.h"

namespace {

bool DrawBusy(pictures::Context& context) {
    bool ok = true;
    {
        gradesheet::TStatusForm busy(QStringLiteral("Ophalen groepen en leerlingen"));
        ok = pictures::Render(busy, context, "bezig") && ok;
        // The form shows what the status hook receives while it stands.
        model::SetStatus(
            "Ophalen leerlingen voor Klasgroep 5 Economie-Moderne Talen en Wetenschappen-Wiskunde "
            "(5EMTWW)");
        ok = pictures::Render(busy, context, "bezig-status") && ok;
    }
    return ok;
}

const pictures::Registration busyRegistration{{"bezig", "bezig-status"}, DrawBusy};

}  // namespace
