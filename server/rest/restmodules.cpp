// The mapping modules whose visitors make up the REST visitor groups. Each
// module adds its own registration call here.

#include "server/rest/availablescorelon.h"
#include "server/rest/baseline.h"
#include "server/rest/newestcopy.h"
#include "server/rest/restregistration.h"
#include "server/visitors/afwezigcode_visitors.h"
#include "server/visitors/bron_visitors.h"
#include "server/visitors/configuratie_visitors.h"
#include "server/visitors/freshread.h"
#include "server/visitors/groep_visitors.h"
#include "server/visitors/kleur_visitors.h"
#include "server/visitors/leerling_visitors.h"
#include "server/visitors/lid_visitors.h"
#include "server/visitors/persoon_visitors.h"
#include "server/visitors/punt_visitors.h"
#include "server/visitors/scorelon_visitors.h"
#include "server/visitors/toets_visitors.h"
#include "server/visitors/typebeoordeling_visitors.h"
#include "server/visitors/vak_visitors.h"

namespace server {

void RegisterRESTMappingModules() {
    RegisterAvailableScorelonVisitors();
    RegisterGroepVisitors();
    RegisterVakVisitors();
    RegisterBronVisitors();
    RegisterToetsVisitors();
    RegisterPuntVisitors();
    RegisterScorelonVisitors();
    RegisterConfiguratieVisitors();
    RegisterPersoonVisitors();
    RegisterLeerlingVisitors();
    RegisterLidVisitors();
    RegisterKleurVisitors();
    RegisterAfwezigCodeVisitors();
    RegisterTypeBeoordelingVisitors();
    RegisterFreshReadVisitors();
    // What a record was before the program's first change of it is kept from
    // now on (for the writes over the website's newest copy).
    InstallBaselineHook();
    InstallNewestCopyBatches();
}

}  // namespace server
