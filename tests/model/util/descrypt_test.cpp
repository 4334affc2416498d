#include "model/util/descrypt.h"

#include <gtest/gtest.h>

#include <string>

#include "opf/exceptions.h"

namespace {

using model::Crypt;

struct KnownHash {
    const char* key;
    const char* salt;
    const char* hash;
};

// Published reference values of the traditional algorithm (password cracker
// test suites and htpasswd examples), not produced by the library under test.
const KnownHash knownHashes[] = {
    {"U*U*U*U*", "CC", "CCNf8Sbh3HDfQ"}, {"U*U***U", "CC", "CCX.K.MFy4Ois"},
    {"U*U***U*", "CC", "CC4rMpbg9AMZ."}, {"*U*U*U*U", "XX", "XXxzOu6maQKqQ"},
    {"", "SD", "SDbsugeBiC58A"},         {"password", "ab", "abJnggxhB/yWI"},
};

TEST(Crypt, MatchesReferenceHashes) {
    for (const KnownHash& known : knownHashes) {
        SCOPED_TRACE(known.key);
        EXPECT_EQ(Crypt(known.key, known.salt), known.hash);
    }
}

TEST(Crypt, OnlyTheFirstEightKeyCharactersCount) {
    EXPECT_EQ(Crypt("U*U*U*U*", "CC"), Crypt("U*U*U*U*and more", "CC"));
    EXPECT_NE(Crypt("U*U*U*U", "CC"), Crypt("U*U*U*U*", "CC"));
    // A key longer than the accepted 255 characters is still hashed.
    EXPECT_EQ(Crypt(std::string(300, 'k'), "ab"), Crypt("kkkkkkkk", "ab"));
}

TEST(Crypt, ShortKeyHashesAsIfPaddedWithNul) {
    EXPECT_EQ(Crypt(std::string("abc\0\0\0\0\0", 8), "ab"), Crypt("abc", "ab"));
    EXPECT_EQ(Crypt(std::string("\0\0\0\0\0\0\0\0", 8), "SD"), "SDbsugeBiC58A");
}

TEST(Crypt, UsesOnlyTheLowSevenBitsOfKeyCharacters) {
    // 0xE9 and 'i' (0x69) differ only in the eighth bit.
    EXPECT_EQ(Crypt("\xE9tude12", "ab"), Crypt("itude12", "ab"));
}

TEST(Crypt, ResultStartsWithTheFirstTwoSaltCharacters) {
    const std::string hash = Crypt("password", "abJnggxhB/yWI");
    EXPECT_EQ(hash, "abJnggxhB/yWI");
    for (const char* salt : {"./", "zZ", "9.", "/a"}) {
        const std::string result = Crypt("secret", salt);
        ASSERT_EQ(result.size(), 13u) << salt;
        EXPECT_EQ(result.substr(0, 2), salt);
    }
    EXPECT_NE(Crypt("secret", "ab"), Crypt("secret", "ba"));
}

TEST(Crypt, RejectsSaltsOutsideTheAlphabet) {
    for (const char* salt : {"", "a", "a!", "$1", "_a", " a"}) {
        SCOPED_TRACE(salt);
        EXPECT_THROW(Crypt("secret", salt), opf::Exception);
    }
}

}  // namespace
