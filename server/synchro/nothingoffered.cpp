/*
 * Recognises an administration that offers no sources and builds the Dutch message the teacher
 * sees about it.
 */
#include "server/synchro/nothingoffered.h"

#include "opf/text.h"

namespace server {

bool AdministrationListsNothing(const TBronDataList* bronnen) {
    // A missing list and an empty list are treated alike.
    return bronnen == nullptr || bronnen->Count() == 0;
}

std::string NoGroupsOfferedText(const std::string& user, std::int32_t schooljaar) {
    return opf::Format(
        "De administratie biedt geen groepen aan voor gebruiker \"%s\" in schooljaar %d: de "
        "groepen van het scorelonje blijven zoals ze zijn.",
        user.c_str(), schooljaar);
}

}  // namespace server
