#pragma once

// Runs a test under a Dutch desktop's process locale, as Qt leaves it on a
// Belgian teacher's computer: the C library then writes 7,5.

#include <clocale>
#include <string>

namespace testsupport {

/// The locale the writers are tested under (made by scripts/install-deps.sh).
inline constexpr const char* kDutchLocale = "nl_BE.UTF-8";

/// While it lives the whole process locale is nl_BE.UTF-8 (setlocale with
/// LC_ALL); the destructor puts back what was there. Available() is false
/// when the locale is not installed: the test skips with SkipReason().
class DutchLocale {
public:
    DutchLocale() {
        if (const char* before = std::setlocale(LC_ALL, nullptr)) previous_ = before;
        available_ = std::setlocale(LC_ALL, kDutchLocale) != nullptr;
    }
    ~DutchLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    DutchLocale(const DutchLocale&) = delete;
    DutchLocale& operator=(const DutchLocale&) = delete;

    bool Available() const { return available_; }
    static std::string SkipReason() {
        return std::string("the locale ") + kDutchLocale +
               " is not installed (scripts/install-deps.sh makes it)";
    }

private:
    std::string previous_ = "C";
    bool available_ = false;
};

}  // namespace testsupport
