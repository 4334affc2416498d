#pragma once

// The program's own objects as report datasets: each object of a list is a
// row and each property of the objects' class a field, read by name through
// the class's property table, so a template prints the print rows' texts by
// name. Read-only: a report never writes back.

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "gradesheet/report/reportdata.h"
#include "opf/classinfo.h"
#include "opf/object.h"
#include "opf/objectlist.h"

namespace gradesheet {

/// What the two datasets share: a name (for messages), the class whose
/// properties are the fields, and the open state.
///
/// Errors are thrown as ReportError: opening without class
/// ("%s.ObjectClass is not assigned", the dataset's name) and asking an
/// unknown field ("Field %s.%s not found", class and field).
class TTiCustomDataset : public ReportDataset {
public:
    explicit TTiCustomDataset(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    const opf::ClassInfo* ObjectClass() const { return objectClass_; }
    /// Closes the dataset first.
    void SetObjectClass(const opf::ClassInfo* objectClass);

    /// Fixes the rows; throws without object class.
    void Open();
    void Close();
    bool Active() const { return active_; }

    /// The object of a row (0 .. RowCount()-1).
    virtual opf::Object* Record(int row) const = 0;

    /// A field is a property of the object class (case ignored); none while
    /// no class is set.
    bool HasField(const QString& name) const override;
    /// The property's text: text properties as they stand, other kinds as
    /// their plain value text. Throws for an unknown field.
    QString FieldText(int row, const QString& name) const override;

protected:
    /// Called by Open after the class check, to gather the rows.
    virtual void DoOpen() = 0;
    virtual void DoClose() = 0;

private:
    std::string name_;
    const opf::ClassInfo* objectClass_ = nullptr;
    bool active_ = false;
};

/// A dataset over an object list (not owned). Rows are the objects in list
/// order, except objects being deleted (posDelete, posDeleted) unless
/// ShowDeleted, and objects the filter rejects.
///
/// Sorting reorders the list itself, stably, when the dataset opens (and at
/// once when it is open): by the sort field's property, numbers by value and
/// texts compared without regard to ASCII case; objects without the property
/// compare equal.
class TTiDataset : public TTiCustomDataset {
public:
    using Filter = std::function<bool(const opf::Object&)>;

    using TTiCustomDataset::TTiCustomDataset;

    opf::ObjectList* ObjectList() const { return list_; }
    /// Closes the dataset first.
    void SetObjectList(opf::ObjectList* list);
    void SetObjectList(opf::ObjectList* list, const opf::ClassInfo* objectClass);

    bool ShowDeleted() const { return showDeleted_; }
    void SetShowDeleted(bool value);
    /// An empty filter accepts every object.
    void SetFilter(Filter filter);

    const std::string& SortField() const { return sortField_; }
    bool SortAscending() const { return ascending_; }
    /// The same field again (case ignored) reverses the direction; another
    /// field becomes the sort field, ascending.
    void SortByField(const std::string& field);

    int RowCount() const override;
    opf::Object* Record(int row) const override;

protected:
    void DoOpen() override;
    void DoClose() override { rows_.clear(); }

private:
    void Sort();
    void Refresh();

    opf::ObjectList* list_ = nullptr;
    bool showDeleted_ = false;
    Filter filter_;
    std::string sortField_;
    bool ascending_ = true;
    std::vector<opf::Object*> rows_;
};

/// A dataset of exactly one object (not owned), such as a report header.
class TTiRecordDataset : public TTiCustomDataset {
public:
    using TTiCustomDataset::TTiCustomDataset;

    opf::Object* Object() const { return object_; }
    void SetObject(opf::Object* object) { object_ = object; }

    /// One row while open with an object, else none.
    int RowCount() const override;
    opf::Object* Record(int row) const override;

protected:
    void DoOpen() override {}
    void DoClose() override {}

private:
    opf::Object* object_ = nullptr;
};

}  // namespace gradesheet
