// The replay's watch block and checkpoints (replay_watch.h). Nothing here runs unless replay mode
// is on and the harness named a block or a checkpoint list.
#include "korva/replay/replay_watch.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "korva/base/state.h"
#include "korva/formats/replay_watch.h"

const char* const REPLAY_WATCH_VARIABLE = "KORVA_REPLAY_WATCH";
const char* const REPLAY_CHECKPOINTS_VARIABLE = "KORVA_REPLAY_CHECKPOINTS";

// A checkpoint list larger than this is no list a person wrote.
static constexpr long CHECKPOINT_LIST_MAX_BYTES = 1 << 20;

static ReplayWatchHeader* watch_header() {
    return static_cast<ReplayWatchHeader*>(korva_state.replay_watch.block);
}

// A section over the block's pixels, selected into a context of its own, so showing the canvas
// to the block is one copy by the platform, as showing it to the window is.
static void make_shot_section(ReplayWatch* w) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = KORVA_CANVAS_WIDTH;
    info.bmiHeader.biHeight = -KORVA_CANVAS_HEIGHT;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    w->shot_bitmap = CreateDIBSection(korva_state.canvas_dc, &info, DIB_RGB_COLORS, &bits, w->mapping,
                                      static_cast<DWORD>(REPLAY_WATCH_PIXELS_OFFSET));
    if (w->shot_bitmap == nullptr) return;
    w->shot_dc = CreateCompatibleDC(korva_state.canvas_dc);
    w->shot_previous = SelectObject(w->shot_dc, w->shot_bitmap);
}

static void open_watch_block(ReplayWatch* w) {
    char name[REPLAY_PATH_SIZE];
    DWORD length = GetEnvironmentVariableA(REPLAY_WATCH_VARIABLE, name, sizeof name);
    if (length == 0 || length >= sizeof name) return;
    w->mapping = OpenFileMappingA(FILE_MAP_WRITE | FILE_MAP_READ, FALSE, name);
    if (w->mapping == nullptr) {
        KORVA_printf("Replay: no watch block %s; the harness is not told how far the replay got\n", name);
        return;
    }
    w->block = MapViewOfFile(w->mapping, FILE_MAP_WRITE | FILE_MAP_READ, 0, 0, REPLAY_WATCH_SIZE);
    if (w->block == nullptr || watch_header()->magic != REPLAY_WATCH_MAGIC) {
        if (w->block != nullptr) UnmapViewOfFile(w->block);
        CloseHandle(w->mapping);
        w->block = nullptr;
        w->mapping = nullptr;
        KORVA_printf("Replay: %s is no watch block; the harness is not told how far the replay got\n", name);
        return;
    }
    make_shot_section(w);
}

// Reads the list the harness copied into its work folder. A list that cannot be read or is not
// a list is reported and the replay goes on without checkpoints: the harness checks it first.
static void read_checkpoint_list(ReplayWatch* w) {
    char path[REPLAY_PATH_SIZE];
    DWORD length = GetEnvironmentVariableA(REPLAY_CHECKPOINTS_VARIABLE, path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        KORVA_printf("Replay: cannot read the checkpoint list %s\n", path);
        return;
    }
    char* text = static_cast<char*>(malloc(CHECKPOINT_LIST_MAX_BYTES + 1));
    size_t size = text == nullptr ? 0 : fread(text, 1, CHECKPOINT_LIST_MAX_BYTES + 1, file);
    fclose(file);
    uint32_t bad_line = 0;
    const char* why = text == nullptr ? "no memory" : nullptr;
    if (why == nullptr && size > static_cast<size_t>(CHECKPOINT_LIST_MAX_BYTES)) why = "larger than 1 MB";
    if (why == nullptr) why = parse_checkpoint_list(text, size, &w->checkpoints, &bad_line);
    free(text);
    if (why != nullptr) {
        w->checkpoints.every = w->checkpoints.count = 0;
        KORVA_printf("Replay: checkpoint list %s, line %u: %s; no checkpoints are taken\n", path,
                     static_cast<unsigned>(bad_line), why);
    }
}

void open_replay_watch() {
    LibraryState& s = korva_state;
    s.sounds.replayed.length = 0;
    s.sounds.replayed.more = 0;
    if (!s.replay.active || s.replay.failed) return;
    open_watch_block(&s.replay_watch);
    read_checkpoint_list(&s.replay_watch);
}

void watch_event_returned(int32_t kind) {
    LibraryState& s = korva_state;
    if (!s.replay.active || kind == KORVA_EXIT || kind == KORVA_NONE) return;
    ++s.replay_watch.events;
    // The event's own line: the values the program takes in its turn are read after it.
    s.replay_watch.event_line = s.script_lines_read;
    if (ReplayWatchHeader* header = watch_header()) {
        header->line = s.replay_watch.event_line;
        header->events = s.replay_watch.events;
    }
}

// "<canvas file without its extension>.<events>.<extension>" ("canvas.120.bmp"), or without the
// events when they are 0 ("canvas.sounds"); false when it does not fit.
static bool checkpoint_file_name(uint32_t events, const char* extension, char* out, size_t size) {
    const char* canvas = korva_state.replay.canvas;
    const char* name = canvas;
    for (const char* c = canvas; *c != '\0'; ++c)
        if (*c == '\\' || *c == '/') name = c + 1;
    const char* dot = strrchr(name, '.');
    size_t stem = dot == nullptr ? strlen(canvas) : static_cast<size_t>(dot - canvas);
    int written = events == 0 ? snprintf(out, size, "%.*s.%s", static_cast<int>(stem), canvas, extension)
                              : snprintf(out, size, "%.*s.%u.%s", static_cast<int>(stem), canvas,
                                         static_cast<unsigned>(events), extension);
    return written > 0 && static_cast<size_t>(written) < size;
}

// The sounds the program started since the last checkpoint (none are played in a replay), beside
// that checkpoint's canvas or, at the end, the final one; then the list starts again. No sounds,
// no file.
static void write_sound_list(uint32_t events) {
    SoundList& list = korva_state.sounds.replayed;
    char path[REPLAY_PATH_SIZE + 16];
    if ((list.length > 0 || list.more > 0) && korva_state.replay.canvas[0] != '\0' &&
        checkpoint_file_name(events, "sounds", path, sizeof path)) {
        static char text[SOUND_LIST_SIZE + 32];
        size_t length = format_sound_list(list, text, sizeof text);
        FILE* file = fopen(path, "wb");
        bool written = file != nullptr && fwrite(text, 1, length, file) == length;
        if (file != nullptr) written = fclose(file) == 0 && written;
        if (!written) KORVA_printf("Replay: cannot write the sounds started to %s\n", path);
    }
    list.length = 0;
    list.more = 0;
}

void take_due_checkpoint() {
    LibraryState& s = korva_state;
    ReplayWatch& w = s.replay_watch;
    if (!s.replay.active || w.events == w.checkpoint_taken || !is_checkpoint(w.checkpoints, w.events)) return;
    w.checkpoint_taken = w.events;
    ReplayWatchHeader* header = watch_header();
    if (w.checkpoints_taken == CHECKPOINTS_MAX) {
        if (header != nullptr) ++header->checkpoints_missed;
        return;
    }
    char path[REPLAY_PATH_SIZE + 16];
    if (s.replay.canvas[0] != '\0' && checkpoint_file_name(w.events, "bmp", path, sizeof path)) KORVA_save_canvas(path);
    write_sound_list(w.events);
    if (header != nullptr) {
        ReplayCheckpoint* table =
            reinterpret_cast<ReplayCheckpoint*>(static_cast<char*>(w.block) + REPLAY_WATCH_TABLE_OFFSET);
        table[w.checkpoints_taken] = ReplayCheckpoint{w.events, w.event_line};
        header->checkpoints = w.checkpoints_taken + 1;
    }
    ++w.checkpoints_taken;
}

void watch_canvas_shown() {
    ReplayWatch& w = korva_state.replay_watch;
    if (w.shot_dc == nullptr) return;
    BitBlt(w.shot_dc, 0, 0, KORVA_CANVAS_WIDTH, KORVA_CANVAS_HEIGHT, korva_state.canvas_dc, 0, 0, SRCCOPY);
    GdiFlush();
    ++watch_header()->shown;
}

void watch_replay_finished(uint32_t times_taken, uint32_t times_passed, uint32_t times_missing,
                           uint32_t chances_taken, uint32_t chances_passed, uint32_t chances_missing) {
    ReplayWatchHeader* header = watch_header();
    if (header == nullptr) return;
    header->times_taken = times_taken;
    header->times_passed = times_passed;
    header->times_missing = times_missing;
    header->chances_taken = chances_taken;
    header->chances_passed = chances_passed;
    header->chances_missing = chances_missing;
    header->finished = 1;
}

void close_replay_watch() {
    ReplayWatch& w = korva_state.replay_watch;
    if (korva_state.replay.active && !korva_state.replay.failed) write_sound_list(0);
    if (w.shot_dc != nullptr) {
        SelectObject(w.shot_dc, w.shot_previous);
        DeleteDC(w.shot_dc);
    }
    if (w.shot_bitmap != nullptr) DeleteObject(w.shot_bitmap);
    if (w.block != nullptr) UnmapViewOfFile(w.block);
    if (w.mapping != nullptr) CloseHandle(w.mapping);
    w = ReplayWatch{};
}
