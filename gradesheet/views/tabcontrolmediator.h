#pragma once

// Shows a list of objects as the tabs of a tab bar: one tab per object, its
// text the object's property named by the field; tabs follow the list.

#include <QObject>
#include <QPointer>
#include <QTabBar>
#include <memory>
#include <string>
#include <vector>

#include "opf/objectlist.h"
#include "opf/observer.h"

namespace gradesheet {

class TTabControlMediator : public QObject, protected opf::Observer {
    Q_OBJECT
public:
    explicit TTabControlMediator(QObject* parent = nullptr);
    ~TTabControlMediator() override;

    /// The property shown as each tab's text (e.g. "Naam").
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string name) { fieldName_ = std::move(name); }
    /// The tab bar (not owned).
    QTabBar* View() const { return view_; }
    void SetView(QTabBar* view);
    /// The list shown (not owned; dropped when freed).
    opf::ObjectList* Subject() const { return subject_; }
    void SetSubject(opf::ObjectList* list);
    /// Switching on builds the tabs; switching off removes them.
    bool Active() const { return active_; }
    void SetActive(bool active);

    /// The object of the current tab, nullptr when none.
    opf::Object* SelectedObject() const;
    /// Makes the object's tab current (no tab for an object not shown).
    void SetSelectedObject(const opf::Object* object);
    /// The number of tabs shown.
    int ItemCount() const { return static_cast<int>(items_.size()); }

signals:
    /// The current tab changed (by the user or by SetSelectedObject).
    void SelectionChanged();

private:
    class Item;
    void ObjectNotify(const opf::Notification& notification) override;
    void Rebuild();
    void AddItem(opf::Object* object, int index);
    void DeleteItem(int index);
    void ClearItems();
    QString TextOf(const opf::Object& object) const;
    void Retext(Item& item);

    std::string fieldName_;
    QPointer<QTabBar> view_;
    opf::ObjectList* subject_ = nullptr;
    std::vector<std::unique_ptr<Item>> items_;
    bool active_ = false;
};

}  // namespace gradesheet
