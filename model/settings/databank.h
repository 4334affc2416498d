#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/settings/inifile.h"

namespace model {

class TDatabanken;

/// One grade-book definition: a grade book's name and school year (together
/// its section name in the settings file), the file name of its local data,
/// whether it was used last, and its server ID (kept in memory only).
class TDatabank {
public:
    /// A definition that belongs to no list yet (ID 0, everything else empty).
    TDatabank() = default;
    TDatabank(const TDatabank&) = delete;
    TDatabank& operator=(const TDatabank&) = delete;

    const std::string& Filename() const { return filename_; }
    void SetFilename(const std::string& value) { filename_ = value; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& value) { name_ = value; }
    int Schooljaar() const { return schooljaar_; }
    void SetSchooljaar(int value) { schooljaar_ = value; }
    /// The server ID; 0 until known, never written to the file.
    long long ID() const { return id_; }
    void SetID(long long value) { id_ = value; }

    bool Last() const { return last_; }
    /// Switching Last on switches it off on every other definition of the same
    /// list; switching it off touches no other definition.
    void SetLast(bool value);

    /// Set when the start-up selection added this definition; its grade book
    /// then stays open until the program ends.
    bool AddedAtStart() const { return addedAtStart_; }
    void SetAddedAtStart(bool value) { addedAtStart_ = value; }

    /// The list this definition belongs to, or nullptr.
    TDatabanken* Collection() const { return collection_; }

    /// The school year in decimal followed directly by the name ("2016Werkboekje").
    std::string GetSectionName() const;
    /// When the first four characters read as a number above 1900 they become
    /// the school year and the rest the name; otherwise the whole text is the name.
    void SetSectionName(const std::string& value);

    /// True when the school year is equal and the name equal without regard to
    /// ASCII case.
    bool Matches(const std::string& name, int schooljaar) const;

    /// Writes Filename, Last and Schooljaar into section.
    void SaveToIni(IniFile& ini, const std::string& section) const;
    /// Reads Filename (absent: empty), Last (absent: false; through SetLast)
    /// and Schooljaar (absent: the current school year).
    void LoadFromIni(const IniFile& ini, const std::string& section);

private:
    friend class TDatabanken;

    std::string filename_;
    std::string name_;
    bool last_ = false;
    int schooljaar_ = 0;
    long long id_ = 0;
    bool addedAtStart_ = false;
    TDatabanken* collection_ = nullptr;
};

/// The list of grade-book definitions; owns its definitions. In the settings
/// file it lives in a global section (Count and "Databank"1..N naming the
/// sections) plus one section "Databank_" + section name per definition.
class TDatabanken {
public:
    TDatabanken() = default;
    TDatabanken(const TDatabanken&) = delete;
    TDatabanken& operator=(const TDatabanken&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    /// The definition at index (0-based); throws std::out_of_range when there is none.
    TDatabank* GetItem(int index) const;
    void Clear() { items_.clear(); }

    /// Appends a new definition (the name is taken as given) and returns it.
    TDatabank* AddDatabank(const std::string& name, int schooljaar);
    /// Takes over a definition that belongs to no list; returns it. Throws
    /// opf::EAssertion when it already belongs to a list.
    TDatabank* Add(std::unique_ptr<TDatabank> databank);

    /// Searching from the last definition to the first: the first that
    /// Matches(name, schooljaar); nullptr when there is none.
    TDatabank* FindDatabank(const std::string& name, int schooljaar) const;
    /// The last definition with Last set, or nullptr.
    TDatabank* FindLast() const;
    /// The Filename of FindDatabank(name, schooljaar), or empty.
    std::string FindFilename(const std::string& name, int schooljaar) const;

    /// Empties the list and loads it from the global section.
    void LoadFromIni(const IniFile& ini, const std::string& globalSection);
    /// Writes Count, the numbered keys and every definition's section. Keys
    /// and sections of definitions no longer in the list stay in the file.
    void SaveToIni(IniFile& ini, const std::string& globalSection) const;

private:
    std::vector<std::unique_ptr<TDatabank>> items_;
};

}  // namespace model
