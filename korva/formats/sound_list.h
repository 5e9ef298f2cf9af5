// The sounds a replayed program started between two checkpoints, as a replay lists them for the
// harness to compare: a line a play, in order, "<file name> once|loop volume <percent>". The
// file name is the one the program loaded the sound by. Platform-free.
#ifndef KORVA_FORMATS_SOUND_LIST_H
#define KORVA_FORMATS_SOUND_LIST_H

#include <stddef.h>
#include <stdint.h>

// A list between two checkpoints holds at most this many bytes; the plays after that are
// counted in its last line ("and 12 more plays").
constexpr size_t SOUND_LIST_SIZE = 4096;
// The longest file name a line shows; a longer one is cut to this many characters.
constexpr size_t SOUND_LIST_NAME_MAX = 120;

struct SoundList {
    char text[SOUND_LIST_SIZE];   // the lines so far, '\0'-ended
    size_t length;
    uint32_t more;                // plays that did not fit
};

// Adds a play to the list. Characters below a space in the name are shown as '?', so each play
// stays one line.
void add_sound_play(SoundList* list, const char* name, bool loop, int32_t volume);

// The list as its file holds it: the lines, then "and N more plays" when some did not fit.
// Returns the length written (at most `size` - 1, '\0'-ended).
size_t format_sound_list(const SoundList& list, char* out, size_t size);

#endif
