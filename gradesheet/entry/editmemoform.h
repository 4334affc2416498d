#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace gradesheet {

/// The comment editor "Tekst bewerken": a text of at most 255 characters
/// with OK and "&Annuleren".
class TEditMemoForm : public QDialog {
public:
    explicit TEditMemoForm(const std::string& text, QWidget* parent = nullptr);
    /// The text as edited.
    std::string Text() const;

private:
    QPlainTextEdit* memo_ = nullptr;
};

/// Shows TEditMemoForm over parent. Only OK writes the edited text into
/// `text`; answers whether the dialog was confirmed.
bool EditMemoText(std::string& text, QWidget* parent = nullptr);

}  // namespace gradesheet
