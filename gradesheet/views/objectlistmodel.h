#pragma once

// A Qt table model over a list of model objects: one row per object, one
// column per property. It observes the list (rows come and go with its
// objects) and each object (its row is redrawn when it changes); an edit goes
// through the property's setter.

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "opf/objectlist.h"
#include "opf/observer.h"

namespace gradesheet {

/// One column: the property shown, its title, its width at design size and
/// whether it may be edited in the table.
struct TListColumn {
    std::string property;
    QString title;
    int width = 0;
    bool editable = false;
};

class TObjectListModel : public QAbstractTableModel, protected opf::Observer {
    Q_OBJECT
public:
    /// Gives the text of a cell; the default shows the property's value
    /// (enumerations by name, dates as "dd/mm/yyyy", empty for the date 0).
    using TextFunction = std::function<QString(const opf::Object&, const TListColumn&)>;

    explicit TObjectListModel(std::vector<TListColumn> columns, QObject* parent = nullptr);
    ~TObjectListModel() override;

    /// The list shown (not owned; dropped when it is freed).
    opf::ObjectList* Subject() const { return subject_; }
    void SetSubject(opf::ObjectList* list);
    const std::vector<TListColumn>& Columns() const { return columns_; }
    void SetTextFunction(TextFunction fn) { text_ = std::move(fn); }

    /// The object of a row (nullptr outside the list) and the row of an
    /// object (-1 when absent).
    opf::Object* ObjectAt(int row) const;
    int RowOf(const opf::Object* object) const;

    /// The default cell text.
    static QString PropertyText(const opf::Object& object, const std::string& property);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Sets the property through its setter; a refused value leaves the object
    /// as it was, answers false and sends EditFailed.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    /// The cell of the last edit when it was refused, until the next edit;
    /// invalid otherwise. The cursor belongs there, so that the correction
    /// typed next reaches the same row.
    QModelIndex RefusedCell() const { return refused_; }

signals:
    /// A setter refused an edit; message says why.
    void EditFailed(const QString& message);

private:
    void ObjectNotify(const opf::Notification& notification) override;
    void AttachItems();
    void DetachItems();

    std::vector<TListColumn> columns_;
    opf::ObjectList* subject_ = nullptr;
    TextFunction text_;
    QPersistentModelIndex refused_;
};

}  // namespace gradesheet
