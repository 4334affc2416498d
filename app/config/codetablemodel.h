#pragma once

// The rows of a code-table grid: the list's entries as a table of code and
// description, without the entries marked for deletion, the code cell filled
// with the entry's colour.

#include <QSortFilterProxyModel>

namespace model {
class TCodeKleur;
class TCodeKleurList;
}  // namespace model
namespace gradesheet {
class TObjectListModel;
}

namespace app {

class CodeTableModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit CodeTableModel(QObject* parent = nullptr);
    ~CodeTableModel() override;

    /// The list shown (not owned), or nullptr for none.
    void SetList(model::TCodeKleurList* list);
    /// The entry of a row shown (nullptr outside) and the row of an entry (-1
    /// when not shown).
    model::TCodeKleur* EntryAt(int row) const;
    int RowOf(const model::TCodeKleur* entry) const;
    /// Hides the entries that became marked for deletion since the last call.
    void Refilter();

    /// The code cell of an entry with a colour has that colour as its
    /// background (and white text on a dark one); other cells have no
    /// colours of their own.
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    gradesheet::TObjectListModel* source_;
};

}  // namespace app
