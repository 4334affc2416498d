/*
 * A Qt table model with one row per object of an observed list and one column per TListColumn. It
 * observes the list and each of its items: list notifications become Qt's begin/end row and reset
 * calls, and item observers are attached or detached with them. A changed item redraws its row.
 * Cell text comes from PropertyText or a replaceable text function, and booleans appear only as
 * check boxes. setData converts the edited value to the property's kind, writes it through the
 * setter and remembers the cell of a refused edit.
 */
#include "gradesheet/views/objectlistmodel.h"

#include <exception>

#include "gradesheet/base/dateedit.h"
#include "opf/exceptions.h"
#include "opf/log.h"
#include "opf/text.h"

namespace gradesheet {

namespace {

const opf::PropertyInfo* InfoOf(const opf::Object& object, const std::string& property) {
    // nullptr when the object's class has no such property.
    return object.GetClassInfo().FindProperty(property);
}

}  // namespace

TObjectListModel::TObjectListModel(std::vector<TListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

TObjectListModel::~TObjectListModel() {
    // Items are detached first; the list itself is detached last.
    DetachItems();
    if (subject_) subject_->DetachObserver(*this);
}

void TObjectListModel::SetSubject(opf::ObjectList* list) {
    if (list == subject_) return;
    // The reset brackets the swap, so attached views drop the old rows and read the new ones in
    // one step.
    beginResetModel();
    DetachItems();
    if (subject_) subject_->DetachObserver(*this);
    subject_ = list;
    if (subject_) {
        subject_->AttachObserver(*this);
        AttachItems();
    }
    endResetModel();
}

void TObjectListModel::AttachItems() {
    if (!subject_) return;
    // Each item is observed so that its change redraws its row.
    for (opf::Object* item : *subject_) item->AttachObserver(*this);
}

void TObjectListModel::DetachItems() {
    // A copy: detaching changes the list of subjects.
    const std::vector<opf::Object*> subjects = Subjects();
    for (opf::Object* o : subjects) {
        // The list's own observation is handled by the callers, so a list reset keeps it.
        if (o != subject_) o->DetachObserver(*this);
    }
}

opf::Object* TObjectListModel::ObjectAt(int row) const {
    // Rows outside 0..Count()-1 give nullptr; with three items, row 3 is outside.
    if (!subject_ || row < 0 || row >= subject_->Count()) return nullptr;
    return subject_->Items(row);
}

int TObjectListModel::RowOf(const opf::Object* object) const {
    return subject_ ? subject_->IndexOf(object) : -1;
}

QString TObjectListModel::PropertyText(const opf::Object& object, const std::string& property) {
    const opf::PropertyInfo* info = InfoOf(object, property);
    if (!info) return {};
    const opf::Value v = object.GetPropValue(property);
    switch (info->kind) {
        case opf::PropKind::Enum: {
            const auto* ordinal = std::get_if<std::int64_t>(&v);
            // Only an integer ordinal inside the name table gives text; with names {"a","b"},
            // ordinal 2 gives an empty cell.
            if (ordinal && *ordinal >= 0 &&
                *ordinal < static_cast<std::int64_t>(info->enumNames.size())) {
                return QString::fromStdString(info->enumNames[static_cast<std::size_t>(*ordinal)]);
            }
            return {};
        }
        case opf::PropKind::DateTime: {
            const QDate d = ToQDate(std::get<opf::DateTime>(v));
            // An invalid converted date gives an empty cell.
            return d.isValid() ? d.toString(QString::fromLatin1(TDateEdit::kDateFormat))
                               : QString();
        }
        // Booleans have no text; data shows them through CheckStateRole.
        case opf::PropKind::Boolean: return {};
        default: return QString::fromStdString(opf::ValueToText(v));
    }
}

int TObjectListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent has no rows.
    return parent.isValid() || !subject_ ? 0 : subject_->Count();
}

int TObjectListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TObjectListModel::data(const QModelIndex& index, int role) const {
    const opf::Object* object = ObjectAt(index.row());
    if (!object || index.column() < 0 || index.column() >= columnCount()) return {};
    const TListColumn& column = columns_[static_cast<std::size_t>(index.column())];
    const opf::PropertyInfo* info = InfoOf(*object, column.property);
    if (role == Qt::CheckStateRole) {
        // Only boolean columns have a check state; the value is read as a bool.
        if (!info || info->kind != opf::PropKind::Boolean) return {};
        return std::get<bool>(object->GetPropValue(column.property)) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // The text function, when set, serves both display and edit, so an editor starts with the
        // text the cell shows.
        return text_ ? text_(*object, column) : PropertyText(*object, column.property);
    }
    return {};
}

QVariant TObjectListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= columnCount()) return {};
    return columns_[static_cast<std::size_t>(section)].title;
}

Qt::ItemFlags TObjectListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const opf::Object* object = ObjectAt(index.row());
    if (!object || index.column() >= columnCount()) return f;
    const TListColumn& column = columns_[static_cast<std::size_t>(index.column())];
    const opf::PropertyInfo* info = InfoOf(*object, column.property);
    // A cell is editable only when its column allows it and the property exists and is writable;
    // booleans become checkable instead of editable.
    if (!column.editable || !info || info->readOnly) return f;
    return f |
           (info->kind == opf::PropKind::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool TObjectListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    opf::Object* object = ObjectAt(index.row());
    // The flags check ensures the property exists before it is dereferenced below.
    if (!object || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    const TListColumn& column = columns_[static_cast<std::size_t>(index.column())];
    const opf::PropertyInfo& info = *InfoOf(*object, column.property);
    // Each attempt clears the previous refusal, so RefusedCell reflects only the last edit.
    refused_ = QPersistentModelIndex();
    try {
        opf::Value v;
        if (info.kind == opf::PropKind::Boolean) {
            // Booleans accept only the check role; every other kind accepts only the edit role.
            if (role != Qt::CheckStateRole) return false;
            v = value.value<Qt::CheckState>() == Qt::Checked;
        } else if (role != Qt::EditRole) {
            return false;
        } else if (info.kind == opf::PropKind::DateTime) {
            const auto date = TDateEdit::ParseDateText(value.toString());
            // Text that does not parse as a date is reported as a conversion error.
            if (!date) throw opf::EConvertError("not a date: " + value.toString().toStdString());
            v = *date;
        } else if (info.kind == opf::PropKind::Enum) {
            const std::string text = value.toString().toStdString();
            for (std::size_t i = 0; i < info.enumNames.size(); ++i) {
                // Names match case-insensitively; with names {"a","b"}, "B" gives 1, and no match
                // leaves the value empty, which is refused.
                if (opf::SameText(info.enumNames[i], text)) v = static_cast<std::int64_t>(i);
            }
            if (std::holds_alternative<std::monostate>(v)) {
                throw opf::EConvertError("not a value of " + column.property + ": " + text);
            }
        } else {
            // Other kinds are converted from the edited text to the property's kind.
            v = opf::ConvertValue(opf::Value(value.toString().toStdString()), info.kind);
        }
        // An unchanged value counts as success without calling the setter, so the object is not
        // marked changed.
        if (v == object->GetPropValue(column.property)) return true;
        object->SetPropValue(column.property, v);
    } catch (const opf::EConvertError& e) {
        opf::LogWarning("Edit of " + column.property + " refused: " + e.what());
        refused_ = index;
        emit EditFailed(QStringLiteral("Ongeldige waarde voor %1.").arg(column.title));
        return false;
    } catch (const std::exception& e) {
        opf::LogWarning("Edit of " + column.property + " refused: " + e.what());
        refused_ = index;
        emit EditFailed(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

void TObjectListModel::ObjectNotify(const opf::Notification& n) {
    if (subject_ && n.subject == subject_) {
        switch (n.operation) {
            // Row ranges run from n.first to n.last inclusive, as Qt's insert and remove calls
            // expect.
            case opf::noAboutToAdd: beginInsertRows({}, n.first, n.last); break;
            case opf::noAdded:
                // New items are observed only once they are in the list.
                for (int i = n.first; i <= n.last; ++i) subject_->Items(i)->AttachObserver(*this);
                endInsertRows();
                break;
            case opf::noAboutToRemove:
                // Items are detached while still in the list, before Qt is told the rows go.
                for (int i = n.first; i <= n.last; ++i) subject_->Items(i)->DetachObserver(*this);
                beginRemoveRows({}, n.first, n.last);
                break;
            case opf::noRemoved: endRemoveRows(); break;
            case opf::noAboutToReset:
                beginResetModel();
                // Every item is detached before a reset and every new item is attached after it,
                // so observation matches the contents.
                DetachItems();
                break;
            case opf::noReset:
                AttachItems();
                endResetModel();
                break;
            case opf::noFree:
                // A freed list is forgotten without being detached, because it is going away.
                beginResetModel();
                DetachItems();
                subject_ = nullptr;
                endResetModel();
                break;
            case opf::noChanged: break;
        }
        return;
    }
    if (n.operation == opf::noChanged) {
        // A change to an item redraws its whole row; an object not in the list gives -1 and
        // nothing is sent.
        const int row = RowOf(n.subject);
        if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

}  // namespace gradesheet

#include "moc_objectlistmodel.cpp"
