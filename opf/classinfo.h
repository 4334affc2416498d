#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "opf/value.h"

namespace opf {

class Object;

/// One declared property of a class: its name, kind, whether it may be set,
/// and how to get and set it through a Value.
struct PropertyInfo {
    std::string name;
    PropKind kind = PropKind::String;
    bool readOnly = false;
    /// Names of the enumeration values, in ordinal order (Enum only).
    std::vector<std::string> enumNames;
    std::function<Value(const Object&)> get;
    /// Empty for a read-only property. Receives a value already converted to kind.
    std::function<void(Object&, const Value&)> set;
};

/// The run-time description of a class: its name (the name used in logs and
/// visitor-group names), its parent, its properties and a factory.
/// Instances are built once per class (as function-local statics) and live
/// until the end of the process.
class ClassInfo {
public:
    template <class T>
    class Builder;

    const std::string& Name() const { return name_; }
    const ClassInfo* Parent() const { return parent_; }
    /// True when this class is `other` or derives from it.
    bool InheritsFrom(const ClassInfo& other) const;

    /// Every property of the class, the parent's first, in declaration order.
    const std::vector<const PropertyInfo*>& Properties() const { return all_; }
    /// Looks a property up by name, ignoring ASCII case; nullptr when unknown.
    const PropertyInfo* FindProperty(std::string_view name) const;

    /// Creates a new instance; nullptr when the class is abstract.
    std::unique_ptr<Object> Create() const;

private:
    ClassInfo(std::string name, const ClassInfo* parent)
        : name_(std::move(name)), parent_(parent) {}
    void Finish();

    std::string name_;
    const ClassInfo* parent_;
    std::vector<std::unique_ptr<PropertyInfo>> own_;
    std::vector<const PropertyInfo*> all_;
    std::unordered_map<std::string, const PropertyInfo*> byLowerName_;
    std::function<std::unique_ptr<Object>()> factory_;
};

/// Declares the class info of a class derived from Object:
///   ClassInfo::Builder<TLeerling>("TLeerling", &TPersoon::StaticClassInfo())
///       .Prop("Naam", &TLeerling::Naam, &TLeerling::SetNaam)
///       .Enum("Geslacht", &TLeerling::Geslacht, &TLeerling::SetGeslacht, {"man", "vrouw"})
///       .Build();
/// The kind follows from the getter's return type. A property given without a
/// setter is read-only.
template <class T>
class ClassInfo::Builder {
public:
    Builder(std::string name, const ClassInfo* parent)
        : info_(new ClassInfo(std::move(name), parent)) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info_->factory_ = [] { return std::unique_ptr<Object>(new T()); };
        }
    }

    template <class Getter>
    Builder& Prop(std::string name, Getter getter) {
        return Add(std::move(name), getter, nullptr, {});
    }
    template <class Getter, class Setter>
    Builder& Prop(std::string name, Getter getter, Setter setter) {
        return Add(std::move(name), getter, setter, {});
    }
    template <class Getter, class Setter>
    Builder& Enum(std::string name, Getter getter, Setter setter, std::vector<std::string> names) {
        return Add(std::move(name), getter, setter, std::move(names));
    }
    template <class Getter>
    Builder& Enum(std::string name, Getter getter, std::vector<std::string> names) {
        return Add(std::move(name), getter, nullptr, std::move(names));
    }

    /// Hands the finished description over; call once.
    ClassInfo Build() {
        info_->Finish();
        return std::move(*info_);
    }

private:
    template <class R>
    static constexpr PropKind KindOf() {
        using V = std::remove_cvref_t<R>;
        if constexpr (std::is_same_v<V, bool>)
            return PropKind::Boolean;
        else if constexpr (std::is_enum_v<V>)
            return PropKind::Enum;
        else if constexpr (std::is_integral_v<V>)
            return PropKind::Integer;
        else if constexpr (std::is_floating_point_v<V>)
            return PropKind::Float;
        else if constexpr (std::is_same_v<V, Fixed>)
            return PropKind::Fixed;
        else if constexpr (std::is_same_v<V, DateTime>)
            return PropKind::DateTime;
        else if constexpr (std::is_pointer_v<V>)
            return PropKind::Object;
        else
            return PropKind::String;
    }

    template <class R>
    static Value ToValue(R&& r) {
        using V = std::remove_cvref_t<R>;
        if constexpr (std::is_same_v<V, bool>)
            return Value(static_cast<bool>(r));
        else if constexpr (std::is_enum_v<V>)
            return Value(static_cast<std::int64_t>(r));
        else if constexpr (std::is_integral_v<V>)
            return Value(static_cast<std::int64_t>(r));
        else if constexpr (std::is_floating_point_v<V>)
            return Value(static_cast<double>(r));
        else if constexpr (std::is_pointer_v<V>)
            return Value(static_cast<Object*>(
                const_cast<std::remove_const_t<std::remove_pointer_t<V>>*>(r)));
        else if constexpr (std::is_same_v<V, Fixed> || std::is_same_v<V, DateTime>)
            return Value(r);
        else
            return Value(std::string(r));
    }

    template <class A>
    static A FromValue(const Value& v) {
        using V = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<V, bool>)
            return std::get<bool>(v);
        else if constexpr (std::is_enum_v<V>)
            return static_cast<V>(std::get<std::int64_t>(v));
        else if constexpr (std::is_integral_v<V>)
            return static_cast<V>(std::get<std::int64_t>(v));
        else if constexpr (std::is_floating_point_v<V>)
            return static_cast<V>(std::get<double>(v));
        else if constexpr (std::is_pointer_v<V>)
            return dynamic_cast<V>(std::get<Object*>(v));
        else if constexpr (std::is_same_v<V, Fixed>)
            return std::get<Fixed>(v);
        else if constexpr (std::is_same_v<V, DateTime>)
            return std::get<DateTime>(v);
        else
            return std::get<std::string>(v);
    }

    template <class C, class R>
    static R ReturnOf(R (C::*)() const);
    template <class C, class A>
    static A ArgOf(void (C::*)(A));

    template <class Getter, class Setter>
    Builder& Add(std::string name, Getter getter, Setter setter, std::vector<std::string> names) {
        using R = decltype(ReturnOf(getter));
        auto p = std::make_unique<PropertyInfo>();
        p->name = std::move(name);
        p->kind = KindOf<R>();
        p->enumNames = std::move(names);
        p->get = [getter](const Object& o) {
            return ToValue((static_cast<const T&>(o).*getter)());
        };
        if constexpr (std::is_null_pointer_v<Setter>) {
            p->readOnly = true;
        } else {
            using A = decltype(ArgOf(setter));
            p->set = [setter](Object& o, const Value& v) {
                (static_cast<T&>(o).*setter)(FromValue<A>(v));
            };
        }
        info_->own_.push_back(std::move(p));
        return *this;
    }

    std::unique_ptr<ClassInfo> info_;
};

}  // namespace opf

/// Declares the class-info accessors inside a class derived from opf::Object.
#define OPF_CLASS(ClassType)                                                            \
public:                                                                                 \
    static const ::opf::ClassInfo& StaticClassInfo();                                   \
    const ::opf::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); } \
                                                                                        \
private:
