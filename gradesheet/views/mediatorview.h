#pragma once

// The edit-view layer: a mediator view copies one property of a model object
// (through the class's property table) into a control and back. It observes
// the object, so the control follows every change of the property, and it
// writes the control's value through the property's setter at the moment its
// update moment names.

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "opf/object.h"
#include "opf/observer.h"

namespace gradesheet {

/// When a control's value is written into the object.
enum class TObjectUpdateMoment {
    ouNone,      ///< never by itself; only GuiToObject writes
    ouDefault,   ///< the control's natural moment (leaving a text field)
    ouOnChange,  ///< at every change of the control
    ouOnExit,    ///< when the control loses the focus
    ouCustom,    ///< as ouOnChange; the window decides further
};
using enum TObjectUpdateMoment;

/// The error colour of controls whose property is invalid (yellow).
inline constexpr unsigned kErrorColorRgb = 0xFFFF00;

class TMediatorView : public QObject, protected opf::Observer {
    Q_OBJECT
public:
    explicit TMediatorView(QObject* parent = nullptr);
    ~TMediatorView() override;

    /// The class of control this view handles ("QLineEdit", ...).
    virtual const QMetaObject& ControlClass() const = 0;

    /// The object shown (not owned; observed, and dropped when it is freed).
    opf::Object* Subject() const { return subject_; }
    void SetSubject(opf::Object* subject);
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string name) { fieldName_ = std::move(name); }
    /// The control (not owned; dropped when it is destroyed). Throws
    /// std::invalid_argument when it is not of ControlClass().
    QWidget* View() const { return view_; }
    void SetView(QWidget* view);
    TObjectUpdateMoment ObjectUpdateMoment() const { return moment_; }
    void SetObjectUpdateMoment(TObjectUpdateMoment moment);

    /// While active the control follows the object and writes back; switching
    /// it on copies the object into the control.
    bool Active() const { return active_; }
    void SetActive(bool active);

    /// Copies the property into the control, then shows the validation state.
    void ObjectToGui();
    /// Copies the control into the property, then shows the validation state.
    /// A setter that refuses the value (any exception) leaves the object as
    /// it was: the refusal is logged, shown on the control as an error and
    /// sent as SetterFailed; nothing escapes.
    void GuiToObject();

    /// The error shown on the control now (empty when none).
    const QString& ErrorText() const { return errorText_; }

signals:
    /// A setter refused the control's value; message says why (in Dutch).
    void SetterFailed(const QString& message);

protected:
    /// Connects the control's change and exit signals (SetView calls it).
    virtual void SetupGui() {}
    virtual void DoObjectToGui() = 0;
    virtual void DoGuiToObject() = 0;
    /// Shows error (empty: valid) on the control. The default shows nothing;
    /// views that show errors colour the control and give the text as tip.
    virtual void ShowError(const QString& error);
    /// True for controls whose every change is a deliberate choice (check
    /// boxes, drop-down lists): they write at once at any moment but ouNone.
    virtual bool ChangeIsCommit() const { return false; }

    /// The control's change event: writes (without showing the object again)
    /// for ouOnChange and ouCustom, and for controls whose change is a
    /// choice at every moment but ouNone.
    void ControlChanged();
    /// The control's exit event (leaving it, or Enter): writes at every
    /// moment but ouNone, then shows the object's value again.
    void ControlLeft();

    /// The property's description; throws std::logic_error when the subject
    /// has no such property.
    const opf::PropertyInfo& Field() const;
    opf::Value FieldValue() const;
    /// Sets the property (converted to its kind) unless it holds that value
    /// already, so that passing through a control marks nothing changed. May
    /// throw the conversion's or the setter's error.
    void SetFieldValue(const opf::Value& value);
    /// Colours the control's base (or button) colour for an error, or puts
    /// the default back; the error text becomes the tip.
    void PaintError(const QString& error, bool buttonColour = false);

private:
    void ObjectNotify(const opf::Notification& notification) override;
    void Write(bool reshow);
    void ShowValidation();

    opf::Object* subject_ = nullptr;
    std::string fieldName_;
    QPointer<QWidget> view_;
    TObjectUpdateMoment moment_ = ouDefault;
    QString errorText_;
    QPalette viewPalette_;
    QString viewToolTip_;
    bool painted_ = false;
    bool active_ = false;
    bool writing_ = false;
    bool showing_ = false;
};

}  // namespace gradesheet
