#include "server/synchro/mdlsynchro.h"

#include <cstdio>

#include "model/bron.h"
#include "model/toets.h"
#include "model/util/wautils.h"
#include "opf/exceptions.h"
#include "opf/log.h"

namespace server {

namespace {

template <class T>
opf::ClassInfo ListInfo(const char* name) {
    return opf::ClassInfo::Builder<T>(name, &model::TBaseObjectList::StaticClassInfo()).Build();
}

}  // namespace

const opf::ClassInfo& TSynchronizeAction::StaticClassInfo() {
    using C = TSynchronizeAction;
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

void TSynchronizeAction::RecordFailure(const std::exception& e) {
    opf::LogError("Synchronisation step \"" + Description() + "\" failed: " + ExceptionText(e));
    SetExecuteError(StepErrorText(e));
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
    actions_->SetOwner(this);
}

void TSynchronizeModel::Build() {}

int TSynchronizeModel::Execute() {
    errorCount_ = 0;
    executeCount_ = 0;
    skipCount_ = 0;
    ExecuteActionList(this, *actions_, false);
    return executeCount_ - errorCount_;
}

void TSynchronizeModel::ForEachOwned(const std::function<void(opf::Object&)>& fn) { fn(*actions_); }

bool ExecuteAction(TSynchronizeModel* plan, TSynchronizeAction& action) {
    action.SetModel(plan);
    if (!action.Selected()) {
        if (plan) ++plan->skipCount_;
        return true;
    }
    if (plan) ++plan->executeCount_;
    const bool result = action.Execute();
    if (!result && plan) ++plan->errorCount_;
    action.MarkExecuted();
    return result;
}

TSynchronizeAction* ExecuteActionList(TSynchronizeModel* plan, const opf::ObjectList& list,
                                      bool stopAtFirstFailure) {
    for (int i = 0; i < list.Count(); ++i) {
        auto* action = dynamic_cast<TSynchronizeAction*>(list.Items(i));
        if (!action) continue;
        if (!ExecuteAction(plan, *action) && stopAtFirstFailure) return action;
    }
    return nullptr;
}

std::string ExceptionText(const std::exception& e) {
    const auto* own = dynamic_cast<const opf::Exception*>(&e);
    return std::string(own ? own->ClassName() : "Exception") + " " + e.what();
}

std::string StepErrorText(const std::exception& e) {
    std::string own = opf::Why(e);
    return own.empty() ? ExceptionText(e) : own;
}

std::string LeftText(std::string_view text, std::size_t maximum) {
    return model::UTF8Left(text, maximum);
}

std::string ShortDateText(opf::DateTime date) {
    int year = 0;
    int month = 0;
    int day = 0;
    try {
        date.DecodeDate(year, month, day);
    } catch (const opf::Exception&) {
        return "?";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    return text;
}

bool IsDayOfYear(opf::DateTime date, int month, int day) {
    int y = 0;
    int m = 0;
    int d = 0;
    try {
        date.DecodeDate(y, m, d);
    } catch (const opf::Exception&) {
        return false;
    }
    return m == month && d == day;
}

}  // namespace server
