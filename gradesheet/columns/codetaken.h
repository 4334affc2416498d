#pragma once
// A column's code taken on another computer while its dialog was open.

namespace model {
class TBaseToets;
}

namespace gradesheet {

class Prompts;

/// After the website refused to save the new or recoded column `toets`:
/// reads the group's columns afresh and answers whether its code is taken
/// in its subject now; when so, the teacher reads the dialog's own message
/// ("Code komt reeds voor bij deze groep en dit vak"). A failed read is only
/// logged (false: the refusal is told as it came).
bool CodeTakenElsewhere(model::TBaseToets& toets, Prompts& prompts);

}  // namespace gradesheet
