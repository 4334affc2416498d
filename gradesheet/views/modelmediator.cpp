/*
 * A model mediator binds one subject to an ordered list of bindings, each a property, a control,
 * an update moment and an optional view. Bind creates a missing view from the registry, attaches
 * it to its control once and gives it the subject. SetSubject and SetActive pass their state on to
 * every binding. SubjectWatch observes the subject only to forget it when it is freed. Each view's
 * SetterFailed is sent on with the property's name.
 */
#include "gradesheet/views/modelmediator.h"

#include <stdexcept>

#include "gradesheet/views/mediatormanager.h"
#include "opf/text.h"

namespace gradesheet {

/// Forgets the subject when it is freed (each view drops it on its own).
class TModelMediator::SubjectWatch : public opf::Observer {
public:
    explicit SubjectWatch(TModelMediator& owner) : owner_(owner) {}
    void ObjectNotify(const opf::Notification& n) override {
        // Only the current subject's freeing clears the pointer; each view drops the subject on
        // its own.
        if (n.operation == opf::noFree && n.subject == owner_.subject_) owner_.subject_ = nullptr;
    }

private:
    TModelMediator& owner_;
};

TModelMediator::TModelMediator(QObject* parent, const TMediatorManager* manager)
    : QObject(parent),
      manager_(manager ? manager : &GetMediatorManager()),
      watch_(std::make_unique<SubjectWatch>(*this)) {}

TModelMediator::~TModelMediator() {
    // Views go before the watch, and both before the subject is forgotten.
    bindings_.clear();
    if (subject_) subject_->DetachObserver(*watch_);
}

TModelMediator& TModelMediator::AddProperty(std::string property, QWidget* control,
                                            TObjectUpdateMoment moment) {
    bindings_.push_back({std::move(property), control, moment, nullptr});
    // A binding added while active with a subject is bound at once; otherwise it waits for
    // SetActive or SetSubject.
    if (active_ && subject_) Bind(bindings_.back());
    return *this;
}

TModelMediator& TModelMediator::AddView(std::string property, QWidget* control,
                                        std::unique_ptr<TMediatorView> view,
                                        TObjectUpdateMoment moment) {
    // Bind names only the views it creates, so a given view is named here.
    view->SetFieldName(property);
    bindings_.push_back({std::move(property), control, moment, std::move(view)});
    if (active_ && subject_) Bind(bindings_.back());
    return *this;
}

void TModelMediator::Bind(Binding& b) {
    if (!b.view) {
        // A view is created only once per binding. When none fits, the exception stops the loop in
        // SetActive or SetSubject, and later bindings stay unbound.
        b.view = manager_->CreateView(*subject_, b.property, *b.control);
        if (!b.view) {
            throw std::logic_error("No mediator view for " + subject_->ClassName() + "." +
                                   b.property + " in a " + b.control->metaObject()->className());
        }
    }
    // Control setup and the signal connection happen once per control; rebinding for a new subject
    // skips them, so SetterFailed is not connected twice.
    if (b.view->View() != b.control) {
        b.view->SetObjectUpdateMoment(b.moment);
        b.view->SetView(b.control);
        const QString property = QString::fromStdString(b.property);
        // The property name is copied into the lambda so that the forwarded signal names it.
        connect(b.view.get(), &TMediatorView::SetterFailed, this,
                [this, property](const QString& message) { emit SetterFailed(property, message); });
    }
    // The subject is set before activation, so the view's first fill reads the new object.
    b.view->SetSubject(subject_);
    b.view->SetActive(true);
}

void TModelMediator::SetSubject(opf::Object* subject) {
    if (subject == subject_) return;
    if (subject_) subject_->DetachObserver(*watch_);
    subject_ = subject;
    if (subject_) subject_->AttachObserver(*watch_);
    for (Binding& b : bindings_) {
        // Views that already exist follow the new subject, which may be nullptr; Bind then creates
        // any missing ones while active.
        if (b.view) b.view->SetSubject(subject_);
    }
    if (active_ && subject_) {
        for (Binding& b : bindings_) Bind(b);
    }
}

void TModelMediator::SetActive(bool active) {
    // There is no early return, so calling SetActive(true) again binds bindings whose views are
    // still missing.
    active_ = active;
    for (Binding& b : bindings_) {
        if (active_ && subject_) {
            Bind(b);
        } else if (b.view) {
            b.view->SetActive(false);
        }
    }
}

void TModelMediator::ObjectToGui() {
    for (Binding& b : bindings_) {
        if (b.view) b.view->ObjectToGui();
    }
}

void TModelMediator::GuiToObject() {
    for (Binding& b : bindings_) {
        if (b.view) b.view->GuiToObject();
    }
}

TMediatorView* TModelMediator::FindByControl(const QWidget* control) const {
    for (const Binding& b : bindings_) {
        // The first binding added wins; nullptr also means its view is not created yet.
        if (b.control == control) return b.view.get();
    }
    return nullptr;
}

TMediatorView* TModelMediator::FindByProperty(std::string_view property) const {
    for (const Binding& b : bindings_) {
        // Property names are matched case-insensitively.
        if (opf::SameText(b.property, property)) return b.view.get();
    }
    return nullptr;
}

}  // namespace gradesheet

#include "moc_modelmediator.cpp"
