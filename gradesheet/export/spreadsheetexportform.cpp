/*
 * Builds the export dialog in code: a file edit with a browse button, a format combo and two
 * groups of check boxes for the header options, and keeps them in step. A file name from the
 * browse dialog or from finishing an edit goes through AcceptFileName, which completes the name
 * and lets its extension pick the format. The header options map onto boxes_ by option value.
 * accept refuses to close while the edit is blank.
 */
#include "gradesheet/export/spreadsheetexportform.h"
#include "gradesheet/base/dialogbuttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gradesheet/base/initform.h"
#include "gradesheet/base/prompts.h"
#include "gradesheet/export/exportformrules.h"

namespace gradesheet {

namespace {

// One check box: the option whose value is its slot in boxes_, and its caption.
struct Box {
    TExportHeaderOption option;
    const char* caption;
};

// The boxes of the two groups, in the order they show.
constexpr Box kToetsen[] = {{ehoCode, "Code"},   {ehoDatum, "Datum"},
                            {ehoMax, "Maximum"}, {ehoOmschrijving, "Omschrijving"},
                            {ehoGroep, "Groep"}, {ehoVak, "Vak"}};
constexpr Box kLeerlingen[] = {{ehoVoornaam, "Voornaam"},
                               {ehoNaam, "Naam"},
                               {ehoStamboekNummer, "Stamboeknummer"},
                               {ehoKlas, "Klas"},
                               {ehoKlasNummer, "KlasNummer"}};

}  // namespace

TSpreadSheertExportForm::TSpreadSheertExportForm(Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName("SpreadSheertExportForm");

    feExport_ = new QLineEdit(this);
    feExport_->setObjectName("FEExport");
    feExport_->setMinimumWidth(320);
    browse_ = new QPushButton(QStringLiteral("K&iezen..."), this);
    browse_->setToolTip(QStringLiteral("Een bestand kiezen"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(feExport_, 1);
    fileRow->addWidget(browse_);

    cbFormat_ = new QComboBox(this);
    cbFormat_->setObjectName("CBFormat");
    // FormatItem and FormatOfItem translate between a format and an index into this list, so the
    // order of these four items matters.
    cbFormat_->addItems({QStringLiteral("Excel 5"), QStringLiteral("Excel 8"),
                         QStringLiteral("OpenOffice"),
                         QStringLiteral("Excel 2007 (Open document)")});

    auto* form = new QFormLayout;
    auto* fileLabel = new QLabel(QStringLiteral("&Bestand"), this);
    fileLabel->setBuddy(feExport_);
    form->addRow(fileLabel, fileRow);
    auto* formatLabel = new QLabel(QStringLiteral("&Formaat"), this);
    formatLabel->setBuddy(cbFormat_);
    form->addRow(formatLabel, cbFormat_);

    auto makeGroup = [this](const QString& name, const QString& title, const auto& boxes) {
        auto* group = new QGroupBox(title, this);
        group->setObjectName(name);
        auto* grid = new QGridLayout(group);
        int i = 0;
        for (const Box& box : boxes) {
            auto* check = new QCheckBox(QString::fromUtf8(box.caption), group);
            // The box is stored at its option's value. The two tables hold 6 and 5 entries, and
            // SetHeaderOptions and GetHeaderOptions read boxes_[0] to boxes_[10], so together the
            // tables must fill each of those 11 slots.
            boxes_[static_cast<int>(box.option)] = check;
            // Three boxes per column, filled top to bottom: the fourth box (i = 3, Omschrijving)
            // lands in row 0, column 1.
            grid->addWidget(check, i % 3, i / 3);
            ++i;
        }
        return group;
    };
    auto* groups = new QHBoxLayout;
    groups->addWidget(makeGroup("Toetsen", QStringLiteral("Toetsen"), kToetsen));
    groups->addWidget(makeGroup("Leerlingen", QStringLiteral("Leerlingen"), kLeerlingen));

    QDialogButtonBox* buttons = OkCancelButtons(this);
    buttons->setObjectName("BPExport");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
    connect(feExport_, &QLineEdit::editingFinished, this, [this] { EditingDone(); });

    // This runs only after every box exists, since it writes through boxes_. The file edit starts
    // empty and the format starts at Excel 5.
    SetHeaderOptions(TExportHeaderOptions::Default());
    SetExportFormat(efExcel5);
    InitForm(*this);
    setWindowTitle(QStringLiteral("Exporteren naar rekenblad"));
}

TSpreadSheertExportForm::~TSpreadSheertExportForm() = default;

void TSpreadSheertExportForm::SetHeaderOptions(TExportHeaderOptions options) {
    for (int i = 0; i < 11; ++i) {
        boxes_[i]->setChecked(options.Has(static_cast<TExportHeaderOption>(i)));
    }
}

TExportHeaderOptions TSpreadSheertExportForm::GetHeaderOptions() const {
    TExportHeaderOptions options;
    for (int i = 0; i < 11; ++i) {
        options.Set(static_cast<TExportHeaderOption>(i), boxes_[i]->isChecked());
    }
    return options;
}

void TSpreadSheertExportForm::SetExportFormat(TExportFormat format) {
    cbFormat_->setCurrentIndex(FormatItem(format));
}

TExportFormat TSpreadSheertExportForm::GetExportFormat() const {
    return FormatOfItem(cbFormat_->currentIndex());
}

std::string TSpreadSheertExportForm::GetExportFileName() const {
    return ExportFileNameOf(feExport_->text().toStdString());
}

void TSpreadSheertExportForm::SetExportFileName(const std::string& fileName) {
    feExport_->setText(QString::fromStdString(fileName));
}

void TSpreadSheertExportForm::AcceptFileName(const std::string& fileName) {
    const std::string completed = ExportFileNameOf(fileName);
    // An empty result leaves the edit and the format untouched.
    if (completed.empty()) return;
    feExport_->setText(QString::fromStdString(completed));
    // The completed name's extension chooses the format, with the current choice passed to
    // FormatForFileName as well.
    SetExportFormat(FormatForFileName(completed, GetExportFormat()));
}

void TSpreadSheertExportForm::Browse() {
    QFileDialog dialog(this, QStringLiteral("Geef een bestand op om gegevens in te schrijven"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.setNameFilters(
        {QStringLiteral("Excel 5, 8 (*.xls)"), QStringLiteral("Excel 2007 (*.xlsx)"),
         QStringLiteral("Openoffice Calc (*.ods)"), QStringLiteral("Alle bestanden (*)")});
    // Opens on the name already typed, if any.
    if (!feExport_->text().isEmpty()) dialog.selectFile(feExport_->text());
    // Cancelling, or a dialog that returns no file, leaves the edit and the format as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    AcceptFileName(dialog.selectedFiles().front().toStdString());
}

// Qt emits editingFinished on Return or when the edit loses focus, so a typed name is completed
// and sets the format before OK is pressed.
void TSpreadSheertExportForm::EditingDone() { AcceptFileName(feExport_->text().toStdString()); }

void TSpreadSheertExportForm::accept() {
    // A name of only blanks counts as empty too. The dialog stays open with the focus back in the
    // edit, so the caller never sees an accepted dialog without a file name.
    if (feExport_->text().trimmed().isEmpty()) {
        prompts_.Message(MessageKind::Error, "Geef een bestand op om naar te exporteren.");
        feExport_->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace gradesheet

#include "moc_spreadsheetexportform.cpp"
