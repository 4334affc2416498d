/*
 * Lists columns (date, code, description and assessment type) in a picker dialog and hands back
 * the ones the user selected. SetToetsen builds one row per column and keeps the column's pointer
 * in the row's first cell, and Selected reads those pointers back in the order the rows are shown.
 * Clicking a header goes to SortBy, which picks the sort column and direction and then calls
 * Resort. Resort takes every row out, stable-sorts the rows with ComparePickerTexts and puts them
 * back, because the tree's own sorting is turned off.
 */
#include "gradesheet/columns/selectbeoordelingenform.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/qtext.h"
#include "gradesheet/views/objectlistmodel.h"
#include "model/codetabel.h"
#include "model/toets.h"
#include "opf/text.h"

namespace gradesheet {

namespace {

// "dd/mm/yyyy" as a number that sorts by date; -1 for anything else.
long DateKey(const std::string& text) {
    int day = 0, month = 0, year = 0;
    char rest = 0;
    // sscanf answers 3 only when three numbers matched and nothing follows them. "05/03/2024"
    // gives (2024*100+3)*100+5 = 20240305, while "05/03/2024x" (4 fields) and empty text (EOF)
    // both give -1. A row with such text therefore sorts before every date when the order is
    // ascending.
    if (std::sscanf(text.c_str(), "%d/%d/%d%c", &day, &month, &year, &rest) != 3) return -1;
    return (static_cast<long>(year) * 100 + month) * 100 + day;
}

}  // namespace

// The date column compares by date key and the other columns compare by ASCII-lowercased text.
// Equal keys give 0, and a descending sort negates the result, so equal keys stay 0 either way.
int ComparePickerTexts(int column, const std::string& a, const std::string& b, bool descending) {
    int result = 0;
    if (column == 0) {
        long ka = DateKey(a);
        long kb = DateKey(b);
        result = ka < kb ? -1 : (ka > kb ? 1 : 0);
    } else {
        std::string la = opf::AsciiLowerCase(a);
        std::string lb = opf::AsciiLowerCase(b);
        result = la < lb ? -1 : (la > lb ? 1 : 0);
    }
    return descending ? -result : result;
}

TSelectBeoordelingenform::TSelectBeoordelingenform(QWidget* parent) : QDialog(parent) {
    setObjectName("SelectBeoordelingenform");
    setWindowTitle("Selecteer beoordelingen");
    resize(DesignScaleX(597), DesignScaleY(425));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName("LVBeoordelingen");
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The tree must not reorder rows by itself: Resort does all the sorting, using the date-aware
    // comparison.
    list_->setSortingEnabled(false);
    list_->setHeaderLabels({"Datum", "Korte", "Lange omschrijving", "Type beoordeling"});
    const int widths[] = {90, 60, 250, 120};
    int listWidth = 0;
    for (int i = 0; i < 4; ++i) {
        list_->setColumnWidth(i, DesignScaleX(widths[i]));
        listWidth += DesignScaleX(widths[i]);
    }
    // Every column fits without scrolling.
    list_->setMinimumSize(listWidth + DesignScaleX(24), DesignScaleY(300));
    list_->header()->setSectionsClickable(true);
    list_->header()->setSortIndicatorShown(true);
    list_->header()->setSortIndicator(0, Qt::AscendingOrder);
    connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortBy(c); });
    // A double click with nothing selected closes the dialog as Cancel, so OK never comes back
    // with an empty selection from a double click.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (list_->selectedItems().isEmpty()) {
            reject();
        } else {
            accept();
        }
    });
    layout->addWidget(list_, 1);
    auto* box = new QDialogButtonBox(this);
    box->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton("&Annuleren", QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    InitForm(*this);
}

TSelectBeoordelingenform::~TSelectBeoordelingenform() = default;

void TSelectBeoordelingenform::SetToetsen(const std::vector<model::TBaseToets*>& toetsen) {
    // The same list of columns leaves the rows, their order and the selection as they are.
    if (toetsen == toetsen_) return;
    toetsen_ = toetsen;
    list_->clear();
    for (model::TBaseToets* toets : toetsen_) {
        std::string type = toets->TypeBeoordeling() ? toets->TypeBeoordeling()->Omschrijving() : "";
        auto* item =
            new QTreeWidgetItem(QStringList{TObjectListModel::PropertyText(*toets, "Datum"),
                                            Q(toets->Code()), Q(toets->Omschrijving()), Q(type)});
        // The row only refers to the column and does not own it; Selected casts this value back to
        // the column.
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(toets)));
        list_->addTopLevelItem(item);
    }
    // New rows follow the sort column and direction already chosen.
    Resort();
}

bool TSelectBeoordelingenform::IsSelected(int index) const {
    QTreeWidgetItem* item = list_->topLevelItem(index);
    return item && item->isSelected();
}

std::vector<model::TBaseToets*> TSelectBeoordelingenform::Selected() const {
    std::vector<model::TBaseToets*> result;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (item->isSelected()) {
            result.push_back(reinterpret_cast<model::TBaseToets*>(
                item->data(0, Qt::UserRole).value<quintptr>()));
        }
    }
    return result;
}

void TSelectBeoordelingenform::SortBy(int column) {
    // A second click on the same header flips the direction, and a different header starts
    // ascending.
    if (column == sortColumn_) {
        descending_ = !descending_;
    } else {
        sortColumn_ = column;
        descending_ = false;
    }
    list_->header()->setSortIndicator(sortColumn_,
                                      descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    Resort();
}

void TSelectBeoordelingenform::Resort() {
    std::vector<QTreeWidgetItem*> items;
    while (list_->topLevelItemCount() > 0) items.push_back(list_->takeTopLevelItem(0));
    // Because the sort is stable, rows with equal keys keep the order the previous sort gave them.
    std::stable_sort(items.begin(), items.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return ComparePickerTexts(sortColumn_, a->text(sortColumn_).toStdString(),
                                  b->text(sortColumn_).toStdString(), descending_) < 0;
    });
    for (QTreeWidgetItem* item : items) list_->addTopLevelItem(item);
}

}  // namespace gradesheet

#include "moc_selectbeoordelingenform.cpp"
