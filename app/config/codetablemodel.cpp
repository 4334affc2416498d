/*
 * Shows a code-colour list as a grid of code and description through a generic object list model,
 * with this proxy on top. The proxy hides entries marked for deletion and colours the code cell.
 * Every row callers pass or get is a shown proxy row, and EntryAt and RowOf map it to and from the
 * source list's rows. The filter reruns only on Refilter, so a caller that marks an entry deleted
 * must call it before that row disappears.
 */
#include "app/config/codetablemodel.h"

#include <QBrush>

#include "gradesheet/base/colorbutton.h"
#include "gradesheet/base/dpiscale.h"
#include "gradesheet/views/objectlistmodel.h"
#include "model/codetabel.h"

namespace app {

CodeTableModel::CodeTableModel(QObject* parent)
    : QSortFilterProxyModel(parent),
      source_(new gradesheet::TObjectListModel(
          {{"Code", QStringLiteral("Code"), gradesheet::DesignScaleX(60)},
           {"Omschrijving", QStringLiteral("Omschrijving"), gradesheet::DesignScaleX(150)}},
          this)) {
    setSourceModel(source_);
}

CodeTableModel::~CodeTableModel() = default;

void CodeTableModel::SetList(model::TCodeKleurList* list) { source_->SetSubject(list); }

model::TCodeKleur* CodeTableModel::EntryAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    // The shown row goes through mapToSource first; index(row, 0) is valid here because the bounds
    // check above has already run.
    return dynamic_cast<model::TCodeKleur*>(source_->ObjectAt(mapToSource(index(row, 0)).row()));
}

int CodeTableModel::RowOf(const model::TCodeKleur* entry) const {
    const int sourceRow = source_->RowOf(entry);
    if (sourceRow < 0) return -1;
    return mapFromSource(source_->index(sourceRow, 0)).row();
}

void CodeTableModel::Refilter() { invalidateFilter(); }

QVariant CodeTableModel::data(const QModelIndex& index, int role) const {
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && index.column() == 0) {
        const model::TCodeKleur* entry = EntryAt(index.row());
        if (!entry || entry->KleurNotSet()) return {};
        const QColor colour = gradesheet::ColorFromNumber(entry->Kleur());
        if (role == Qt::BackgroundRole) return QBrush(colour);
        // The code stays readable on a dark colour.
        return colour.lightness() < 128 ? QBrush(Qt::white) : QVariant();
    }
    return QSortFilterProxyModel::data(index, role);
}

bool CodeTableModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const opf::Object* entry = source_->ObjectAt(sourceRow);
    return entry && !entry->Deleted();
}

}  // namespace app

#include "moc_codetablemodel.cpp"
