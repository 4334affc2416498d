/*
 * Holds an in-memory table of named columns and rows of texts, looking up field names without
 * regard to case on every call.
 */
#include "gradesheet/report/reportdata.h"

#include <utility>

namespace gradesheet {

ReportTableDataset::ReportTableDataset(QStringList fields) : fields_(std::move(fields)) {}

void ReportTableDataset::AddRow(const QStringList& values) { rows_.push_back(values); }

int ReportTableDataset::RowCount() const { return static_cast<int>(rows_.size()); }

int ReportTableDataset::FieldIndex(const QString& name) const {
    // Linear search: among duplicate names the first wins, and -1 means the field is absent.
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool ReportTableDataset::HasField(const QString& name) const { return FieldIndex(name) >= 0; }

QString ReportTableDataset::FieldText(int row, const QString& name) const {
    const int index = FieldIndex(name);
    // An unknown field or a row outside the range gives the empty text.
    if (row < 0 || row >= RowCount() || index < 0) return {};
    const QStringList& values = rows_[static_cast<std::size_t>(row)];
    // A row shorter than the field list gives the empty text for its missing columns.
    return index < values.size() ? values[index] : QString();
}

}  // namespace gradesheet
