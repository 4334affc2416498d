/*
 * Keeps a QTabBar's tabs in step with an observed ObjectList, one tab per list object. Tab i
 * belongs to items_[i], and the tab's text is the object's fieldName_ property. Each Item observes
 * its object and retitles its tab on a change. The mediator itself observes the list: added ranges
 * insert tabs, ranges about to be removed delete them, a reset rebuilds, and a freed list clears.
 * Tabs exist only while a view, a subject and the active flag are all set. Rebuild fills the tabs
 * with signals blocked and then emits SelectionChanged once.
 */
#include "gradesheet/views/tabcontrolmediator.h"

#include <QSignalBlocker>

namespace gradesheet {

/// One tab: the object it shows, watched so that the tab's text follows.
class TTabControlMediator::Item : public opf::Observer {
public:
    // The object must be non-null; it stays observed until the Item is destroyed or the object is
    // freed.
    Item(TTabControlMediator& owner, opf::Object* object) : owner_(owner), object_(object) {
        object_->AttachObserver(*this);
    }
    ~Item() override {
        if (object_) object_->DetachObserver(*this);
    }
    opf::Object* Object() const { return object_; }

    void ObjectNotify(const opf::Notification& n) override {
        if (n.operation == opf::noFree) {
            object_ = nullptr;
        } else if (n.operation == opf::noChanged) {
            owner_.Retext(*this);
        }
    }

private:
    TTabControlMediator& owner_;
    opf::Object* object_;
};

TTabControlMediator::TTabControlMediator(QObject* parent) : QObject(parent) {}

TTabControlMediator::~TTabControlMediator() {
    // Items go first, so each detaches from its object before the list observer is removed.
    items_.clear();
    if (subject_) subject_->DetachObserver(*this);
}

void TTabControlMediator::SetView(QTabBar* view) {
    if (view == view_) return;
    if (view_) {
        // Every connection from the old bar to this mediator is cut before its tabs are removed.
        QObject::disconnect(view_, nullptr, this, nullptr);
        ClearItems();
    }
    view_ = view;
    if (view_) {
        // The bar's currentChanged is forwarded as the mediator's SelectionChanged signal.
        connect(view_, &QTabBar::currentChanged, this, &TTabControlMediator::SelectionChanged);
        Rebuild();
    }
}

void TTabControlMediator::SetSubject(opf::ObjectList* list) {
    if (list == subject_) return;
    if (subject_) subject_->DetachObserver(*this);
    subject_ = list;
    if (subject_) subject_->AttachObserver(*this);
    // The tabs are rebuilt even when the new list is null, which leaves the bar empty.
    Rebuild();
}

void TTabControlMediator::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active_) {
        Rebuild();
    } else {
        ClearItems();
    }
}

opf::Object* TTabControlMediator::SelectedObject() const {
    if (!view_) return nullptr;
    const int index = view_->currentIndex();
    // An index with no Item behind it, such as -1 on an empty bar, gives nullptr.
    if (index < 0 || index >= ItemCount()) return nullptr;
    return items_[static_cast<std::size_t>(index)]->Object();
}

void TTabControlMediator::SetSelectedObject(const opf::Object* object) {
    if (!view_) return;
    for (int i = 0; i < ItemCount(); ++i) {
        // Objects are matched by pointer; an object with no tab leaves the current tab unchanged.
        if (items_[static_cast<std::size_t>(i)]->Object() == object) {
            view_->setCurrentIndex(i);
            return;
        }
    }
}

QString TTabControlMediator::TextOf(const opf::Object& object) const {
    return QString::fromStdString(opf::ValueToText(object.GetPropValue(fieldName_)));
}

void TTabControlMediator::Retext(Item& item) {
    if (!view_ || !item.Object()) return;
    for (int i = 0; i < ItemCount(); ++i) {
        // The loop finds the tab index that belongs to this Item.
        if (items_[static_cast<std::size_t>(i)].get() == &item) {
            view_->setTabText(i, TextOf(*item.Object()));
        }
    }
}

void TTabControlMediator::AddItem(opf::Object* object, int index) {
    // The index must lie between 0 and ItemCount(), so items_ and the tabs keep the same order.
    items_.insert(items_.begin() + index, std::make_unique<Item>(*this, object));
    view_->insertTab(index, QStringLiteral("NewPage"));
    // The tab text is replaced at once by the object's property text.
    view_->setTabText(index, TextOf(*object));
}

void TTabControlMediator::DeleteItem(int index) {
    if (index < 0 || index >= ItemCount()) return;
    view_->removeTab(index);
    items_.erase(items_.begin() + index);
}

void TTabControlMediator::ClearItems() {
    if (view_) {
        // Signals are blocked so that removing tabs one by one raises no currentChanged for each
        // tab.
        const QSignalBlocker block(view_);
        while (view_->count() > 0) view_->removeTab(view_->count() - 1);
    }
    items_.clear();
}

void TTabControlMediator::Rebuild() {
    ClearItems();
    // Once all three are set, every list object gets a tab.
    if (!view_ || !subject_ || !active_) return;
    {
        const QSignalBlocker block(view_);
        for (int i = 0; i < subject_->Count(); ++i) AddItem(subject_->Items(i), i);
    }
    emit SelectionChanged();
}

void TTabControlMediator::ObjectNotify(const opf::Notification& n) {
    // Notifications from any object other than the observed list are ignored.
    if (n.subject != subject_) return;
    const bool shown = view_ && active_;
    switch (n.operation) {
        case opf::noAdded:
            if (shown) {
                // For example, added objects 2 to 3 are inserted at index 2 and then 3, so each
                // tab lands at its list index.
                for (int i = n.first; i <= n.last; ++i) AddItem(subject_->Items(i), i);
            }
            break;
        case opf::noAboutToRemove:
            if (shown) {
                // Removing from last to first, such as 3 and then 2, keeps the lower indices valid
                // while deleting.
                for (int i = n.last; i >= n.first; --i) DeleteItem(i);
            }
            break;
        case opf::noReset: Rebuild(); break;
        case opf::noFree:
            // The subject is dropped first, so the freed list is neither read nor detached from
            // later.
            subject_ = nullptr;
            ClearItems();
            break;
        default: break;
    }
}

}  // namespace gradesheet

#include "moc_tabcontrolmediator.cpp"
