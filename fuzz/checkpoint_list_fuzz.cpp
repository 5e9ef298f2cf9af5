// Fuzz target for the checkpoint list that a replay reads. Any text must be read without a fault
// or an overrun; a list it accepts must be ascending, without repeats, within its bounds, and
// agree with is_checkpoint.
#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "korva/formats/checkpoint_list.h"

static void check(bool condition) {
    if (!condition) abort();
}

static CheckpointList list;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly this size, so any read beyond it is caught.
    std::vector<char> text(data, data + size);
    uint32_t bad_line = 0;
    if (parse_checkpoint_list(text.data(), text.size(), &list, &bad_line) != nullptr) {
        check(bad_line >= 1 && list.count == 0 && list.every == 0);
        return 0;
    }
    check(list.count <= CHECKPOINTS_MAX && list.every <= CHECKPOINT_EVENT_MAX);
    for (uint32_t i = 0; i < list.count; ++i) {
        check(list.at[i] >= 1 && list.at[i] <= CHECKPOINT_EVENT_MAX);
        check(i == 0 || list.at[i - 1] < list.at[i]);
        check(is_checkpoint(list, list.at[i]));
    }
    check(!is_checkpoint(list, 0));
    return 0;
}
