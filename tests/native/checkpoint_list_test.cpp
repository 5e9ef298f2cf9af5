// A recording's checkpoint list: what a line may hold, the edges of its numbers and of its length,
// "every N", and the list written back.
#include <gtest/gtest.h>

#include <string>

#include "korva/formats/checkpoint_list.h"
#include "tools/replay/checkpoint_names.h"

namespace {

// One list is shared by every test in the file. Each parse overwrites it, so a test reads it only
// right after its own parse.
CheckpointList list;

// The text's bytes and length are passed rather than a C string, so embedded NUL bytes reach the
// parser, as in the "2\0" case.
const char* parse(const std::string& text, uint32_t* bad_line) {
    return parse_checkpoint_list(text.data(), text.size(), &list, bad_line);
}

TEST(CheckpointList, LinesAreReadAsTheDocsSay) {
    uint32_t bad = 0;
    // The text holds a comment, a blank CRLF line, a padded "30" with CR, a duplicate 30, a tab
    // before every, and a last line with no line feed. The result is three numbers stored
    // ascending (7, 30, 1000000000) even though 30 came first.
    ASSERT_EQ(nullptr, parse("# a comment\r\n\r\n  30 \r\n7\n30\n\tevery 25\n1000000000", &bad));
    EXPECT_EQ(3u, list.count);
    EXPECT_EQ(7u, list.at[0]);
    EXPECT_EQ(30u, list.at[1]);
    EXPECT_EQ(1000000000u, list.at[2]);
    EXPECT_EQ(25u, list.every);
    // 25 and 50 match as multiples of every and 30 as a listed number. 0 is refused although it is
    // a multiple of 25.
    for (uint32_t event : {7u, 25u, 30u, 50u, 1000000000u}) EXPECT_TRUE(is_checkpoint(list, event)) << event;
    for (uint32_t event : {0u, 1u, 8u, 29u, 31u, 51u, 999999999u}) EXPECT_FALSE(is_checkpoint(list, event)) << event;
    ASSERT_EQ(nullptr, parse("", &bad));
    EXPECT_EQ(0u, list.count);
    EXPECT_FALSE(is_checkpoint(list, 1));
}

TEST(CheckpointList, BadLinesAreNamed) {
    const struct {
        std::string text;
        uint32_t line;
    } cases[] = {
        {"0\n", 1},
        {"1\n-2\n", 2},
        {"1\n\n1000000001\n", 3},
        {"99999999999999999999\n", 1},
        {"12 13\n", 1},
        {"12x\n", 1},
        {"every\n", 1},
        {"every 0\n", 1},
        {"every 5 6\n", 1},
        {"every 5\nevery 6\n", 2},
        {"EVERY 5\n", 1},
        {std::string("1\n2\0\n", 5), 2},
    };
    for (const auto& c : cases) {
        uint32_t bad = 0;
        EXPECT_NE(nullptr, parse(c.text, &bad)) << c.text;
        EXPECT_EQ(c.line, bad) << c.text;
        EXPECT_EQ(0u, list.count) << "a refused list holds nothing";
    }
    uint32_t bad = 0;
    EXPECT_EQ(nullptr, parse("every 5\nevery 5\n", &bad)) << "the same every twice is no contradiction";
}

// Every number i * 3 is distinct. Adding 3 again is a duplicate and still fits, but adding the new
// number 1 overflows at the line just past the last allowed one.
TEST(CheckpointList, AtMost4096Numbers) {
    std::string text;
    for (uint32_t i = 1; i <= CHECKPOINTS_MAX; ++i) text += std::to_string(i * 3) + "\n";
    uint32_t bad = 0;
    ASSERT_EQ(nullptr, parse(text + "3\n", &bad)) << "a repeat takes no room";
    EXPECT_EQ(CHECKPOINTS_MAX, list.count);
    EXPECT_NE(nullptr, parse(text + "1\n", &bad));
    EXPECT_EQ(CHECKPOINTS_MAX + 1, bad);
}

// The formatter returns the written length, or 0 when the buffer is too small. In that case the
// text is left as an empty string.
TEST(CheckpointList, WrittenListsReadBack) {
    const uint32_t events[] = {3, 40, 500};
    char text[256];
    size_t length = format_checkpoint_list(events, 3, text, sizeof text);
    ASSERT_GT(length, 0u);
    uint32_t bad = 0;
    ASSERT_EQ(nullptr, parse(std::string(text, length), &bad));
    ASSERT_EQ(3u, list.count);
    EXPECT_EQ(500u, list.at[2]);
    EXPECT_EQ(0u, format_checkpoint_list(events, 3, text, 70)) << "too small a buffer writes nothing";
    EXPECT_STREQ("", text);
}

// The number goes before the last extension of the final path part. A dot in a directory name
// ("key.d") or a leading dot (".hidden") is not an extension, so the number is appended.
TEST(CheckpointNames, TheEventGoesBeforeTheExtension) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"rocks.bmp", "rocks.120.bmp"},
        {"C:\\key\\rocks.png", "C:\\key\\rocks.120.png"},
        {"key.d/rocks", "key.d/rocks.120"},
        {"key/.hidden", "key/.hidden.120"},
        {"a.b.c.bmp", "a.b.c.120.bmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.name, checkpoint_picture_name(c.path, 120)) << c.path;
}

// The picture's last extension is replaced with .sounds, or .sounds is appended when there is
// none; an empty name stays empty.
TEST(CheckpointNames, ASoundListGoesBesideItsPicture) {
    const struct {
        const char* picture;
        const char* list;
    } cases[] = {
        {"rocks.120.bmp", "rocks.120.sounds"},
        {"C:\\key\\rocks.png", "C:\\key\\rocks.sounds"},
        {"key.d/rocks", "key.d/rocks.sounds"},
        {"key/.hidden", "key/.hidden.sounds"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.list, sound_list_name(c.picture)) << c.picture;
}

}  // namespace
