// What a replay came to, as data: the result file that --result writes beside the harness's
// console lines, for a grader or a CI job to read without parsing sentences. Platform-free.
#ifndef KORVA_TOOLS_REPLAY_RESULT_H
#define KORVA_TOOLS_REPLAY_RESULT_H

#include <stdint.h>

#include <string>
#include <vector>

// One canvas as it was judged: a checkpoint's or the final one.
struct CanvasResult {
    uint32_t event = 0;     // the checkpoint's event; 0 for the final canvas
    uint32_t line = 0;      // its script line, when the replay knew it
    bool reached = true;    // false: the replay ended before this checkpoint
    bool compared = false;  // an expected image was there and the canvas was compared with it
    int64_t pixels = 0;     // pixels that differ
    int64_t of = 0;         // pixels in the canvas
    int32_t left = -1, top = -1, right = -1, bottom = -1;  // the box that holds them, top row 0
    bool sounds_compared = false;      // an expected sound list was there
    std::string sounds_expected;       // each list's lines, as written
    std::string sounds_started;
    int32_t verdict = 0;    // the replay's exit code for this canvas alone
    std::string status;     // "pass", "pixels off", "sounds off", "checkpoint missed", "no canvas"
};

struct ReplayResult {
    int32_t exit = 0;            // the harness's exit code, as documented
    std::string status;          // "pass", "pixels off", "sounds off", "crashed", ... (the docs' list)
    bool ran = false;            // the program was started
    uint32_t exit_code = 0;      // the program's own exit code, when it ended by itself
    std::string exception;       // for a crash: the exception's name, or "" when it has none
    double seconds = 0.0;
    bool timed_out = false;
    int32_t timeout_s = 0;
    bool watched = false;        // the watch block was there: the counts below are known
    uint32_t events = 0;         // events the program was given
    uint32_t line = 0;           // the script line of the last of them
    bool finished = false;       // the replay reached the end of the script
    bool returned = false;       // the program returned from room_main (or never opened KORVA)
    int32_t left_running = 0;
    // Recorded times and random states: taken, held by the script and not taken, asked where
    // the script held none. Any of the last two means the run cannot have gone as recorded.
    uint32_t times_taken = 0, times_passed = 0, times_missing = 0;
    uint32_t chances_taken = 0, chances_passed = 0, chances_missing = 0;
    std::vector<CanvasResult> checkpoints;
    bool has_final = false;
    CanvasResult final_canvas;
    std::string message;         // for bad use: the reason, one line
};

// The name of a Windows exception code ("access violation"), or "" for one without a name here.
const char* exception_name(uint32_t code);

// The status word for a harness exit code.
const char* status_for_exit(int32_t exit);

// The result as a JSON object, one line; strings escaped so that any bytes stay valid JSON
// (bytes that are not UTF-8 are written as U+FFFD).
std::string replay_result_json(const ReplayResult& result);

#endif
