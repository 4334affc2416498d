#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

/// The kinds of JSON value a remote-call parameter takes, in this order.
/// A kind name that the website sends and that names none of them is kept as
/// the value -1.
enum class TJSONtype : int { jtUnknown, jtNumber, jtString, jtBoolean, jtNull, jtArray, jtObject };
using enum TJSONtype;

/// "jtString" and so on; the ordinal in decimal for a value outside the list.
std::string JSONTypeName(TJSONtype type);
/// The kind named by the text, compared without regard to ASCII case;
/// static_cast<TJSONtype>(-1) when no kind has that name.
TJSONtype StrToJSONType(std::string_view name);

class TAPIParamDefs;

/// One parameter of a remote method.
class TAPIParamDef {
public:
    const std::string& Name() const { return name_; }
    /// Throws EUlvoWebClient "Duplicate parameter name : "name"" when another
    /// item of the same collection has that name (ASCII case ignored); the
    /// name is then unchanged.
    void SetName(const std::string& name);
    TJSONtype DataType = jtString;
    bool Required = true;
    /// Name, or "TAPIParamDef" when the name is empty.
    std::string DisplayName() const;
    /// Copies name, kind and required flag (the name without the duplicate check).
    void Assign(const TAPIParamDef& source);

private:
    friend class TAPIParamDefs;
    explicit TAPIParamDef(TAPIParamDefs* collection) : collection_(collection) {}
    TAPIParamDefs* collection_;
    std::string name_;
};

/// The parameters of one method; owns its items.
class TAPIParamDefs {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TAPIParamDef& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    /// Adds an item with that name and kind; throws (adding nothing) when the
    /// name is taken.
    TAPIParamDef& AddParamDef(const std::string& name, TJSONtype type);
    /// Adds an item with an empty name.
    TAPIParamDef& Add();
    /// Searches from the last item to the first, ignoring ASCII case; -1 when none.
    int IndexOfParamDef(std::string_view name) const;
    TAPIParamDef* FindParamDef(std::string_view name) const;
    /// Throws EUlvoWebClient "Unknown parameter : "name"" when none has the name.
    TAPIParamDef& ParamDefByName(std::string_view name) const;
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TAPIParamDef>> items_;
};

/// One method of one action of the website's remote-call interface.
class TServerAPIItem {
public:
    std::string Action;
    std::string Method;
    /// The number of arguments the method takes.
    int ArgCount = 0;
    /// The parameter definitions, created on first use.
    TAPIParamDefs& Params();
    bool HasParams() const { return params_ != nullptr; }
    /// Copies action, method and argument count; copies the source's parameter
    /// definitions, or drops this item's when the source has none.
    void Assign(const TServerAPIItem& source);
    /// "Action.Method(name: jtString, [opt: jtNumber])", the action part only
    /// when asked; without parameter definitions "(%d arguments)" when the
    /// argument count is not 0.
    std::string GetDescription(bool withAction) const;

private:
    std::unique_ptr<TAPIParamDefs> params_;
};

/// The website's API description: one item per method of each action.
class TServerAPI {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TServerAPIItem& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
    TServerAPIItem& AddItem();
    void Clear() { items_.clear(); }
    /// Searches from the last item to the first, ignoring ASCII case; an empty
    /// action matches any action. -1 when none.
    int IndexOfMethod(std::string_view action, std::string_view method) const;
    /// The methods of the action (ASCII case ignored), sorted, without
    /// duplicates; with items, the matching items in the same order.
    void GetMethods(std::string_view action, std::vector<std::string>& methods,
                    std::vector<const TServerAPIItem*>* items = nullptr) const;
    /// The actions, sorted, without duplicates.
    void GetActions(std::vector<std::string>& actions) const;

private:
    std::vector<std::unique_ptr<TServerAPIItem>> items_;
};

}  // namespace server
