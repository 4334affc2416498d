#pragma once

// The administration's sources with their pupils as a read-only tree for a
// Qt tree view: one top-level node per source, its pupils under it.

#include <QAbstractItemModel>
#include <memory>
#include <vector>

#include "gradesheet/synchro/displaybron.h"
#include "gradesheet/synchro/synchroimages.h"
#include "server/synchro/synchroleerlingen.h"

namespace gradesheet {

/// The tree model of a list of sources with pupils. It owns the display rows
/// it makes; the list and its records are not owned and must outlive the
/// model (or be replaced through SetSubject first).
class TBronWithleerlingDataMediator : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TBronWithleerlingDataMediator(server::TBronWithLeerlingenList* list = nullptr,
                                           QObject* parent = nullptr);
    ~TBronWithleerlingDataMediator() override;

    /// Shows another list (a reset).
    void SetSubject(server::TBronWithLeerlingenList* list);
    /// Reads the list again (a reset).
    void Rebuild();

    /// The display row of a node: a TDisplayBronData for a source, a
    /// TDisplayBronLeerling for a pupil; nullptr for an invalid index.
    model::TBaseObject* DisplayRow(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    /// DisplayRole: a source shows its type, a blank and its description; a
    /// pupil its name, a blank and its first name. NodeImageRole: Bron or
    /// Leerling.
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Source {
        std::unique_ptr<TDisplayBronData> row;
        std::vector<std::unique_ptr<TDisplayBronLeerling>> pupils;
    };

    server::TBronWithLeerlingenList* list_ = nullptr;
    std::vector<Source> sources_;
};

}  // namespace gradesheet
