#pragma once

// The report-mark upload window "Punten overbrengen naar rapport": a page to
// choose the report subject part of every class, a page with the marks and
// comments that will be sent, and the send button. It only shows and asks;
// the rules live in UploadPuntenPresenter.

#include <QDialog>
#include <functional>
#include <string>

#include "gradesheet/upload/uploadpuntenpresenter.h"
#include "gradesheet/views/objectlistmodel.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeView;

namespace model {
class TBerekenToets;
}

namespace gradesheet {

class TUploadIconProxy;

class TUploadPuntenForm : public QDialog {
    Q_OBJECT
public:
    /// Shows the presenter's prepared upload (not owned; it outlives the
    /// window).
    explicit TUploadPuntenForm(UploadPuntenPresenter& presenter, QWidget* parent = nullptr);
    ~TUploadPuntenForm() override;

    QTabWidget& Pages() { return *pages_; }
    QTreeView& Tree() { return *tree_; }
    QTableView& Grid() { return *grid_; }
    TObjectListModel& GridModel() { return *gridModel_; }
    QLabel& SelectLabel() { return *selectLabel_; }
    QLabel& PuntenLabel() { return *puntenLabel_; }
    QCheckBox& ToetsAantalBox() { return *toetsAantal_; }
    QPushButton& UploadButton() { return *upload_; }
    QPushButton& CloseButton() { return *close_; }

    /// The comment editor the "..." button of a row opens (EditMemoText in
    /// the program); answers whether the text was confirmed.
    std::function<bool(std::string& text)> editComment;
    /// Opens the comment editor on the row's comment and stores the result.
    void EditComment(int row);

    /// Brings the pages and labels in line with the presenter.
    void UpdateFromPresenter();

protected:
    /// Enter and Space on the class tree choose the current part as a
    /// double click does (and never reach the default send button).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PageChosen(int index);
    void TreeDoubleClicked(const QModelIndex& index);

    UploadPuntenPresenter& presenter_;
    QTabWidget* pages_ = nullptr;
    QTreeView* tree_ = nullptr;
    TUploadIconProxy* icons_ = nullptr;
    QTableView* grid_ = nullptr;
    TObjectListModel* gridModel_ = nullptr;
    QLabel* selectLabel_ = nullptr;
    QLabel* puntenLabel_ = nullptr;
    QCheckBox* toetsAantal_ = nullptr;
    QPushButton* upload_ = nullptr;
    QPushButton* close_ = nullptr;
};

/// Prepares the upload of the report column's marks and, unless the
/// preparation ends it, shows the window modally. Logs in through the login
/// dialog when needed. True when the marks were sent.
bool ExecuteUploadPunten(model::TBerekenToets& toets, Prompts& prompts, QWidget* parent = nullptr);

}  // namespace gradesheet
