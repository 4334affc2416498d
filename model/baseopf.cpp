/*
 * Base classes for persistent objects and lists whose Read, ReadThis, ReadPK and Save run the
 * visitor group named after the object's class plus a suffix for the kind, through the global
 * visitor manager. Visitor factories are registered under the same names, and the non-empty kinds
 * of save visitors are recorded once each. Around this sit a hook called before dirty objects
 * save, validation helpers that add Dutch messages to an error list, rethrowing of the current
 * exception with a prefix, a lazily built ID index over a list, and a visitor that counts changed
 * objects.
 */
#include "model/baseopf.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "model/util/wautils.h"
#include "opf/log.h"

namespace model {

namespace {

// A function-local static exists from its first use, whatever order the program's static objects
// start in; SaveKinds relies on the same.
BeforeSaveHook& Hook() {
    static BeforeSaveHook hook;
    return hook;
}

std::vector<std::string>& SaveKinds() {
    static std::vector<std::string> kinds;
    return kinds;
}

/// The shortest decimal text that reads back as the same number.
std::string ShortestText(double value) {
    char buf[32];
    // Without a format, to_chars writes the shortest text that reads back as the same double; for
    // instance 0.1 gives "0.1" where to_string would give "0.100000", which is used only if
    // to_chars fails.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, p) : std::to_string(value);
}

/// Throws a new E with text when `error` is exactly an E (not a subclass, whose
/// own class a new E would lose).
template <class E>
void ThrowAsSameClass(const std::exception& error, const std::string& text) {
    // Only an exact type match throws, so a subclass caught as its base class is never rebuilt as
    // the base and stripped of its own type.
    if (typeid(error) == typeid(E)) throw E(text);
}

/// Throws the standard exception anew with prefix before its message when its
/// class is one that can be built from a message; returns otherwise.
void ThrowStandardWithPrefix(const std::exception& error, const std::string& prefix) {
    const std::string text = prefix + error.what();
    // Each check needs the exact class, so at most one of these throws and their order does not
    // matter; for any other class the function returns.
    ThrowAsSameClass<std::runtime_error>(error, text);
    ThrowAsSameClass<std::range_error>(error, text);
    ThrowAsSameClass<std::overflow_error>(error, text);
    ThrowAsSameClass<std::underflow_error>(error, text);
    ThrowAsSameClass<std::logic_error>(error, text);
    ThrowAsSameClass<std::invalid_argument>(error, text);
    ThrowAsSameClass<std::domain_error>(error, text);
    ThrowAsSameClass<std::length_error>(error, text);
    ThrowAsSameClass<std::out_of_range>(error, text);
    if (typeid(error) == typeid(std::system_error)) {
        // The message ends in ": " and the code's own text, which the new
        // exception adds again.
        const std::error_code code = static_cast<const std::system_error&>(error).code();
        std::string message = error.what();
        const std::string codeText = ": " + code.message();
        if (message.size() >= codeText.size() &&
            message.compare(message.size() - codeText.size(), codeText.size(), codeText) == 0) {
            message.resize(message.size() - codeText.size());
        }
        // The rebuilt exception keeps the original error code, and the prefix goes before the
        // message without its code text.
        throw std::system_error(code, prefix + message);
    }
}

void Run(opf::Object& object, TVisitorType type, const std::string& connection,
         const std::string& layer) {
    ExecuteVisitorGroup(VisitorGroupName(object, type), object, connection, layer);
}

}  // namespace

std::string VisitorGroupName(std::string_view className, TVisitorType type) {
    // The enum value indexes the table, so a type whose value is 1 gives className followed by
    // "Read".
    static const char* const suffixes[] = {"Save", "Read", "ReadThis", "ReadPK"};
    return std::string(className) + suffixes[static_cast<int>(type)];
}

std::string VisitorGroupName(const opf::Object& object, TVisitorType type) {
    return VisitorGroupName(object.ClassName(), type);
}

void ExecuteVisitorGroup(const std::string& group, opf::Object& object,
                         const std::string& connectionName, const std::string& layerName) {
    opf::GVisitorManager().Execute(group, object, opf::VisitorContext{connectionName, layerName});
}

// Must be called from inside a catch handler: `throw;` rethrows the exception being handled, and
// with none active the program terminates.
void RethrowWithPrefix(const std::string& prefix) {
    try {
        throw;
    } catch (opf::Exception& error) {
        // An opf::Exception is changed in place and rethrown, so it keeps its own class.
        error.PrefixMessage(prefix);
        throw;
    } catch (const std::exception& error) {
        ThrowStandardWithPrefix(error, prefix);
        // Reached only when the standard exception was not rebuilt; it is logged with the prefix
        // and rethrown unchanged.
        opf::LogError(prefix + error.what());
        throw;
    } catch (...) {
        opf::LogError(prefix + "an exception of an unknown kind");
        throw;
    }
}

void SetBeforeSaveHook(BeforeSaveHook hook) { Hook() = std::move(hook); }
const BeforeSaveHook& GetBeforeSaveHook() { return Hook(); }

const opf::ClassInfo& TBaseObject::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TBaseObject>("TBaseObject", &opf::Object::StaticClassInfo())
            .Build();
    return info;
}

void TBaseObject::ReadPK(const std::string& c, const std::string& l) { Run(*this, vtReadPK, c, l); }
void TBaseObject::ReadThis(const std::string& c, const std::string& l) {
    Run(*this, vtReadThis, c, l);
}
void TBaseObject::Read(const std::string& c, const std::string& l) { Run(*this, vtRead, c, l); }
void TBaseObject::Save(const std::string& c, const std::string& l) { Run(*this, vtSave, c, l); }

void TBaseObject::Save() {
    // The hook runs only for dirty objects, and before the save visitors; the save then uses empty
    // connection and layer names.
    if (Dirty() && Hook()) Hook()(*this);
    Save({}, {});
}

bool TBaseObject::CheckMaxLength(const std::string& property, std::string_view text,
                                 opf::ErrorList& errors, int maximum) {
    if (static_cast<long long>(UTF8Length(text)) <= maximum) return true;
    errors.Add(property, "\"" + property + "\" mag maximal " + std::to_string(maximum) +
                             " karakters bevatten.");
    return false;
}

bool TBaseObject::CheckNotEmpty(const std::string& property, std::string_view text,
                                opf::ErrorList& errors) {
    if (!text.empty()) return true;
    errors.Add(property, property + " mag niet leeg zijn");
    return false;
}

bool TBaseObject::CheckAssigned(const std::string& property, const void* reference,
                                opf::ErrorList& errors) {
    if (reference) return true;
    errors.Add(property, property + " mag niet leeg zijn");
    return false;
}

bool TBaseObject::CheckNotZero(const std::string& property, double value, opf::ErrorList& errors) {
    if (value != 0.0) return true;
    errors.Add(property, property + " mag niet leeg zijn");
    return false;
}

bool TBaseObject::CheckRange(const std::string& property, opf::ErrorList& errors, double value,
                             double minimum, double maximum) {
    // Both bounds are inclusive: with 1 and 10, the value 10 passes while 10.5 adds "... moet
    // tussen 1 en 10 liggen".
    if (value >= minimum && value <= maximum) return true;
    errors.Add(property, property + " moet tussen " + ShortestText(minimum) + " en " +
                             ShortestText(maximum) + " liggen");
    return false;
}

const opf::ClassInfo& TBaseObjectList::StaticClassInfo() {
    static const opf::ClassInfo info = opf::ClassInfo::Builder<TBaseObjectList>(
                                           "TBaseObjectList", &opf::ObjectList::StaticClassInfo())
                                           .Build();
    return info;
}

void TBaseObjectList::ReadPK(const std::string& c, const std::string& l) {
    Run(*this, vtReadPK, c, l);
}
void TBaseObjectList::ReadThis(const std::string& c, const std::string& l) {
    Run(*this, vtReadThis, c, l);
}
void TBaseObjectList::Read(const std::string& c, const std::string& l) { Run(*this, vtRead, c, l); }
void TBaseObjectList::Save(const std::string& c, const std::string& l) { Run(*this, vtSave, c, l); }

opf::Object* TCustomIDSearch::Find(std::int32_t id) {
    // The index is built on the first Find and reused by later ones: it is filled unsorted and
    // sorted once, which avoids keeping it in order on every add.
    if (!built_) {
        if (!list_) throw EBaseObject("No list to search in");
        index_.SetSorted(false);
        index_.Clear();
        for (opf::Object* o : *list_) index_.Add(GetID(*o), o);
        index_.SetSorted(true);
        built_ = true;
    }
    int i = index_.IndexOf(id);
    // An ID missing from the index gives nullptr rather than an exception.
    return i < 0 ? nullptr : static_cast<opf::Object*>(index_.Data(i));
}

std::int32_t TIDSearch::GetID(const opf::Object& object) const {
    opf::Value v = object.GetPropValue(property_);
    // A property value that is not an integer gives -1 as the ID.
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<std::int32_t>(*i);
    return -1;
}

void TVisIsChanged::Execute(opf::Object& visited) {
    switch (visited.ObjectState()) {
        case opf::posCreate:
        case opf::posUpdate:
        case opf::posDelete:
        // Objects to be created, updated or deleted, or already marked deleted, count as changed;
        // every other state is skipped.
        case opf::posDeleted: ++count_; break;
        default: break;
    }
}

void RegisterClassVisitor(opf::VisitorFactory factory, std::string_view className,
                          TVisitorType type, const std::string& visitorKind) {
    opf::GVisitorManager().RegisterVisitor(VisitorGroupName(className, type), std::move(factory));
    // Only save visitors that name a kind are recorded; a kind already listed is skipped, so the
    // list keeps the order of first registration.
    if (type == vtSave && !visitorKind.empty()) {
        auto& kinds = SaveKinds();
        if (std::find(kinds.begin(), kinds.end(), visitorKind) == kinds.end()) {
            kinds.push_back(visitorKind);
        }
    }
}

const std::vector<std::string>& SaveVisitorKinds() { return SaveKinds(); }

}  // namespace model
