// Where the opt-in parts take part in the library, and the one way the library learns anything
// of them: the table of hooks that the graphics window procedure asks for every message, the
// fixed points of open, close, the wait and the menu that hand over to them, and the questions
// that the library's own parts ask about them. The library calls only these. The table and
// the points are defined in korva/extensions/hook_table.cpp, the one file that knows every
// opt-in part, so a new part adds rows and lines there and nothing in the library. The
// questions are answered in questions.cpp, beside this header, from the state that the opt-in
// parts keep in the shared record, so that asking never calls up into them. With every part
// off, each point does what the library does without them and each question gets the answer
// that changes nothing.
//
// Who asks what:
// - the graphics window procedure (core/graphics_window.cpp): the table;
// - open and close (core/open_close.cpp): the open and close points;
// - the wait (core/wait.cpp): the wait's points, the file to play, whether command lines are
//   played and whether the script's end is the run's normal end;
// - the menu (core/menu.cpp): extensions_menu_command_runs;
// - the primitives and every part that paints (draw/primitives.cpp, draw/color_values.h): the
//   colour mixes beyond the 24;
// - the console (console/console.cpp): whether its lines are echoed to standard error;
// - the prompt (console/prompt.cpp): whether anyone is there to type;
// - the player (script/player.cpp): whether the program has switched on the events of a line's
//   kind.
#ifndef KORVA_HOOKS_HOOKS_H
#define KORVA_HOOKS_HOOKS_H

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "korva/hooks/hook_types.h"

// Before the window procedure's own handling of the message, or after it (and before the
// default procedure, for a message that the procedure leaves to it).
enum HookPhase : uint8_t { HOOK_BEFORE, HOOK_AFTER };

struct WindowHook {
    UINT message;
    HookPhase phase;
    // True when the hook takes the message: the procedure returns 0 and no later hook, nor the
    // default procedure, sees it.
    bool (*take)(UINT message, WPARAM wparam, LPARAM lparam);
};

extern const WindowHook WINDOW_HOOKS[];
extern const size_t WINDOW_HOOK_COUNT;

// Open and close.
void extensions_open_begins();      // before anything of the open is made
void extensions_forget_last_run();  // an open after a close: the extensions start switched off
void extensions_open_ends();        // the windows, canvas and timer exist
void extensions_close_begins();     // the canvas is still there
void extensions_close_ends();       // the script is closed; what the extensions hold is freed

// The wait.
void extensions_wait_begins();       // a fresh event: an extension may make it at once
PacedPass extensions_paced_pass();   // with a frame rate, blocks for a message or the frame
bool extensions_take_due_frame();    // the frame's time has come: it is taken for the event
bool extensions_take_messages();     // true when an extension took the pass's messages
bool extensions_live_periodic_allowed();  // the program's own animation may make events
void extensions_playback_ended();    // the player found no event to give
void extensions_event_ready();       // the event is made; the recorder has not yet seen it
void extensions_wait_returns(int32_t kind, char key);  // the event the wait hands out
void extensions_animation_halted();  // KORVA_animate(ANIMATE_HALT)

// The menu: a command is about to run (from the menu, a shortcut or a script line).
void extensions_menu_command_runs(int32_t id);

// What the wait asks before it has the player read on, and what it asks of a command line read.
const char* extensions_script_file_name();  // the file to play
bool extensions_command_lines_played();     // menu command lines are played, not refused
// What the player asks at the end of the file: true when that is the run's normal end (a
// replay), so its console line is kept but not echoed as if something were wrong.
bool extensions_script_end_is_normal();

// What a menu command line that the player read comes to.
CommandPlay extensions_play_command_line(int32_t id);

// The questions of the library's own parts.
// Colour mixes (KORVA_rgb): how many there are, and the GDI value (0x00BBGGRR) and log name of
// mix i, which is colour index KORVA_COLOR_COUNT + i. None until a program asks for one.
int32_t extensions_color_mix_count();
uint32_t extensions_color_mix_value(int32_t i);
const char* extensions_color_mix_name(int32_t i);
// Whether console lines other than the drawing log go to standard error too (a replay, whose
// harness shows them).
bool extensions_console_echoes();
// Whether no one is there to type at the prompt (a replay): it is then answered with empty
// text, without its dialog.
bool extensions_prompt_unattended();
// Whether a script line of one of the kinds a program switches on (buttons, motion, the wheel,
// held keys) is played to this program: it has switched those events on, as it had when
// recording.
bool extensions_events_switched_on(int32_t kind);

#endif
