#pragma once

// The registry that picks the mediator view for a property of an object
// shown in a control.

#include <QMetaObject>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "opf/classinfo.h"
#include "opf/value.h"

class QWidget;

namespace opf {
class Object;
}

namespace gradesheet {

class TMediatorView;

/// Makes a new, inactive view.
using TMediatorViewFactory = std::function<std::unique_ptr<TMediatorView>()>;

/// One registration: a view for the properties of a class (and its
/// descendants) shown in controls of a class (and its descendants), chosen by
/// the property's name or by its kind.
struct TMediatorDef {
    TMediatorViewFactory factory;
    const QMetaObject* controlClass = nullptr;
    const opf::ClassInfo* subjectClass = nullptr;
    std::string propertyName;          ///< empty: chosen by kind
    std::vector<opf::PropKind> kinds;  ///< used when propertyName is empty
};

/// The best match for a property: every registration whose subject class,
/// control class and property name (or kind) fit competes; a name beats a
/// kind, then the nearest subject class wins, then the nearest control class,
/// then the earliest registration.
class TMediatorManager {
public:
    void RegisterMediator(TMediatorViewFactory factory, const QMetaObject& controlClass,
                          const opf::ClassInfo& subjectClass, std::string propertyName);
    void RegisterMediator(TMediatorViewFactory factory, const QMetaObject& controlClass,
                          const opf::ClassInfo& subjectClass, std::vector<opf::PropKind> kinds);

    /// The best registration, or nullptr when none fits (also for an unknown
    /// property).
    const TMediatorDef* FindDefFor(const opf::Object& subject, std::string_view property,
                                   const QWidget& control) const;
    /// A new view from the best registration, with its field name set (not
    /// yet bound); nullptr when none fits.
    std::unique_ptr<TMediatorView> CreateView(const opf::Object& subject, std::string_view property,
                                              const QWidget& control) const;

    std::size_t Count() const { return defs_.size(); }
    void Clear() { defs_.clear(); }

private:
    std::vector<TMediatorDef> defs_;
};

/// The process-wide registry the model mediators use by default; filled
/// with RegisterOwnMediators and then RegisterStockMediators when first used.
TMediatorManager& GetMediatorManager();

/// The general views: text fields, labels, check boxes, drop-down lists of
/// enumerations and of objects, spin boxes.
void RegisterStockMediators(TMediatorManager& manager);
/// The program's own views: check boxes (also for the gender), the column
/// dialogs' value type, desired mark and maximum, and the folder, date and
/// colour controls. Called once at start-up, before the general ones.
void RegisterOwnMediators(TMediatorManager& manager);

}  // namespace gradesheet
