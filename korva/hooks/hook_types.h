// The answers that the wait and the player take from the opt-in parts, as their own small types:
// an extension that gives one includes this, not the hook table.
#ifndef KORVA_HOOKS_HOOK_TYPES_H
#define KORVA_HOOKS_HOOK_TYPES_H

#include <stdint.h>

// How a frame rate paces one pass of the wait's loop.
enum PacedPass : int32_t {
    PACE_OFF,      // no frame rate: the library's own pass, periodic events counted by messages
    PACE_IDLE,     // a frame rate, but no frames now (halted, or a script plays): messages only
    PACE_MESSAGE,  // a message is waiting, and the frame's time has not come first
    PACE_FRAME,    // the next frame's time has come with no message waiting
};

// What a menu command line that the player read comes to.
enum CommandPlay : int32_t {
    COMMAND_MAKES_EVENT,  // run it: it makes the request's event (enter, leave, quit)
    COMMAND_APPLIES,      // run it: it changes the library's state only; the next line is read
    COMMAND_REFUSED,      // no command a script may hold (reported): playback ends at the line
};

#endif
