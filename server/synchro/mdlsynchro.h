#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/baseopf.h"
#include "opf/datetime.h"
#include "opf/objectlist.h"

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
    /// the log.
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

    /// The plan that last ran the step (set by ExecuteAction); not owned.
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
    /// Clears the counters, runs every top-level step (a failure does not
    /// stop the run) and answers ExecuteCount - ErrorCount. An exception
    /// that a step kind does not catch leaves with the counters as reached.
    virtual int Execute();

    void ForEachOwned(const std::function<void(opf::Object&)>& fn) override;

private:
    friend bool ExecuteAction(TSynchronizeModel* plan, TSynchronizeAction& action);
    TSynchronizeActionList* ActionsProp() const { return actions_.get(); }

    std::unique_ptr<TSynchronizeActionList> actions_;
    int errorCount_ = 0;
    int executeCount_ = 0;
    int skipCount_ = 0;
};

/// Runs one step for a plan: the step's Model becomes the plan. A selected
/// step is counted, run, counted as an error when it fails and marked
/// executed; the answer is its result. A step that is not selected is
/// counted as skipped, stays not executed, and the answer is true. Without a
/// plan nothing is counted.
bool ExecuteAction(TSynchronizeModel* plan, TSynchronizeAction& action);

/// Runs the steps of the list in order through ExecuteAction (entries that
/// are no steps are passed over). With `stopAtFirstFailure` the first step
/// that fails is answered and the later ones are not run; otherwise every
/// step runs and the answer is nullptr.
TSynchronizeAction* ExecuteActionList(TSynchronizeModel* plan, const opf::ObjectList& list,
                                      bool stopAtFirstFailure);

/// The failure text of a caught exception: its class name, one blank and its
/// message ("Exception" stands for the class of exceptions from outside the
/// program).
std::string ExceptionText(const std::exception& e);

/// The failure text a step keeps for a caught exception, as the teacher
/// reads it on the step's line: why (opf::Why: the website's own message
/// when it refused with one, the Dutch sentence for a request that got no
/// complete reply), else ExceptionText.
std::string StepErrorText(const std::exception& e);

/// At most `maximum` characters of `text` from the start, never splitting a
/// UTF-8 character (the model measures its text limits in characters).
std::string LeftText(std::string_view text, std::size_t maximum);

/// A date as the step descriptions and log lines show it: "dd/mm/yyyy".
/// Never throws; a value outside the calendar gives "?".
std::string ShortDateText(opf::DateTime date);

/// Whether the date falls on the day and month given, in any year; false for
/// a value outside the calendar.
bool IsDayOfYear(opf::DateTime date, int month, int day);

}  // namespace server

#include "server/synchro/mdlsynchroacties.h"
