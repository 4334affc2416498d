#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "opf/datetime.h"

namespace model {

/// Dates as they travel in the website's JSON bodies.
///
/// Dashed layout "yyyy-mm-dd hh:nn:ss"; compact layout "yyyymmddThhnnss".
/// A value on day 0 (1899-12-30, the empty date) is written with zeros as
/// its date: the empty date gives "0000-00-00 00:00:00" or
/// "00000000T000000". Seconds are truncated, not rounded. Throws
/// opf::EConvertError for a value outside years 1 to 9999.
std::string DateTimeToISO(opf::DateTime value, bool compact = false);
/// The date alone: "yyyy-mm-dd" or "yyyymmdd"; day 0 gives "0000-00-00" or
/// "00000000".
std::string DateToISO(opf::DateTime value, bool compact = false);

/// Reads a text written by DateTimeToISO. The parts are taken from fixed
/// places of the text (the separators are not checked); the time is read
/// only when the text is long enough to hold an hour (11 characters dashed,
/// 9 compact) and then must be complete.
///
/// - Blank text: `out` becomes the empty date, answer true.
/// - A part that is not all digits (or missing): `out` becomes the empty
///   date, answer false.
/// - A zero year, month or day (the zero dates written above): `out` is the
///   time of day alone, answer true.
/// - Numbers out of range (month 13, hour 25, 31 April) are not a "no": they
///   throw opf::EConvertError.
bool TryISOToDateTime(std::string_view text, opf::DateTime& out, bool compact = false);
/// As TryISOToDateTime; where that answers false, throws opf::EConvertError
/// with the text in double quotes followed by
/// " is not a valid ISO Date/Time indicator".
opf::DateTime ISOToDateTime(std::string_view text, bool compact = false);
/// As TryISOToDateTime, answering `fallback` where that answers false.
/// Out-of-range numbers still throw opf::EConvertError.
opf::DateTime ISOToDateTimeDef(std::string_view text, opf::DateTime fallback, bool compact = false);

/// The school year a date belongs to, named by the calendar year in which it
/// starts: September and later give the date's year, earlier months the year
/// before (August 2025 belongs to 2024).
int DateToSchooljaar(opf::DateTime date);
/// 1 September that starts the school year of `date`.
opf::DateTime SchooljaarStart(opf::DateTime date);
/// 30 June that ends the school year of `date`.
opf::DateTime SchooljaarEinde(opf::DateTime date);
/// 31 August after the school year of `date` (the end of its summer holiday).
opf::DateTime VakantieEinde(opf::DateTime date);

/// Lower-cases Windows-1252 text byte by byte: A-Z, the accented capitals
/// 192-222 (except 215, the multiplication sign), the capitals with caron
/// and the ligature OE (138, 140, 142) and Y with diaeresis (159). Every
/// other byte is kept.
std::string Latin1LowerCase(std::string_view text);

/// The key names are sorted by: the text lower-cased, the common accented
/// letters folded to their base letter (a c e i n o u), and everything that
/// is not then a letter a-z removed ("Van der Berghe-Ñúñez 2" gives
/// "vanderberghenunez"; digits alone give an empty key). The text is
/// Windows-1252 unless `fromUTF8`, in which case it is converted first.
std::string MakeSortKey(std::string_view text, bool fromUTF8);

/// Converts UTF-8 text to the Windows-1252 code page. Each character outside
/// the code page, and each malformed sequence, becomes one `replacement`
/// byte; a malformed sequence swallows only its own bytes, never a following
/// character. Overlong forms and surrogates count as malformed. The result is
/// never longer than the input.
std::string UTF8ToWin1252(std::string_view text, char replacement);
/// Converts Windows-1252 text to UTF-8 (every byte has a character; the five
/// places the code page leaves open stand for the C1 controls of the same
/// number).
std::string Win1252ToUTF8(std::string_view text);

/// The number of bytes of the UTF-8 character that starts at `index`: 1 for
/// ASCII, 2 to 4 for a well-formed sequence, and 1 for a byte that starts
/// none (a continuation byte out of place, a byte UTF-8 never uses, a lead
/// byte without all its continuation bytes behind it). 0 at or past the end.
std::size_t UTF8CharLength(std::string_view text, std::size_t index);
/// The number of characters (code points) of a UTF-8 text, each malformed
/// byte counting as one character. The length limits of the model count
/// this, never bytes: "Élève" is 5 characters long.
std::size_t UTF8Length(std::string_view text);
/// The first `maximum` characters of a UTF-8 text, never ending inside a
/// character; the whole text when it has no more than `maximum`.
std::string UTF8Left(std::string_view text, std::size_t maximum);

}  // namespace model
