#pragma once

// The classes of a group with their report subject parts as a read-only tree
// for a Qt tree view, with an image per node that follows the teacher's
// choice.

#include <QAbstractItemModel>

#include "opf/observer.h"

namespace gradesheet {

class TDisplaySelectKlasVakken;
class TDisplayKlasVakonderdelen;
class TDisplayVakOnderdeelData;

/// The images of the class tree, as values the model gives and the view
/// turns into icons.
enum class TUploadImage {
    KlasGekozen = 0,          ///< a class with a chosen subject part
    KlasNietGekozen = 1,      ///< a class without
    VakOnderdeelGekozen = 2,  ///< the chosen subject part of its class
    VakOnderdeel = 3,         ///< another subject part
};

/// The item role that carries a node's TUploadImage as int.
inline constexpr int kUploadImageRole = Qt::UserRole + 1;

/// With exactly one class its subject parts are the top-level nodes; else one
/// node per class ("Klas : " and its name) with its parts as children. A
/// part shows its code, a blank and its description. The list is not owned:
/// it must outlive the model or be replaced through SetSubject first. Every
/// change of a class's choice redraws that class's nodes.
class TSelectKlasVakOnderdelenMediator : public QAbstractItemModel, private opf::Observer {
    Q_OBJECT
public:
    explicit TSelectKlasVakOnderdelenMediator(QObject* parent = nullptr);
    ~TSelectKlasVakOnderdelenMediator() override;

    /// Shows another list (a reset); nullptr shows nothing.
    void SetSubject(TDisplaySelectKlasVakken* klassen);
    TDisplaySelectKlasVakken* Subject() const { return klassen_; }

    /// The subject-part row of a node; nullptr for a class node.
    TDisplayVakOnderdeelData* VakOnderdeelAt(const QModelIndex& index) const;
    /// The class row of a node: its own for a class node, its owner's for a
    /// subject-part node; nullptr for an invalid index.
    TDisplayKlasVakonderdelen* KlasAt(const QModelIndex& index) const;
    /// The node of a subject-part row; invalid when it is not shown.
    QModelIndex IndexOf(const TDisplayVakOnderdeelData* row) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    /// DisplayRole: the node's text; kUploadImageRole: its TUploadImage.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void ObjectNotify(const opf::Notification& notification) override;
    void Attach();
    void Detach();
    bool OneKlas() const;
    /// The node of a class (invalid with one class, which has none).
    QModelIndex KlasIndex(int row) const;

    TDisplaySelectKlasVakken* klassen_ = nullptr;
};

}  // namespace gradesheet
