// The length limits of the model's texts count characters, so that names,
// codes, descriptions, comments and text marks with accents get the same
// room as plain ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "model/bron.h"
#include "model/groep.h"
#include "model/ingavetoets.h"
#include "model/leerling.h"
#include "model/lid.h"
#include "model/punt.h"
#include "model/puntvalue.h"
#include "model/util/wautils.h"
#include "model/vak.h"
#include "support/stateguard.h"
#include "support/validation.h"

using namespace model;

namespace {

/// `count` accented letters (two bytes each), with a euro sign (three bytes)
/// every fifth place.
std::string Accented(int count) {
    // The ten pieces repeat in order, and the fifth and tenth are three-byte euro signs.
    // Accented(5) is 4 × 2 + 3 = 11 bytes for five characters.
    static const char* const kLetters[] = {"é", "è", "ë", "à", "€", "ç", "ï", "ô", "ü", "€"};
    std::string text;
    for (int i = 0; i < count; ++i) text += kLetters[i % 10];
    return text;
}

// property is the name that the expected error message quotes, and limit is the largest allowed
// number of characters.
struct LimitCase {
    const char* name;
    const char* property;
    int limit;
    /// A fresh object with the text in the property.
    std::function<std::unique_ptr<opf::Object>(const std::string&)> make;
};

/// The maker for class T that stores the text with `store`.
template <class T, class Store>
std::function<std::unique_ptr<opf::Object>(const std::string&)> With(Store store) {
    // The lambda holds its own copy of store, so the maker still works after the With call
    // returns.
    return [store](const std::string& text) {
        auto object = std::make_unique<T>();
        store(*object, text);
        return std::unique_ptr<opf::Object>(std::move(object));
    };
}

// Wraps one setter call in a maker, so each case fits on one line.
#define SETTER(Class, Setter) With<Class>([](Class& o, const std::string& t) { o.Setter(t); })

// Builds the exact pair of property and Dutch message that a length error carries. Only that pair
// counts, so other validation errors on the object do not make this true.
bool HasLengthError(const opf::Object& object, const std::string& property, int limit) {
    const std::pair<std::string, std::string> error{
        property,
        "\"" + property + "\" mag maximal " + std::to_string(limit) + " karakters bevatten."};
    const auto errors = testsupport::CollectErrors(object);
    return std::find(errors.begin(), errors.end(), error) != errors.end();
}

class TextLengthTest : public testsupport::IsolatedTest {};

TEST_F(TextLengthTest, AccentedTextsFitUpToTheirLimitInCharacters) {
    const LimitCase cases[] = {
        {"surname", "Naam", 50, SETTER(TPersoon, SetNaam)},
        {"first name", "Voornaam", 30, SETTER(TPersoon, SetVoornaam)},
        {"class", "Klas", 10, SETTER(TLid, SetKlas)},
        {"group", "Omschrijving", 100, SETTER(TGroep, SetOmschrijving)},
        {"subject code", "Code", 10, SETTER(TVak, SetCode)},
        {"subject name", "Naam", 50, SETTER(TVak, SetNaam)},
        {"subject public name", "PubliekeOmschrijving", 50, SETTER(TVak, SetPubliekeOmschrijving)},
        {"source code", "Code", 20, SETTER(TBron, SetCode)},
        {"source description", "Omschrijving", 100, SETTER(TBron, SetOmschrijving)},
        {"column code", "Code", 10, SETTER(TIngaveToets, SetCode)},
        {"column description", "Omschrijving", 80, SETTER(TIngaveToets, SetOmschrijving)},
        {"absence code", "AfwezigheidsCode", 10, SETTER(TIngavePunt, SetAfwezigheidsCode)},
        {"comment", "Commentaar", 255, SETTER(TIngavePunt, SetCommentaar)},
        {"text mark", "Value", 5, SETTER(TStringPuntValue, SetValue)},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string atLimit = Accented(c.limit);
        // The text must hold more than twice as many bytes as the limit allows characters. For
        // limit 5 it is 11 bytes against 9, so a limit counted in bytes would reject it.
        ASSERT_GT(atLimit.size(), static_cast<std::size_t>(c.limit) * 2 - 1) << "many bytes";
        EXPECT_FALSE(HasLengthError(*c.make(atLimit), c.property, c.limit)) << "at the limit";
        // One character over the limit fails both with accents and with plain 'x' characters, so
        // the limit sits exactly at the given count.
        EXPECT_TRUE(HasLengthError(*c.make(Accented(c.limit + 1)), c.property, c.limit))
            << "one above";
        EXPECT_TRUE(HasLengthError(*c.make(std::string(c.limit + 1, 'x')), c.property, c.limit))
            << "plain text one above";
    }
}

// A realistic first name and a text mark stay within their limits in characters although they take
// more bytes.
TEST_F(TextLengthTest, TheExamplesTeachersType) {
    // A 30-letter first name with accents and the text mark "Élève".
    TPersoon persoon;
    persoon.SetNaam("Dupré");
    persoon.SetVoornaam("Marie-Thérèse Éléonore Françoi");
    // UTF8Length counts characters, so this confirms that the first name is exactly at its limit
    // of 30 before validation runs.
    ASSERT_EQ(UTF8Length(persoon.Voornaam()), 30u);
    EXPECT_EQ(testsupport::CollectErrors(persoon), testsupport::ValidationErrors{});

    TStringPuntValue mark;
    mark.SetValue("Élève");
    // The same error list serves both checks; only the result of IsValid is compared.
    opf::ErrorList errors;
    EXPECT_TRUE(mark.IsValid(errors));
    mark.SetValue("Élèves");
    EXPECT_FALSE(mark.IsValid(errors));
}

}  // namespace
