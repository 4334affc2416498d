#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/util/idlist.h"
#include "opf/objectlist.h"
#include "opf/visitor.h"

namespace model {

/// The kinds of visitor group a read or save runs, with the group-name
/// suffixes "Save", "Read", "ReadThis" and "ReadPK".
enum class TVisitorType { vtSave, vtRead, vtReadThis, vtReadPK };
using enum TVisitorType;

/// Errors of the base layer.
class EBaseObject : public opf::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EBaseObject"; }
};

/// The class name followed by the suffix of the visitor type ("TGroepSave").
std::string VisitorGroupName(std::string_view className, TVisitorType type);
std::string VisitorGroupName(const opf::Object& object, TVisitorType type);

/// Runs the named group on the object through the process-wide visitor
/// manager; exceptions of the group reach the caller.
void ExecuteVisitorGroup(const std::string& group, opf::Object& object,
                         const std::string& connectionName = {}, const std::string& layerName = {});

/// Throws the exception being handled again with `prefix` before its message,
/// keeping its class, so that callers can still tell the failures apart:
/// - opf::Exception and every class derived from it (all of the program's own
///   exceptions) get the prefix in place and go on as the same object;
/// - the standard exceptions that carry a message (std::runtime_error,
///   std::logic_error, their standard subclasses and std::system_error) are
///   thrown anew as the same class with the longer message;
/// - any other exception goes on unchanged, since its class cannot be built
///   anew; its message with the prefix is logged as an error.
/// Only to be called inside a catch block.
[[noreturn]] void RethrowWithPrefix(const std::string& prefix);

/// Called with an object right before its argument-less save when it is dirty.
using BeforeSaveHook = std::function<void(opf::Object&)>;
void SetBeforeSaveHook(BeforeSaveHook hook);
const BeforeSaveHook& GetBeforeSaveHook();

/// Base of every model, display and carrier object. Reads and saves run the
/// visitor group named after the class; the model classes override them to
/// run the website groups in remote mode.
class TBaseObject : public opf::Object {
    OPF_CLASS(TBaseObject)
public:
    virtual void ReadPK(const std::string& connectionName, const std::string& layerName);
    virtual void ReadPK() { ReadPK({}, {}); }
    virtual void ReadThis(const std::string& connectionName, const std::string& layerName);
    virtual void ReadThis() { ReadThis({}, {}); }
    virtual void Read(const std::string& connectionName, const std::string& layerName);
    virtual void Read() { Read({}, {}); }
    virtual void Save(const std::string& connectionName, const std::string& layerName);
    /// Calls the before-save hook when the object is dirty, then saves.
    virtual void Save();

    // Validation helpers: each answers whether the value passes and otherwise
    // adds one Dutch error text for the property to the list.
    /// `text` (UTF-8) may hold at most `maximum` characters; counted in
    /// characters, not bytes, so "Élève" is 5 long.
    static bool CheckMaxLength(const std::string& property, std::string_view text,
                               opf::ErrorList& errors, int maximum);
    static bool CheckNotEmpty(const std::string& property, std::string_view text,
                              opf::ErrorList& errors);
    static bool CheckAssigned(const std::string& property, const void* reference,
                              opf::ErrorList& errors);
    static bool CheckNotZero(const std::string& property, double value, opf::ErrorList& errors);
    static bool CheckRange(const std::string& property, opf::ErrorList& errors, double value,
                           double minimum, double maximum);
};

/// Base of every list. Reads and saves as TBaseObject; the argument-less save
/// does not call the before-save hook.
class TBaseObjectList : public opf::ObjectList {
    OPF_CLASS(TBaseObjectList)
public:
    using ObjectList::ObjectList;
    virtual void ReadPK(const std::string& connectionName, const std::string& layerName);
    virtual void ReadPK() { ReadPK({}, {}); }
    virtual void ReadThis(const std::string& connectionName, const std::string& layerName);
    virtual void ReadThis() { ReadThis({}, {}); }
    virtual void Read(const std::string& connectionName, const std::string& layerName);
    virtual void Read() { Read({}, {}); }
    virtual void Save(const std::string& connectionName, const std::string& layerName);
    virtual void Save() { Save({}, {}); }
};

/// An ID index over an object list, built on first lookup (one sort) and not
/// rebuilt when the list changes afterwards.
class TCustomIDSearch {
public:
    explicit TCustomIDSearch(const opf::ObjectList* list = nullptr) : list_(list) {}
    virtual ~TCustomIDSearch() = default;
    void SetList(const opf::ObjectList* list) { list_ = list; }
    /// The object with that ID or nullptr. Throws EBaseObject "No list to
    /// search in" without a list. With equal IDs the index's duplicate rule
    /// decides which one is found.
    opf::Object* Find(std::int32_t id);
    /// The index itself, to set its duplicate rule before the first lookup.
    TIDList& Index() { return index_; }

protected:
    virtual std::int32_t GetID(const opf::Object& object) const = 0;

private:
    const opf::ObjectList* list_;
    TIDList index_{10};
    bool built_ = false;
};

/// An ID index whose IDs come from an integer property of the objects.
class TIDSearch : public TCustomIDSearch {
public:
    TIDSearch(const opf::ObjectList* list, std::string propertyName)
        : TCustomIDSearch(list), property_(std::move(propertyName)) {}

protected:
    std::int32_t GetID(const opf::Object& object) const override;

private:
    std::string property_;
};

/// Counts the visited objects that are new, changed, to be deleted or deleted.
class TVisIsChanged : public opf::Visitor {
public:
    std::string VisitorName() const override { return "TVisIsChanged"; }
    void Execute(opf::Object& visited) override;
    int Count() const { return count_; }

private:
    int count_ = 0;
};

/// Registers a visitor under the class-name group of a model class. Save
/// visitors are also remembered in the list of save visitor kinds.
void RegisterClassVisitor(opf::VisitorFactory factory, std::string_view className,
                          TVisitorType type, const std::string& visitorKind = {});
/// The visitor kinds registered for save groups, in order of first registration.
const std::vector<std::string>& SaveVisitorKinds();

}  // namespace model
