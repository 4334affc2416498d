// Reading JSON values the way the website's JSON reader does, and the
// address helpers.

#include <gtest/gtest.h>

#include <string>

#include "opf/exceptions.h"
#include "server/web/jsonutil.h"
#include "server/web/serverexceptions.h"
#include "server/web/urlutil.h"

namespace {

using namespace server;

TEST(JsonReading, ParsesOneValueAndRefusesEverythingElse) {
    EXPECT_FALSE(ParseJSON("").has_value());
    EXPECT_FALSE(ParseJSON(" \r\n\t").has_value());
    EXPECT_EQ(ParseJSON(R"({"b":1,"a":2})")->begin().key(), "b") << "member order is kept";
    for (const char* bad : {"{", "[1,]", "{\"a\":1} x", "\"\xC3\x28\"", "1e400", "nul"}) {
        EXPECT_THROW(ParseJSON(bad), EJSONParser) << bad;
    }
    const std::string deep =
        std::string(kMaxJSONDepth + 1, '[') + std::string(kMaxJSONDepth + 1, ']');
    EXPECT_THROW(ParseJSON(deep), EJSONParser);
    const std::string allowed = std::string(kMaxJSONDepth, '[') + std::string(kMaxJSONDepth, ']');
    EXPECT_NO_THROW(ParseJSON(allowed));
}

TEST(JsonReading, ConversionsNeverWrapOrCrash) {
    const Json value = Json::parse(R"({"int":12,"neg":-3,"big":18446744073709551615,"float":2.5,
        "text":" 42 ","word":"abc","yes":true,"null":null,"list":[1],"obj":{},"huge":1e300,
        "wide":4294967296})");
    EXPECT_EQ(JSONAsInt64(value["int"]), 12);
    EXPECT_EQ(JSONAsInt64(value["float"]), 2) << "halves round to even";
    EXPECT_EQ(JSONAsInt64(value["text"]), 42);
    EXPECT_EQ(JSONAsInt64(value["yes"]), 1);
    EXPECT_EQ(JSONAsInt32(value["neg"]), -3);
    for (const char* key : {"big", "word", "null", "list", "obj", "huge"}) {
        EXPECT_THROW(JSONAsInt64(value[key]), opf::EConvertError) << key;
    }
    EXPECT_EQ(JSONAsInt64(value["wide"]), 4294967296);
    EXPECT_THROW(JSONAsInt32(value["wide"]), opf::EConvertError);
    EXPECT_EQ(JSONAsString(value["int"]), "12");
    EXPECT_EQ(JSONAsString(value["yes"]), "True");
    EXPECT_THROW(JSONAsString(value["null"]), opf::EConvertError);
    EXPECT_TRUE(JSONAsBoolean(value["int"]));
    EXPECT_THROW(JSONAsBoolean(value["word"]), opf::EConvertError);
    EXPECT_DOUBLE_EQ(JSONAsFloat(value["float"]), 2.5);
}

TEST(JsonReading, MembersWithDefaultsAndRequiredMembers) {
    const Json object = Json::parse(R"({"n":5,"s":"x","b":true,"ns":"5","big":3000000000})");
    EXPECT_EQ(GetInt32(object, "n", 0), 5);
    EXPECT_EQ(GetInt32(object, "ns", 7), 7) << "another kind reads as the default";
    EXPECT_EQ(GetInt32(object, "missing", 20), 20);
    EXPECT_THROW(GetInt32(object, "big", 0), opf::EConvertError);
    EXPECT_EQ(GetString(object, "n", "d"), "d");
    EXPECT_EQ(GetString(object, "s", "d"), "x");
    EXPECT_FALSE(GetBoolean(object, "n", false));
    EXPECT_TRUE(GetBoolean(object, "b", false));
    EXPECT_EQ(GetInt32(Json::array(), "n", 3), 3);
    try {
        JSONMember(object, "N");
        ADD_FAILURE() << "members are matched exactly";
    } catch (const EJSON& error) {
        EXPECT_STREQ(error.what(), "Unknown object member: \"N\"");
    }
}

TEST(Addresses, CredentialsAreRedactedAndValuesEncoded) {
    EXPECT_EQ(RedactURL("https://jan:geheim@school.be:8443/leraar/?a=b@c"),
              "https://school.be:8443/leraar/?a=b@c");
    EXPECT_EQ(RedactURL("https://school.be/x@y"), "https://school.be/x@y");
    EXPECT_EQ(RedactURL("school.be/"), "school.be/");
    EXPECT_EQ(EncodeQueryValue("jan peeters&Limit=5/é"), "jan%20peeters%26Limit%3D5%2F%C3%A9");
    EXPECT_EQ(EncodeQueryValue("a-b_c.d~9"), "a-b_c.d~9");
    EXPECT_TRUE(IsPlainHTTP("HTTP://school.be/"));
    EXPECT_FALSE(IsPlainHTTP("https://school.be/"));
}

TEST(Addresses, SchemesAndParts) {
    EXPECT_TRUE(HasURLScheme("https://x"));
    EXPECT_TRUE(HasURLScheme(":x"));
    EXPECT_TRUE(HasURLScheme("svn+ssh.v-2:x"));
    EXPECT_FALSE(HasURLScheme("school.be/a:b"));
    EXPECT_FALSE(HasURLScheme("school"));

    const TURI uri =
        ParseURI("https://jan:pw@school.be:8443/leraar/index.html?x=1#top", "http", 80);
    EXPECT_EQ(uri.Protocol, "https");
    EXPECT_EQ(uri.Username, "jan");
    EXPECT_EQ(uri.Password, "pw");
    EXPECT_EQ(uri.Host, "school.be");
    EXPECT_EQ(uri.Port, 8443);
    EXPECT_EQ(uri.Path, "/leraar/");
    EXPECT_EQ(uri.Document, "index.html");
    EXPECT_EQ(uri.Params, "x=1");
    EXPECT_EQ(uri.Bookmark, "top");
    const TURI bare = ParseURI("school.be", "http", 80);
    EXPECT_EQ(bare.Protocol, "http");
    EXPECT_EQ(bare.Host, "school.be");
    EXPECT_EQ(bare.Port, 80);
    EXPECT_EQ(bare.Document, "");
}

}  // namespace
