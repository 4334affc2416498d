/*
 * Builds the print dialog's widgets and keeps them in step with a PreparePrintPresenter in both
 * directions. Each widget signal passes the user's change on to the presenter. The presenter calls
 * back through its OnChanged hook into Refresh, which rewrites every widget from the presenter's
 * state. The refreshing_ flag is set during that rewrite so the widget signals it causes are not
 * sent back. Showing the dialog calls the presenter's Show, and done asks CanClose before a close
 * goes through and calls Closed after.
 */
#include "gradesheet/print/prepareprintform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gradesheet/base/dialogbuttons.h"
#include "gradesheet/base/initform.h"

namespace gradesheet {

TPreparePrintForm::TPreparePrintForm(Prompts& prompts, QWidget* parent)
    : QDialog(parent), presenter_(prompts) {
    setObjectName("PreparePrintForm");

    // No caption here; Refresh sets it from the selected column through SingleOptionCaption.
    rbSingle_ = new QRadioButton(this);
    rbSingle_->setObjectName("RBSingle");
    rbMulti_ = new QRadioButton(QStringLiteral("Druk punten af van meerdere toetsen"), this);
    rbMulti_->setObjectName("RBMulti");

    clbToetsen_ = new QListWidget(this);
    clbToetsen_->setObjectName("CLBToetsen");
    clbToetsen_->setMinimumSize(380, 160);
    cbSelectAll_ = new QCheckBox(QStringLiteral("Selectie alles/niets"), this);
    cbSelectAll_->setObjectName("CBSelectAllNothing");

    auto* orientation = new QGroupBox(QStringLiteral("Orientatie"), this);
    orientation->setObjectName("RGOrientation");
    rbStaand_ = new QRadioButton(QStringLiteral("Staand (9 kolommen/blad)"), orientation);
    rbLiggend_ = new QRadioButton(QStringLiteral("Liggend (15 kolommen/blad)"), orientation);
    auto* orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(rbStaand_);
    orientationLayout->addWidget(rbLiggend_);

    cbHideKlas_ = new QCheckBox(QStringLiteral("Klas niet tonen naast leerling."), this);
    cbHideKlas_->setObjectName("CBHideGroupNameColumn");

    edtNoDecimals_ = new QSpinBox(this);
    edtNoDecimals_->setObjectName("edtNoDecimals");
    edtNoDecimals_->setRange(0, 5);
    auto* decimalsLabel = new QLabel(QStringLiteral("Aantal decimalen"), this);
    decimalsLabel->setBuddy(edtNoDecimals_);

    edtFontSelect_ = new QLineEdit(this);
    edtFontSelect_->setObjectName("edtFontSelect");
    edtFontSelect_->setReadOnly(true);
    btnFontSelect_ = new QPushButton(QStringLiteral("..."), this);
    btnFontSelect_->setObjectName("btnFontSelect");
    // Sized to the width of "..." plus 24 pixels, so the button stays narrow beside the stretching
    // font field.
    btnFontSelect_->setFixedWidth(btnFontSelect_->fontMetrics().horizontalAdvance("...") + 24);
    auto* fontLabel = new QLabel(QStringLiteral("Font"), this);
    fontLabel->setBuddy(edtFontSelect_);

    auto* options = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(orientation);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(cbHideKlas_);
    auto* decimalsRow = new QHBoxLayout;
    decimalsRow->addWidget(decimalsLabel);
    decimalsRow->addWidget(edtNoDecimals_);
    decimalsRow->addStretch(1);
    right->addLayout(decimalsRow);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(fontLabel);
    fontRow->addWidget(edtFontSelect_, 1);
    fontRow->addWidget(btnFontSelect_);
    right->addLayout(fontRow);
    right->addStretch(1);
    options->addLayout(left);
    options->addLayout(right, 1);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    buttons->setObjectName("BPDlg");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rbSingle_);
    layout->addWidget(rbMulti_);
    layout->addWidget(clbToetsen_, 1);
    layout->addWidget(cbSelectAll_);
    layout->addLayout(options);
    layout->addWidget(buttons);

    // Both radio buttons emit toggled on a switch; only the one turning on reports, so a click
    // calls SetMulti exactly once.
    connect(rbSingle_, &QRadioButton::toggled, this, [this](bool on) {
        if (!refreshing_ && on) presenter_.SetMulti(false);
    });
    connect(rbMulti_, &QRadioButton::toggled, this, [this](bool on) {
        if (!refreshing_ && on) presenter_.SetMulti(true);
    });
    // Only Liggend carries the orientation: its toggled fires both when it is checked and when
    // Staand takes over, so Staand needs no handler.
    connect(rbLiggend_, &QRadioButton::toggled, this, [this](bool on) {
        if (!refreshing_) presenter_.SetLandscape(on);
    });
    // itemChanged also fires for the text and check-state writes Refresh makes; ItemChanged drops
    // those through refreshing_.
    connect(clbToetsen_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { ItemChanged(item); });
    connect(cbSelectAll_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) presenter_.SetSelectAll(on);
    });
    connect(cbHideKlas_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) presenter_.SetHideKlas(on);
    });
    connect(edtNoDecimals_, &QSpinBox::valueChanged, this, [this](int value) {
        if (!refreshing_) presenter_.SetDecimals(value);
    });
    connect(btnFontSelect_, &QPushButton::clicked, this, [this] { ChooseFont(); });

    // The hook captures this form, which is why the destructor clears it again.
    presenter_.SetOnChanged([this] { Refresh(); });
    // Fills the widgets from the presenter's defaults before InitForm runs.
    Refresh();
    InitForm(*this);
    setWindowTitle(QStringLiteral("Afdrukken resultaat toetsen"));
}

// Drops the hook that captures this form, so the presenter member no longer holds a callback into
// the form being destroyed.
TPreparePrintForm::~TPreparePrintForm() { presenter_.SetOnChanged({}); }

// Every setter below can emit a signal. Without the guard, setting an item's check state would
// call SetChecked, which switches the presenter to the several-columns option.
void TPreparePrintForm::Refresh() {
    refreshing_ = true;
    rbSingle_->setText(QString::fromStdString(SingleOptionCaption(presenter_.Toets())));
    rbSingle_->setChecked(!presenter_.Multi());
    rbMulti_->setChecked(presenter_.Multi());
    const auto& lines = presenter_.Lines();
    // The items are rebuilt only when the number of lines changes. Otherwise the existing items
    // are reused, and the loop below rewrites their text and check state.
    if (clbToetsen_->count() != static_cast<int>(lines.size())) {
        clbToetsen_->clear();
        for (const PrintToetsLine& line : lines) {
            auto* item = new QListWidgetItem(QString::fromStdString(line.text), clbToetsen_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        }
    }
    // Row i shows presenter line i, the order ItemChanged relies on when it passes row(item) as
    // the line index.
    for (int i = 0; i < clbToetsen_->count(); ++i) {
        QListWidgetItem* item = clbToetsen_->item(i);
        item->setText(QString::fromStdString(lines[static_cast<std::size_t>(i)].text));
        item->setCheckState(lines[static_cast<std::size_t>(i)].checked ? Qt::Checked
                                                                       : Qt::Unchecked);
    }
    // Shows the presenter's stored flag; it is not recomputed from the individual checks.
    cbSelectAll_->setChecked(presenter_.SelectAll());
    rbStaand_->setChecked(!presenter_.Landscape());
    rbLiggend_->setChecked(presenter_.Landscape());
    cbHideKlas_->setChecked(presenter_.HideKlas());
    // Disabled while several columns are chosen, following HideKlasEnabled.
    cbHideKlas_->setEnabled(presenter_.HideKlasEnabled());
    edtNoDecimals_->setValue(presenter_.Decimals());
    edtFontSelect_->setText(QString::fromStdString(presenter_.FontName()));
    refreshing_ = false;
}

// The row of the item is the presenter's line index, because Refresh fills the rows in Lines()
// order. SetChecked also chooses the several-columns option.
void TPreparePrintForm::ItemChanged(QListWidgetItem* item) {
    if (refreshing_) return;
    presenter_.SetChecked(clbToetsen_->row(item), item->checkState() == Qt::Checked);
}

// The font dialog opens on the current name, and only the family of the chosen font is kept. A
// cancelled dialog leaves the name unchanged.
void TPreparePrintForm::ChooseFont() {
    bool ok = false;
    const QFont font =
        QFontDialog::getFont(&ok, QFont(QString::fromStdString(presenter_.FontName())), this);
    if (ok) presenter_.SetFontName(font.family().toStdString());
}

// Reloads the font name from the settings each time the dialog is shown; the resulting Changed
// refreshes the widgets before the base class shows them.
void TPreparePrintForm::showEvent(QShowEvent* event) {
    presenter_.Show();
    QDialog::showEvent(event);
}

// A refused OK returns without calling the base class, so the dialog stays open. Cancel always
// passes, because CanClose(false) is true. Closed then stores the font on every close that goes
// through.
void TPreparePrintForm::done(int result) {
    if (!presenter_.CanClose(result == QDialog::Accepted)) return;
    presenter_.Closed();
    QDialog::done(result);
}

}  // namespace gradesheet

#include "moc_prepareprintform.cpp"
