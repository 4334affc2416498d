/*
 * Holds the website's remote-call description as one item per action and method, where each item
 * may own parameter definitions. TAPIParamDefs creates its items itself and gives each one a
 * pointer back to the collection, so SetName can refuse a name that another item already has. Name
 * lookups ignore ASCII case and scan from the last item. GetMethods and GetActions sort and keep
 * the first of each case-insensitive run.
 */
#include "server/web/serverapi.h"
#include "opf/text.h"

#include <algorithm>
#include <array>

#include "server/web/serverexceptions.h"

namespace server {

namespace {

// Indexed by the enum's ordinals, so the names must stay in enumerator order.
constexpr std::array<std::string_view, 7> kTypeNames{
    "jtUnknown", "jtNumber", "jtString", "jtBoolean", "jtNull", "jtArray", "jtObject"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool LessText(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

}  // namespace

std::string JSONTypeName(TJSONtype type) {
    const int index = static_cast<int>(type);
    // An ordinal outside the table, such as the -1 that StrToJSONType gives, prints as "-1".
    if (index < 0 || index >= static_cast<int>(kTypeNames.size())) return std::to_string(index);
    return std::string(kTypeNames[static_cast<std::size_t>(index)]);
}

TJSONtype StrToJSONType(std::string_view name) {
    for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
        if (opf::SameText(name, kTypeNames[i])) return static_cast<TJSONtype>(i);
    }
    return static_cast<TJSONtype>(-1);
}

void TAPIParamDef::SetName(const std::string& name) {
    // An identical name skips the check. Renaming "id" to "ID" also passes, because the match
    // found is this item itself.
    if (name == name_) return;
    if (collection_ != nullptr) {
        const int index = collection_->IndexOfParamDef(name);
        if (index >= 0 && &collection_->Items(index) != this) {
            throw EUlvoWebClient("Duplicate parameter name : \"" + name + "\"");
        }
    }
    name_ = name;
}

std::string TAPIParamDef::DisplayName() const { return name_.empty() ? "TAPIParamDef" : name_; }

void TAPIParamDef::Assign(const TAPIParamDef& source) {
    name_ = source.name_;
    DataType = source.DataType;
    Required = source.Required;
}

TAPIParamDef& TAPIParamDefs::Add() {
    // The constructor is private, with TAPIParamDefs as its friend, so std::make_unique cannot
    // call it; new is used instead.
    items_.push_back(std::unique_ptr<TAPIParamDef>(new TAPIParamDef(this)));
    return *items_.back();
}

TAPIParamDef& TAPIParamDefs::AddParamDef(const std::string& name, TJSONtype type) {
    TAPIParamDef& item = Add();
    try {
        item.SetName(name);
    } catch (...) {
        // The item just added is the last one, so popping it leaves the collection as it was
        // before the call.
        items_.pop_back();
        throw;
    }
    item.DataType = type;
    return item;
}

int TAPIParamDefs::IndexOfParamDef(std::string_view name) const {
    for (int i = Count() - 1; i >= 0; --i) {
        if (opf::SameText(Items(i).Name(), name)) return i;
    }
    return -1;
}

TAPIParamDef* TAPIParamDefs::FindParamDef(std::string_view name) const {
    const int index = IndexOfParamDef(name);
    return index < 0 ? nullptr : &Items(index);
}

TAPIParamDef& TAPIParamDefs::ParamDefByName(std::string_view name) const {
    TAPIParamDef* item = FindParamDef(name);
    if (item == nullptr) throw EUlvoWebClient("Unknown parameter : \"" + std::string(name) + "\"");
    return *item;
}

TAPIParamDefs& TServerAPIItem::Params() {
    // Once created, the list stays even when empty. HasParams is then true, and GetDescription
    // prints "()" instead of the argument count.
    if (!params_) params_ = std::make_unique<TAPIParamDefs>();
    return *params_;
}

void TServerAPIItem::Assign(const TServerAPIItem& source) {
    // Without this check, params.Clear() would empty the source's own list before it is copied.
    if (&source == this) return;
    Action = source.Action;
    Method = source.Method;
    ArgCount = source.ArgCount;
    if (!source.HasParams()) {
        params_.reset();
        return;
    }
    TAPIParamDefs& params = Params();
    params.Clear();
    for (int i = 0; i < source.params_->Count(); ++i) {
        params.Add().Assign(source.params_->Items(i));
    }
}

std::string TServerAPIItem::GetDescription(bool withAction) const {
    // With Action "users", Method "find", a required id of jtNumber and an optional q of jtString,
    // this gives "users.find(id: jtNumber, [q: jtString])". With no definitions, ArgCount 2 and no
    // action, it gives "find(2 arguments)".
    std::string result = withAction ? Action + "." + Method : Method;
    if (HasParams()) {
        result += "(";
        for (int i = 0; i < params_->Count(); ++i) {
            const TAPIParamDef& param = params_->Items(i);
            const std::string text = param.Name() + ": " + JSONTypeName(param.DataType);
            if (i > 0) result += ", ";
            result += param.Required ? text : "[" + text + "]";
        }
        result += ")";
    } else if (ArgCount != 0) {
        result += "(" + std::to_string(ArgCount) + " arguments)";
    }
    return result;
}

TServerAPIItem& TServerAPI::AddItem() {
    items_.push_back(std::make_unique<TServerAPIItem>());
    return *items_.back();
}

int TServerAPI::IndexOfMethod(std::string_view action, std::string_view method) const {
    for (int i = Count() - 1; i >= 0; --i) {
        const TServerAPIItem& item = Items(i);
        // An empty action matches any action, so the last item with that method name is returned.
        if ((action.empty() || opf::SameText(item.Action, action)) &&
            opf::SameText(item.Method, method)) {
            return i;
        }
    }
    return -1;
}

void TServerAPI::GetMethods(std::string_view action, std::vector<std::string>& methods,
                            std::vector<const TServerAPIItem*>* items) const {
    std::vector<const TServerAPIItem*> found;
    for (const auto& item : items_) {
        if (opf::SameText(item->Action, action)) found.push_back(item.get());
    }
    // stable_sort keeps the order of addition among names that differ only in case, and unique
    // keeps the first of each run. If "get" was added before "Get", "get" is returned, whereas
    // IndexOfMethod finds the later one.
    std::stable_sort(found.begin(), found.end(),
                     [](const TServerAPIItem* a, const TServerAPIItem* b) {
                         return LessText(a->Method, b->Method);
                     });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const TServerAPIItem* a, const TServerAPIItem* b) {
                                return opf::SameText(a->Method, b->Method);
                            }),
                found.end());
    methods.clear();
    if (items != nullptr) items->clear();
    for (const TServerAPIItem* item : found) {
        methods.push_back(item->Method);
        if (items != nullptr) items->push_back(item);
    }
}

void TServerAPI::GetActions(std::vector<std::string>& actions) const {
    actions.clear();
    for (const auto& item : items_) actions.push_back(item->Action);
    // Uses the same sort-then-unique steps as GetMethods, so the first spelling added of each
    // action is kept.
    std::stable_sort(actions.begin(), actions.end(), LessText);
    actions.erase(std::unique(actions.begin(), actions.end(), opf::SameText), actions.end());
}

}  // namespace server
