#pragma once

// The rows a query returned, as a table for the result grid: one column per
// result column with its title and width, the rows numbered from 1 in the
// vertical header.

#include <QAbstractTableModel>

#include <ostream>
#include <string>
#include <vector>

namespace app {

class SqlResult;

/// One column of the grid.
struct ResultColumn {
    std::string name;
    /// Width in pixels at the design resolution (ResultColumnWidth).
    int width = 0;
};

/// The width of a column whose declared size is `size` characters: 8 pixels a
/// character, 40 when the size is not known, at most 200.
int ResultColumnWidth(int size);

/// The grid's model. A new result replaces the whole table at once; the view
/// then gets its rows in steps of ten (canFetchMore/fetchMore), so a large
/// result does not have to be laid out in one go.
class ResultGrid final : public QAbstractTableModel {
    Q_OBJECT

public:
    /// Rows handed to the view per step.
    static constexpr int kFetchStep = 10;

    explicit ResultGrid(QObject* parent = nullptr);

    /// Reads every row of `result` (whose cursor stands on its first row)
    /// and only then shows them, replacing what was shown. Raises what
    /// reading raises; the grid then stays as it was.
    void Load(SqlResult& result);
    /// Shows no columns and no rows.
    void Clear();

    const std::vector<ResultColumn>& Columns() const { return columns_; }
    /// Every row read, also those not handed to the view yet.
    const std::vector<std::vector<std::string>>& Rows() const { return rows_; }

    /// The title line and every row read, as CSV.
    void WriteCsv(std::ostream& out) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    /// Hands the next ten rows (or the rest) to the view.
    void fetchMore(const QModelIndex& parent) override;

private:
    std::vector<ResultColumn> columns_;
    std::vector<std::vector<std::string>> rows_;
    int shown_ = 0;
};

}  // namespace app
