/*
 * Each TDatabank knows its owning TDatabanken through collection_, which Add sets once; that back
 * pointer lets SetLast keep at most one definition of a list marked Last. In the settings file,
 * the list's global section holds Count and numbered keys whose values are section names. Each
 * definition's values lie in "Databank_" plus that name. LoadFromIni adds each definition to the
 * list before reading its section, so the Last rule already applies while loading.
 */
#include "model/settings/databank.h"
#include "opf/text.h"

#include <algorithm>
#include <stdexcept>

#include "model/settings/config.h"
#include "opf/exceptions.h"

namespace model {

namespace {

const char* const kSectionPrefix = "Databank_";
const char* const kKeyPrefix = "Databank";

}  // namespace

void TDatabank::SetLast(bool value) {
    if (value == last_) {
        return;
    }
    last_ = value;
    // The other definitions are cleared through last_ directly rather than SetLast, so no call
    // recurses. A definition outside any list changes only its own flag. When two loaded sections
    // both have Last set, only the one read later keeps it.
    if (value && collection_ != nullptr) {
        for (int i = 0; i < collection_->Count(); ++i) {
            TDatabank* other = collection_->GetItem(i);
            if (other != this) {
                other->last_ = false;
            }
        }
    }
}

// Years are written without padding, so SetSectionName restores year and name only for four-digit
// years above 1900. For example, 2016 and "Werkboekje" give "2016Werkboekje".
std::string TDatabank::GetSectionName() const { return std::to_string(schooljaar_) + name_; }

void TDatabank::SetSectionName(const std::string& value) {
    int year = 0;
    // For example, "2016Werkboekje" gives 2016 and "Werkboekje", while "1899x" becomes the whole
    // name and leaves schooljaar_ as it was.
    if (value.size() >= 4 && IniFile::TryParseInt(std::string_view(value).substr(0, 4), year) &&
        year > 1900) {
        schooljaar_ = year;
        name_ = value.substr(4);
    } else {
        name_ = value;
    }
}

bool TDatabank::Matches(const std::string& name, int schooljaar) const {
    return schooljaar_ == schooljaar && opf::SameText(name_, name);
}

void TDatabank::SaveToIni(IniFile& ini, const std::string& section) const {
    ini.WriteString(section, "Filename", filename_);
    ini.WriteBool(section, "Last", last_);
    ini.WriteInteger(section, "Schooljaar", schooljaar_);
}

void TDatabank::LoadFromIni(const IniFile& ini, const std::string& section) {
    filename_ = ini.ReadString(section, "Filename", "");
    SetLast(ini.ReadBool(section, "Last", false));
    // This runs after SetSectionName during loading, so a Schooljaar key replaces the year taken
    // from the section name; without the key, the current school year replaces it.
    schooljaar_ = ini.ReadInteger(section, "Schooljaar", TEnvironment::CurrentSchooljaar());
}

TDatabank* TDatabanken::GetItem(int index) const {
    // at() throws std::out_of_range; a negative index converts to a huge size and throws too.
    return items_.at(static_cast<std::size_t>(index)).get();
}

TDatabank* TDatabanken::AddDatabank(const std::string& name, int schooljaar) {
    auto databank = std::make_unique<TDatabank>();
    databank->name_ = name;
    databank->schooljaar_ = schooljaar;
    return Add(std::move(databank));
}

TDatabank* TDatabanken::Add(std::unique_ptr<TDatabank> databank) {
    // A definition already owned by a list is refused, since collection_ can name only one list.
    if (databank->collection_ != nullptr) {
        throw opf::EAssertion("TDatabanken.Add: the definition already belongs to a list");
    }
    databank->collection_ = this;
    items_.push_back(std::move(databank));
    return items_.back().get();
}

TDatabank* TDatabanken::FindDatabank(const std::string& name, int schooljaar) const {
    // Searching backwards makes the most recently added of two matching definitions win.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if ((*it)->Matches(name, schooljaar)) {
            return it->get();
        }
    }
    return nullptr;
}

TDatabank* TDatabanken::FindLast() const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if ((*it)->Last()) {
            return it->get();
        }
    }
    return nullptr;
}

std::string TDatabanken::FindFilename(const std::string& name, int schooljaar) const {
    const TDatabank* found = FindDatabank(name, schooljaar);
    return found == nullptr ? std::string() : found->Filename();
}

void TDatabanken::LoadFromIni(const IniFile& ini, const std::string& globalSection) {
    items_.clear();
    // Numbers above the highest numbered key present cannot name a section;
    // stopping there keeps a damaged Count from stalling the start-up.
    int highest = 0;
    const std::string prefix = kKeyPrefix;
    for (const std::string& key : ini.ReadSection(globalSection)) {
        int number = 0;
        if (key.size() > prefix.size() && opf::SameText(key.substr(0, prefix.size()), prefix) &&
            IniFile::TryParseInt(std::string_view(key).substr(prefix.size()), number)) {
            highest = std::max(highest, number);
        }
    }
    // For example, Count 1000000 with keys up to "Databank3" loads at most three entries, and
    // Count 2 with keys up to "Databank5" loads two.
    const int count = std::min(ini.ReadInteger(globalSection, "Count", 0), highest);
    for (int i = 1; i <= count; ++i) {
        const std::string sectionName =
            ini.ReadString(globalSection, kKeyPrefix + std::to_string(i), "");
        // An empty name is skipped but the numbering goes on, so later entries still load.
        if (sectionName.empty()) {
            continue;
        }
        TDatabank* databank = Add(std::make_unique<TDatabank>());
        databank->SetSectionName(sectionName);
        databank->LoadFromIni(ini, kSectionPrefix + sectionName);
    }
}

void TDatabanken::SaveToIni(IniFile& ini, const std::string& globalSection) const {
    // Numbering starts at 1 in list order. Definitions with the same section name share one
    // section, and the later write wins.
    ini.WriteInteger(globalSection, "Count", Count());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::string sectionName = items_[i]->GetSectionName();
        ini.WriteString(globalSection, kKeyPrefix + std::to_string(i + 1), sectionName);
        items_[i]->SaveToIni(ini, kSectionPrefix + sectionName);
    }
}

}  // namespace model
