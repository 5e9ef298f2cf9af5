// What a replay tells the harness while it plays: the events handed out and their script line,
// the canvas at each checkpoint, and the canvas as the window last showed it, in a block of
// memory the harness makes (korva/formats/replay_watch.h), so the harness knows where the replay
// had got to even when the program crashes, hangs or is killed. Opt-in through the environment:
// KORVA_REPLAY_WATCH names the block, KORVA_REPLAY_CHECKPOINTS the checkpoint list; in replay
// mode only.
#ifndef KORVA_REPLAY_REPLAY_WATCH_H
#define KORVA_REPLAY_REPLAY_WATCH_H

#include <stdint.h>

extern const char* const REPLAY_WATCH_VARIABLE;        // "KORVA_REPLAY_WATCH"
extern const char* const REPLAY_CHECKPOINTS_VARIABLE;  // "KORVA_REPLAY_CHECKPOINTS"

// At open, once replay mode has read its script: takes the block and the checkpoint list.
void open_replay_watch();

// The wait hands out an event: counted, with the line it came from.
void watch_event_returned(int32_t kind);

// A wait begins: when the events so far make a checkpoint, the canvas is saved beside the
// replay's canvas file as "<name>.<events>.bmp" and the checkpoint entered in the block.
void take_due_checkpoint();

// The canvas was copied to the window: the block's copy follows.
void watch_canvas_shown();

// The replay has reached the end of its script: the block says so, with the recorded times and
// random states the program took, passed over, and asked for where the script held none.
void watch_replay_finished(uint32_t times_taken, uint32_t times_passed, uint32_t times_missing,
                           uint32_t chances_taken, uint32_t chances_passed, uint32_t chances_missing);

// At close: the block and its section are let go.
void close_replay_watch();

#endif
