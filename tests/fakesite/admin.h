#pragma once
// The school administration's resources of the fake website.

#include "fakesite/impl.h"

namespace fakesite {

/// Serves "SchoolData", "LesGroepKandidaatDeel", "LesGroepKandidaat",
/// "Leerling", "RapportPeriode", "RapportVakOnderdeel", "LeerlingGroepVakken"
/// and "ScorelonKandidaatVak" from the store, read-only, with the queries the
/// administration expects (see admin.cpp for the records they read).
void RegisterAdministration(FakeSite::Impl& site);

}  // namespace fakesite
