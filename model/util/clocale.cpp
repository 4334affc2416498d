#include "model/util/clocale.h"

namespace model {

CNumericLocale::CNumericLocale() {
    previous_ = uselocale(static_cast<locale_t>(0));
    // A copy of the thread's locale with only the numeric category replaced.
    locale_t base = duplocale(previous_);
    if (base != static_cast<locale_t>(0)) {
        own_ = newlocale(LC_NUMERIC_MASK, "C", base);
        if (own_ == static_cast<locale_t>(0)) freelocale(base);
    }
    // Without memory for a copy, the plain "C" locale still formats right.
    if (own_ == static_cast<locale_t>(0))
        own_ = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (own_ != static_cast<locale_t>(0)) uselocale(own_);
}

CNumericLocale::~CNumericLocale() {
    if (own_ == static_cast<locale_t>(0)) return;
    uselocale(previous_);
    freelocale(own_);
}

}  // namespace model
