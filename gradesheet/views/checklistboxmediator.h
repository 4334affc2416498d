#pragma once

// A check list over a list of objects: every object of the source list is an
// item, checked when the chosen list holds it; checking adds an object to
// the chosen list, unchecking removes it.

#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <string>

#include "opf/objectlist.h"

namespace gradesheet {

class TCheckListBoxMediator : public QObject {
    Q_OBJECT
public:
    /// displayProperty: the property shown per item.
    explicit TCheckListBoxMediator(std::string displayProperty = "Caption",
                                   QObject* parent = nullptr);

    /// The objects offered (not owned).
    void SetSourceList(opf::ObjectList* source) { source_ = source; }
    /// The chosen objects (not owned; a list that does not own its items).
    void SetSubject(opf::ObjectList* chosen) { subject_ = chosen; }
    /// The check list (not owned); its check changes write to the chosen list.
    void SetView(QListWidget* view);
    QListWidget* View() const { return view_; }

    /// Fills the check list from the source list.
    void ObjectToGui();
    /// Makes the chosen list match the checks: checked objects missing from
    /// it are added, unchecked ones in it are removed.
    void GuiToObject();
    /// Checks or unchecks every item, then GuiToObject.
    void CheckAll(bool checked);

private:
    std::string displayProperty_;
    opf::ObjectList* source_ = nullptr;
    opf::ObjectList* subject_ = nullptr;
    QPointer<QListWidget> view_;
    bool filling_ = false;
};

}  // namespace gradesheet
