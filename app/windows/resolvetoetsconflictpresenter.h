#pragma once

// The rules of the test-conflict window, without widgets: which conflict is
// shown, the counter, moving between conflicts and the OK that only a valid
// last conflict allows.

#include <functional>
#include <string>

namespace server {
class TToetsConflict;
class TToetsConflictList;
}  // namespace server
namespace gradesheet {
class Prompts;
}

namespace app {

/// One list of test-column conflicts, shown one at a time. Edits go straight
/// into the conflict objects; Cancel does not undo them.
class ResolveToetsConflictPresenter {
public:
    /// The longest new code the teacher may type.
    static constexpr int kMaxNewCodeLength = 10;

    /// prompts is not owned and must outlive the form; it shows the
    /// validation texts.
    explicit ResolveToetsConflictPresenter(gradesheet::Prompts& prompts);

    /// Fires after the shown conflict or one of its values changed.
    std::function<void()> OnChanged;

    /// Shows the first conflict of the list (not owned; must outlive the
    /// form). The list held already changes nothing.
    void SetConflicten(server::TToetsConflictList* conflicts);

    /// The conflict shown, or nullptr with no list or an empty one.
    server::TToetsConflict* Current() const;
    /// The 0-based position of the conflict shown.
    int Index() const { return index_; }
    int Count() const;
    /// "Conflict %d van %d": the position counted from 1, and the count.
    std::string CountText() const;

    bool CanNext() const { return index_ < Count() - 1; }
    bool CanPrevious() const { return index_ > 0; }
    /// OK is offered on the last conflict only (and with nothing to resolve).
    bool OkShown() const { return index_ >= Count() - 1; }

    /// Moves one conflict on or back when the shown one is valid; otherwise
    /// shows its validation text and stays. Answers whether it moved.
    bool Next();
    bool Previous();
    /// Whether the window may close with OK: OK is offered and the shown
    /// conflict is valid (its validation text is shown when it is not).
    bool Ok();

    // Edits of the shown conflict --------------------------------------------
    void SetDoNotSynchronize(bool value);
    /// Keeps at most kMaxNewCodeLength characters; ignored while the new code
    /// is not editable.
    void SetNewCode(const std::string& value);
    /// A new code is asked only for a rename that is not left out.
    bool NewCodeEnabled() const;

private:
    bool Move(int step);
    bool ValidateCurrent();
    void Changed();

    gradesheet::Prompts& prompts_;
    server::TToetsConflictList* conflicts_ = nullptr;
    int index_ = 0;
};

}  // namespace app
