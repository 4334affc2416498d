#pragma once

// Records another computer deleted: what the program lets go with them and
// how the teacher is told, once. A group goes with its memberships, marks,
// subjects, sources and columns; a subject with its columns and their
// marks; a column with its marks; a source and a membership alone. A pupil
// is never let go (marks refer to it). A mark the teacher changed here and
// did not save yet, whose record the other computer cleared, is not let go:
// it becomes a new mark, to be made again by the next save.

#include <string>
#include <vector>

namespace opf {
class Object;
}

namespace model {

class TBaseToets;
class TScorelon;

/// What was let go, in the words the teacher reads.
class TGoneRecords {
public:
    enum class Kind { Groep, Vak, Toets, Bron, Lid };
    struct Record {
        Kind kind;
        /// The record as named in a message: "groep \"5A\"", a column as its
        /// code and description (T1 "Toets 1").
        std::string name;
    };

    void Add(Kind kind, std::string name) { records_.push_back({kind, std::move(name)}); }
    bool Empty() const { return records_.empty(); }

    /// The message that tells them: for columns alone "Deze kolom staat
    /// niet meer op de website: ze werd op een andere computer verwijderd en
    /// verdwijnt van het puntenblad." (or its plural) with a line per
    /// column; otherwise "Deze gegevens werden elders verwijderd en staan
    /// niet meer op de website:" with a line per record. Empty without
    /// records.
    std::string Message() const;

private:
    std::vector<Record> records_;
};

/// Lets go the objects a fresh read found gone (see the rules above),
/// naming each record in `told` first. The objects may be of any of the
/// book's kinds, in any order; what one of them takes with it may be among
/// them too. Marks are let go without a line of their own.
void LetGoGone(TScorelon& scorelon, const std::vector<opf::Object*>& gone, TGoneRecords& told);

/// Lets the column go with its marks (it leaves its group and is freed,
/// and so are they), naming it in `told`.
void LetGoToets(TScorelon& scorelon, TBaseToets& toets, TGoneRecords& told);

}  // namespace model
