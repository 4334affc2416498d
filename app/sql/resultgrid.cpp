/*
 * Holds a query result as a table model that reads every row at once and hands rows to the view in
 * steps. Load copies the columns and rows out of the cursor, then swaps them in during one model
 * reset. After that, fetchMore grows shown_, and rowCount, data and canFetchMore all follow
 * shown_. WriteCsv writes every row that was read, whether the view has it yet or not.
 */
#include "app/sql/resultgrid.h"

#include <algorithm>
#include <utility>

#include "app/sql/csv.h"
#include "app/sql/sqlconnection.h"

namespace app {

int ResultColumnWidth(int size) {
    // A size of zero or less gives 40. Otherwise the width is 8 pixels a character, capped at 25
    // characters, so size 10 gives 80 and size 60 gives 200.
    if (size <= 0) return 40;
    return std::min(size, 25) * 8;
}

ResultGrid::ResultGrid(QObject* parent) : QAbstractTableModel(parent) {}

void ResultGrid::Load(SqlResult& result) {
    std::vector<ResultColumn> columns;
    const int count = result.ColumnCount();
    for (int i = 0; i < count; ++i)
        columns.push_back({result.ColumnName(i), ResultColumnWidth(result.ColumnSize(i))});
    std::vector<std::vector<std::string>> rows;
    // All reading happens before beginResetModel, so an exception from Next or Text leaves the
    // current columns and rows untouched.
    for (; !result.Eof(); result.Next()) {
        std::vector<std::string> row;
        row.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) row.push_back(result.Text(i));
        rows.push_back(std::move(row));
    }
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    // At most one step is shown at first: 23 rows give shown_ 10.
    shown_ = std::min<int>(kFetchStep, static_cast<int>(rows_.size()));
    endResetModel();
}

void ResultGrid::Clear() {
    beginResetModel();
    columns_.clear();
    rows_.clear();
    shown_ = 0;
    endResetModel();
}

void ResultGrid::WriteCsv(std::ostream& out) const {
    std::vector<std::string> titles;
    for (const ResultColumn& column : columns_) titles.push_back(column.name);
    out << CsvLine(titles);
    for (const auto& row : rows_) out << CsvLine(row);
}

int ResultGrid::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int ResultGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ResultGrid::data(const QModelIndex& index, int role) const {
    // Rows at or past shown_ have not been inserted into the view yet, so they answer nothing.
    if (!index.isValid() || index.row() >= shown_ || index.column() >= columnCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    return QString::fromStdString(
        rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())]);
}

QVariant ResultGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return QString::fromStdString(columns_[static_cast<std::size_t>(section)].name);
}

bool ResultGrid::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && shown_ < static_cast<int>(rows_.size());
}

void ResultGrid::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // With 23 rows and shown_ at 20, more is 3 and rows 20 to 22 are inserted.
    const int more = std::min<int>(kFetchStep, static_cast<int>(rows_.size()) - shown_);
    beginInsertRows({}, shown_, shown_ + more - 1);
    shown_ += more;
    endInsertRows();
}

}  // namespace app

#include "moc_resultgrid.cpp"
