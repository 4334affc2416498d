#pragma once

// The data a report reads: named datasets of rows whose fields are read as
// text, by name. The print module exposes its rows this way ("Main" with the
// rows, "HEADER" with one header record).

#include <QString>
#include <QStringList>
#include <vector>

namespace gradesheet {

class ReportDataset {
public:
    virtual ~ReportDataset() = default;
    virtual int RowCount() const = 0;
    /// Whether the rows have a field of this name (as written in the
    /// template; a dataset may compare without regard to case).
    virtual bool HasField(const QString& name) const = 0;
    /// The text of a field of row `row` (0 .. RowCount()-1). Only asked for
    /// fields HasField answers true for.
    virtual QString FieldText(int row, const QString& name) const = 0;
};

/// A dataset held in memory: a list of field names and rows of texts. Field
/// names are compared without regard to case.
class ReportTableDataset : public ReportDataset {
public:
    explicit ReportTableDataset(QStringList fields);
    /// Adds a row; missing values are empty, extra values are ignored.
    void AddRow(const QStringList& values);

    int RowCount() const override;
    bool HasField(const QString& name) const override;
    QString FieldText(int row, const QString& name) const override;

private:
    int FieldIndex(const QString& name) const;

    QStringList fields_;
    std::vector<QStringList> rows_;
};

}  // namespace gradesheet
