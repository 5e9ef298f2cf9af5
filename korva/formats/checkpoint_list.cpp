// Reading and writing a recording's checkpoint list (checkpoint_list.h).
#include "korva/formats/checkpoint_list.h"

#include <stdio.h>
#include <string.h>

// A decimal number from 1 to CHECKPOINT_EVENT_MAX at text[*at], with no sign; moves *at past it.
static bool read_event_number(const char* text, size_t end, size_t* at, uint32_t* out) {
    // Kept in 64 bits so that value * 10 plus a digit cannot overflow before the check: value is
    // at most 1000000000 before each step.
    uint64_t value = 0;
    size_t start = *at;
    while (*at < end && text[*at] >= '0' && text[*at] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[*at] - '0');
        // Checked after every digit, so "1000000001" fails on its last digit, while leading zeros
        // pass: "0005" reads 5.
        if (value > CHECKPOINT_EVENT_MAX) return false;
        ++*at;
    }
    // A line with no digits here, or with only zeros such as "0" or "000", is refused.
    if (*at == start || value == 0) return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

static bool is_blank(char c) {
    // A carriage return counts as blank, so lines ending in CR LF read like lines ending in LF.
    return c == ' ' || c == '\t' || c == '\r';
}

static void skip_blanks(const char* text, size_t end, size_t* at) {
    while (*at < end && is_blank(text[*at])) ++*at;
}

// Puts `event` into the ascending list, once; false when the list is full.
static bool add_event(CheckpointList* list, uint32_t event) {
    // Finds where the event belongs; the ascending order kept here is what lets is_checkpoint
    // search by halves.
    uint32_t i = 0;
    while (i < list->count && list->at[i] < event) ++i;
    // A repeated number is accepted without taking more room, so 120 written twice is held once.
    if (i < list->count && list->at[i] == event) return true;
    if (list->count == CHECKPOINTS_MAX) return false;
    // Moves the tail up one slot; when the event goes at the end, nothing is moved.
    memmove(&list->at[i + 1], &list->at[i], (list->count - i) * sizeof list->at[0]);
    list->at[i] = event;
    ++list->count;
    return true;
}

// One line, text[start, end) without its line feed.
static const char* read_line(const char* text, size_t start, size_t end, CheckpointList* out) {
    size_t at = start;
    skip_blanks(text, end, &at);
    // Blank lines and comment lines are skipped; a '#' may follow leading blanks.
    if (at == end || text[at] == '#') return nullptr;
    uint32_t event = 0;
    static const char EVERY[] = "every";
    const size_t every_length = sizeof EVERY - 1;
    // A blank must follow the word, so "every5" and "everyday" fall through to the number branch
    // and are refused there.
    if (end - at > every_length && memcmp(text + at, EVERY, every_length) == 0 && is_blank(text[at + every_length])) {
        at += every_length;
        skip_blanks(text, end, &at);
        if (!read_event_number(text, end, &at, &event)) return "\"every\" needs a whole number from 1 to 1000000000";
        skip_blanks(text, end, &at);
        if (at != end) return "more than one number on the line";
        // A second "every" line with the same number is accepted.
        if (out->every != 0 && out->every != event) return "a second \"every\" line";
        out->every = event;
        return nullptr;
    }
    if (!read_event_number(text, end, &at, &event))
        return "not an event number from 1 to 1000000000, nor \"every N\"";
    skip_blanks(text, end, &at);
    if (at != end) return "more than one number on the line";
    if (!add_event(out, event)) return "more than 4096 event numbers";
    return nullptr;
}

const char* parse_checkpoint_list(const char* text, size_t size, CheckpointList* out, uint32_t* bad_line) {
    out->every = 0;
    out->count = 0;
    *bad_line = 0;
    uint32_t line = 0;
    size_t start = 0;
    // A last line without a line feed is still read, and a final line feed makes no extra empty
    // line, because start then equals size.
    while (start < size) {
        ++line;
        size_t end = start;
        while (end < size && text[end] != '\n') ++end;
        // A NUL anywhere in a line rejects the whole file, even inside a comment line.
        if (memchr(text + start, '\0', end - start) != nullptr) {
            *bad_line = line;
            // On failure the lines already read are discarded as well.
            out->every = out->count = 0;
            return "a NUL byte: not a text file";
        }
        if (const char* why = read_line(text, start, end, out)) {
            *bad_line = line;
            out->every = out->count = 0;
            return why;
        }
        start = end + 1;
    }
    return nullptr;
}

bool is_checkpoint(const CheckpointList& list, uint32_t event) {
    if (event == 0) return false;
    // With every at 50, event 150 is a checkpoint without searching the list.
    if (list.every != 0 && event % list.every == 0) return true;
    // A lower-bound search: low ends at the first entry not below event, or at count when there is
    // none.
    uint32_t low = 0, high = list.count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (list.at[middle] < event)
            low = middle + 1;
        else
            high = middle;
    }
    return low < list.count && list.at[low] == event;
}

size_t format_checkpoint_list(const uint32_t* events, uint32_t count, char* out, size_t size) {
    static const char HEAD[] = "# Checkpoints: after how many events a replay compares the canvas\n";
    size_t length = sizeof HEAD - 1;
    // The head line and its terminator must both fit; otherwise nothing is written except an empty
    // string.
    if (size <= length) {
        if (size > 0) out[0] = '\0';
        return 0;
    }
    // The terminator is copied too, so out is a string even when count is 0.
    memcpy(out, HEAD, length + 1);
    for (uint32_t i = 0; i < count; ++i) {
        int written = snprintf(out + length, size - length, "%u\n", static_cast<unsigned>(events[i]));
        // snprintf returns the length it needed; when that does not fit the space left, the whole
        // output is dropped rather than cut short.
        if (written < 0 || static_cast<size_t>(written) >= size - length) {
            out[0] = '\0';
            return 0;
        }
        length += static_cast<size_t>(written);
    }
    return length;
}
