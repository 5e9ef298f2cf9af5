// The sounds a replayed program started, a line a play.
#include "sound_list.h"

#include <stdio.h>
#include <string.h>

// Once a play has been dropped, every later play is only counted, even one short enough to fit, so
// the list keeps its plays in order and the tally covers only the ones after the last shown line.
// A failed format counts as dropped too. Using >= keeps room for the NUL: with length 4070, a
// 26-byte line gives 4096 and is dropped.
void add_sound_play(SoundList* list, const char* name, bool loop, int32_t volume) {
    char shown[SOUND_LIST_NAME_MAX + 1];
    size_t n = 0;
    for (; name != nullptr && name[n] != '\0' && n < SOUND_LIST_NAME_MAX; ++n)
        shown[n] = static_cast<unsigned char>(name[n]) < ' ' ? '?' : name[n];
    shown[n] = '\0';
    char line[SOUND_LIST_NAME_MAX + 40];
    int length = snprintf(line, sizeof line, "%s %s volume %d\n", shown, loop ? "loop" : "once",
                          static_cast<int>(volume));
    if (length <= 0 || list->more > 0 || list->length + static_cast<size_t>(length) >= SOUND_LIST_SIZE) {
        ++list->more;
        return;
    }
    // The copy takes the line's NUL along so text stays terminated, but length does not count it,
    // so the next line overwrites it.
    memcpy(list->text + list->length, line, static_cast<size_t>(length) + 1);
    list->length += static_cast<size_t>(length);
}

size_t format_sound_list(const SoundList& list, char* out, size_t size) {
    if (size == 0) return 0;
    int written = list.more == 0
                      ? snprintf(out, size, "%.*s", static_cast<int>(list.length), list.text)
                      : snprintf(out, size, "%.*sand %u more plays\n", static_cast<int>(list.length), list.text,
                                 static_cast<unsigned>(list.more));
    if (written < 0) {
        out[0] = '\0';
        return 0;
    }
    // snprintf returns the length it would have written, so the result is cut to size - 1 when out
    // was too small.
    return static_cast<size_t>(written) < size ? static_cast<size_t>(written) : size - 1;
}
