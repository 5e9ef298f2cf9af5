// The replay watch: a block of memory that the replay harness makes and names in the replayed
// program's environment, and that the program keeps up to date as it plays. The harness reads
// it after the program has ended, however it ended (a crash, a time-out, a kill): how far the
// replay had got, the checkpoints taken, and the last canvas the program showed. Platform-free:
// only its layout.
#ifndef KORVA_FORMATS_REPLAY_WATCH_H
#define KORVA_FORMATS_REPLAY_WATCH_H

#include <stddef.h>
#include <stdint.h>

#include "korva/formats/checkpoint_list.h"
#include "korva/korva.h"

// "KRW1", written by the harness; a program that finds anything else leaves the block alone.
constexpr uint32_t REPLAY_WATCH_MAGIC = 0x3157524Bu;

struct ReplayCheckpoint {
    uint32_t event;   // the canvas was taken after this many events
    uint32_t line;    // the script line of the last of them (the first line is 1)
};

struct ReplayWatchHeader {
    uint32_t magic;
    uint32_t events;        // events the replay has handed to the program (not counting the end)
    uint32_t line;          // the script line of the last of them
    uint32_t shown;         // how many times the canvas below was taken from the window's copy
    uint32_t checkpoints;   // how many of the table below are filled
    uint32_t checkpoints_missed;  // checkpoints not taken for want of room in the table
    uint32_t finished;      // 1 once the replay has reached the end of the script
    // Recorded times and random states: taken by the program, held by the script but passed
    // over, and asked for where the script held none; written when the replay ends.
    uint32_t times_taken;
    uint32_t times_passed;
    uint32_t times_missing;
    uint32_t chances_taken;
    uint32_t chances_passed;
    uint32_t chances_missing;
};

// The block: the header, the checkpoint table, then the canvas as the window last showed it,
// 32-bit pixels, top row first.
constexpr size_t REPLAY_WATCH_TABLE_OFFSET = 64;
// The pixels start on a page of their own.
constexpr size_t REPLAY_WATCH_PIXELS_OFFSET =
    (REPLAY_WATCH_TABLE_OFFSET + CHECKPOINTS_MAX * sizeof(ReplayCheckpoint) + 4095) / 4096 * 4096;
constexpr size_t REPLAY_WATCH_PIXELS_SIZE = static_cast<size_t>(KORVA_CANVAS_WIDTH) * KORVA_CANVAS_HEIGHT * 4;
constexpr size_t REPLAY_WATCH_SIZE = REPLAY_WATCH_PIXELS_OFFSET + REPLAY_WATCH_PIXELS_SIZE;
static_assert(sizeof(ReplayWatchHeader) <= REPLAY_WATCH_TABLE_OFFSET, "the header fits before the table");
static_assert(REPLAY_WATCH_PIXELS_OFFSET % 4096 == 0, "a section's pixels start on a page");

#endif
