/*
 * Shows a TDisplaySelectKlasVakken list of classes, each holding subject-part rows, as a
 * one-column Qt tree. Each index carries the class or part object itself as its internal pointer,
 * so index, parent, rowCount and data recover the row by dynamic_cast instead of keeping their own
 * structure. The model observes the list and every class in it: SetSubject and Attach register it,
 * Detach unregisters it from every subject, and ObjectNotify turns list changes into a model reset
 * and a class change into dataChanged over that class's nodes. With exactly one class the class
 * level is skipped.
 */
#include "gradesheet/upload/selectklasvakonderdelenmediator.h"

#include "gradesheet/upload/displayupload.h"

namespace gradesheet {

namespace {

// A node's internal pointer is the class or part object itself; an invalid index gives nullptr,
// which the callers treat as the root or as no row.
opf::Object* ObjectOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<opf::Object*>(index.internalPointer()) : nullptr;
}

}  // namespace

TSelectKlasVakOnderdelenMediator::TSelectKlasVakOnderdelenMediator(QObject* parent)
    : QAbstractItemModel(parent) {}

// Unregisters from every subject so none keeps notifying a destroyed model.
TSelectKlasVakOnderdelenMediator::~TSelectKlasVakOnderdelenMediator() { Detach(); }

// The reset brackets both the detach from the old list and the attach to the new one, so views
// never ask for indexes into rows of the old list. Passing the current list again, as ObjectNotify
// does, re-attaches to the classes it now holds.
void TSelectKlasVakOnderdelenMediator::SetSubject(TDisplaySelectKlasVakken* klassen) {
    beginResetModel();
    Detach();
    klassen_ = klassen;
    Attach();
    endResetModel();
}

void TSelectKlasVakOnderdelenMediator::Attach() {
    if (!klassen_) return;
    // Only the classes present at this moment are observed; a class added later is observed only
    // after the next SetSubject.
    klassen_->AttachObserver(*this);
    for (TDisplayKlasVakonderdelen* klas : *klassen_) klas->AttachObserver(*this);
}

void TSelectKlasVakOnderdelenMediator::Detach() {
    // A copy: detaching changes the list of subjects.
    const std::vector<opf::Object*> subjects = Subjects();
    // Every listed subject is let go, not only klassen_, so a class already removed from the list
    // stops notifying as well.
    for (opf::Object* o : subjects) o->DetachObserver(*this);
}

// The list's own notifications are recognised by pointer; any other subject only matters when it
// is a class row.
void TSelectKlasVakOnderdelenMediator::ObjectNotify(const opf::Notification& n) {
    if (n.subject == klassen_) {
        // The class list itself: anything but a change of data rebuilds.
        if (n.operation == opf::noFree) {
            // On noFree the model detaches and forgets the list inside a reset, which leaves an
            // empty tree.
            beginResetModel();
            Detach();
            klassen_ = nullptr;
            endResetModel();
        } else if (n.operation == opf::noAdded || n.operation == opf::noRemoved ||
                   n.operation == opf::noReset) {
            // Added, removed or reset rebuilds through SetSubject with the same list, which also
            // attaches to new classes; other operations on the list are ignored.
            SetSubject(klassen_);
        }
        return;
    }
    auto* klas = dynamic_cast<TDisplayKlasVakonderdelen*>(n.subject);
    // Only noChanged from a class that is still in the list redraws anything.
    if (!klas || !klassen_ || n.operation != opf::noChanged) return;
    const int row = klassen_->IndexOf(klas);
    if (row < 0) return;
    // With one class KlasIndex is invalid, so node is the root and the range below covers the
    // top-level rows, which are that class's parts.
    const QModelIndex node = KlasIndex(row);
    if (node.isValid()) emit dataChanged(node, node);
    // The notification does not say which part changed, so all parts of the class are redrawn; a
    // class with 3 parts signals rows 0 to 2.
    if (klas->Count() > 0) {
        emit dataChanged(index(0, 0, node), index(klas->Count() - 1, 0, node));
    }
}

// Decides the shape of the whole tree; with no classes it is false, and the root then has 0 rows.
bool TSelectKlasVakOnderdelenMediator::OneKlas() const {
    return klassen_ && klassen_->Count() == 1;
}

QModelIndex TSelectKlasVakOnderdelenMediator::KlasIndex(int row) const {
    // Invalid in one-class mode, because that class has no node of its own, and for a row outside
    // 0 to Count()-1.
    if (!klassen_ || OneKlas() || row < 0 || row >= klassen_->Count()) return {};
    return createIndex(row, 0, static_cast<opf::Object*>(klassen_->Items(row)));
}

TDisplayVakOnderdeelData* TSelectKlasVakOnderdelenMediator::VakOnderdeelAt(
    const QModelIndex& index) const {
    // A class node gives nullptr from the cast.
    return dynamic_cast<TDisplayVakOnderdeelData*>(ObjectOf(index));
}

TDisplayKlasVakonderdelen* TSelectKlasVakOnderdelenMediator::KlasAt(
    const QModelIndex& index) const {
    opf::Object* object = ObjectOf(index);
    if (auto* klas = dynamic_cast<TDisplayKlasVakonderdelen*>(object)) return klas;
    if (auto* part = dynamic_cast<TDisplayVakOnderdeelData*>(object)) return part->Klas();
    return nullptr;
}

// Finds the part's row by a linear scan of its class; a part whose class is not in the current
// list gives an invalid index. In one-class mode KlasIndex is invalid, so index() treats it as the
// root and returns the top-level row.
QModelIndex TSelectKlasVakOnderdelenMediator::IndexOf(const TDisplayVakOnderdeelData* row) const {
    if (!klassen_ || !row || !row->Klas()) return {};
    const int klasRow = klassen_->IndexOf(row->Klas());
    if (klasRow < 0) return {};
    const TDisplayKlasVakonderdelen& klas = *row->Klas();
    for (int i = 0; i < klas.Count(); ++i)
        if (klas.Items(i) == row) return index(i, 0, KlasIndex(klasRow));
    return {};
}

QModelIndex TSelectKlasVakOnderdelenMediator::index(int row, int column,
                                                    const QModelIndex& parent) const {
    if (!klassen_ || column != 0 || row < 0) return {};
    const TDisplayKlasVakonderdelen* klas = nullptr;
    if (!parent.isValid()) {
        // At the root with several classes the rows are class nodes, and KlasIndex's range check
        // bounds them.
        if (!OneKlas()) return KlasIndex(row);
        klas = klassen_->Items(0);
    } else {
        // A part node as parent casts to nullptr, so parts have no children.
        klas = dynamic_cast<TDisplayKlasVakonderdelen*>(ObjectOf(parent));
    }
    if (!klas || row >= klas->Count()) return {};
    return createIndex(row, 0, static_cast<opf::Object*>(klas->Items(row)));
}

QModelIndex TSelectKlasVakOnderdelenMediator::parent(const QModelIndex& child) const {
    auto* part = dynamic_cast<TDisplayVakOnderdeelData*>(ObjectOf(child));
    // In one-class mode parts are top-level nodes, and class nodes always have the root as parent.
    if (!part || !klassen_ || OneKlas()) return {};
    // A class that is not in the list gives -1, which KlasIndex's range check turns into an
    // invalid index.
    return KlasIndex(klassen_->IndexOf(part->Klas()));
}

int TSelectKlasVakOnderdelenMediator::rowCount(const QModelIndex& parent) const {
    if (!klassen_) return 0;
    // At the root: one class with 4 parts gives 4 rows, and 3 classes give 3 rows.
    if (!parent.isValid()) return OneKlas() ? klassen_->Items(0)->Count() : klassen_->Count();
    if (parent.column() != 0) return 0;
    auto* klas = dynamic_cast<TDisplayKlasVakonderdelen*>(ObjectOf(parent));
    return klas ? klas->Count() : 0;
}

int TSelectKlasVakOnderdelenMediator::columnCount(const QModelIndex&) const { return 1; }

QVariant TSelectKlasVakOnderdelenMediator::data(const QModelIndex& index, int role) const {
    opf::Object* object = ObjectOf(index);
    if (!object || (role != Qt::DisplayRole && role != kUploadImageRole)) return {};
    if (auto* klas = dynamic_cast<TDisplayKlasVakonderdelen*>(object)) {
        if (role == Qt::DisplayRole) return QString::fromStdString("Klas : " + klas->KlasNaam());
        // A class's image depends only on whether any of its parts is chosen.
        return static_cast<int>(klas->HasSelection() ? TUploadImage::KlasGekozen
                                                     : TUploadImage::KlasNietGekozen);
    }
    // index() only creates pointers to classes and parts, so any object that is not a class is
    // taken to be a part.
    auto* part = static_cast<TDisplayVakOnderdeelData*>(object);
    if (role == Qt::DisplayRole)
        return QString::fromStdString(part->VakOnderdeelCode() + " " + part->VakOnderdeel());
    return static_cast<int>(part->IsSelected() ? TUploadImage::VakOnderdeelGekozen
                                               : TUploadImage::VakOnderdeel);
}

}  // namespace gradesheet

#include "moc_selectklasvakonderdelenmediator.cpp"
