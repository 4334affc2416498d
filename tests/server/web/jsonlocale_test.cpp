// JSON written and read under a Dutch desktop's process locale, where the C
// library writes and reads 7,5: marks and maxima still travel as 7.5.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "server/web/jsonutil.h"
#include "support/dutchlocale.h"

namespace {

TEST(JSONUnderADutchDesktop, NumbersTravelWithAPoint) {
    testsupport::DutchLocale dutch;
    if (!dutch.Available()) GTEST_SKIP() << testsupport::DutchLocale::SkipReason();
    server::Json body = server::Json::object();
    body["Punt"] = 7.5;
    body["Maximum"] = 1234567.125;
    body["Gewicht"] = 0.1;
    const std::string text = server::JSONText(body);
    EXPECT_EQ(text, R"({"Punt":7.5,"Maximum":1234567.125,"Gewicht":0.1})");

    const auto read = server::ParseJSON(R"({"Punt":7.5,"Klein":1.25e-3})");
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["Punt"].get<double>(), 7.5);
    EXPECT_EQ((*read)["Klein"].get<double>(), 0.00125);

    // Python's own JSON reader takes what we wrote.
    FILE* pipe = ::popen(("python3 -c 'import json,sys; d=json.loads(sys.argv[1]); "
                          "print(d[\"Punt\"] + d[\"Maximum\"])' '" +
                          text + "'")
                             .c_str(),
                         "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = ::pclose(pipe);
    if (status != 0 && !got) GTEST_SKIP() << "python3 is not installed";
    EXPECT_STREQ(line, "1234574.625\n");
}

}  // namespace
