/*
 * Checks the two JSON writers. prettySorted writes an nlohmann::json with two-space indents, a
 * trailing newline and keys sorted at every depth. compact writes an OrderedJson on one line, with
 * keys in the order they were inserted. Both throw EncodeError rather than write an infinity, a
 * NaN or text that is not UTF-8.
 */
#include "base/json/JsonWrite.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tavix::json {
namespace {

TEST(JsonWriteTest, PrettySortedOrdersKeysByCodePointAtEveryLevel) {
    nlohmann::json value;
    value["zoom"] = 2;
    value["Zed"] = true;
    value["录制"] = "是";
    value["a"] = {{"y", 1}, {"b", nullptr}};
    value["é"] = 0.1;
    // Keys sort by code point, so the uppercase "Zed" comes before "a", "é" (U+00E9) comes after
    // every ASCII key, and the CJK key comes last; the nested object is sorted too, so "b" is
    // written before "y".
    EXPECT_EQ(prettySorted(value),
              "{\n"
              "  \"Zed\": true,\n"
              "  \"a\": {\n"
              "    \"b\": null,\n"
              "    \"y\": 1\n"
              "  },\n"
              "  \"zoom\": 2,\n"
              "  \"é\": 0.1,\n"
              "  \"录制\": \"是\"\n"
              "}\n");
}

TEST(JsonWriteTest, CompactKeepsInsertionOrder) {
    OrderedJson line;
    line["t"] = 1.25;
    line["type"] = "click";
    line["x"] = 0.5;
    line["button"] = "left";
    line["clickCount"] = 2;
    EXPECT_EQ(compact(line), R"({"t":1.25,"type":"click","x":0.5,"button":"left","clickCount":2})");
}

TEST(JsonWriteTest, NonFiniteNumbersAndBadTextAreRefusedNeverWrittenAsNull) {
    for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        nlohmann::json document = {{"segments", {{{"start", 1.0}, {"end", bad}}}}};
        try {
            prettySorted(document);
            ADD_FAILURE() << "written: " << bad;
        } catch (const EncodeError& error) {
            // The message must name the refused value by its JSON pointer: array "segments",
            // element 0, key "end".
            EXPECT_NE(std::string(error.what()).find("/segments/0/end"), std::string::npos) << error.what();
        }
        EXPECT_THROW(compact(OrderedJson{{"t", bad}}), EncodeError);
        EXPECT_THROW(compact(OrderedJson::array({1.0, bad})), EncodeError);
    }
    // The lone byte 0xE9 is é in Latin-1 but an invalid sequence in UTF-8, so the text is refused.
    EXPECT_THROW(prettySorted(nlohmann::json{{"app", "caf\xE9"}}), EncodeError) << "Latin-1 is not UTF-8";
    // The UTF-8 check covers keys as well as values.
    EXPECT_THROW(compact(OrderedJson{{"\xFF", 1}}), EncodeError);
}

}  // namespace
}  // namespace tavix::json
