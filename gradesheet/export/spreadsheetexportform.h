#pragma once

// The export dialog "Exporteren naar rekenblad": the file, its format and the
// header and pupil fields to write.

#include <QDialog>

#include <string>

#include "gradesheet/export/exportoptions.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace gradesheet {

class Prompts;

class TSpreadSheertExportForm : public QDialog {
    Q_OBJECT
public:
    /// `prompts` tells the user when OK is pressed without a file name.
    explicit TSpreadSheertExportForm(Prompts& prompts, QWidget* parent = nullptr);
    ~TSpreadSheertExportForm() override;

    void SetHeaderOptions(TExportHeaderOptions options);
    TExportHeaderOptions GetHeaderOptions() const;
    void SetExportFormat(TExportFormat format);
    TExportFormat GetExportFormat() const;
    /// The edit's whole text, ".xls" appended without an extension; empty
    /// when the edit is empty.
    std::string GetExportFileName() const;
    /// Puts a file name into the edit (the format is left as it is).
    void SetExportFileName(const std::string& fileName);

    /// What the file button and the end of editing do: the name completed
    /// with ".xls" when it has no extension goes into the edit, and its
    /// extension chooses the format.
    void AcceptFileName(const std::string& fileName);

    QLineEdit& FileEdit() const { return *feExport_; }

    /// Refuses an empty file name (with a message) and stays open then.
    void accept() override;

private:
    void Browse();
    void EditingDone();

    Prompts& prompts_;
    QLineEdit* feExport_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* cbFormat_ = nullptr;
    QCheckBox* boxes_[11] = {};
};

}  // namespace gradesheet
