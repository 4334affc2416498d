/*
 * Implements datasets that expose model objects to the report engine as rows, with the objects'
 * properties as fields. TTiCustomDataset keeps the open state and the class whose properties name
 * the fields, and formats a row's field as text. TTiDataset builds its rows from an object list:
 * sorted by one property, without deleted objects unless asked, and through an optional filter.
 * TTiRecordDataset shows one object as at most one row. Setting a list or class closes the
 * dataset; changing the sort, filter or deleted setting rebuilds the rows at once when the dataset
 * is open.
 */
#include "gradesheet/print/objectdataset.h"

#include <cctype>
#include <variant>

#include "gradesheet/report/reporttemplate.h"
#include "opf/text.h"
#include "opf/value.h"

namespace gradesheet {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Compares two texts without regard to the case of ASCII letters.
int CompareText(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

template <class T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Two values of one property: ordinals and numbers by value, texts without
// regard to case; anything else compares equal.
int CompareValues(const opf::Value& a, const opf::Value& b) {
    // Values of different kinds compare equal, as do kinds not listed below.
    if (a.index() != b.index()) return 0;
    if (const auto* s = std::get_if<std::string>(&a))
        return CompareText(*s, std::get<std::string>(b));
    if (const auto* i = std::get_if<std::int64_t>(&a)) return Order(*i, std::get<std::int64_t>(b));
    if (const auto* d = std::get_if<double>(&a)) return Order(*d, std::get<double>(b));
    // Fixed values compare by Raw(), and date-times by Days().
    if (const auto* f = std::get_if<opf::Fixed>(&a))
        return Order(f->Raw(), std::get<opf::Fixed>(b).Raw());
    if (const auto* t = std::get_if<opf::DateTime>(&a)) {
        return Order(t->Days(), std::get<opf::DateTime>(b).Days());
    }
    if (const auto* x = std::get_if<bool>(&a)) return Order(*x, std::get<bool>(b));
    return 0;
}

}  // namespace

// TTiCustomDataset -----------------------------------------------------------

void TTiCustomDataset::SetObjectClass(const opf::ClassInfo* objectClass) {
    // Closing first means the new class takes effect only at the next Open.
    Close();
    objectClass_ = objectClass;
}

void TTiCustomDataset::Open() {
    if (active_) return;
    if (!objectClass_) {
        // The error names the dataset through name_, because there is no class to name.
        throw ReportError(QStringLiteral("%1.ObjectClass is not assigned").arg(FromUtf8(name_)));
    }
    DoOpen();
    active_ = true;
}

void TTiCustomDataset::Close() {
    if (!active_) return;
    DoClose();
    active_ = false;
}

bool TTiCustomDataset::HasField(const QString& name) const {
    return objectClass_ && objectClass_->FindProperty(name.toStdString()) != nullptr;
}

QString TTiCustomDataset::FieldText(int row, const QString& name) const {
    const std::string field = name.toStdString();
    const opf::PropertyInfo* property = objectClass_ ? objectClass_->FindProperty(field) : nullptr;
    if (!property) {
        throw ReportError(
            QStringLiteral("Field %1.%2 not found")
                .arg(objectClass_ ? FromUtf8(objectClass_->Name()) : QString(), name));
    }
    const opf::Object* object = Record(row);
    // A row outside the dataset gives an empty text, while an unknown field name throws.
    if (!object) return {};
    return FromUtf8(opf::ValueToText(property->get(*object)));
}

// TTiDataset -----------------------------------------------------------------

void TTiDataset::SetObjectList(opf::ObjectList* list) {
    Close();
    list_ = list;
}

void TTiDataset::SetObjectList(opf::ObjectList* list, const opf::ClassInfo* objectClass) {
    SetObjectList(list);
    SetObjectClass(objectClass);
}

void TTiDataset::SetShowDeleted(bool value) {
    if (value == showDeleted_) return;
    showDeleted_ = value;
    Refresh();
}

void TTiDataset::SetFilter(Filter filter) {
    filter_ = std::move(filter);
    Refresh();
}

void TTiDataset::SortByField(const std::string& field) {
    // Sorting again by the same field (compared by SameText) reverses the direction; a new field
    // starts ascending.
    if (!sortField_.empty() && opf::SameText(field, sortField_)) {
        ascending_ = !ascending_;
    } else {
        sortField_ = field;
        ascending_ = true;
    }
    Refresh();
}

int TTiDataset::RowCount() const { return static_cast<int>(rows_.size()); }

opf::Object* TTiDataset::Record(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return rows_[static_cast<std::size_t>(row)];
}

void TTiDataset::Sort() {
    // Sorting reorders the object list itself, not just rows_, so every holder of that list sees
    // the new order.
    if (!list_ || list_->Count() < 2 || sortField_.empty()) return;
    const std::string field = sortField_;
    const bool ascending = ascending_;
    // The property is looked up per object, so a list holding several classes can be sorted; an
    // object without the property compares equal.
    auto compare = [&field](const opf::Object& a, const opf::Object& b) {
        const opf::PropertyInfo* pa = a.GetClassInfo().FindProperty(field);
        const opf::PropertyInfo* pb = b.GetClassInfo().FindProperty(field);
        if (!pa || !pb) return 0;
        return CompareValues(pa->get(a), pb->get(b));
    };
    list_->Sort([&](const opf::Object& a, const opf::Object& b) {
        const int result = compare(a, b);
        // Descending uses result > 0 rather than negating the test, so equal values never count as
        // ordered.
        return ascending ? result < 0 : result > 0;
    });
}

void TTiDataset::DoOpen() {
    // The list is sorted before the rows are collected, so rows_ follows the new order.
    Sort();
    rows_.clear();
    if (!list_) return;
    for (opf::Object* object : *list_) {
        if (!showDeleted_ && object->Deleted()) continue;
        if (filter_ && !filter_(*object)) continue;
        rows_.push_back(object);
    }
}

void TTiDataset::Refresh() {
    // A closed dataset only records the setting; its rows are built at the next Open.
    if (Active()) DoOpen();
}

// TTiRecordDataset -----------------------------------------------------------

int TTiRecordDataset::RowCount() const { return Active() && object_ ? 1 : 0; }

opf::Object* TTiRecordDataset::Record(int row) const {
    // Only row 0 of an open dataset returns the object.
    return row == 0 && Active() ? object_ : nullptr;
}

}  // namespace gradesheet
