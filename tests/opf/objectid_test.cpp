/*
 * Pins what ObjectID keeps. Every text comes back exactly as given, the listed cases hold a number
 * only for plain unsigned decimals without leading zeros within int64, and AsInt64 always agrees
 * with std::from_chars over the whole text. An object stores its ID in one pointer-sized word, and
 * a list finds objects by exact text.
 */
#include "opf/objectid.h"

#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <string>
#include <utility>

#include "opf/object.h"
#include "opf/objectlist.h"

namespace opf {
namespace {

// What an object's ID text read as a number always gave: the whole text as
// std::from_chars reads it, -1 when empty or not a number.
std::int64_t FromChars(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so the end check turns a partial read such as "12a"
    // into -1. Out-of-range text sets ec and also gives -1.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return -1;
    return value;
}

TEST(ObjectIDTest, EveryTextReadsBackExactly) {
    struct Case {
        const char* text;
        bool number;  // held as a number
    };
    const Case cases[] = {
        {"", false},
        {"0", true},
        {"7", true},
        {"3000000001", true},
        {"9223372036854775807", true},
        {"9223372036854775808", false},  // past int64
        {"18446744073709551616", false},
        {"007", false},
        {"00", false},
        {"-0", false},
        {"-5", false},
        {"+5", false},
        {" 5", false},
        {"5 ", false},
        {"12a", false},
        {"abc", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const ObjectID id(k.text);
        EXPECT_EQ(id.Text(), k.text);
        EXPECT_TRUE(id == k.text);
        // An ID held as text must still read as its number. For example, "-5" gives -5 and "007"
        // gives 7, yet neither is held as a number.
        std::int64_t number = 0;
        EXPECT_EQ(id.IsNumber(number), k.number);
        EXPECT_EQ(id.AsInt64(), FromChars(k.text));
        EXPECT_EQ(id.Empty(), std::string(k.text).empty());

        // Copies, moves and reassignment between the two forms keep the text.
        ObjectID copy = id;
        EXPECT_EQ(copy.Text(), k.text);
        ObjectID moved = std::move(copy);
        EXPECT_EQ(moved.Text(), k.text);
        // Assign("12") switches to the number form and Assign("x") to the text form, so each case
        // crosses between the two forms.
        moved.Assign("12");
        moved = id;
        EXPECT_EQ(moved.Text(), k.text);
        moved.Assign("x");
        moved.Assign(k.text);
        EXPECT_EQ(moved.Text(), k.text);
    }
    // The same number in other spellings is another ID.
    EXPECT_FALSE(ObjectID("7") == "07");
    EXPECT_FALSE(ObjectID("07") == "7");
    EXPECT_FALSE(ObjectID("0") == "");
    EXPECT_FALSE(ObjectID("") == "0");
}

TEST(ObjectIDTest, ObjectsKeepTheirIDInOneWord) {
    Object object;
    EXPECT_TRUE(object.OIDEmpty());
    object.SetOID("42");
    EXPECT_EQ(object.OID(), "42");
    EXPECT_TRUE(object.OIDIs("42"));
    EXPECT_EQ(object.OIDAsInt64(), 42);
    object.SetOID("-1");
    EXPECT_EQ(object.OID(), "-1");
    EXPECT_EQ(object.OIDAsInt64(), -1);
    object.SetOID("");
    EXPECT_TRUE(object.OIDEmpty());
    // The whole ID, in either form, fits in the size of one pointer.
    EXPECT_EQ(sizeof(ObjectID), sizeof(void*));
}

TEST(ObjectIDTest, ListsFindTheExactText) {
    ObjectList list;
    // "007" and "7" become two separate objects, so Find must tell them apart by text alone.
    for (const char* id : {"007", "7", "-7", "x7", "9223372036854775807"}) {
        auto object = std::make_unique<Object>();
        object->SetOID(id);
        list.Add(object.release());
    }
    for (const char* id : {"007", "7", "-7", "x7", "9223372036854775807"}) {
        SCOPED_TRACE(id);
        ASSERT_NE(list.Find(id), nullptr);
        EXPECT_EQ(list.Find(id)->OID(), id);
    }
    // None of these texts matches: other spellings, the empty ID, an absent number, and a value
    // one past int64.
    for (const char* id : {"07", "", "8", "+7", "9223372036854775808"})
        EXPECT_EQ(list.Find(id), nullptr) << id;
}

}  // namespace
}  // namespace opf
