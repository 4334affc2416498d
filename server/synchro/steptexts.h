#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "opf/datetime.h"

/// The texts of the synchronisation steps: their failure texts, texts cut to
/// a model limit, dates.
namespace server {

/// What a step passed over after a request the website did not answer in
/// time says on its line.
inline constexpr const char* kNotRunAfterNoAnswer =
    "Niet uitgevoerd: de website antwoordde niet op tijd.";

/// The failure text of a caught exception: its class name, one blank and its
/// message ("Exception" stands for the class of exceptions from outside the
/// program).
std::string ExceptionText(const std::exception& e);

/// The failure text a step keeps for a caught exception, as the teacher
/// reads it on the step's line: why (opf::Why: the website's own message
/// when it refused with one, the Dutch sentence for a request that got no
/// complete reply), else ExceptionText.
std::string StepErrorText(const std::exception& e);

/// At most `maximum` characters of `text` from the start, never splitting a
/// UTF-8 character (the model measures its text limits in characters).
std::string LeftText(std::string_view text, std::size_t maximum);

/// A date as the step descriptions and log lines show it: "dd/mm/yyyy".
/// Never throws; a value outside the calendar gives "?".
std::string ShortDateText(opf::DateTime date);

/// Whether the date falls on the day and month given, in any year; false for
/// a value outside the calendar.
bool IsDayOfYear(opf::DateTime date, int month, int day);

}  // namespace server
