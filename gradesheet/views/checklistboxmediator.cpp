/*
 * Keeps a QListWidget check list and a chosen object list in step. ObjectToGui rebuilds the items
 * from the source list, giving each item its object's pointer and checking those the chosen list
 * holds. A check the user changes reaches GuiToObject through the itemChanged connection made in
 * SetView. The filling_ flag silences that connection while this code sets checks itself, so a
 * fill or CheckAll does not write back item by item; CheckAll syncs once at its end.
 */
#include "gradesheet/views/checklistboxmediator.h"

namespace gradesheet {

namespace {

// The item data role under which each item carries a pointer to its object.
constexpr int kObjectRole = Qt::UserRole + 1;

opf::Object* ObjectOf(const QListWidgetItem* item) {
    return static_cast<opf::Object*>(item->data(kObjectRole).value<void*>());
}

}  // namespace

TCheckListBoxMediator::TCheckListBoxMediator(std::string displayProperty, QObject* parent)
    : QObject(parent), displayProperty_(std::move(displayProperty)) {}

void TCheckListBoxMediator::SetView(QListWidget* view) {
    // The old view's check changes must stop writing to the chosen list.
    if (view_) QObject::disconnect(view_, nullptr, this, nullptr);
    view_ = view;
    if (view_) {
        connect(view_, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
            if (!filling_) GuiToObject();
        });
    }
}

void TCheckListBoxMediator::ObjectToGui() {
    if (!view_) return;
    filling_ = true;
    // Clearing first keeps a second fill from adding every item again.
    view_->clear();
    if (source_ && !displayProperty_.empty()) {
        for (opf::Object* object : *source_) {
            auto* item = new QListWidgetItem(
                QString::fromStdString(opf::ValueToText(object->GetPropValue(displayProperty_))),
                view_);
            item->setData(kObjectRole, QVariant::fromValue(static_cast<void*>(object)));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(subject_ && subject_->Contains(object) ? Qt::Checked
                                                                       : Qt::Unchecked);
        }
    }
    filling_ = false;
}

void TCheckListBoxMediator::GuiToObject() {
    if (!view_ || !subject_) return;
    for (int i = 0; i < view_->count(); ++i) {
        const QListWidgetItem* item = view_->item(i);
        opf::Object* object = ObjectOf(item);
        const bool checked = item->checkState() == Qt::Checked;
        // The Contains tests keep the chosen list free of duplicates and leave untouched objects
        // whose check already matches.
        if (checked && !subject_->Contains(object)) {
            subject_->Add(object);
        } else if (!checked && subject_->Contains(object)) {
            subject_->Remove(object);
        }
    }
}

void TCheckListBoxMediator::CheckAll(bool checked) {
    if (!view_) return;
    filling_ = true;
    for (int i = 0; i < view_->count(); ++i) {
        view_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    GuiToObject();
}

}  // namespace gradesheet

#include "moc_checklistboxmediator.cpp"
