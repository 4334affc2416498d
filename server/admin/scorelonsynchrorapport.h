#pragma once

#include <cstdint>
#include <string>

#include "server/admin/scorelonsynchro.h"

namespace server {

/// One report period of the administration.
class TRapportPeriodeData : public model::TBaseObject {
    OPF_CLASS(TRapportPeriodeData)
    SCORELON_CARRIER_VALUE(std::int32_t, ID)
    SCORELON_CARRIER_TEXT(Code)
    SCORELON_CARRIER_TEXT(Omschrijving)
    SCORELON_CARRIER_VALUE(std::int32_t, InstellingID)
    /// The period's scale (100 when the administration calls it relative).
    SCORELON_CARRIER_VALUE(std::int32_t, Maximum)
    /// The period's date in this school year; empty (0) until set.
    SCORELON_CARRIER_VALUE(opf::DateTime, Datum)
};

class TRapportPeriodeDataList : public TCarrierList<TRapportPeriodeData> {
    OPF_CLASS(TRapportPeriodeDataList)
};

/// One report subject part.
class TVakOnderdeelData : public model::TBaseObject {
    OPF_CLASS(TVakOnderdeelData)
    SCORELON_CARRIER_VALUE(std::int32_t, ID)
    /// The class the part belongs to; each part has its own.
    SCORELON_CARRIER_VALUE(std::int32_t, KlasID)
    SCORELON_CARRIER_VALUE(std::int32_t, InstellingID)
    /// The code of that class ("5A").
    SCORELON_CARRIER_TEXT(KlasCode)
    SCORELON_CARRIER_TEXT(Code)
    SCORELON_CARRIER_TEXT(Omschrijving)
    SCORELON_CARRIER_TEXT(VakCode)
    SCORELON_CARRIER_TEXT(VakOmschrijving)
};

class TVakOnderDeelDataList : public TCarrierList<TVakOnderdeelData> {
    OPF_CLASS(TVakOnderDeelDataList)
};

/// One report mark to send to the administration.
class TPuntData : public model::TBaseObject {
    OPF_CLASS(TPuntData)
    SCORELON_CARRIER_VALUE(std::int32_t, PeriodeID)
    SCORELON_CARRIER_VALUE(std::int32_t, VakonderdeelID)
    SCORELON_CARRIER_VALUE(std::int32_t, LeerlingID)
    SCORELON_CARRIER_VALUE(std::int32_t, LoopbaanID)
    SCORELON_CARRIER_VALUE(double, Punt)
    /// UTF-8 text; sent in the Windows-1252 code page.
    SCORELON_CARRIER_TEXT(Commentaar)
};

class TPuntDataList : public TCarrierList<TPuntData> {
    OPF_CLASS(TPuntDataList)
};

}  // namespace server
