#pragma once

// Binds one object to a set of controls, one property each: the views are
// chosen through the mediator registry when the binding becomes active.

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "gradesheet/views/mediatorview.h"

class QWidget;

namespace gradesheet {

class TMediatorManager;

class TModelMediator : public QObject {
    Q_OBJECT
public:
    /// manager: the registry to choose views from (not owned); nullptr uses
    /// GetMediatorManager().
    explicit TModelMediator(QObject* parent = nullptr, const TMediatorManager* manager = nullptr);
    ~TModelMediator() override;

    /// Binds property to control; the view is chosen when the binding becomes
    /// active with a subject. Returns *this for chaining.
    TModelMediator& AddProperty(std::string property, QWidget* control,
                                TObjectUpdateMoment moment = ouDefault);
    /// Binds property to control through a given view (owned).
    TModelMediator& AddView(std::string property, QWidget* control,
                            std::unique_ptr<TMediatorView> view,
                            TObjectUpdateMoment moment = ouDefault);

    /// The object shown (not owned). Changing it rebinds every view.
    opf::Object* Subject() const { return subject_; }
    void SetSubject(opf::Object* subject);

    /// Activating creates the missing views and copies the object into every
    /// control. Throws std::logic_error when no registered view fits a
    /// property and its control.
    bool Active() const { return active_; }
    void SetActive(bool active);

    /// Copies the object into every control / every control into the object.
    void ObjectToGui();
    void GuiToObject();

    /// The view bound to a control or a property (nullptr when none or not
    /// created yet).
    TMediatorView* FindByControl(const QWidget* control) const;
    TMediatorView* FindByProperty(std::string_view property) const;

signals:
    /// A setter refused a control's value (see TMediatorView::SetterFailed).
    void SetterFailed(const QString& property, const QString& message);

private:
    struct Binding {
        std::string property;
        QWidget* control;
        TObjectUpdateMoment moment;
        std::unique_ptr<TMediatorView> view;
    };
    class SubjectWatch;
    void Bind(Binding& binding);

    const TMediatorManager* manager_;
    std::unique_ptr<SubjectWatch> watch_;
    std::vector<Binding> bindings_;
    opf::Object* subject_ = nullptr;
    bool active_ = false;
};

}  // namespace gradesheet
