// The checkpoint key (checkpoint_key.h). The events are counted as the wait hands them out while
// recording, which is how the replay counts the script's events, so the numbers agree.
#include "korva/replay/checkpoint_key.h"

#include <string.h>

#include "korva/base/state.h"
#include "korva/platform/replace_file.h"

const char* const RECORD_CHECKPOINTS_VARIABLE = "KORVA_RECORD_CHECKPOINTS";
const char* const CHECKPOINTS_FILE_NAME = "KORVA.checkpoints";

static constexpr WPARAM CHECKPOINT_KEY = VK_F9;

void read_checkpoint_key_choice() {
    CheckpointMarks& m = korva_state.checkpoint_marks;
    m = CheckpointMarks{};
    char value[8];
    DWORD length = GetEnvironmentVariableA(RECORD_CHECKPOINTS_VARIABLE, value, sizeof value);
    if (length == 0) return;
    if (length < sizeof value && strcmp(value, "1") == 0)
        m.on = 1;
    else if (length >= sizeof value || strcmp(value, "0") != 0)
        KORVA_printf("%s must be 0 or 1; F9 marks no checkpoints\n", RECORD_CHECKPOINTS_VARIABLE);
}

// The whole list, written beside the old one and put in its place.
static bool write_marks(const CheckpointMarks& m) {
    static char text[CHECKPOINTS_MAX * 12 + 128];
    size_t length = format_checkpoint_list(m.at, m.count, text, sizeof text);
    if (length == 0) return false;
    const FilePiece piece{text, length};
    return replace_file(CHECKPOINTS_FILE_NAME, &piece, 1);
}

// The first sign of a new recording: its list starts empty, and replaces the last recording's,
// which belonged to the script this recording has just replaced.
static void start_counting(CheckpointMarks* m) {
    m->counting = 1;
    m->events = 0;
    m->count = 0;
    if (!write_marks(*m)) KORVA_printf("Cannot write checkpoints to %s\n", CHECKPOINTS_FILE_NAME);
}

void count_recorded_event(int32_t kind) {
    LibraryState& s = korva_state;
    CheckpointMarks& m = s.checkpoint_marks;
    if (!m.on) return;
    if (!s.recording) {
        m.counting = 0;
        return;
    }
    if (kind == KORVA_EXIT || kind == KORVA_NONE) return;
    if (!m.counting) start_counting(&m);
    ++m.events;
}

static void mark_checkpoint() {
    LibraryState& s = korva_state;
    CheckpointMarks& m = s.checkpoint_marks;
    if (!s.recording) {
        KORVA_printf("Checkpoint: nothing is being recorded (Ctrl+R records)\n");
        return;
    }
    if (!m.counting) start_counting(&m);
    if (m.events == 0) {
        KORVA_printf("Checkpoint: no event recorded yet\n");
        return;
    }
    if (m.count > 0 && m.at[m.count - 1] == m.events) {
        KORVA_printf("Checkpoint after event %u: already marked\n", static_cast<unsigned>(m.events));
        return;
    }
    if (m.count == CHECKPOINTS_MAX) {
        KORVA_printf("Checkpoint: a recording holds at most %u\n", static_cast<unsigned>(CHECKPOINTS_MAX));
        return;
    }
    m.at[m.count++] = m.events;
    if (!write_marks(m)) {
        --m.count;
        KORVA_printf("Cannot write checkpoints to %s\n", CHECKPOINTS_FILE_NAME);
        return;
    }
    KORVA_printf("Checkpoint after event %u: written to %s\n", static_cast<unsigned>(m.events), CHECKPOINTS_FILE_NAME);
}

bool checkpoint_key_hook(UINT message, WPARAM virtual_key, LPARAM info) {
    if (!korva_state.checkpoint_marks.on || virtual_key != CHECKPOINT_KEY) return false;
    // Bit 30: the key was already down, a repeat of a key held.
    if (message == WM_KEYDOWN && (info & (1 << 30)) == 0) mark_checkpoint();
    return true;
}
