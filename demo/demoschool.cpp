/*
 * Moves the demo site data from the school year it is written for into another school year.
 * MoveYears walks the JSON recursively: every string that IsDate accepts goes through MoveDate,
 * and every nonzero integer "Schooljaar" member shifts by the same number of years. InSchooljaar
 * applies this to the "resources" member only, and afterwards gives the target year to each grade
 * book whose Schooljaar is 0. LoadDemoSchool reads the whole file, parses it (a parse error comes
 * back as runtime_error naming the file), and hands the moved data to the site. CurrentSchooljaar
 * derives the school year from the local clock.
 */
#include "demo/demoschool.h"

#include <time.h>

#include <cctype>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace demo {
namespace {

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool Digits(const std::string& text, std::size_t from, std::size_t count) {
    // The caller must make sure text holds from+count characters; IsDate checks the size of 10
    // before any call.
    for (std::size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

/// Whether `text` is a website date: "yyyy-mm-dd", alone or followed by a
/// blank and the time.
bool IsDate(const std::string& text) {
    if (text.size() < 10 || !Digits(text, 0, 4) || text[4] != '-' || !Digits(text, 5, 2) ||
        text[7] != '-' || !Digits(text, 8, 2))
        return false;
    // "2024-09-01 08:30:00" is accepted, while "2024-09-01T08:30" is refused because character 10
    // must be a blank; month and day ranges are not checked.
    return text.size() == 10 || text[10] == ' ';
}

/// The date `years` later (earlier when negative); the empty date stays.
std::string MoveDate(std::string date, int years) {
    const int year = std::stoi(date.substr(0, 4));
    // Year 0 is the empty date "0000-..." and stays as it is.
    if (year == 0) return date;
    const int moved = year + years;
    if (moved < 1 || moved > 9999)
        throw std::runtime_error("De demodatum " + date + " kan niet naar dat schooljaar");
    std::string text = std::to_string(moved);
    // The year is padded back to four digits: 999 becomes "0999".
    date.replace(0, 4, std::string(4 - text.size(), '0') + text);
    // Moving 2024-02-29 by one year gives 2025-02-28.
    if (date.compare(5, 5, "02-29") == 0 && !IsLeapYear(moved)) date.replace(8, 2, "28");
    return date;
}

/// Moves every date and "Schooljaar" below `value` by `years`.
void MoveYears(fakesite::Json& value, int years) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (IsDate(text)) value = MoveDate(text, years);
    } else if (value.is_array()) {
        for (fakesite::Json& item : value) MoveYears(item, years);
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            fakesite::Json& member = it.value();
            // A "Schooljaar" that is not an integer is walked like any other member.
            if (it.key() == "Schooljaar" && member.is_number_integer()) {
                // A Schooljaar of 0 stays 0, so that InSchooljaar can give that grade book the
                // target year.
                if (member.get<int>() != 0) member = member.get<int>() + years;
            } else {
                MoveYears(member, years);
            }
        }
    }
}

}  // namespace

// March 2025 gives 2024; September 2025 gives 2025.
int SchooljaarOf(int year, int month) { return month >= 9 ? year : year - 1; }

int CurrentSchooljaar() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return SchooljaarOf(local.tm_year + 1900, local.tm_mon + 1);
}

fakesite::Json InSchooljaar(fakesite::Json data, int schooljaar) {
    // Data that is not an object, or has no "resources", is returned unmoved.
    if (!data.is_object() || !data.contains("resources")) return data;
    fakesite::Json& resources = data["resources"];
    MoveYears(resources, schooljaar - kDataSchooljaar);
    if (resources.contains("scorelon") && resources["scorelon"].is_array())
        for (fakesite::Json& book : resources["scorelon"])
            if (book.is_object() && book.value("Schooljaar", 0) == 0) book["Schooljaar"] = schooljaar;
    return data;
}

void LoadDemoSchool(fakesite::FakeSite& site, const std::filesystem::path& file, int schooljaar) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Kan het demobestand " + file.string() + " niet lezen");
    std::ostringstream text;
    text << in.rdbuf();
    fakesite::Json data;
    try {
        data = fakesite::Json::parse(text.str());
    } catch (const fakesite::Json::exception& e) {
        throw std::runtime_error("Demobestand " + file.string() + ": " + e.what());
    }
    site.LoadData(InSchooljaar(std::move(data), schooljaar));
}

}  // namespace demo
