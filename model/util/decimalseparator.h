#pragma once

// The decimal separator marks are shown and typed with. The model has no
// user interface of its own, so the one choice lives here: everything that
// shows a mark, average or weight to the user, or reads one the user typed,
// goes through these functions. What travels to the website, the formula
// language and the settings file always use "." and never come here.

#include <optional>
#include <string>
#include <string_view>

#include "opf/fixed.h"

namespace model {

/// The separator the user sees in marks: ',' or '.'. Until the program sets
/// it, the first use takes the desktop's (DesktopDecimalSeparator), so a
/// Dutch or Belgian desktop shows 7,5.
char DecimalSeparator();
/// Sets the separator for the whole process (start-up, tests). Only ',' and
/// '.' are taken; any other character throws opf::Exception.
void SetDecimalSeparator(char separator);

/// The separator of the locale a locale name stands for ("nl_BE.UTF-8",
/// "en_GB", "C"): asked of the C library when it knows the locale, without
/// touching the process's own locale; otherwise taken from the language
/// (nl, fr, de and the other languages that write a decimal comma give ',').
/// "C", "POSIX", an empty name and every other language give '.'; so does a
/// locale whose separator is neither ',' nor '.'.
char LocaleDecimalSeparator(std::string_view localeName);
/// The desktop's separator: LocaleDecimalSeparator of the first non-empty
/// of the environment variables LC_ALL, LC_NUMERIC and LANG (the order the
/// C library follows); '.' when none is set.
char DesktopDecimalSeparator();

/// A four-decimal value as the user sees it: at most `maxDecimals` decimals
/// (rounded half away from zero), no trailing zeros, DecimalSeparator(), no
/// thousands separator.
std::string FixedToUserText(opf::Fixed value, int maxDecimals);
/// As FixedToUserText, padded with zeros to exactly `decimals` decimals
/// (clamped to 0..4), as a decimal field shows its value: 20 with two
/// decimals is "20,00" under a comma.
std::string FixedToUserTextPadded(opf::Fixed value, int decimals);
/// A number as the user types it: blanks around it, an optional sign, digits
/// and at most one separator, which may be ',' or '.' whatever
/// DecimalSeparator() is ("7,5", "7.5", " 7,50 " all give 7.5); rounded
/// (half to even) to four decimals. Nothing when the text is no such number
/// ("7,,5", "7.5.1", "1.000,5", "abc", "").
std::optional<opf::Fixed> TryUserTextToFixed(std::string_view text);
/// As TryUserTextToFixed; throws opf::EConvertError ("\"text\" is not a
/// valid number") when the text is no number.
opf::Fixed UserTextToFixed(std::string_view text);

}  // namespace model
