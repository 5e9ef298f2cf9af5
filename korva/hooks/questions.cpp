// The answers to what the always-on parts ask about the opt-in parts (declared in hooks.h). Each
// is read from the shared state record, which the opt-in parts keep, so the answer costs no call
// into them; with every part off, each answer is the one that changes nothing.
#include "korva/base/state.h"
#include "korva/hooks/hooks.h"

int32_t extensions_color_mix_count() {
    return korva_state.rgb_colors.count;
}

uint32_t extensions_color_mix_value(int32_t i) {
    return korva_state.rgb_colors.rgb[i];
}

const char* extensions_color_mix_name(int32_t i) {
    return korva_state.rgb_colors.name[i];
}

bool extensions_console_echoes() {
    // The replay harness shows the program's standard error: a missing picture or a corrected
    // colour is seen there.
    return korva_state.replay.active;
}

bool extensions_prompt_unattended() {
    return korva_state.replay.active;
}

bool extensions_events_switched_on(int32_t kind) {
    const LibraryState& s = korva_state;
    if (kind == KORVA_KEY_PRESS || kind == KORVA_KEY_RELEASE) return s.held_keys.events != 0;
    // Buttons, moves and the wheel: the whole mouse.
    return s.mouse.buttons != 0;
}
