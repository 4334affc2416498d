/*
 * A mediator view ties one named property of an observed object to one control. SetSubject,
 * SetView and SetActive each copy the object into the control once all three are in place. The
 * control's events go through ControlChanged or ControlLeft into Write, which runs the subclass's
 * DoGuiToObject and turns a thrown std::exception into a logged, painted refusal and a
 * SetterFailed signal. The flags showing_ and writing_ stop the two directions from feeding each
 * other. Validation errors for the field come from the subject's IsValid and reach the subclass
 * through ShowError.
 */
#include "gradesheet/views/mediatorview.h"

#include <stdexcept>

#include "opf/exceptions.h"
#include "opf/log.h"
#include "opf/text.h"

namespace gradesheet {

TMediatorView::TMediatorView(QObject* parent) : QObject(parent) {}

TMediatorView::~TMediatorView() {
    // The object must stop notifying a view that no longer exists.
    if (subject_) subject_->DetachObserver(*this);
}

void TMediatorView::SetSubject(opf::Object* subject) {
    if (subject == subject_) return;
    if (subject_) subject_->DetachObserver(*this);
    subject_ = subject;
    if (subject_) subject_->AttachObserver(*this);
    if (active_) ObjectToGui();
}

void TMediatorView::SetView(QWidget* view) {
    if (view == view_) return;
    // The check follows the Qt meta-object chain, so a subclass of ControlClass() passes; nullptr
    // skips it and unbinds the control.
    if (view && !view->metaObject()->inherits(&ControlClass())) {
        throw std::invalid_argument(std::string("A ") + metaObject()->className() + " shows no " +
                                    view->metaObject()->className());
    }
    if (view_) {
        // The old control loses any refusal colouring and every signal it sent to this view, so it
        // can no longer write into the object.
        PaintError({});
        QObject::disconnect(view_, nullptr, this, nullptr);
    }
    view_ = view;
    painted_ = false;
    if (!view_) return;
    // PaintError puts this palette and tip back, so they are taken before anything can paint the
    // new control.
    viewPalette_ = view_->palette();
    viewToolTip_ = view_->toolTip();
    SetupGui();
    if (active_) ObjectToGui();
}

void TMediatorView::SetObjectUpdateMoment(TObjectUpdateMoment moment) { moment_ = moment; }

void TMediatorView::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active_) ObjectToGui();
}

void TMediatorView::ObjectToGui() {
    if (!subject_ || !view_) return;
    // While the control is being filled, its own change signals reach ControlChanged, ControlLeft
    // and Write, which all ignore them; the flag is cleared on both paths.
    showing_ = true;
    try {
        DoObjectToGui();
    } catch (...) {
        showing_ = false;
        throw;
    }
    showing_ = false;
    ShowValidation();
}

void TMediatorView::GuiToObject() { Write(true); }

void TMediatorView::ControlChanged() {
    // A line edit with ouDefault writes only on leaving. A control whose ChangeIsCommit() is true
    // writes at each change even with ouOnExit.
    if (!active_ || showing_ || moment_ == ouNone) return;
    if (ChangeIsCommit() || moment_ == ouOnChange || moment_ == ouCustom) Write(false);
}

void TMediatorView::ControlLeft() {
    if (!active_ || showing_ || moment_ == ouNone) return;
    Write(true);
}

void TMediatorView::Write(bool reshow) {
    // writing_ stops a nested write and keeps ObjectNotify from refilling the control with the
    // value being written.
    if (!subject_ || !view_ || showing_ || writing_) return;
    QString refusal;
    writing_ = true;
    try {
        DoGuiToObject();
    } catch (const opf::EConvertError& e) {
        opf::LogWarning("Value for " + fieldName_ + " refused: " + e.what());
        refusal =
            QStringLiteral("Ongeldige waarde voor %1.").arg(QString::fromStdString(fieldName_));
    } catch (const opf::Exception& e) {
        opf::LogWarning("Value for " + fieldName_ + " refused: " + e.what());
        refusal = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        opf::LogError("Value for " + fieldName_ + " not written: " + e.what());
        refusal = QStringLiteral("Kan %1 niet wijzigen.").arg(QString::fromStdString(fieldName_));
    }
    writing_ = false;
    // After a refusal the control is not refilled, so the rejected input stays there to be
    // corrected.
    if (!refusal.isEmpty()) {
        errorText_ = refusal;
        PaintError(refusal);
        emit SetterFailed(refusal);
        return;
    }
    // Exit-time writes refill the control with what the setter stored; change-time writes only
    // revalidate, so typing is not disturbed.
    if (reshow) {
        ObjectToGui();
    } else {
        ShowValidation();
    }
}

void TMediatorView::ShowValidation() {
    if (!subject_) return;
    opf::ErrorList errors;
    subject_->IsValid(errors);
    QString text;
    for (const auto& e : errors) {
        // Only errors for this field count, matched case-insensitively; several of them are joined
        // by line breaks.
        if (!opf::SameText(e.property, fieldName_)) continue;
        if (!text.isEmpty()) text += '\n';
        text += QString::fromStdString(e.message);
    }
    errorText_ = text;
    // A refusal shown earlier is taken away first; the view then shows the
    // validation error in its own way.
    if (painted_) PaintError({});
    ShowError(text);
}

void TMediatorView::ShowError(const QString& /*error*/) {}

void TMediatorView::PaintError(const QString& error, bool buttonColour) {
    if (!view_) return;
    // An empty error puts the saved palette and tip back, and only if something was painted.
    if (error.isEmpty()) {
        if (!painted_) return;
        view_->setPalette(viewPalette_);
        view_->setToolTip(viewToolTip_);
        painted_ = false;
        return;
    }
    QPalette pal = viewPalette_;
    pal.setColor(buttonColour ? QPalette::Button : QPalette::Base, QColor::fromRgb(kErrorColorRgb));
    view_->setPalette(pal);
    view_->setToolTip(error);
    painted_ = true;
}

const opf::PropertyInfo& TMediatorView::Field() const {
    // The property is looked up by name on each call, so it follows the current subject's class.
    const opf::PropertyInfo* info =
        subject_ ? subject_->GetClassInfo().FindProperty(fieldName_) : nullptr;
    if (!info) {
        throw std::logic_error("No property " + fieldName_ + " on " +
                               (subject_ ? subject_->ClassName() : std::string("(none)")));
    }
    return *info;
}

// Callers need a subject; this dereferences it without a check.
opf::Value TMediatorView::FieldValue() const { return subject_->GetPropValue(fieldName_); }

void TMediatorView::SetFieldValue(const opf::Value& value) {
    const opf::PropertyInfo& info = Field();
    // Converting first means the comparison is made in the property's own kind.
    const opf::Value converted = opf::ConvertValue(value, info.kind);
    if (converted == FieldValue()) return;
    subject_->SetPropValue(fieldName_, converted);
}

void TMediatorView::ObjectNotify(const opf::Notification& n) {
    // A freed subject is only forgotten, not detached, because the object is going away.
    if (n.operation == opf::noFree) {
        if (n.subject == subject_) subject_ = nullptr;
        return;
    }
    // Changes from elsewhere refill the control; changes from this view's own write or fill are
    // skipped.
    if (n.operation == opf::noChanged && active_ && !writing_ && !showing_) ObjectToGui();
}

}  // namespace gradesheet

#include "moc_mediatorview.cpp"
