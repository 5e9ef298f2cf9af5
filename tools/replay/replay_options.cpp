// Reading korva-replay's command line, and sorting out how the replayed program ended.
#include "replay_options.h"

#include <string.h>

// The exit codes listed at the end are the values of ReplayExit in replay_options.h, so the two
// must change together.
const char* const REPLAY_USAGE =
    "usage: korva-replay [options] program.exe script.scr\n"
    "Runs program.exe in replay mode on script.scr in a temporary folder and checks its final canvas.\n"
    "  --canvas FILE     write the final canvas to FILE (PNG when FILE ends in .png, else BMP)\n"
    "  --expect FILE     compare the canvas with the BMP or PNG in FILE, pixel for pixel\n"
    "  --diff FILE       with --expect: write a difference image (differing pixels in red)\n"
    "  --tolerance N     with --expect: up to N differing pixels still match (default 0)\n"
    "  --update          with --expect: write the canvas to FILE as the new expected image\n"
    "  --timeout S       end the program after S seconds (default 60)\n"
    "  --checkpoints F   compare the canvas also after the events that the list in F names; each\n"
    "                    checkpoint's pictures are named after --expect, --canvas and --diff with\n"
    "                    the event number before the extension (rocks.bmp -> rocks.120.bmp)\n"
    "  --result FILE     also write what the replay came to as JSON (status, exit code, events,\n"
    "                    each checkpoint's differing pixels and sounds) to FILE\n"
    "       korva-replay --compare GOT --expect FILE [--diff FILE] [--tolerance N] [--checkpoints F]\n"
    "                    [--result FILE]\n"
    "Runs nothing: compares the canvas GOT that a replay elsewhere wrote with --canvas (and, with\n"
    "--checkpoints, its checkpoints' canvases) with the expected images, as a replay would.\n"
    "       korva-replay --serve-compares MARK\n"
    "Makes the comparisons its input's lines hold (each --compare's arguments, separated by tabs),\n"
    "one after another, with the line \"\\036KORVA MARK compared EXIT\" after each.\n"
    "Exit codes: 0 match, 1 pixels differ, 2 bad use or bad file, 3 the program's own non-zero\n"
    "exit code, 4 crash, 5 time-out, 6 no canvas written, 7 the script holds no script line,\n"
    "137 the program was ended from outside (killed).\n";

// A whole argument of decimal digits within [low, high]; false for anything else.
static bool parse_number(const char* text, int32_t low, int32_t high, int32_t* out) {
    // A null or empty argument is refused here, so an empty "--timeout" value never reads as 0.
    if (text == nullptr || *text == '\0') return false;
    int64_t value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        // Checking after each digit keeps the value from overflowing: it never passes high (at
        // most INT32_MAX) before the next multiply by 10. For example "86401" with high 86400
        // fails at its last digit, and "007" reads as 7.
        if (value > high) return false;
    }
    if (value < low) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// Pairs an option's spelling with a pointer to the ReplayOptions member it fills, so one loop
// handles all the options that take a file name.
struct PathOption {
    const char* name;
    const char* ReplayOptions::*field;
};

static const PathOption PATH_OPTIONS[] = {
    {"--canvas", &ReplayOptions::canvas},
    {"--expect", &ReplayOptions::expect},
    {"--diff", &ReplayOptions::diff},
    {"--checkpoints", &ReplayOptions::checkpoints},
    {"--compare", &ReplayOptions::compare},
    {"--result", &ReplayOptions::result},
};

// Options and the two positional arguments may come in any order, and a repeated option keeps its
// last value; out is reset first, so any field not given stays null or zero.
const char* parse_replay_options(int argc, const char* const* argv, ReplayOptions* out) {
    *out = ReplayOptions{};
    out->timeout_s = REPLAY_DEFAULT_TIMEOUT_S;
    const char* positional[2] = {nullptr, nullptr};
    int positional_count = 0;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        // Help ends the parse at once, so arguments after it are never checked and give no error.
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            out->help = true;
            return nullptr;
        }
        if (strcmp(arg, "--update") == 0) {
            out->update = true;
            continue;
        }
        bool taken = false;
        for (const PathOption& option : PATH_OPTIONS) {
            if (strcmp(arg, option.name) != 0) continue;
            // The next argument is taken as the file name whatever it looks like: "--canvas
            // --update" sets canvas to "--update". Only a missing or empty one is refused.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return "an option needs a file name after it";
            out->*option.field = argv[++i];
            taken = true;
        }
        if (taken) continue;
        if (strcmp(arg, "--timeout") == 0) {
            // The short-circuit advances i only when a value exists, and parse_number writes
            // timeout_s only on success.
            if (i + 1 >= argc || !parse_number(argv[++i], 1, REPLAY_MAX_TIMEOUT_S, &out->timeout_s))
                return "--timeout needs a whole number of seconds from 1 to 86400";
            continue;
        }
        if (strcmp(arg, "--tolerance") == 0) {
            if (i + 1 >= argc || !parse_number(argv[++i], 0, INT32_MAX, &out->tolerance))
                return "--tolerance needs a whole number of pixels, 0 or more";
            continue;
        }
        // Only a leading "--" marks an option; a lone "-" or "-x" counts as a program or script.
        if (arg[0] == '-' && arg[1] == '-') {
            out->unknown = arg;
            return "unknown option";
        }
        if (positional_count == 2) return "more than a program and a script";
        positional[positional_count++] = arg;
    }
    // Compare mode returns before program and script are set, so both stay null; --diff,
    // --tolerance and --checkpoints remain allowed.
    if (out->compare != nullptr) {
        if (positional_count > 0) return "--compare runs no program: no program or script may follow";
        if (out->update || out->canvas != nullptr) return "--compare writes no canvas and no expected image";
        if (out->expect == nullptr) return "--compare needs --expect";
        return nullptr;
    }
    if (positional_count < 2) return "a program and a script are needed";
    out->program = positional[0];
    out->script = positional[1];
    // Since tolerance defaults to 0, an explicit "--tolerance 0" without --expect is accepted.
    if ((out->update || out->diff != nullptr || out->tolerance != 0) && out->expect == nullptr)
        return "--update, --diff and --tolerance need --expect";
    return nullptr;
}

ReplayExit classify_program_end(bool timed_out, uint32_t exit_code) {
    // A timed-out run is reported as a time-out whatever exit code the ended process has.
    if (timed_out) return REPLAY_TIMED_OUT;
    // Exception codes have both top bits set: an access violation ends a process with 0xC0000005.
    if (exit_code >= 0xC0000000u) return REPLAY_CRASHED;
    // Codes below 0xC0000000 count as the program's own. For example 1 gives
    // REPLAY_PROGRAM_FAILED, and so does the breakpoint code 0x80000003.
    if (exit_code != 0) return REPLAY_PROGRAM_FAILED;
    return REPLAY_PASSED;
}
