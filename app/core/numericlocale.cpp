/*
 * Sets the C library's numeric formatting back to "C" process-wide.
 */
#include "app/core/numericlocale.h"

#include <clocale>

namespace app {

void KeepNumericLocaleC() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace app
