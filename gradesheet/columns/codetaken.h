#pragma once
// What a failed save of a new or recoded column may have left on the
// website: its code taken on another computer while the dialog was open, or
// the column itself, stored without a reply.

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

/// Whether the POST of the new column `toets` got no usable reply, so the
/// website may hold it: its next save looks for it before it sends it again.
bool MaybeSaved(const model::TBaseToets& toets);

/// What a column dialog tells after MaybeSaved, before why.
inline constexpr const char* kMaybeSaved =
    "Het is niet zeker of de kolom bewaard is op de website: de website kan ze bewaard hebben "
    "zonder dat te melden. OK bewaart ze, zonder ze dubbel te maken.";

}  // namespace gradesheet
