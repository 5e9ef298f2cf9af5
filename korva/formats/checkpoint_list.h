// A recording's checkpoints: the event numbers after which a replay compares the canvas, kept in
// a text file beside the recording ("rocks.checkpoints" beside "rocks.scr"), which the player
// never reads. A line holds an event number ("120"), or "every N" for N, 2N, 3N and so on;
// blank lines and lines starting with '#' are skipped. Platform-free.
#ifndef KORVA_FORMATS_CHECKPOINT_LIST_H
#define KORVA_FORMATS_CHECKPOINT_LIST_H

#include <stddef.h>
#include <stdint.h>

// A list names at most this many event numbers, and a replay takes at most this many
// checkpoints in all ("every" ones included).
constexpr uint32_t CHECKPOINTS_MAX = 4096;
// The largest event number a line may name.
constexpr uint32_t CHECKPOINT_EVENT_MAX = 1000000000;

struct CheckpointList {
    uint32_t every;                 // 0: none; else every multiple of it is a checkpoint too
    uint32_t count;                 // how many of `at` are used, ascending without repeats
    uint32_t at[CHECKPOINTS_MAX];
};

// Reads a whole list. Returns null on success; else a short reason, with *bad_line the line it
// was found on (1 for the first). `out` is left empty on failure.
const char* parse_checkpoint_list(const char* text, size_t size, CheckpointList* out, uint32_t* bad_line);

// Whether the replay compares the canvas after `event` events (the first is 1).
bool is_checkpoint(const CheckpointList& list, uint32_t event);

// Writes a list of event numbers as its file holds it, one a line after a comment line; returns
// the length, or 0 when `size` is too small (then `out` is empty).
size_t format_checkpoint_list(const uint32_t* events, uint32_t count, char* out, size_t size);

#endif
