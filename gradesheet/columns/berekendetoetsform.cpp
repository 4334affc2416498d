/*
 * A dialog that edits one calculated column: its dates, codes, type and maximum through a property
 * mediator, and its formula, a grid of weighted columns, through a presenter.
 * ExecuteBerekendeToets builds the dialog, SetToets binds the presenter, both mediators and the
 * grid to the column, and exec runs it. The add and delete buttons and the weight edits go to the
 * presenter, and a refused weight is shown only after its editor has closed. OK runs the
 * typed-date check, copies the fields into the column and asks the presenter to accept; Cancel
 * lets the presenter undo.
 */
#include "gradesheet/columns/berekendetoetsform.h"

#include <QAbstractItemDelegate>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "gradesheet/base/dateedit.h"
#include "gradesheet/base/decimalspinbox.h"
#include "gradesheet/base/dpiscale.h"
#include "gradesheet/base/guard.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/base/qtext.h"
#include "gradesheet/columns/selectbeoordelingenform.h"
#include "gradesheet/views/modelmediator.h"
#include "gradesheet/views/objectlistmodel.h"
#include "gradesheet/views/ownviews.h"
#include "gradesheet/views/stockviews.h"
#include "model/berekentoets.h"
#include "model/configuratie.h"
#include "model/scorelon.h"
#include "model/toetslist.h"
#include "opf/exceptions.h"
#include "opf/log.h"

namespace gradesheet {

namespace {

// Both the table model and the delegate use this index, so the weight must stay the first column.
constexpr int kWeightColumn = 0;

// The formula grid's table: the weight column is the only one edited, and an
// edit goes through the presenter's rule for typed weights.
class TMediatorFormule : public TObjectListModel {
public:
    // Each column gives a property, a header, a design width and an editable flag; only the weight
    // column is marked editable.
    TMediatorFormule(BerekendeToetsPresenter& presenter, QObject* parent)
        : TObjectListModel({{"Weight", "Weging", 60, true},
                            {"Code", "Korte", 60, false},
                            {"Caption", "Lange omschrijving", 250, false},
                            {"Maximum", "Maximum", 60, false},
                            {"TypeBeoordeling", "Type beoordeling", 120, false}},
                           parent),
          presenter_(presenter) {
        // The weight shows through PuntToStr on the display item; every other cell shows its
        // property's text.
        SetTextFunction([](const opf::Object& object, const TListColumn& column) {
            if (column.property == "Weight") {
                return Q(
                    model::PuntToStr(static_cast<const TDisplayFormuleItem&>(object).Weight()));
            }
            return PropertyText(object, column.property);
        });
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Columns 0 and 1, the weight and the short code, are centred.
        if (role == Qt::TextAlignmentRole && index.column() <= 1) {
            return QVariant(Qt::AlignCenter);
        }
        // The editor opens with the presenter's text for the weight, not with the displayed cell
        // text.
        if (role == Qt::EditRole && index.column() == kWeightColumn) {
            return Q(presenter_.WeightText(index.row()));
        }
        return TObjectListModel::data(index, role);
    }

    /// A refused weight's sentence goes to `refused`; the weight stays.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // Any other role or column is refused without asking the presenter.
        if (role != Qt::EditRole || index.column() != kWeightColumn) return false;
        // The presenter returns an empty string when it takes the weight; otherwise its sentence
        // goes to the refusal callback, and false leaves the stored weight as it was.
        const std::string refusal =
            presenter_.SetWeight(index.row(), value.toString().toStdString());
        if (refusal.empty()) return true;
        if (refused_) refused_(refusal);
        return false;
    }

    void SetRefused(std::function<void(const std::string&)> refused) {
        refused_ = std::move(refused);
    }

private:
    BerekendeToetsPresenter& presenter_;
    std::function<void(const std::string&)> refused_;
};

// Weights are typed as whole numbers of at most three digits. A decimal
// separator is let through, so that the weight's rule refuses "1,5" in words
// rather than the field dropping the comma and taking 15.
class WeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The validator takes up to three digits, an optional comma or point with up to three digits
    // after it, and blanks around them; an empty field is let through too, so clearing a weight
    // reaches the presenter's rule.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression("\\s*\\d{0,3}([,.]\\d{0,3})?\\s*"), edit));
        }
        return editor;
    }

    /// True while the typed text goes into the model.
    bool Committing() const { return committing_; }
    // committing_ is mutable because setModelData is const; it is true only during the base call,
    // which runs the model's setData, so the refusal callback can tell a grid commit from any
    // other change.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        committing_ = true;
        QStyledItemDelegate::setModelData(editor, model, index);
        committing_ = false;
    }

private:
    mutable bool committing_ = false;
};

}  // namespace

// The presenter shares the dialog's prompts, so its questions and refusals are shown through the
// same object.
TBerekendeToetsForm::TBerekendeToetsForm(Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts), presenter_(prompts) {
    setObjectName("BerekendeToetsForm");
    setWindowTitle(kNieuwBerekendTotaal);
    // The picker passed to the presenter shows the candidate columns in a modal selection dialog;
    // Cancel gives nullopt, OK the chosen columns.
    pick_ = [this](const std::vector<model::TBaseToets*>& candidates)
        -> std::optional<std::vector<model::TBaseToets*>> {
        TSelectBeoordelingenform picker(this);
        picker.SetToetsen(candidates);
        if (picker.exec() != QDialog::Accepted) return std::nullopt;
        return picker.Selected();
    };
    BuildControls();
    InitForm(*this);
}

// Clearing the subject first stops the grid model from observing the presenter's list while the
// presenter is destroyed.
TBerekendeToetsForm::~TBerekendeToetsForm() {
    // The table model observes the presenter's list: let it go first.
    if (gridModel_) gridModel_->SetSubject(nullptr);
}

void TBerekendeToetsForm::BuildControls() {
    resize(DesignScaleX(942), DesignScaleY(501));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QFormLayout;
    topFields_ = top;
    auto* datum = new TDateEdit(this);
    dateEdit_ = datum;
    auto* code = new QLineEdit(this);
    code->setObjectName("ECode");
    // The field lengths come from the model's property limits, so nothing typed is longer than the
    // column can hold.
    code->setMaxLength(model::TBaseToets::MaxLength("Code"));
    auto* omschrijving = new QLineEdit(this);
    omschrijving->setObjectName("EOmschrijving");
    omschrijving->setMaxLength(model::TBaseToets::MaxLength("Omschrijving"));
    auto* type = new QComboBox(this);
    type->setObjectName("CBToets");
    top->addRow("&Datum", datum);
    top->addRow("&Korte omschrijving", code);
    top->addRow("&Lange omschrijving", omschrijving);
    top->addRow("&Type", type);
    // The period row is a separate widget so SetToets can hide the whole row when the column has
    // no period.
    periodeRow_ = new QWidget(this);
    auto* periode = new QHBoxLayout(periodeRow_);
    periode->setContentsMargins(0, 0, 0, 0);
    periodeCode_ = new QLabel(periodeRow_);
    periodeOmschrijving_ = new QLabel(periodeRow_);
    periode->addWidget(periodeCode_);
    periode->addWidget(periodeOmschrijving_, 1);
    top->addRow("Periode", periodeRow_);
    layout->addLayout(top);

    // Hidden until the presenter has a notice; ShowNotice shows it in red only when its text is
    // not empty.
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->setStyleSheet("color: #a00000;");
    notice_->setVisible(false);
    layout->addWidget(notice_);

    auto* formuleLabel = new QLabel("&Formule", this);
    layout->addWidget(formuleLabel);
    auto* gridRow = new QHBoxLayout;
    grid_ = new QTableView(this);
    grid_->setObjectName("GFormule");
    formuleLabel->setBuddy(grid_);
    auto* formule = new TMediatorFormule(presenter_, this);
    auto* weightDelegate = new WeightDelegate(grid_);
    // A weight typed in the grid is refused once its editor has closed, not
    // while the grid commits it; one set otherwise is refused at once.
    formule->SetRefused([this, weightDelegate](const std::string& refusal) {
        // Order of a refused grid edit: setModelData sets Committing, setData calls this and the
        // sentence is only stored; closeEditor then runs TellRefusedWeight. A refusal outside a
        // commit is shown at once.
        refusedWeight_ = refusal;
        if (!weightDelegate->Committing()) TellRefusedWeight();
    });
    gridModel_ = formule;
    grid_->setModel(gridModel_);
    grid_->setItemDelegateForColumn(kWeightColumn, weightDelegate);
    connect(weightDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this] { TellRefusedWeight(); });
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Any trigger, a key typed or a click, starts editing the weight cell.
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    const auto& columns = gridModel_->Columns();
    int gridWidth = 0;
    // Example: a design width of 60 for "Maximum" is scaled, then replaced by the header's size
    // hint when that is wider, and the widths are summed for the grid's minimum size.
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        // The headers of a selected row are bold: each column is as wide as
        // its bold caption at least, so that none is cut ("Maximum").
        const int width =
            std::max(DesignScaleX(columns[i].width), grid_->horizontalHeader()->sectionSizeHint(i));
        grid_->setColumnWidth(i, width);
        gridWidth += width;
    }
    // Every column of the terms fits without scrolling.
    grid_->setMinimumSize(gridWidth + DesignScaleX(24), DesignScaleY(200));
    gridRow->addWidget(grid_, 1);
    auto* buttons = new QVBoxLayout;
    addButton_ = new QToolButton(this);
    addButton_->setObjectName("SBAddColumn");
    addButton_->setText("+");
    addButton_->setToolTip("Beoordelingen toevoegen");
    deleteButton_ = new QToolButton(this);
    deleteButton_->setObjectName("SBDeleteColumn");
    deleteButton_->setText("-");
    deleteButton_->setToolTip("Beoordeling verwijderen");
    buttons->addWidget(addButton_);
    buttons->addWidget(deleteButton_);
    buttons->addStretch(1);
    gridRow->addLayout(buttons);
    layout->addLayout(gridRow, 1);

    auto* bottomFields = new QFormLayout;
    // The user's decimal separator, as the marks on the sheet show it.
    auto* maximum = new TDecimalSpinBox(this);
    maximum->setObjectName("SEMaximum");
    maximum->setRange(0, model::TBaseToets::kMaxMaximum);
    maximum->setDecimals(2);
    maximum_ = maximum;
    auto* publicatie = new TDateEdit(this);
    bottomFields->addRow("Ma&ximum", maximum);
    bottomFields->addRow("Datum publicatie", publicatie);
    layout->addLayout(bottomFields);

    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    box->addButton("&Annuleren", QDialogButtonBox::RejectRole);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The mediator binds each named property of the column to its widget; it is given a subject
    // and switched on in SetToets.
    mediator_ = std::make_unique<TModelMediator>();
    mediator_->AddProperty("Datum", datum)
        .AddProperty("Code", code)
        .AddProperty("Omschrijving", omschrijving)
        .AddProperty("Maximum", maximum)
        .AddProperty("PublicatieDatum", publicatie);
    auto typeView = std::make_unique<TMediatorDynamicComboBoxView>();
    // The type list comes from the book's configuration; without a book or configuration the
    // combobox stays empty.
    if (model::TScorelon* book = model::GetScorelon(); book && book->Configuratie()) {
        typeView->SetListObject(&book->Configuratie()->TypeBeoordelingen(), "Omschrijving");
    }
    mediator_->AddView("TypeBeoordeling", type, std::move(typeView));
    // A value the column refuses from a field is reported as an error message.
    connect(mediator_.get(), &TModelMediator::SetterFailed, this,
            [this](const QString&, const QString& message) {
                prompts_.Message(MessageKind::Error, message.toStdString());
            });
    // A second mediator shows the period's code and description in labels, bound to the column's
    // period and not to the column itself.
    periodeMediator_ = std::make_unique<TModelMediator>();
    periodeMediator_->AddProperty("Code", periodeCode_)
        .AddProperty("Omschrijving", periodeOmschrijving_);

    connect(addButton_, &QToolButton::clicked, this, [this] {
        // Guard shows the sentence when adding fails; the notice and buttons are refreshed whether
        // it failed or not.
        Guard(prompts_, "De kolommen konden niet aan de formule toegevoegd worden.",
              [this] { presenter_.AddFromPicker(pick_); });
        ShowNotice();
        UpdateActions();
    });
    connect(deleteButton_, &QToolButton::clicked, this, [this] {
        // Deleting uses the current cell's row; without a current cell nothing is deleted, but the
        // notice and buttons are still refreshed.
        QModelIndex current = grid_->currentIndex();
        if (current.isValid())
            Guard(prompts_, "De kolom kon niet uit de formule verwijderd worden.",
                  [&] { presenter_.DeleteItem(current.row()); });
        ShowNotice();
        UpdateActions();
    });
    // Any change to a row, a weight set in the grid among them, can change the presenter's notice.
    connect(gridModel_, &QAbstractItemModel::dataChanged, this, [this] { ShowNotice(); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateActions(); });
}

void TBerekendeToetsForm::SetToets(model::TBerekenToets* toets,
                                   const model::TBaseToetsList* toetsen) {
    // The presenter is set first because the caption, ShowsPeriode and the formula list below are
    // read from it after the change.
    presenter_.SetToets(toets, toetsen);
    setWindowTitle(Q(presenter_.Caption()));
    // Each mediator is switched off before its subject changes and on again only when there is a
    // subject.
    mediator_->SetActive(false);
    mediator_->SetSubject(toets);
    mediator_->SetActive(toets != nullptr);
    bool periode = presenter_.ShowsPeriode();
    periodeMediator_->SetActive(false);
    periodeMediator_->SetSubject(periode ? toets->RapportPeriode() : nullptr);
    periodeMediator_->SetActive(periode);
    // A column without a report period has no period to show.
    topFields_->setRowVisible(periodeRow_, periode);
    // The grid shows the presenter's formula list, the list the add and delete buttons change.
    gridModel_->SetSubject(&presenter_.Formule());
    ShowNotice();
    UpdateActions();
}

void TBerekendeToetsForm::UpdateActions() {
    // Delete needs a current cell and a non-empty formula; add needs a column to add to.
    deleteButton_->setEnabled(grid_->currentIndex().isValid() && presenter_.Formule().Count() > 0);
    addButton_->setEnabled(presenter_.Toets() != nullptr);
}

// The sentence is taken out and the member cleared before the message is shown, so a second call,
// from closeEditor or a refused setData, finds it empty and shows nothing twice.
void TBerekendeToetsForm::TellRefusedWeight() {
    if (refusedWeight_.empty()) return;
    const std::string refusal = std::move(refusedWeight_);
    refusedWeight_.clear();
    prompts_.Message(MessageKind::Warning, refusal);
}

void TBerekendeToetsForm::ShowNotice() {
    std::string notice = presenter_.Notice();
    notice_->setText(Q(notice));
    notice_->setVisible(!notice.empty());
}

void TBerekendeToetsForm::accept() {
    // Dates typed but not yet taken by their fields are checked first; when the check fails the
    // dialog stays open.
    if (!AcceptTypedDates(*this, prompts_)) return;
    bool accepted = false;
    // When copying the fields or the presenter's Accept throws, Guard shows the sentence, accepted
    // stays false and the dialog stays open.
    Guard(prompts_, "De berekende kolom kon niet bewaard worden.", [&] {
        mediator_->GuiToObject();
        accepted = presenter_.Accept();
    });
    if (accepted) QDialog::accept();
}

void TBerekendeToetsForm::reject() {
    // The presenter cancels before the dialog closes, so its changes to the column are undone by
    // then.
    presenter_.Cancel();
    QDialog::reject();
}

// True only when the dialog closed through a successful accept.
bool ExecuteBerekendeToets(model::TBerekenToets& toets, const model::TBaseToetsList& toetsen,
                           Prompts& prompts, QWidget* parent) {
    TBerekendeToetsForm dialog(prompts, parent);
    dialog.SetToets(&toets, &toetsen);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace gradesheet

#include "moc_berekendetoetsform.cpp"
