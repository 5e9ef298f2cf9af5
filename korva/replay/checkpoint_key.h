// Checkpoints made while recording: with KORVA_RECORD_CHECKPOINTS=1, F9 in the graphics window
// marks the events recorded so far as a checkpoint, and the list is kept in "KORVA.checkpoints"
// beside the script (korva/formats/checkpoint_list.h), which the player never reads. F9 is no
// shortcut of the library's, and with the choice on it is never an event of the program's.
#ifndef KORVA_REPLAY_CHECKPOINT_KEY_H
#define KORVA_REPLAY_CHECKPOINT_KEY_H

#include <windows.h>

#include <stdint.h>

extern const char* const RECORD_CHECKPOINTS_VARIABLE;  // "KORVA_RECORD_CHECKPOINTS"
extern const char* const CHECKPOINTS_FILE_NAME;        // "KORVA.checkpoints"

// At open: reads the choice from the environment.
void read_checkpoint_key_choice();

// The graphics window's key messages: F9 down marks a checkpoint; F9 down and up are taken.
bool checkpoint_key_hook(UINT message, WPARAM virtual_key, LPARAM info);

// The wait hands out an event: counted while recording; a new recording starts a new list.
void count_recorded_event(int32_t kind);

#endif
