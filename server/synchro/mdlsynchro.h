#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "model/baseopf.h"
#include "opf/objectlist.h"
#include "server/synchro/steptexts.h"

/// The synchronisation planner: a plan is a tree of small steps on the local
/// grade book, built from administration data fetched beforehand, shown to
/// the user (who switches steps on or off) and then run. Saving what the
/// steps changed is the caller's business unless a step kind says otherwise.
///
/// Ownership: a plan owns its top-level steps; a composite step owns the
/// lists of its child steps and they own the children. Every other reference
/// a step holds (model objects, administration records, its plan) is not
/// owned.
namespace server {

class TSynchronizeModel;

/// Base of every step. A step is created selected, not executed and without
/// failure text.
class TSynchronizeAction : public model::TBaseObject {
    OPF_CLASS(TSynchronizeAction)
public:
    /// The failure text of the last run; empty when the step did not fail.
    const std::string& ExecuteError() const { return executeError_; }
    /// Stores the text and notifies the observers.
    void SetExecuteError(const std::string& value);
    /// Records a failure caught while running: ExecuteError becomes
    /// StepErrorText of it, the exception's own text (ExceptionText) goes to
    /// the log. A request the website did not answer in time
    /// (NoAnswerInTime) is also noted in the step's plan
    /// (TSynchronizeModel::NoteNoAnswer).
    void RecordFailure(const std::exception& e);

    bool Selected() const { return selected_; }
    /// Stores the value and notifies the observers, also when it is the same
    /// value. Composite steps pass the value on to their child steps.
    virtual void SetSelected(bool value);

    /// Whether the step has been run (also when it failed).
    bool Executed() const { return executed_; }
    /// Sets Executed and notifies the observers.
    void MarkExecuted();

    /// The text the tree views show. Never throws.
    std::string Description() const { return GetDescription(); }
    /// Empty for the base. Overrides never throw: a model object that is
    /// gone leaves out the part of the text that needs it.
    virtual std::string GetDescription() const;

    /// Performs the step on the local model and answers success. The base
    /// marks the step executed and fails, so a kind without its own Execute
    /// always fails.
    virtual bool Execute();

    /// Whether running the step sends requests to the website (it saves what
    /// it makes itself). Such a step is passed over after a request of the
    /// same run that the website did not answer in time
    /// (PassOverAfterNoAnswer). The base: false.
    virtual bool ContactsWebsite() const { return false; }

    /// The plan that last ran the step (set by ExecuteAction, and by a
    /// composite step for the children it runs itself); not owned.
    TSynchronizeModel* Model() const { return model_; }
    void SetModel(TSynchronizeModel* model) { model_ = model; }

private:
    std::string executeError_;
    bool selected_ = true;
    bool executed_ = false;
    TSynchronizeModel* model_ = nullptr;
};

/// A list of steps of class T. It owns its steps and is their owner.
template <class T>
class TActionList : public opf::TypedList<T, model::TBaseObjectList> {
public:
    TActionList() : opf::TypedList<T, model::TBaseObjectList>(true) {}
    T* GetItems(int index) const { return this->Items(index); }
    /// Passes the value to every step of the list, in order.
    void SetSelected(bool value) {
        for (T* step : *this) step->SetSelected(value);
    }
};

class TSynchronizeActionList : public TActionList<TSynchronizeAction> {
    OPF_CLASS(TSynchronizeActionList)
};

/// Base of every plan: its top-level steps and the counters of its run.
class TSynchronizeModel : public model::TBaseObject {
    OPF_CLASS(TSynchronizeModel)
public:
    TSynchronizeModel();

    /// The top-level steps; owned, freed with the plan and every step in it.
    TSynchronizeActionList& Actions() const { return *actions_; }

    /// Steps run by this plan that failed.
    int ErrorCount() const { return errorCount_; }
    /// Steps run by this plan.
    int ExecuteCount() const { return executeCount_; }
    /// Steps passed over because they were not selected.
    int SkipCount() const { return skipCount_; }

    /// Fills Actions from the plan's input; called once. The base does nothing.
    virtual void Build();
    /// Clears the counters and the note of NoteNoAnswer, runs every
    /// top-level step (a failure does not stop the run) and answers
    /// ExecuteCount - ErrorCount. An exception that a step kind does not
    /// catch leaves with the counters as reached.
    virtual int Execute();

    /// Whether a request of the last run got no answer in time: each step
    /// after it that contacts the website was passed over, as it would have
    /// waited as long again.
    bool WebsiteDidNotAnswer() const { return !noAnswerWhy_.empty(); }
    /// Why, in words for the teacher (StepErrorText of the failure); empty
    /// while WebsiteDidNotAnswer is false.
    const std::string& NoAnswerWhy() const { return noAnswerWhy_; }
    /// Notes a request of this run that the website did not answer in time;
    /// `why` says so in words for the teacher. The first note is kept.
    void NoteNoAnswer(const std::string& why);

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    friend bool ExecuteAction(TSynchronizeModel* plan, TSynchronizeAction& action);
    friend bool PassOverAfterNoAnswer(TSynchronizeModel* plan, TSynchronizeAction& step);
    TSynchronizeActionList* ActionsProp() const { return actions_.get(); }

    std::unique_ptr<TSynchronizeActionList> actions_;
    int errorCount_ = 0;
    int executeCount_ = 0;
    int skipCount_ = 0;
    std::string noAnswerWhy_;
};

/// Passes the step over when a request of the plan's run got no answer in
/// time (TSynchronizeModel::WebsiteDidNotAnswer) and the step contacts the
/// website (ContactsWebsite): it is not run, but marked executed, failed
/// with kNotRunAfterNoAnswer and counted in the plan as run and failed.
/// Answers whether it was passed over; without a plan, false.
bool PassOverAfterNoAnswer(TSynchronizeModel* plan, TSynchronizeAction& step);

/// Runs one step for a plan: the step's Model becomes the plan. A selected
/// step is counted, run, counted as an error when it fails and marked
/// executed; the answer is its result, false for a step passed over instead
/// (PassOverAfterNoAnswer). A step that is not selected is counted as
/// skipped, stays not executed, and the answer is true. Without a plan
/// nothing is counted.
bool ExecuteAction(TSynchronizeModel* plan, TSynchronizeAction& action);

/// Runs the steps of the list in order through ExecuteAction (entries that
/// are no steps are passed over). With `stopAtFirstFailure` the first step
/// that fails is answered and the later ones are not run; otherwise every
/// step runs and the answer is nullptr.
TSynchronizeAction* ExecuteActionList(TSynchronizeModel* plan, const opf::ObjectList& list,
                                      bool stopAtFirstFailure);

}  // namespace server

#include "server/synchro/mdlsynchroacties.h"
