#pragma once

// The administration's offer of class group 23 ("5AB/FR", "Frans 5AB") to
// the demo school's teacher 501, as the fake website serves it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fakesite/fakesite.h"

namespace testsupport {

/// The administration starts to offer class group 23 of the first three
/// pupils of the site's "Leerling" records (class 5A of the demo school);
/// answers their IDs.
inline std::vector<std::int32_t> OfferFrans(fakesite::FakeSite& site) {
    using fakesite::Json;
    site.AddRecord("LesGroepKandidaatDeel", Json{{"LeraarID", 501},
                                                 {"Schooljaar", 2024},
                                                 {"ISID", 101},
                                                 {"TypeID", 1},
                                                 {"THEID", 23},
                                                 {"KLCode", "5AB"},
                                                 {"DetailCode", "FR"},
                                                 {"DetailDescr", "Frans"},
                                                 {"Omschrijving", "Frans 5AB"},
                                                 {"InstellingID", 101},
                                                 {"ISCode", "SJC"},
                                                 {"BronType", 1}});
    site.AddRecord("LesGroepKandidaat", Json{{"LeraarID", 501},
                                             {"Schooljaar", 2024},
                                             {"ISID", 101},
                                             {"TypeID", 1},
                                             {"LTD_ID", 7007},
                                             {"LVG_KLAS_FK", nullptr},
                                             {"LVG_KLASGROEP_FK", 23},
                                             {"LVG_LESEENHEID_FK", nullptr},
                                             {"InstellingID", 101}});
    std::vector<Json> pupils = site.Records("Leerling");
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < 3; ++i) {
        pupils[i]["Bronnen"].push_back(Json{{"Klasgroep", 23}});
        ids.push_back(pupils[i]["ID"].get<std::int32_t>());
    }
    site.SetRecords("Leerling", pupils);
    return ids;
}

}  // namespace testsupport
