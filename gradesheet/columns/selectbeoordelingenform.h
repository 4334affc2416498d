#pragma once

// The column picker of the calculated-column dialog: the candidate columns
// in a list sorted by a heading, several chosen at once.

#include <QDialog>
#include <string>
#include <vector>

class QTreeWidget;

namespace model {
class TBaseToets;
}

namespace gradesheet {

/// The picker's sort rule for two cell texts of one column: column 0 holds
/// dates ("dd/mm/yyyy", compared as dates; a text that is no date sorts
/// first), every other column compares its texts case-insensitively (ASCII).
/// Answers <0, 0 or >0; `descending` turns the answer round.
int ComparePickerTexts(int column, const std::string& a, const std::string& b, bool descending);

class TSelectBeoordelingenform : public QDialog {
    Q_OBJECT
public:
    explicit TSelectBeoordelingenform(QWidget* parent = nullptr);
    ~TSelectBeoordelingenform() override;

    /// Fills the rows from the columns (not owned; nothing when unchanged):
    /// date, code, description, assessment type.
    void SetToetsen(const std::vector<model::TBaseToets*>& toetsen);
    /// Whether the row at the index is selected.
    bool IsSelected(int index) const;
    /// The chosen columns, in list order.
    std::vector<model::TBaseToets*> Selected() const;

    /// Sorts as a click on the heading does: the sort column again turns the
    /// direction round, another column sorts by it ascending.
    void SortBy(int column);
    int SortColumn() const { return sortColumn_; }
    bool Descending() const { return descending_; }
    QTreeWidget* List() const { return list_; }

private:
    void Resort();

    QTreeWidget* list_ = nullptr;
    std::vector<model::TBaseToets*> toetsen_;
    int sortColumn_ = 0;
    bool descending_ = false;
};

}  // namespace gradesheet
