/*
 * Turns exceptions and dates into the texts that synchronisation steps log and show. The date
 * helpers answer a fallback instead of throwing when decoding fails.
 */
#include "server/synchro/steptexts.h"

#include <cstdio>

#include "model/util/wautils.h"
#include "opf/exceptions.h"

namespace server {

std::string ExceptionText(const std::exception& e) {
    const auto* own = dynamic_cast<const opf::Exception*>(&e);
    // Exceptions from the opf library are prefixed with their class name, and any other exception
    // with "Exception".
    return std::string(own ? own->ClassName() : "Exception") + " " + e.what();
}

std::string StepErrorText(const std::exception& e) {
    std::string own = opf::Why(e);
    // Prefers the teacher-facing reason from opf::Why and falls back to the technical text when
    // there is none.
    return own.empty() ? ExceptionText(e) : own;
}

std::string LeftText(std::string_view text, std::size_t maximum) {
    return model::UTF8Left(text, maximum);
}

std::string ShortDateText(opf::DateTime date) {
    int year = 0;
    int month = 0;
    int day = 0;
    try {
        date.DecodeDate(year, month, day);
    } catch (const opf::Exception&) {
        // An undecodable date shows as "?".
        return "?";
    }
    char text[48];
    // Day first, then month and year, each zero-padded.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    return text;
}

bool IsDayOfYear(opf::DateTime date, int month, int day) {
    int y = 0;
    int m = 0;
    int d = 0;
    try {
        date.DecodeDate(y, m, d);
    } catch (const opf::Exception&) {
        // An undecodable date never matches.
        return false;
    }
    // The year is ignored, so the check matches that day in every year.
    return m == month && d == day;
}

}  // namespace server
