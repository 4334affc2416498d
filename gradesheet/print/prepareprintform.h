#pragma once

// The print dialog "Afdrukken resultaat toetsen": one column or several side
// by side, the orientation, the class column, the decimals and the report
// font. The widgets only show the presenter and pass the clicks on.

#include <QDialog>
#include <vector>

#include "gradesheet/print/prepareprintpresenter.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace gradesheet {

class Prompts;

class TPreparePrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreparePrintForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TPreparePrintForm() override;

    PreparePrintPresenter& Presenter() { return presenter_; }

    void SetToetsen(const std::vector<model::TBaseToets*>& toetsen) {
        presenter_.SetToetsen(toetsen);
    }
    void SetToets(model::TBaseToets* toets) { presenter_.SetToets(toets); }
    bool GetMulti() const { return presenter_.Multi(); }
    bool GetLandscape() const { return presenter_.Landscape(); }
    std::vector<model::TBaseToets*> GetSelectedToetsen() const {
        return presenter_.SelectedToetsen();
    }
    bool HideKlas() const { return presenter_.HideKlas(); }
    int Decimals() const { return presenter_.Decimals(); }

    /// Refuses an OK without a usable selection; stores the font on every close.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();
    void ItemChanged(QListWidgetItem* item);
    void ChooseFont();

    PreparePrintPresenter presenter_;
    bool refreshing_ = false;
    QRadioButton* rbSingle_ = nullptr;
    QRadioButton* rbMulti_ = nullptr;
    QListWidget* clbToetsen_ = nullptr;
    QCheckBox* cbSelectAll_ = nullptr;
    QRadioButton* rbStaand_ = nullptr;
    QRadioButton* rbLiggend_ = nullptr;
    QCheckBox* cbHideKlas_ = nullptr;
    QSpinBox* edtNoDecimals_ = nullptr;
    QLineEdit* edtFontSelect_ = nullptr;
    QPushButton* btnFontSelect_ = nullptr;
};

}  // namespace gradesheet
