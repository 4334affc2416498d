/*
 * Picks the editing view that ties one property of an object to a widget. A registration names
 * either a property on a subject class or a set of property kinds. FindDefFor scores every
 * registration whose subject class and control class the subject and widget derive from. Name
 * matches come before kind matches, then the nearest subject class, then the nearest control
 * class. GetMediatorManager builds the one shared manager, with the registrations made here.
 * CreateView turns the winning registration into a view that carries the property name.
 */
#include "gradesheet/views/mediatormanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <tuple>

#include "gradesheet/base/colorbutton.h"
#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/directoryedit.h"
#include "gradesheet/views/ownviews.h"
#include "model/configuratie.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "opf/object.h"
#include "opf/text.h"

namespace gradesheet {

namespace {

/// Steps from cls up to base through the parents; -1 when cls does not
/// derive from base.
int ClassDistance(const opf::ClassInfo* cls, const opf::ClassInfo& base) {
    // Counts parent steps, for example 0 when cls is base itself and 2 when base is cls's
    // grandparent.
    for (int steps = 0; cls; cls = cls->Parent(), ++steps) {
        if (cls == &base) return steps;
    }
    return -1;
}

// The same walk over Qt's meta-object chain, for the control's class.
int MetaDistance(const QMetaObject* cls, const QMetaObject& base) {
    for (int steps = 0; cls; cls = cls->superClass(), ++steps) {
        if (cls == &base) return steps;
    }
    return -1;
}

template <class View>
TMediatorViewFactory Make() {
    // Each call of the returned factory makes a new view.
    return [] { return std::unique_ptr<TMediatorView>(new View()); };
}

}  // namespace

void TMediatorManager::RegisterMediator(TMediatorViewFactory factory,
                                        const QMetaObject& controlClass,
                                        const opf::ClassInfo& subjectClass,
                                        std::string propertyName) {
    // The empty kind list marks this as a registration by property name.
    defs_.push_back(
        {std::move(factory), &controlClass, &subjectClass, std::move(propertyName), {}});
}

void TMediatorManager::RegisterMediator(TMediatorViewFactory factory,
                                        const QMetaObject& controlClass,
                                        const opf::ClassInfo& subjectClass,
                                        std::vector<opf::PropKind> kinds) {
    // The empty property name marks this as a registration by kind, which FindDefFor tests for.
    defs_.push_back({std::move(factory), &controlClass, &subjectClass, {}, std::move(kinds)});
}

const TMediatorDef* TMediatorManager::FindDefFor(const opf::Object& subject,
                                                 std::string_view property,
                                                 const QWidget& control) const {
    const opf::PropertyInfo* info = subject.GetClassInfo().FindProperty(property);
    // A property the subject's class does not have gets no view.
    if (!info) return nullptr;
    const TMediatorDef* best = nullptr;
    // Lower is better: (kind match instead of name, subject distance, control distance).
    std::tuple<int, int, int> bestScore{};
    for (const TMediatorDef& def : defs_) {
        const int subjectDistance = ClassDistance(&subject.GetClassInfo(), *def.subjectClass);
        const int controlDistance = MetaDistance(control.metaObject(), *def.controlClass);
        // Only registrations whose classes the subject and the control both derive from can apply.
        if (subjectDistance < 0 || controlDistance < 0) continue;
        int byKind = 0;
        if (!def.propertyName.empty()) {
            // Names are compared with opf::SameText.
            if (!opf::SameText(def.propertyName, property)) continue;
        } else {
            if (std::find(def.kinds.begin(), def.kinds.end(), info->kind) == def.kinds.end()) {
                continue;
            }
            // A kind match always loses to a name match, whatever the distances: for Maximum on a
            // TIngaveToets in a QDoubleSpinBox, the name registration scores (0, …) and the stock
            // Fixed one (1, …).
            byKind = 1;
        }
        const std::tuple<int, int, int> score{byKind, subjectDistance, controlDistance};
        // Strictly better only, so the earliest registration wins a tie.
        if (!best || score < bestScore) {
            best = &def;
            bestScore = score;
        }
    }
    return best;
}

std::unique_ptr<TMediatorView> TMediatorManager::CreateView(const opf::Object& subject,
                                                            std::string_view property,
                                                            const QWidget& control) const {
    const TMediatorDef* def = FindDefFor(subject, property, control);
    // No fitting registration gives nullptr, so callers must check the result.
    if (!def) return nullptr;
    std::unique_ptr<TMediatorView> view = def->factory();
    // The view is told the property name as the caller gave it.
    view->SetFieldName(std::string(property));
    return view;
}

TMediatorManager& GetMediatorManager() {
    // The static is built once on first use. Own registrations come before stock ones, so an equal
    // score goes to the own one: a Boolean in a QCheckBox scores the same under
    // TCheckBoxMediatorView and TMediatorCheckBoxView, and the own one wins.
    static TMediatorManager manager = [] {
        TMediatorManager m;
        RegisterOwnMediators(m);
        RegisterStockMediators(m);
        return m;
    }();
    return manager;
}

void RegisterStockMediators(TMediatorManager& m) {
    using K = opf::PropKind;
    const opf::ClassInfo& any = opf::Object::StaticClassInfo();
    // The stock registrations are all by kind on the base object class, so any name registration
    // for the same property and control wins over them.
    m.RegisterMediator(Make<TMediatorEditView>(), QLineEdit::staticMetaObject, any,
                       {K::String, K::Integer, K::Float, K::Fixed, K::DateTime, K::Enum});
    m.RegisterMediator(
        Make<TMediatorStaticTextView>(), QLabel::staticMetaObject, any,
        {K::String, K::Integer, K::Float, K::Fixed, K::DateTime, K::Boolean, K::Enum, K::Object});
    m.RegisterMediator(Make<TMediatorCheckBoxView>(), QCheckBox::staticMetaObject, any,
                       {K::Boolean});
    // A QComboBox gets one view for enumerations and another for object references, told apart by
    // the property's kind.
    m.RegisterMediator(Make<TMediatorComboBoxView>(), QComboBox::staticMetaObject, any, {K::Enum});
    m.RegisterMediator(Make<TMediatorDynamicComboBoxView>(), QComboBox::staticMetaObject, any,
                       {K::Object});
    m.RegisterMediator(Make<TMediatorSpinBoxView>(), QSpinBox::staticMetaObject, any, {K::Integer});
    m.RegisterMediator(Make<TMediatorFloatSpinEditView>(), QDoubleSpinBox::staticMetaObject, any,
                       {K::Float, K::Fixed, K::Integer});
}

void RegisterOwnMediators(TMediatorManager& m) {
    using K = opf::PropKind;
    const opf::ClassInfo& any = opf::Object::StaticClassInfo();
    m.RegisterMediator(Make<TCheckBoxMediatorView>(), QCheckBox::staticMetaObject, any,
                       {K::Boolean});
    // Geslacht on a TPersoon in a QCheckBox matches by name, which beats the Boolean kind
    // registrations above.
    m.RegisterMediator(Make<TCheckBoxMediatorView>(), QCheckBox::staticMetaObject,
                       model::TPersoon::StaticClassInfo(), "Geslacht");
    m.RegisterMediator(Make<TMediatorComboBoxView>(), QComboBox::staticMetaObject,
                       model::TConfiguratie::StaticClassInfo(), "LeerlingSort");
    m.RegisterMediator(Make<TValueTypeEditView>(), QComboBox::staticMetaObject,
                       model::TIngaveToets::StaticClassInfo(), "ValueType");
    m.RegisterMediator(Make<TMediatorDynamicComboBoxView>(), QComboBox::staticMetaObject,
                       model::TBaseToets::StaticClassInfo(), "TypeBeoordeling");
    m.RegisterMediator(Make<TGewenstPuntSpinEditView>(), QDoubleSpinBox::staticMetaObject,
                       model::TIngaveToets::StaticClassInfo(), "Gewenst");
    m.RegisterMediator(Make<TMaxPuntSpinEditView>(), QDoubleSpinBox::staticMetaObject,
                       model::TIngaveToets::StaticClassInfo(), "Maximum");
    // Where another kind registration on the same subject class also fits the control, the one
    // with the nearer control class wins.
    m.RegisterMediator(Make<TMediatorDirectoryEditView>(), TDirectoryEdit::staticMetaObject, any,
                       {K::String});
    m.RegisterMediator(Make<TMediatorDateEditView>(), TDateEdit::staticMetaObject, any,
                       {K::DateTime});
    m.RegisterMediator(Make<TMediatorColorbuttonView>(), TColorButton::staticMetaObject, any,
                       {K::Integer});
}

}  // namespace gradesheet
