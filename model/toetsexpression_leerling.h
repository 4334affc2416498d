#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/punt.h"
#include "model/toetsexpression.h"

namespace model {

/// A formula evaluated for one pupil: its variables read the pupil's marks.
class TLeerlingToetsExpression : public TBerekenToetsExpression {
public:
    using TBerekenToetsExpression::TBerekenToetsExpression;

    TLeerling* Leerling() const { return leerling_; }
    /// Nothing when unchanged; otherwise stores the pupil, which every
    /// variable reads from here, and forgets the marks read.
    void SetLeerling(TLeerling* leerling);
    /// Makes every variable forget the mark it read and what it read from
    /// it; call before and after each computation, so that values are read
    /// anew each time. Costs nothing per variable: it starts a new read round.
    void ForgetPunten() const;
    /// The read round; a variable's reading holds within the round it was
    /// made in.
    std::uint64_t ReadRound() const { return readRound_; }
    /// Which variables read a mark that was not empty in the current read
    /// round: bit i for Variables()[i]. An evaluation's path through the
    /// tree follows from the emptiness of what it read, so two pupils with
    /// the same pattern after an evaluation that threw nothing took the same
    /// path. False (pattern untouched) with more than 64 variables.
    bool ReadPattern(std::uint64_t& pattern) const {
        if (Variables().size() > 64) return false;
        pattern = patternRound_ == readRound_ ? pattern_ : 0;
        return true;
    }
    /// Notes that the variable at `index` read a mark that was not empty in
    /// the current read round (see ReadPattern).
    void NoteFilled(std::size_t index) const {
        if (patternRound_ != readRound_) {
            pattern_ = 0;
            patternRound_ = readRound_;
        }
        if (index < 64) pattern_ |= std::uint64_t{1} << index;
    }

    /// Parses as TBerekenToetsExpression does and forgets the marks found.
    void Parse(std::string_view text) override;

    /// The pupil's live mark in the column of the variable at `index` of
    /// Variables(), as TBerekeningScope::FindPunt finds (or makes) it. What
    /// it found is kept per pupil and variable while TBasePunt's
    /// LinkGeneration stands, so a computation does not search the column
    /// each time; a mark freed or unlinked since moves it on, so nothing
    /// freed is ever answered.
    TBasePunt* FindPunt(std::size_t index, TBaseToets& toets, TLeerling* leerling) const {
        // The common case inline: the row of the pupil asked for last, and
        // a mark found before.
        if (leerling && leerling == rowLeerling_ &&
            foundGeneration_ == TBasePunt::LinkGeneration()) {
            const std::size_t width = Variables().size();
            if (index < width && found_[row_ * width + index] != kNotLookedUp)
                return found_[row_ * width + index];
        }
        return LookUpPunt(index, toets, leerling);
    }
    /// Starts loading the pupil's marks found before, so that an evaluation
    /// does not wait for each mark in turn when it comes to it. Looks nothing up and changes
    /// nothing that can be seen.
    void Prefetch(const TLeerling* leerling) const;

protected:
    /// Makes the expression the new variable's finder (see
    /// TPuntToetsVariable::SetFinder), at its place among the variables.
    void InitVariable(TPuntToetsVariable& variable) const;

private:
    // Marks a place in a row whose mark was not looked up yet; never a mark.
    static inline TBasePunt* const kNotLookedUp =
        reinterpret_cast<TBasePunt*>(alignof(std::max_align_t));

    TBasePunt* LookUpPunt(std::size_t index, TBaseToets& toets, TLeerling* leerling) const;
    void ForgetFound() const;
    struct RowEntry;
    /// The entry of rows_ that holds the pupil, or the free one it goes in.
    RowEntry& EntryOf(const TLeerling* leerling) const;
    /// The row of the pupil's marks in found_, made when missing.
    std::size_t RowOf(const TLeerling* leerling, std::size_t width) const;

    TLeerling* leerling_ = nullptr;
    mutable std::uint64_t readRound_ = 1;
    // Which variables read a mark that was not empty, in patternRound_.
    mutable std::uint64_t pattern_ = 0;
    mutable std::uint64_t patternRound_ = 0;
    // Which row of found_ holds a pupil's marks: an open-addressed table (a
    // power of two long, half full at most), searched from the pupil's hash
    // onwards.
    struct RowEntry {
        const TLeerling* leerling = nullptr;
        std::size_t row = 0;
    };
    mutable std::vector<RowEntry> rows_;
    mutable std::size_t rowCount_ = 0;
    // The marks found: one row of Variables().size() entries per pupil, and
    // the LinkGeneration they hold for.
    mutable std::vector<TBasePunt*> found_;
    mutable std::uint64_t foundGeneration_ = 0;
    // The last row asked for.
    mutable const TLeerling* rowLeerling_ = nullptr;
    mutable std::size_t row_ = 0;
};

/// A pupil's mark: every column stands for the pupil's mark in it.
class TBerekenPuntExpression : public TLeerlingToetsExpression {
public:
    using TLeerlingToetsExpression::TLeerlingToetsExpression;

protected:
    std::unique_ptr<TToetsVariable> CreateVariable(TBaseToets& toets) override;
};

/// A pupil's own maximum: every column stands for its maximum when the
/// pupil's mark in it counts (see TPuntMaxToetsVariable).
class TBerekenToetsLLMaxExpression : public TLeerlingToetsExpression {
public:
    using TLeerlingToetsExpression::TLeerlingToetsExpression;

protected:
    std::unique_ptr<TToetsVariable> CreateVariable(TBaseToets& toets) override;
};

/// Forgets the marks of a pupil expression when the computation starts and
/// when it ends, however it ends.
class TPuntenScope {
public:
    explicit TPuntenScope(const TLeerlingToetsExpression& expression) : expression_(expression) {
        expression_.ForgetPunten();
    }
    ~TPuntenScope() { expression_.ForgetPunten(); }
    TPuntenScope(const TPuntenScope&) = delete;
    TPuntenScope& operator=(const TPuntenScope&) = delete;

private:
    const TLeerlingToetsExpression& expression_;
};

}  // namespace model
