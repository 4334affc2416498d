/*
 * Registers the class info for steps, step lists and plans, and runs a plan.
 * TSynchronizeModel::Execute resets the counters and the no-answer note, then walks the top-level
 * steps through ExecuteActionList and ExecuteAction. ExecuteAction sets the step's plan, updates
 * the skip, execute and error counters, and asks PassOverAfterNoAnswer first. A failure recorded
 * with RecordFailure can set the plan's no-answer note, which later steps read through
 * WebsiteDidNotAnswer. Setters call NotifyChanged so that observers see every change.
 */
#include "server/synchro/mdlsynchro.h"

#include "model/bron.h"
#include "model/toets.h"
#include "opf/log.h"
#include "server/website/websitewords.h"

namespace server {

namespace {

// Every step-list class gets TBaseObjectList as its parent class info. Only the registered name
// differs.
template <class T>
opf::ClassInfo ListInfo(const char* name) {
    return opf::ClassInfo::Builder<T>(name, &model::TBaseObjectList::StaticClassInfo()).Build();
}

}  // namespace

const opf::ClassInfo& TSynchronizeAction::StaticClassInfo() {
    using C = TSynchronizeAction;
    // Built once on the first call as a function-local static. Properties given only a getter are
    // registered without a setter.
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TSynchronizeAction", &model::TBaseObject::StaticClassInfo())
            .Prop("Selected", &C::Selected, &C::SetSelected)
            .Prop("Description", &C::Description)
            .Prop("ExecuteError", &C::ExecuteError, &C::SetExecuteError)
            .Prop("Executed", &C::Executed)
            .Build();
    return info;
}

void TSynchronizeAction::SetExecuteError(const std::string& value) {
    executeError_ = value;
    NotifyChanged();
}

// The full exception text goes only to the log. The step keeps the teacher-facing text, and that
// same text becomes the plan's note.
void TSynchronizeAction::RecordFailure(const std::exception& e) {
    opf::LogError("Synchronisation step \"" + Description() + "\" failed: " + ExceptionText(e));
    SetExecuteError(StepErrorText(e));
    // Without a plan, a timeout is only logged and stored on the step, so later steps are not
    // passed over.
    if (model_ && NoAnswerInTime(e)) model_->NoteNoAnswer(ExecuteError());
}

void TSynchronizeAction::SetSelected(bool value) {
    selected_ = value;
    NotifyChanged();
}

void TSynchronizeAction::MarkExecuted() {
    executed_ = true;
    NotifyChanged();
}

std::string TSynchronizeAction::GetDescription() const { return {}; }

// Marks the step executed even though it fails, so a kind without its own Execute still shows as
// run.
bool TSynchronizeAction::Execute() {
    MarkExecuted();
    return false;
}

const opf::ClassInfo& TGroepAction::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TGroepAction>(
                                           "TGroepAction", &TSynchronizeAction::StaticClassInfo())
                                           .Build();
    return info;
}

const opf::ClassInfo& TBronAction::StaticClassInfo() {
    using C = TBronAction;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TBronAction", &TSynchronizeAction::StaticClassInfo())
            .Prop("Bron", &C::Bron)
            .Prop("Groep", &C::Groep, &C::SetGroep)
            .Build();
    return info;
}

const opf::ClassInfo& TLeerlingAction::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TLeerlingAction>("TLeerlingAction",
                                                 &TSynchronizeAction::StaticClassInfo())
            .Build();
    return info;
}

const opf::ClassInfo& TToetsAction::StaticClassInfo() {
    using C = TToetsAction;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TToetsAction", &TSynchronizeAction::StaticClassInfo())
            .Prop("Toets", &C::Toets, &C::SetToets)
            .Prop("Groep", &C::Groep, &C::SetGroep)
            .Build();
    return info;
}

const opf::ClassInfo& TSynchronizeActionList::StaticClassInfo() {
    static const opf::ClassInfo info = ListInfo<TSynchronizeActionList>("TSynchronizeActionList");
    return info;
}
const opf::ClassInfo& TBronActionList::StaticClassInfo() {
    static const opf::ClassInfo info = ListInfo<TBronActionList>("TBronActionList");
    return info;
}
const opf::ClassInfo& TGroepActionList::StaticClassInfo() {
    static const opf::ClassInfo info = ListInfo<TGroepActionList>("TGroepActionList");
    return info;
}
const opf::ClassInfo& TLeerlingActionList::StaticClassInfo() {
    static const opf::ClassInfo info = ListInfo<TLeerlingActionList>("TLeerlingActionList");
    return info;
}
const opf::ClassInfo& TToetsActionList::StaticClassInfo() {
    static const opf::ClassInfo info = ListInfo<TToetsActionList>("TToetsActionList");
    return info;
}

const opf::ClassInfo& TSynchronizeModel::StaticClassInfo() {
    using C = TSynchronizeModel;
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<C>("TSynchronizeModel", &model::TBaseObject::StaticClassInfo())
            .Prop("Actions", &C::ActionsProp)
            .Prop("ErrorCount", &C::ErrorCount)
            .Prop("ExecuteCount", &C::ExecuteCount)
            .Prop("SkipCount", &C::SkipCount)
            .Build();
    return info;
}

TSynchronizeModel::TSynchronizeModel() : actions_(std::make_unique<TSynchronizeActionList>()) {
    // Makes the plan the owner of its top-level list.
    actions_->SetOwner(this);
}

void TSynchronizeModel::Build() {}

int TSynchronizeModel::Execute() {
    errorCount_ = 0;
    executeCount_ = 0;
    skipCount_ = 0;
    noAnswerWhy_.clear();
    // Passing false keeps the run going past failed steps.
    ExecuteActionList(this, *actions_, false);
    // For example, 5 steps run with 2 failing gives 3. Skipped steps count in neither number, and
    // passed-over steps count in both.
    return executeCount_ - errorCount_;
}

void TSynchronizeModel::NoteNoAnswer(const std::string& why) {
    // Only the first note is kept, so NoAnswerWhy names the earliest timeout of the run.
    if (noAnswerWhy_.empty()) noAnswerWhy_ = why;
}

// Only the top-level list is reported. Its steps are reached through the list.
void TSynchronizeModel::ForEachOwned(const std::function<void(opf::Object&)>& fn) { fn(*actions_); }

bool PassOverAfterNoAnswer(TSynchronizeModel* plan, TSynchronizeAction& step) {
    // All three conditions must hold. Without a plan, without a timeout in this run, or for a step
    // that does not contact the website, the step runs normally.
    if (!plan || !plan->WebsiteDidNotAnswer() || !step.ContactsWebsite()) return false;
    ++plan->executeCount_;
    ++plan->errorCount_;
    step.SetExecuteError(kNotRunAfterNoAnswer);
    step.MarkExecuted();
    return true;
}

bool ExecuteAction(TSynchronizeModel* plan, TSynchronizeAction& action) {
    // The plan is set even on unselected steps, so Model reflects the last plan that visited the
    // step.
    action.SetModel(plan);
    if (!action.Selected()) {
        if (plan) ++plan->skipCount_;
        return true;
    }
    // Checked only after Selected, so an unselected step is still counted as skipped after a
    // timeout.
    if (PassOverAfterNoAnswer(plan, action)) return false;
    if (plan) ++plan->executeCount_;
    // An exception from Execute propagates with executeCount_ already raised and the step not
    // marked executed.
    const bool result = action.Execute();
    if (!result && plan) ++plan->errorCount_;
    action.MarkExecuted();
    return result;
}

TSynchronizeAction* ExecuteActionList(TSynchronizeModel* plan, const opf::ObjectList& list,
                                      bool stopAtFirstFailure) {
    for (int i = 0; i < list.Count(); ++i) {
        auto* action = dynamic_cast<TSynchronizeAction*>(list.Items(i));
        // Entries that are not steps are neither run nor counted.
        if (!action) continue;
        // Unselected steps answer true, so they never stop the list.
        if (!ExecuteAction(plan, *action) && stopAtFirstFailure) return action;
    }
    return nullptr;
}

}  // namespace server
