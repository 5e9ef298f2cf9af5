// The harness's side of the replay watch (korva/formats/replay_watch.h): the block it makes and
// names in the program's environment, and what it reads from the block once the program has
// ended. Win32.
#ifndef KORVA_TOOLS_WATCH_BLOCK_H
#define KORVA_TOOLS_WATCH_BLOCK_H

#include <windows.h>

#include <string>
#include <vector>

#include "korva/formats/bmp_image.h"
#include "korva/formats/replay_watch.h"

struct WatchBlock {
    HANDLE mapping;
    void* view;
    std::string name;  // what KORVA_REPLAY_WATCH says
};

// Makes a new block that only this harness's program is told of; false when there is no memory.
bool make_watch_block(WatchBlock* block);

// What the program wrote: the header and the checkpoints it took, in the order taken.
ReplayWatchHeader watch_header(const WatchBlock& block);
std::vector<ReplayCheckpoint> watch_checkpoints(const WatchBlock& block);

// The canvas as the program's window last showed it; false when it never showed one.
bool watch_last_shown(const WatchBlock& block, BmpImage* out);

void free_watch_block(WatchBlock* block);

#endif
