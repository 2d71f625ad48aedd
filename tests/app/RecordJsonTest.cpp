#include "RecordJson.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using kh::app::AppendJsonString;

std::string Quoted(std::string_view s) {
    std::string out;
    AppendJsonString(out, s);
    return out;
}

// Well-formed UTF-8 passes as it is; every byte that starts no well-formed sequence becomes
// U+FFFD, so the output always parses.
TEST(RecordJson, StringsAreEscapedAndBadBytesReplaced) {
    const struct {
        std::string_view in, want;
    } cases[] = {
        {"plain", "\"plain\""},
        {"caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x9A\x9A", "\"caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x9A\x9A\""},
        {"q\"b\\n\n\t\x01", "\"q\\\"b\\\\n\\n\\t\\u0001\""},
        {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},                        // never valid
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                    // overlong '/'
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},   // a surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // past U+10FFFF
        {"end\xE2\x9C", "\"end\xEF\xBF\xBD\xEF\xBF\xBD\""},              // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quoted(c.in), c.want) << c.in;
        EXPECT_TRUE(nlohmann::json::accept(Quoted(c.in))) << c.in;
    }
}

// Both records print every field of their tables in file order, lists as arrays of objects.
TEST(RecordJson, RecordsPrintTheirFieldsInFileOrder) {
    PlayerDataSerializeable p;
    p.CarsList = {{1, 0, 300, 0, 0.45f, 1.0f, -2.5f, 3e38f, false, true}};
    p.BestTime = 500000.0f;
    const auto j = nlohmann::ordered_json::parse(kh::app::ToJson(p));
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    ASSERT_EQ(keys.size(), 22u);
    EXPECT_EQ(keys[4], "CarsList");
    EXPECT_EQ(keys[21], "isHighQuality");
    EXPECT_EQ(j["envioronmentList"], nlohmann::ordered_json::array());
    EXPECT_EQ(j["CarsList"][0]["Speed"].dump(), "0.45");
    EXPECT_EQ(j["CarsList"][0]["N2O"].dump(), "3e+38");
    EXPECT_EQ(j["CarsList"][0]["isFullyUpgraded"], true);
    EXPECT_TRUE(j["BestTime"].is_number_float());

    PromoDataSrialized promo;
    promo.PromoListList = {{1, std::nullopt, true}, {2, "x\xFFy", false}};
    const auto pj = nlohmann::json::parse(kh::app::ToJson(promo));
    EXPECT_TRUE(pj["PromoListList"][0]["gameLink"].is_null());
    EXPECT_EQ(pj["PromoListList"][1]["gameLink"], "x\xEF\xBF\xBDy");
}

}  // namespace
