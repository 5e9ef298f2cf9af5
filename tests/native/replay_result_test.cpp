// The replay's result file: it parses as JSON whatever a program's sound list or a file name
// held, and it says what the harness found in numbers, not sentences.
#include <gtest/gtest.h>

#include <string>

#include "tools/replay/replay_options.h"
#include "tools/replay/replay_result.h"

namespace {

// The text between the quotes after "name":, unescaped only as far as the cases below need.
std::string field(const std::string& json, const std::string& name) {
    // The key is searched with its quotes and colon, so a name only matches a whole key. An absent
    // key yields "<missing>", which no expected value equals, so the failing assertion shows it.
    size_t at = json.find("\"" + name + "\":");
    if (at == std::string::npos) return "<missing>";
    // This steps past the name, its two quotes and the colon. For "status" the position moves 6 +
    // 3 characters beyond the opening quote and lands on the value's first character.
    at += name.size() + 3;
    // A value that is not a string, such as "harness_exit":1, is returned as raw text up to the
    // next comma or closing brace, giving "1".
    if (json[at] != '"') return json.substr(at, json.find_first_of(",}", at) - at);
    std::string out;
    // A backslash is copied together with the character after it, so an escaped quote does not end
    // the value. The result keeps the escapes exactly as written, which is how the expected
    // strings below are spelled.
    for (size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\') out += json[i++];
        out += json[i];
    }
    return out;
}

TEST(ReplayResult, StringsStayJsonWhateverTheyHold) {
    const struct {
        std::string given, written;
    } cases[] = {
        {"plain.wav once volume 100", "plain.wav once volume 100"},
        {"a\"b\\c", "a\\\"b\\\\c"},
        {"line\nnext\ttab\r", "line\\nnext\\ttab\\u000d"},
        {std::string("nul\0x", 5), "nul\\u0000x"},
        {"Zo\xc3\xab", "Zo\xc3\xab"},                        // UTF-8 kept
        {"bad\xff" "byte", "bad\\ufffdbyte"},               // not UTF-8
        {"cut\xc3", "cut\\ufffd"},                          // a sequence cut short
        {"over\xc0\xaf", "over\\ufffd\\ufffd"},             // an overlong slash
        {"surrogate\xed\xa0\x80", "surrogate\\ufffd\\ufffd\\ufffd"},
        {"\xf0\x9f\x8e\xb5 note", "\xf0\x9f\x8e\xb5 note"},
    };
    for (const auto& c : cases) {
        ReplayResult r;
        r.message = c.given;
        EXPECT_EQ(c.written, field(replay_result_json(r), "message")) << c.given;
    }
}

// Counts are written as bare JSON numbers. Fields left unset come out as zeros or null, as the
// chances and final checks show, and 601 * 540 is written as 324540.
TEST(ReplayResult, CanvasesAndCountsAreNumbers) {
    ReplayResult r;
    r.exit = REPLAY_MISMATCH;
    r.status = "pixels off";
    r.events = 94;
    r.line = 201;
    r.chances_missing = 3;
    CanvasResult differing;
    differing.event = 94;
    differing.compared = true;
    differing.pixels = 54;
    differing.of = 601 * 540;
    differing.left = 10, differing.top = 20, differing.right = 30, differing.bottom = 40;
    differing.verdict = REPLAY_MISMATCH;
    r.checkpoints.push_back(differing);
    std::string json = replay_result_json(r);
    EXPECT_EQ("pixels off", field(json, "status"));
    EXPECT_EQ("1", field(json, "harness_exit"));
    EXPECT_EQ("94", field(json, "events"));
    // This is a substring match, so key order and the absence of spaces are part of what is
    // checked.
    EXPECT_NE(std::string::npos, json.find("\"pixels\":54,\"of\":324540,\"box\":{\"left\":10,\"top\":20,"
                                           "\"right\":30,\"bottom\":40}"));
    EXPECT_NE(std::string::npos, json.find("\"chances\":{\"taken\":0,\"passed\":0,\"missing\":3}"));
    EXPECT_NE(std::string::npos, json.find("\"final\":null"));
}

// Any exit code without a status of its own, such as 99, maps to "error". An exception code
// without a name maps to the empty string, not to null.
TEST(ReplayResult, EveryExitHasAStatusAndCrashesTheirNames) {
    EXPECT_STREQ("pass", status_for_exit(REPLAY_PASSED));
    EXPECT_STREQ("crashed", status_for_exit(REPLAY_CRASHED));
    EXPECT_STREQ("timed out", status_for_exit(REPLAY_TIMED_OUT));
    EXPECT_STREQ("ended early", status_for_exit(REPLAY_KILLED));
    EXPECT_STREQ("error", status_for_exit(99));
    EXPECT_STREQ("access violation", exception_name(0xC0000005u));
    EXPECT_STREQ("stack overflow", exception_name(0xC00000FDu));
    EXPECT_STREQ("integer divide by zero", exception_name(0xC0000094u));
    EXPECT_STREQ("", exception_name(0xC0001234u));
}

}  // namespace
