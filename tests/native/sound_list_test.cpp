// The list of sounds a replayed program started: a line a play, names shown safely and cut, and
// a full list counting the plays that no longer fit.
#include <gtest/gtest.h>

#include <string>

#include "korva/formats/sound_list.h"

namespace {

std::string formatted(const SoundList& list) {
    static char text[SOUND_LIST_SIZE + 64];
    size_t length = format_sound_list(list, text, sizeof text);
    return std::string(text, length);
}

TEST(SoundList, APlayALineInOrder) {
    static SoundList list{};
    EXPECT_EQ("", formatted(list));
    add_sound_play(&list, "shot.wav", false, 100);
    add_sound_play(&list, "sounds\\engine.wav", true, 40);
    EXPECT_EQ("shot.wav once volume 100\nsounds\\engine.wav loop volume 40\n", formatted(list));
}

TEST(SoundList, NamesStayOneLineAndAreCut) {
    static SoundList list{};
    add_sound_play(&list, "two\nlines\r.wav", false, 5);
    add_sound_play(&list, std::string(SOUND_LIST_NAME_MAX + 30, 'a').c_str(), false, 0);
    add_sound_play(&list, nullptr, false, 1);
    EXPECT_EQ("two?lines?.wav once volume 5\n" + std::string(SOUND_LIST_NAME_MAX, 'a') +
                  " once volume 0\n once volume 1\n",
              formatted(list));
}

TEST(SoundList, AFullListCountsTheRest) {
    static SoundList list{};
    const std::string line = "shot.wav once volume 100\n";
    size_t fit = (SOUND_LIST_SIZE - 1) / line.size();
    for (size_t i = 0; i < fit + 12; ++i) add_sound_play(&list, "shot.wav", false, 100);
    std::string text = formatted(list);
    EXPECT_EQ(fit * line.size() + std::string("and 12 more plays\n").size(), text.size());
    EXPECT_EQ("and 12 more plays\n", text.substr(fit * line.size()));
    EXPECT_LT(list.length, SOUND_LIST_SIZE);

    // Once one play did not fit, a shorter one after it does not slip in: the order holds.
    static SoundList order{};
    for (size_t i = 0; i < fit; ++i) add_sound_play(&order, "shot.wav", false, 100);
    add_sound_play(&order, std::string(100, 'x').c_str(), false, 100);
    add_sound_play(&order, "a", false, 1);
    EXPECT_EQ("and 2 more plays\n", formatted(order).substr(fit * line.size()));
}

TEST(SoundList, ASmallBufferIsNeverOverrun) {
    static SoundList list{};
    add_sound_play(&list, "shot.wav", false, 100);
    char text[8];
    EXPECT_EQ(7u, format_sound_list(list, text, sizeof text));
    EXPECT_STREQ("shot.wa", text);
    EXPECT_EQ(0u, format_sound_list(list, text, 0));
}

}  // namespace
