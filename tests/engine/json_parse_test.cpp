/*
 * Checks the JSON parsing wrapper over RapidJSON: which number type a literal ends up as, what
 * happens at the edges of each range, and which error code and offset a malformed text gives. Both
 * tests walk a table of texts, and both expect a failed parse to leave the document null.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/assets/json_parse.h"

namespace {

TEST(JsonParse, NumbersAreConvertedWithRangeChecks) {
    enum class Is { Int, Int64, Uint64, Double, TooBig };
    struct Case {
        std::string text;
        Is is;
        double value;
    };
    // The integers sit on the edges: one above the int maximum becomes Int64, 2^64 - 1 still fits
    // Uint64, and 2^64 falls over to Double. Numbers too small for a double become 0, but those
    // too large are an error.
    const Case cases[] = {
        {"7", Is::Int, 7},
        {"-2147483648", Is::Int, -2147483648.0},
        {"2147483648", Is::Int64, 2147483648.0},
        {"9223372036854775807", Is::Int64, 9223372036854775807.0},
        {"18446744073709551615", Is::Uint64, 18446744073709551615.0},
        {"18446744073709551616", Is::Double, 18446744073709551616.0},
        {"2.5", Is::Double, 2.5},
        {"-0.25e1", Is::Double, -2.5},
        // The exponents that overflow RapidJSON's own conversion.
        {"0.599999999999999999999999999999999999e-214748363555", Is::Double, 0},
        {"-1.5e-2147483649", Is::Double, 0},
        {"1e-400", Is::Double, 0},
        {"1e400", Is::TooBig, 0},
        {"1" + std::string(400, '0'), Is::TooBig, 0},
    };
    for (const Case& c : cases) {
        // Cut short because one text has 401 digits.
        SCOPED_TRACE(c.text.substr(0, 40));
        rapidjson::Document doc;
        const std::string text = "{\"n\": " + c.text + "}";
        rapidjson::ParseResult result = eng::json::parse(text, doc);
        if (c.is == Is::TooBig) {
            EXPECT_EQ(result.Code(), rapidjson::kParseErrorNumberTooBig);
            EXPECT_TRUE(doc.IsNull());
            continue;
        }
        // Has to stop the test here: looking up a member in a null document would trip RapidJSON's
        // own assertion.
        ASSERT_FALSE(result.IsError()) << result.Code();
        const rapidjson::Value& n = doc["n"];
        EXPECT_EQ(n.IsInt(), c.is == Is::Int);
        EXPECT_EQ(n.IsDouble(), c.is == Is::Double);
        // The type checks overlap: a small value is an Int64 too, and a positive Int64 is also a
        // Uint64. Ruling out the narrower type leaves exactly one match.
        EXPECT_EQ(n.IsInt64() && !n.IsInt(), c.is == Is::Int64);
        EXPECT_EQ(n.IsUint64() && !n.IsInt64(), c.is == Is::Uint64);
        EXPECT_EQ(n.GetDouble(), c.value);
    }
}

TEST(JsonParse, ErrorsAndAReusedDocument) {
    rapidjson::Document doc;
    ASSERT_FALSE(eng::json::parse(R"({"a": [1, "two", true, null, {"b": 2}]})", doc).IsError());
    EXPECT_EQ(doc["a"][1].GetString(), std::string("two"));
    EXPECT_EQ(doc["a"][4]["b"].GetInt(), 2);
    // A quoted number stays a string.
    ASSERT_FALSE(eng::json::parse(R"({"a": "12"})", doc).IsError());
    EXPECT_TRUE(doc["a"].IsString());

    using namespace std::string_literals;
    struct Case {
        // The s suffix on some texts keeps their full length; built from a plain literal, the
        // string would end at the first NUL.
        std::string text;
        rapidjson::ParseErrorCode code;
        // Counted in bytes from zero: in the second text the brace standing where a comma or
        // bracket is due is at 11.
        std::size_t offset;
    } cases[] = {
        {"", rapidjson::kParseErrorDocumentEmpty, 0},
        {"{\"a\": [1, 2}", rapidjson::kParseErrorArrayMissCommaOrSquareBracket, 11},
        {"{} {}", rapidjson::kParseErrorDocumentRootNotSingular, 3},
        {"{\"a\": 1e}", rapidjson::kParseErrorNumberMissExponent, 8},
        // The whole length is read: a NUL byte does not end the text.
        {"{\"a\": 1}\0{\"b\": 2}"s, rapidjson::kParseErrorDocumentRootNotSingular, 8},
        {"{\"a\": 1} \0"s, rapidjson::kParseErrorDocumentRootNotSingular, 9},
        {"{\"a\": \"x\0y\"}"s, rapidjson::kParseErrorStringMissQuotationMark, 8},
    };
    for (const Case& c : cases) {
        rapidjson::ParseResult result = eng::json::parse(c.text, doc);
        EXPECT_EQ(result.Code(), c.code) << c.text;
        EXPECT_EQ(result.Offset(), c.offset) << c.text;
        // The first pass starts with the document parsed above, so old content must be dropped on
        // failure too.
        EXPECT_TRUE(doc.IsNull()) << c.text;
    }
}

}  // namespace
