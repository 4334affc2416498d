/*
 * Presents a list of sources with their pupils as a two-level item model with one column. Rebuild
 * copies the list into owned display rows in sources_ between beginResetModel and endResetModel,
 * so views never see a half-built tree; SetSubject swaps the list and rebuilds. Each index's
 * internal id gives its level: 0 marks a source, and any other value marks a pupil. index, parent,
 * rowCount and DisplayRow all decode the id the same way.
 */
#include "gradesheet/synchro/bronwithleerlingdatamediator.h"

namespace gradesheet {

// A source node carries no pointer; a pupil node carries its source's
// position plus one, so the parent is found without a search.
namespace {
// For example, a pupil under source row 2 gets tag 3, and parent() subtracts one to recover row 2.
quintptr SourceTag(int sourceRow) { return static_cast<quintptr>(sourceRow) + 1; }
}  // namespace

TBronWithleerlingDataMediator::TBronWithleerlingDataMediator(server::TBronWithLeerlingenList* list,
                                                             QObject* parent)
    : QAbstractItemModel(parent) {
    SetSubject(list);
}

TBronWithleerlingDataMediator::~TBronWithleerlingDataMediator() = default;

void TBronWithleerlingDataMediator::SetSubject(server::TBronWithLeerlingenList* list) {
    list_ = list;
    Rebuild();
}

void TBronWithleerlingDataMediator::Rebuild() {
    beginResetModel();
    sources_.clear();
    if (list_) {
        for (server::TBronWithLeerlingen* entry : *list_) {
            Source source;
            source.row = std::make_unique<TDisplayBronData>(entry->BronData());
            // A source without a pupil list gets an empty pupils vector and so has no children.
            if (server::TBronLeerlingList* pupils = entry->LeerlingData()) {
                for (server::TBronLeerling* pupil : *pupils)
                    source.pupils.push_back(std::make_unique<TDisplayBronLeerling>(pupil));
            }
            sources_.push_back(std::move(source));
        }
    }
    endResetModel();
}

model::TBaseObject* TBronWithleerlingDataMediator::DisplayRow(const QModelIndex& index) const {
    // Indexes of other models are refused. at() throws for a row that is no longer in sources_
    // rather than reading past the end.
    if (!index.isValid() || index.model() != this) return nullptr;
    const quintptr tag = index.internalId();
    if (tag == 0) return sources_.at(static_cast<std::size_t>(index.row())).row.get();
    return sources_.at(static_cast<std::size_t>(tag - 1))
        .pupils.at(static_cast<std::size_t>(index.row()))
        .get();
}

QModelIndex TBronWithleerlingDataMediator::index(int row, int column,
                                                 const QModelIndex& parent) const {
    // Only column 0 exists; negative rows and rows past the end give an invalid index.
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) {
        return row < static_cast<int>(sources_.size()) ? createIndex(row, 0, quintptr{0})
                                                       : QModelIndex();
    }
    // A pupil parent yields nothing, which keeps the tree two levels deep.
    if (parent.internalId() != 0) return {};
    const Source& source = sources_.at(static_cast<std::size_t>(parent.row()));
    if (row >= static_cast<int>(source.pupils.size())) return {};
    return createIndex(row, 0, SourceTag(parent.row()));
}

QModelIndex TBronWithleerlingDataMediator::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    // The parent is column 0 of the source row recovered from the tag.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr{0});
}

int TBronWithleerlingDataMediator::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(sources_.size());
    // Pupil nodes and columns other than 0 report no children.
    if (parent.column() > 0 || parent.internalId() != 0) return 0;
    return static_cast<int>(sources_.at(static_cast<std::size_t>(parent.row())).pupils.size());
}

int TBronWithleerlingDataMediator::columnCount(const QModelIndex&) const { return 1; }

QVariant TBronWithleerlingDataMediator::data(const QModelIndex& index, int role) const {
    model::TBaseObject* row = DisplayRow(index);
    if (!row) return {};
    // The tag decides which display row type the static casts below assume, matching how
    // DisplayRow picked the row.
    const bool isSource = index.internalId() == 0;
    if (role == Qt::DisplayRole) {
        if (isSource) {
            const auto* bron = static_cast<TDisplayBronData*>(row);
            return QString::fromStdString(bron->BronType() + " " + bron->Omschrijving());
        }
        const auto* pupil = static_cast<TDisplayBronLeerling*>(row);
        return QString::fromStdString(pupil->Naam() + " " + pupil->Voornaam());
    }
    // Other roles give an empty QVariant.
    if (role == NodeImageRole)
        return static_cast<int>(isSource ? TSyncImage::Bron : TSyncImage::Leerling);
    return {};
}

Qt::ItemFlags TBronWithleerlingDataMediator::flags(const QModelIndex& index) const {
    // Every valid node can be selected; no node can be edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace gradesheet

#include "moc_bronwithleerlingdatamediator.cpp"
