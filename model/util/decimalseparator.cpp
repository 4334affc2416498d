/*
 * Chooses, once per process, the decimal separator for marks the user sees and types, and converts
 * fixed-point values to and from such text. The choice is cached in an atomic. The first read
 * without a choice falls back to the desktop's locale, found through the environment, then the C
 * library, and finally a list of comma languages.
 */
#include "model/util/decimalseparator.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <iterator>

#include "opf/exceptions.h"

namespace model {

namespace {

/// 0 until chosen: the first use then asks the desktop.
std::atomic<char> gSeparator{0};

/// Languages whose locales write a decimal comma (ISO 639-1 codes).
constexpr std::string_view kCommaLanguages[] = {
    "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "eo", "es", "et",
    "eu", "fi", "fo", "fr", "fy", "gl", "hr", "hu", "hy", "id", "is", "it", "ka",
    "kk", "ky", "lb", "lt", "lv", "mk", "mn", "nb", "nl", "nn", "no", "pl", "pt",
    "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "vi"};

/// The language of a locale name: what comes before "_", "." or "@".
std::string_view Language(std::string_view localeName) {
    // "nl_BE.UTF-8" gives "nl"; a name with none of these characters is its own language.
    return localeName.substr(0, localeName.find_first_of("_.@"));
}

/// The C library's separator for the locale, or 0 when it does not know it.
char LibraryDecimalSeparator(const std::string& localeName) {
    locale_t locale = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return 0;
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    // Only a radix of exactly "," gives ','; any other radix, even a longer one, gives '.'.
    const char separator = radix && radix[0] == ',' && radix[1] == '\0' ? ',' : '.';
    freelocale(locale);
    return separator;
}

}  // namespace

char DecimalSeparator() {
    char separator = gSeparator.load();
    // Zero means no choice yet, so the desktop is asked on the first read and its answer is kept
    // for later reads.
    if (separator == 0) {
        separator = DesktopDecimalSeparator();
        gSeparator.store(separator);
    }
    return separator;
}

void SetDecimalSeparator(char separator) {
    if (separator != ',' && separator != '.')
        throw opf::Exception(std::string("Not a decimal separator: \"") + separator + "\"");
    gSeparator.store(separator);
}

char LocaleDecimalSeparator(std::string_view localeName) {
    // These names are answered without the C library. Any other name goes to the library first,
    // and to the language list only when the library does not know the locale. So "de_DE" without
    // that locale installed still gives ','.
    if (localeName.empty() || localeName == "C" || localeName == "POSIX") return '.';
    if (const char separator = LibraryDecimalSeparator(std::string(localeName))) return separator;
    const std::string_view language = Language(localeName);
    return std::find(std::begin(kCommaLanguages), std::end(kCommaLanguages), language) !=
                   std::end(kCommaLanguages)
               ? ','
               : '.';
}

char DesktopDecimalSeparator() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return LocaleDecimalSeparator(value);
    }
    return '.';
}

std::string FixedToUserText(opf::Fixed value, int maxDecimals) {
    return value.ToString(maxDecimals, DecimalSeparator());
}

std::string FixedToUserTextPadded(opf::Fixed value, int decimals) {
    decimals = std::clamp(decimals, 0, 4);
    const char separator = DecimalSeparator();
    std::string text = value.ToString(decimals, separator);
    if (decimals == 0) return text;
    // Example, 20 with two decimals under ',': ToString gives "20" with no separator, so "20," is
    // made with at = 2, and 2 - 0 = 2 zeros follow to give "20,00". 7.5 gives "7,5" and gets one
    // zero.
    std::size_t at = text.find(separator);
    if (at == std::string::npos) {
        text += separator;
        at = text.size() - 1;
    }
    text.append(static_cast<std::size_t>(decimals) - (text.size() - at - 1), '0');
    return text;
}

std::optional<opf::Fixed> TryUserTextToFixed(std::string_view text) {
    std::string number(text);
    // Two separators of any kind are refused here, so every ',' can then become the '.' that
    // TryParse is given.
    if (std::count_if(number.begin(), number.end(), [](char c) { return c == ',' || c == '.'; }) >
        1)
        return std::nullopt;
    std::replace(number.begin(), number.end(), ',', '.');
    return opf::Fixed::TryParse(number, '.');
}

opf::Fixed UserTextToFixed(std::string_view text) {
    if (auto value = TryUserTextToFixed(text)) return *value;
    throw opf::EConvertError("\"" + std::string(text) + "\" is not a valid number");
}

}  // namespace model
