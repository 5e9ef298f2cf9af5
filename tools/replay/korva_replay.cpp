// korva-replay: runs a KORVA program in replay mode on a recorded script, in a temporary folder
// with a time limit, and checks its final canvas, and its canvas at each checkpoint, against expected
// pictures, pixel for pixel; a replay that does not end well says how far it had got. With
// --compare it runs nothing and checks the canvases a replay elsewhere wrote.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checkpoint_names.h"
#include "image_diff.h"
#include "picture_file.h"
#include "korva/formats/bmp_image.h"
#include "child_process.h"
#include "replay_options.h"
#include "replay_result.h"
#include "script_check.h"
#include "watch_block.h"
#include "work_folder.h"
#include "korva/formats/checkpoint_list.h"

// What the replay came to, filled in as it goes, written with --result at the end.
static ReplayResult result_record;

static int bad_use(const char* what) {
    result_record.message = what;
    fprintf(stderr, "korva-replay: %s (see --help)\n", what);
    return REPLAY_BAD_USE;
}

// Files are named as the user gave them, not as the harness resolved them.
static int bad_file(const char* what, const char* given) {
    result_record.message = std::string(what) + ": " + given;
    fprintf(stderr, "korva-replay: %s: %s\n", what, given);
    return REPLAY_BAD_USE;
}

static int unreadable(const char* what, const char* given, const char* why) {
    result_record.message = std::string(what) + " " + given + ": " + why;
    fprintf(stderr, "korva-replay: %s %s: %s\n", what, given, why);
    return REPLAY_BAD_USE;
}

// Every file named on the command line as an absolute path, since the program runs elsewhere;
// messages name them as given.
struct ReplayPaths {
    std::string program, script, canvas, expect, diff, checkpoints, compare, result;
};


static bool resolve_paths(const ReplayOptions& options, ReplayPaths* paths) {
    const char* const given[] = {options.program, options.script,      options.canvas,  options.expect,
                                 options.diff,    options.checkpoints, options.compare, options.result};
    std::string* const resolved[] = {&paths->program, &paths->script,      &paths->canvas,  &paths->expect,
                                     &paths->diff,    &paths->checkpoints, &paths->compare, &paths->result};
    for (int i = 0; i < 8; ++i) {
        if (given[i] == nullptr) continue;
        *resolved[i] = full_path(given[i]);
        if (resolved[i]->empty()) return false;
    }
    return true;
}

static const char* describe_end(ReplayExit end) {
    switch (end) {
    case REPLAY_TIMED_OUT: return "did not end within the time limit and was ended";
    case REPLAY_CRASHED: return "crashed";
    case REPLAY_PROGRAM_FAILED: return "ended with its own non-zero exit code";
    default: return "ended";
    }
}

// One picture to compare: the files as resolved and as the user named them, and what the lines
// about it begin with ("" for the final canvas, "checkpoint at event 120 (script line 57): ").
struct Comparison {
    std::string expect, expect_shown, diff, diff_shown, label;
    CanvasResult* record;  // where the result file's entry for this canvas goes
};

// Compares a canvas with its expected image, reports, and writes the difference image.
static int compare_with_expected(const BmpImage& canvas, const Comparison& c, int32_t tolerance) {
    std::vector<uint8_t> bytes;
    if (const char* why = read_whole_file(c.expect, &bytes))
        return unreadable((c.label + "cannot read the expected image").c_str(), c.expect_shown.c_str(), why);
    BmpImage expected;
    if (const char* why = decode_picture(bytes, &expected))
        return bad_file((c.label + "the expected image is not usable (" + why + ")").c_str(), c.expect_shown.c_str());
    if (expected.width != canvas.width || expected.height != canvas.height) {
        fprintf(stderr, "korva-replay: %sthe expected image is %d x %d pixels, the canvas %d x %d: %s\n", c.label.c_str(),
                expected.width, expected.height, canvas.width, canvas.height, c.expect_shown.c_str());
        return REPLAY_BAD_USE;
    }
    ImageDiff diff = compare_images(canvas, expected);
    c.record->compared = true;
    c.record->pixels = diff.differing;
    c.record->of = static_cast<int64_t>(canvas.width) * canvas.height;
    c.record->left = diff.left;
    c.record->top = diff.top;
    c.record->right = diff.right;
    c.record->bottom = diff.bottom;
    std::vector<uint8_t> diff_bytes;
    if (!c.diff.empty() && (!encode_picture_for(c.diff, make_diff_image(canvas, expected), &diff_bytes) ||
                            !write_whole_file(c.diff, diff_bytes)))
        return bad_file("cannot write the difference image", c.diff_shown.c_str());
    if (diff.differing == 0) {
        printf("korva-replay: %smatch: the canvas equals %s\n", c.label.c_str(), c.expect_shown.c_str());
        return REPLAY_PASSED;
    }
    printf("korva-replay: %s%lld of %d pixels differ from %s, within x %d..%d, y %d..%d (top row 0); "
           "tolerance %d\n",
           c.label.c_str(), static_cast<long long>(diff.differing), canvas.width * canvas.height,
           c.expect_shown.c_str(), diff.left, diff.right, diff.top, diff.bottom, tolerance);
    if (!c.diff.empty())
        printf("korva-replay: %sdifference image (differing pixels in red): %s\n", c.label.c_str(), c.diff_shown.c_str());
    if (diff.differing <= tolerance) {
        printf("korva-replay: %smatch within the tolerance\n", c.label.c_str());
        return REPLAY_PASSED;
    }
    return REPLAY_MISMATCH;
}

// What happens to one canvas, the final one or a checkpoint's: written where --canvas says, made
// the expected image with --update, or compared with the expected image.
static int check_canvas(const BmpImage& canvas, const ReplayOptions& options, const std::string& canvas_path,
                        const std::string& canvas_shown, const Comparison& c) {
    std::vector<uint8_t> out;
    if (!canvas_path.empty() && (!encode_picture_for(canvas_path, canvas, &out) || !write_whole_file(canvas_path, out)))
        return bad_file("cannot write the canvas", canvas_shown.c_str());
    if (options.update) {
        // Only on request: an expected image is never made up as a side effect of a check.
        if (!encode_picture_for(c.expect, canvas, &out) || !write_whole_file(c.expect, out))
            return bad_file("cannot write the expected image", c.expect_shown.c_str());
        printf("korva-replay: %sthe canvas is the new expected image %s\n", c.label.c_str(), c.expect_shown.c_str());
        return REPLAY_PASSED;
    }
    if (c.expect.empty()) {
        // A checkpoint's canvas kept for a later --compare, which cannot know the script line.
        if (!canvas_path.empty() && !c.label.empty())
            printf("korva-replay: %sthe canvas is written to %s\n", c.label.c_str(), canvas_shown.c_str());
        return REPLAY_PASSED;
    }
    return compare_with_expected(canvas, c, options.tolerance);
}

// A sound list's lines as one line: "a.wav once volume 100, b.wav loop volume 40", or "none";
// a long one is cut.
static std::string shown_sound_list(const std::vector<uint8_t>& text) {
    std::string shown;
    for (uint8_t c : text) {
        if (c == '\r') continue;
        shown += c == '\n' ? std::string(", ") : std::string(1, static_cast<char>(c));
    }
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == ',')) shown.pop_back();
    if (shown.empty()) return "none";
    if (shown.size() > 300) shown = shown.substr(0, 300) + "...";
    return shown;
}

// The sounds the program started up to a canvas (none are played in a replay), from the list the
// program wrote (GOT; no file, none): kept beside the canvas written with --canvas, made the
// expected list with --update (when it holds a sound, or an expected list is there to update),
// and compared with the expected list beside the expected picture when there is one. A key
// without sound lists grades no sounds.
static int check_sounds(const std::string& got, const ReplayOptions& options, const std::string& canvas_path,
                        const std::string& canvas_shown, const Comparison& c) {
    std::vector<uint8_t> started;
    if (read_whole_file(got, &started) != nullptr) started.clear();
    std::string list = sound_list_name(canvas_path);
    if (!list.empty() && !started.empty() && !write_whole_file(list, started))
        return bad_file("cannot write the sounds started", sound_list_name(canvas_shown).c_str());
    std::string expected_list = sound_list_name(c.expect), expected_shown = sound_list_name(c.expect_shown);
    if (expected_list.empty()) return REPLAY_PASSED;
    std::vector<uint8_t> expected;
    bool expected_there = read_whole_file(expected_list, &expected) == nullptr;
    if (options.update) {
        if (started.empty() && !expected_there) return REPLAY_PASSED;
        if (!write_whole_file(expected_list, started))
            return bad_file("cannot write the expected sounds", expected_shown.c_str());
        printf("korva-replay: %sthe sounds started are the new expected list %s\n", c.label.c_str(),
               expected_shown.c_str());
        return REPLAY_PASSED;
    }
    if (!expected_there) return REPLAY_PASSED;
    c.record->sounds_compared = true;
    c.record->sounds_expected.assign(expected.begin(), expected.end());
    c.record->sounds_started.assign(started.begin(), started.end());
    if (expected == started) return REPLAY_PASSED;
    printf("korva-replay: %sthe sounds started differ from %s: expected %s; started %s\n", c.label.c_str(),
           expected_shown.c_str(), shown_sound_list(expected).c_str(), shown_sound_list(started).c_str());
    return REPLAY_MISMATCH;
}

// Both checks of one canvas: its pixels, then the sounds started up to it; the worse result.
static int check_canvas_and_sounds(const BmpImage& canvas, const std::string& got_sounds, const ReplayOptions& options,
                                   const std::string& canvas_path, const std::string& canvas_shown,
                                   const Comparison& c) {
    int pixels = check_canvas(canvas, options, canvas_path, canvas_shown, c);
    if (pixels == REPLAY_BAD_USE) return pixels;
    int sounds = check_sounds(got_sounds, options, canvas_path, canvas_shown, c);
    c.record->verdict = pixels != REPLAY_PASSED ? pixels : sounds;
    c.record->status = pixels != REPLAY_PASSED ? status_for_exit(pixels) : sounds != REPLAY_PASSED ? "sounds off" : "pass";
    return c.record->verdict;
}

// A picture's name at a checkpoint, both as resolved and as given; empty stays empty.
static std::string at_event(const std::string& path, uint32_t event) {
    return path.empty() ? path : checkpoint_picture_name(path, event);
}
static std::string at_event(const char* given, uint32_t event) {
    return given == nullptr ? std::string() : checkpoint_picture_name(given, event);
}

// Every checkpoint the program took, in order, then those of the list it never reached. Each is
// reported; the result is the worst, and the first that differs is named again at the end.
static int check_checkpoints(const ReplayOptions& options, const ReplayPaths& paths, const std::string& folder,
                             const WatchBlock& watch, const CheckpointList& list) {
    int result = REPLAY_PASSED;
    const ReplayCheckpoint* first_differing = nullptr;
    std::vector<ReplayCheckpoint> taken = watch_checkpoints(watch);
    std::vector<CanvasResult>& records = result_record.checkpoints;
    records.reserve(taken.size() + list.count);
    for (const ReplayCheckpoint& checkpoint : taken) {
        records.push_back(CanvasResult{});
        records.back().event = checkpoint.event;
        records.back().line = checkpoint.line;
        Comparison c{at_event(paths.expect, checkpoint.event), at_event(options.expect, checkpoint.event),
                     at_event(paths.diff, checkpoint.event), at_event(options.diff, checkpoint.event),
                     "checkpoint at event " + std::to_string(checkpoint.event) + " (script line " +
                         std::to_string(checkpoint.line) + "): ",
                     &records.back()};
        std::vector<uint8_t> bytes;
        BmpImage canvas;
        const char* why = read_whole_file(checkpoint_picture_name(folder + "\\canvas.bmp", checkpoint.event), &bytes);
        if (why == nullptr) why = decode_bmp(bytes.data(), bytes.size(), &canvas);
        if (why != nullptr) {
            fprintf(stderr, "korva-replay: %sthe program left no usable canvas (%s)\n", c.label.c_str(), why);
            c.record->verdict = REPLAY_NO_CANVAS;
            c.record->status = "no canvas";
            if (result == REPLAY_PASSED) result = REPLAY_NO_CANVAS;
            continue;
        }
        int checked = check_canvas_and_sounds(
            canvas, checkpoint_picture_name(folder + "\\canvas.sounds", checkpoint.event), options,
            at_event(paths.canvas, checkpoint.event), at_event(options.canvas, checkpoint.event), c);
        if (checked == REPLAY_MISMATCH && first_differing == nullptr) first_differing = &checkpoint;
        if (checked == REPLAY_BAD_USE) return checked;
        if (result == REPLAY_PASSED) result = checked;
    }
    ReplayWatchHeader header = watch_header(watch);
    if (header.checkpoints_missed > 0)
        fprintf(stderr, "korva-replay: %u checkpoints were not taken: a replay takes at most %u\n",
                static_cast<unsigned>(header.checkpoints_missed), static_cast<unsigned>(CHECKPOINTS_MAX));
    for (uint32_t i = 0; i < list.count; ++i) {
        if (list.at[i] <= header.events) continue;
        records.push_back(CanvasResult{});
        records.back().event = list.at[i];
        records.back().reached = false;
        records.back().verdict = REPLAY_MISMATCH;
        records.back().status = "checkpoint missed";
        printf("korva-replay: checkpoint at event %u: not reached; the replay ended after %u events%s\n",
               static_cast<unsigned>(list.at[i]), static_cast<unsigned>(header.events),
               options.update ? " (no expected image written)" : "");
        // Making a key, a checkpoint past the end is a mistake in the list, not in the program.
        if (options.update) result = REPLAY_BAD_USE;
        if (result == REPLAY_PASSED) result = REPLAY_MISMATCH;
    }
    if (first_differing != nullptr)
        printf("korva-replay: the first checkpoint that differs is at event %u (script line %u)\n",
               static_cast<unsigned>(first_differing->event), static_cast<unsigned>(first_differing->line));
    return result;
}

// How far a replay that did not end well had got, and the canvas its window last showed, written
// where --canvas says: that is where to look first.
static void tell_where_it_got(const ReplayOptions& options, const ReplayPaths& paths, const WatchBlock& watch) {
    if (watch.view == nullptr) return;
    ReplayWatchHeader header = watch_header(watch);
    if (header.events == 0)
        fprintf(stderr, "korva-replay: it had not been given its first event\n");
    else
        fprintf(stderr, "korva-replay: it had been given %u events, the last from script line %u\n",
                static_cast<unsigned>(header.events), static_cast<unsigned>(header.line));
    BmpImage shown;
    if (paths.canvas.empty() || !watch_last_shown(watch, &shown)) return;
    std::vector<uint8_t> out;
    if (encode_picture_for(paths.canvas, shown, &out) && write_whole_file(paths.canvas, out))
        fprintf(stderr, "korva-replay: the last canvas it showed: %s\n", options.canvas);
    else
        fprintf(stderr, "korva-replay: cannot write the canvas: %s\n", options.canvas);
}

// Reads and checks the checkpoint list, if any, into `list`; its bytes go to `bytes`.
static int read_checkpoint_list(const ReplayOptions& options, const ReplayPaths& paths, CheckpointList* list,
                                std::vector<uint8_t>* bytes) {
    list->every = list->count = 0;
    if (paths.checkpoints.empty()) return REPLAY_PASSED;
    if (const char* why = read_whole_file(paths.checkpoints, bytes))
        return unreadable("cannot read the checkpoint list", options.checkpoints, why);
    uint32_t line = 0;
    if (const char* why = parse_checkpoint_list(reinterpret_cast<const char*>(bytes->data()), bytes->size(), list, &line)) {
        fprintf(stderr, "korva-replay: checkpoint list %s, line %u: %s\n", options.checkpoints,
                static_cast<unsigned>(line), why);
        return REPLAY_BAD_USE;
    }
    return REPLAY_PASSED;
}

// Reads and checks the checkpoint list before anything runs, and copies it into the work folder
// for the program to read.
static int take_checkpoint_list(const ReplayOptions& options, const ReplayPaths& paths, const std::string& folder,
                                CheckpointList* list, std::string* copy) {
    std::vector<uint8_t> bytes;
    if (int read = read_checkpoint_list(options, paths, list, &bytes)) return read;
    if (paths.checkpoints.empty()) return REPLAY_PASSED;
    *copy = folder + "\\checkpoints.txt";
    if (!write_whole_file(*copy, bytes)) return bad_file("cannot write into the work folder", folder.c_str());
    return REPLAY_PASSED;
}

// The canvases of a replay that ran elsewhere (in a sandbox that could not see the expected
// images), written there with --canvas: each checkpoint's that the list names, then the final
// one, compared and reported as the replay itself would, without the script lines.
static int compare_earlier_replay(const ReplayOptions& options, const ReplayPaths& paths) {
    static CheckpointList list;
    std::vector<uint8_t> bytes;
    if (int read = read_checkpoint_list(options, paths, &list, &bytes)) return read;
    std::vector<uint32_t> events(list.at, list.at + list.count);
    result_record.checkpoints.reserve(list.count + CHECKPOINTS_MAX);
    // "every N" checkpoints were taken up to where the replay ended: as far as their canvases go.
    for (uint32_t k = 1; list.every != 0 && k <= CHECKPOINTS_MAX; ++k) {
        uint64_t event = static_cast<uint64_t>(list.every) * k;
        if (event > CHECKPOINT_EVENT_MAX || !is_file(at_event(paths.compare, static_cast<uint32_t>(event)))) break;
        events.push_back(static_cast<uint32_t>(event));
    }
    std::sort(events.begin(), events.end());
    events.erase(std::unique(events.begin(), events.end()), events.end());

    int result = REPLAY_PASSED;
    uint32_t first_differing = 0;
    auto compare_one = [&](const std::string& got, const char* got_shown, const Comparison& c) {
        BmpImage canvas;
        const char* why = read_whole_file(got, &bytes);
        if (why == nullptr) why = decode_picture(bytes, &canvas);
        if (why != nullptr) return unreadable((c.label + "cannot read the canvas").c_str(), got_shown, why);
        return check_canvas_and_sounds(canvas, sound_list_name(got), options, "", "", c);
    };
    for (uint32_t event : events) {
        std::string label = "checkpoint at event " + std::to_string(event) + ": ";
        std::string got = at_event(paths.compare, event);
        result_record.checkpoints.push_back(CanvasResult{});
        CanvasResult* record = &result_record.checkpoints.back();
        record->event = event;
        if (!is_file(got)) {
            printf("korva-replay: %snot reached (the replay wrote no %s)\n", label.c_str(),
                   at_event(options.compare, event).c_str());
            record->reached = false;
            record->verdict = REPLAY_MISMATCH;
            record->status = "checkpoint missed";
            if (result == REPLAY_PASSED) result = REPLAY_MISMATCH;
            continue;
        }
        Comparison c{at_event(paths.expect, event), at_event(options.expect, event), at_event(paths.diff, event),
                     at_event(options.diff, event), label, record};
        int checked = compare_one(got, at_event(options.compare, event).c_str(), c);
        if (checked == REPLAY_BAD_USE) return checked;
        if (checked == REPLAY_MISMATCH && first_differing == 0) first_differing = event;
        if (result == REPLAY_PASSED) result = checked;
    }
    if (first_differing != 0)
        printf("korva-replay: the first checkpoint that differs is at event %u\n", static_cast<unsigned>(first_differing));
    result_record.has_final = true;
    Comparison final_canvas{paths.expect, options.expect, paths.diff, options.diff == nullptr ? "" : options.diff, "",
                            &result_record.final_canvas};
    int checked = compare_one(paths.compare, options.compare, final_canvas);
    if (checked == REPLAY_PASSED) return result;
    return checked;
}

static int replay(const ReplayOptions& options, const ReplayPaths& paths, const std::string& folder,
                  const WatchBlock& watch) {
    std::string script = folder + "\\replay.scr";
    std::string canvas_file = folder + "\\canvas.bmp";
    std::vector<uint8_t> bytes;
    if (const char* why = read_whole_file(paths.script, &bytes)) return unreadable("cannot read the script", options.script, why);
    // A file that plays nothing would leave the program's first screen, which would pass for a
    // replay, and with --update become the expected picture.
    if (!script_plays_a_line(bytes.data(), bytes.size())) {
        fprintf(stderr, "korva-replay: %s holds no script line; nothing was replayed%s\n", options.script,
                options.update ? " and no expected image written" : "");
        return REPLAY_NOTHING_TO_PLAY;
    }
    // Copied in, so the program reads exactly this script whatever it does in its folder.
    if (!write_whole_file(script, bytes)) return bad_file("cannot write into the work folder", folder.c_str());
    static CheckpointList list;
    std::string list_copy;
    if (int taken = take_checkpoint_list(options, paths, folder, &list, &list_copy)) return taken;

    std::vector<std::string> variables = {"KORVA_REPLAY=" + script, "KORVA_REPLAY_CANVAS=" + canvas_file};
    if (watch.view != nullptr) variables.push_back("KORVA_REPLAY_WATCH=" + watch.name);
    if (!list_copy.empty()) variables.push_back("KORVA_REPLAY_CHECKPOINTS=" + list_copy);
    ChildEnd end = run_replay_child(paths.program.c_str(), variables, options.timeout_s);
    if (!end.started) return bad_file("cannot start the program", options.program);
    ReplayResult& r = result_record;
    r.ran = true;
    r.exit_code = end.exit_code;
    r.seconds = end.seconds;
    r.timed_out = end.timed_out;
    r.left_running = end.left_running;
    if (watch.view != nullptr) {
        ReplayWatchHeader header = watch_header(watch);
        r.watched = true;
        r.events = header.events;
        r.line = header.line;
        r.finished = header.finished != 0;
        r.times_taken = header.times_taken;
        r.times_passed = header.times_passed;
        r.times_missing = header.times_missing;
        r.chances_taken = header.chances_taken;
        r.chances_passed = header.chances_passed;
        r.chances_missing = header.chances_missing;
    }
    r.returned = !end.killed;
    if (end.left_running > 0)
        fprintf(stderr, "korva-replay: the program left %d process(es) running; the harness ended them\n",
                end.left_running);
    // Ended with 0 without returning from room_main (ExitProcess, or ended from outside): once the
    // script has been played to its end, the canvases it left are what it made, and are judged.
    if (end.killed && r.finished) {
        printf("korva-replay: the program ended with exit code 0 after its last event, without returning from "
               "room_main, after %.2f s\n",
               end.seconds);
    } else if (end.killed) {
        fprintf(stderr, "korva-replay: the program was ended from outside before it finished (killed) after %.2f s\n",
                end.seconds);
        tell_where_it_got(options, paths, watch);
        return REPLAY_KILLED;
    }
    ReplayExit how = classify_program_end(end.timed_out, end.exit_code);
    if (how == REPLAY_CRASHED) r.exception = exception_name(end.exit_code);
    if (how != REPLAY_PASSED) {
        if (how == REPLAY_TIMED_OUT)
            fprintf(stderr, "korva-replay: the program %s after %d s\n", describe_end(how), options.timeout_s);
        else
            fprintf(stderr, "korva-replay: the program %s: exit code %lu (0x%08lX) after %.2f s\n", describe_end(how),
                    static_cast<unsigned long>(end.exit_code), static_cast<unsigned long>(end.exit_code), end.seconds);
        tell_where_it_got(options, paths, watch);
        return how;
    }
    if (!end.killed) printf("korva-replay: the program ended with exit code 0 after %.2f s\n", end.seconds);

    int checkpoints = check_checkpoints(options, paths, folder, watch, list);
    if (checkpoints == REPLAY_BAD_USE) return checkpoints;
    if (read_whole_file(canvas_file, &bytes) != nullptr) {
        fprintf(stderr, "korva-replay: the program left no canvas (could it read the script? does it call "
                        "KORVA_close?)\n");
        return REPLAY_NO_CANVAS;
    }
    BmpImage canvas;
    if (const char* why = decode_bmp(bytes.data(), bytes.size(), &canvas)) {
        fprintf(stderr, "korva-replay: the program's canvas file is not usable (%s)\n", why);
        return REPLAY_NO_CANVAS;
    }
    result_record.has_final = true;
    Comparison final_canvas{paths.expect, options.expect == nullptr ? "" : options.expect, paths.diff,
                            options.diff == nullptr ? "" : options.diff, "", &result_record.final_canvas};
    int result = check_canvas_and_sounds(canvas, folder + "\\canvas.sounds", options, paths.canvas,
                                         options.canvas == nullptr ? "" : options.canvas, final_canvas);
    if (result == REPLAY_PASSED && checkpoints != REPLAY_PASSED) return checkpoints;
    return result;
}

// The status word of a replay that ended with `exit`: a mismatch is named by the first canvas
// that made it, in the order the replay met them.
static std::string result_status(int exit) {
    if (exit != REPLAY_MISMATCH) return status_for_exit(exit);
    std::vector<const CanvasResult*> canvases;
    for (const CanvasResult& c : result_record.checkpoints) canvases.push_back(&c);
    if (result_record.has_final) canvases.push_back(&result_record.final_canvas);
    for (const CanvasResult* c : canvases)
        if (c->verdict == REPLAY_MISMATCH) return c->status;
    return "pixels off";
}

// Writes the result file when --result names one; a result that cannot be written is bad use,
// since whoever asked for it would otherwise read an old one or none.
static int finish(const ReplayOptions& options, const ReplayPaths& paths, int exit) {
    if (paths.result.empty()) return exit;
    ReplayResult& r = result_record;
    r.exit = exit;
    r.timeout_s = options.timeout_s;
    r.status = result_status(exit);
    std::string json = replay_result_json(r);
    if (!write_whole_file(paths.result, std::vector<uint8_t>(json.begin(), json.end()))) {
        fprintf(stderr, "korva-replay: cannot write the result: %s\n", options.result);
        return REPLAY_BAD_USE;
    }
    return exit;
}

// One comparison of canvases a replay elsewhere wrote (--compare), its options already read.
static int compare_once(const ReplayOptions& options) {
    ReplayPaths paths;
    if (!resolve_paths(options, &paths)) return bad_use("a file name cannot be made absolute");
    if (!paths.diff.empty() && is_folder(paths.diff)) {
        fprintf(stderr, "korva-replay: --diff %s: a directory, not a picture file\n", options.diff);
        return REPLAY_BAD_USE;
    }
    return finish(options, paths, compare_earlier_replay(options, paths));
}

// --serve-compares MARK: comparisons one after another in this one process, so a grader that
// compares many replays' canvases pays for starting the harness once. Each line of the standard
// input holds one comparison's arguments (--compare GOT --expect FILE ...), separated by tabs;
// after each, the line "\036KORVA MARK compared EXIT" follows its output. Ends with the input.
static int serve_compares(const char* mark) {
    static char line[16384];
    while (fgets(line, sizeof line, stdin) != nullptr) {
        size_t length = strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
        std::vector<const char*> args;
        for (char* field = line; field != nullptr;) {
            char* tab = strchr(field, '\t');
            if (tab != nullptr) *tab = '\0';
            if (*field != '\0') args.push_back(field);
            field = tab == nullptr ? nullptr : tab + 1;
        }
        result_record = ReplayResult{};
        ReplayOptions options;
        int exit = REPLAY_BAD_USE;
        if (const char* why = parse_replay_options(static_cast<int>(args.size()), args.data(), &options))
            exit = bad_use(why);
        else if (options.compare == nullptr)
            exit = bad_use("--serve-compares takes only comparisons (--compare)");
        else
            exit = compare_once(options);
        fflush(stderr);
        printf("\036KORVA %s compared %d\n", mark, exit);
        fflush(stdout);
    }
    return REPLAY_PASSED;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs(REPLAY_USAGE, stderr);
        return REPLAY_BAD_USE;
    }
    if (strcmp(argv[1], "--serve-compares") == 0) {
        if (argc != 3) return bad_use("--serve-compares needs a mark and nothing else");
        return serve_compares(argv[2]);
    }
    ReplayOptions options;
    if (const char* why = parse_replay_options(argc - 1, argv + 1, &options)) {
        if (options.unknown == nullptr) return bad_use(why);
        fprintf(stderr, "korva-replay: unknown option '%s' (see --help)\n", options.unknown);
        return REPLAY_BAD_USE;
    }
    if (options.help) {
        fputs(REPLAY_USAGE, stdout);
        return REPLAY_PASSED;
    }
    ReplayPaths paths;
    if (!resolve_paths(options, &paths)) return bad_use("a file name cannot be made absolute");
    if (options.compare != nullptr) return compare_once(options);
    if (!is_file(paths.program)) return finish(options, paths, bad_file("no such program", options.program));
    // Checked before anything runs: a folder where a picture is to be written is the user's,
    // and nothing of it may be moved or replaced.
    const struct {
        const char* option;
        const char* given;
        const std::string& path;
    } written[] = {{"--canvas", options.canvas, paths.canvas},
                   {"--diff", options.diff, paths.diff},
                   {"--expect", options.update ? options.expect : nullptr, paths.expect}};
    for (const auto& target : written) {
        if (target.given == nullptr || !is_folder(target.path)) continue;
        fprintf(stderr, "korva-replay: %s %s: a directory, not a picture file; nothing was run\n", target.option,
                target.given);
        return REPLAY_BAD_USE;
    }
    std::string folder = make_work_folder();
    if (folder.empty()) {
        fprintf(stderr, "korva-replay: cannot make a temporary folder\n");
        return REPLAY_BAD_USE;
    }
    // Without it the replay still runs; it cannot then say where a crash happened.
    WatchBlock watch;
    if (!make_watch_block(&watch)) fprintf(stderr, "korva-replay: no memory for the replay's watch block\n");
    int result = replay(options, paths, folder, watch);
    free_watch_block(&watch);
    if (!remove_work_folder(folder)) fprintf(stderr, "korva-replay: could not remove the work folder %s\n", folder.c_str());
    return finish(options, paths, result);
}
