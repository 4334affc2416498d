#pragma once

#include <string>

class QWidget;

namespace gradesheet {

/// The comment editor "Tekst bewerken": a text of at most 255 characters
/// with OK and "&Annuleren". Only OK writes the edited text into `text`;
/// answers whether the dialog was confirmed.
bool EditMemoText(std::string& text, QWidget* parent = nullptr);

}  // namespace gradesheet
