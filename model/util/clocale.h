#pragma once

// Numbers written into files, onto the wire or into formulas always use "."
// whatever the desktop's locale. The program keeps LC_NUMERIC at "C" (see
// app/core/numericlocale.h); a writer that calls C formatting, its own or a
// library's, also holds a CNumericLocale while it does, so it is right even
// when something else has set the process's locale.

#include <locale.h>

namespace model {

/// While it lives, the calling thread formats and reads numbers as the "C"
/// locale does (a decimal point, no grouping); the thread's other locale
/// categories stay as they were. The destructor puts the thread's locale
/// back. Not copyable; nest freely.
class CNumericLocale {
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t own_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
};

}  // namespace model
