// The replay's result file (replay_result.h).
#include "replay_result.h"

#include <stdio.h>

#include "replay_options.h"

// Names a few Windows exception codes for the result file, and returns an empty string for any
// other code, including ordinary exit codes.
const char* exception_name(uint32_t code) {
    switch (code) {
    case 0xC0000005u: return "access violation";
    case 0xC0000094u: return "integer divide by zero";
    case 0xC0000095u: return "integer overflow";
    case 0xC00000FDu: return "stack overflow";
    case 0xC000001Du: return "illegal instruction";
    case 0xC000008Eu: return "float divide by zero";
    case 0xC0000090u: return "invalid float operation";
    case 0xC0000409u: return "stack buffer overrun";
    case 0xC0000374u: return "heap corruption";
    case 0xC0000017u: return "out of memory";
    case 0x80000003u: return "breakpoint";
    case 0xC0000135u: return "a DLL was not found";
    default: return "";
    }
}

// Bad use, nothing to play and any unlisted value all read "error", so only harness_exit tells
// them apart.
const char* status_for_exit(int32_t exit) {
    switch (exit) {
    case REPLAY_PASSED: return "pass";
    case REPLAY_MISMATCH: return "pixels off";
    case REPLAY_BAD_USE: return "error";
    case REPLAY_PROGRAM_FAILED: return "exit code";
    case REPLAY_CRASHED: return "crashed";
    case REPLAY_TIMED_OUT: return "timed out";
    case REPLAY_NO_CANVAS: return "no canvas";
    case REPLAY_NOTHING_TO_PLAY: return "error";
    case REPLAY_KILLED: return "ended early";
    default: return "error";
    }
}

// Appends `text` as a JSON string. Control characters are escaped; a byte sequence that is not
// UTF-8 becomes U+FFFD, so the file parses whatever a program or a file name held.
static void append_string(std::string* out, const std::string& text) {
    out->push_back('"');
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out->push_back('\\');
                out->push_back(static_cast<char>(c));
            } else if (c == '\n') {
                *out += "\\n";
            } else if (c == '\t') {
                *out += "\\t";
            } else if (c < 0x20 || c == 0x7f) {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\u%04x", c);
                *out += escaped;
            } else {
                out->push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        // The sequence length comes from the lead byte: C2–DF gives 2, E0–EF gives 3 and F0–F4
        // gives 4. Continuation bytes 80–BF and the overlong leads C0 and C1 give 0 and are
        // replaced.
        size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        // A sequence cut off by the end of the text is invalid.
        bool valid = length != 0 && i + length <= text.size();
        // The lead byte's payload starts the code point: 5 bits for two bytes, 4 for three, 3 for
        // four. For "é" (C3 A9) this gives 0x03, and after the loop (0x03 << 6) | 0x29 = 0xE9.
        uint32_t code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
        if (valid) valid = (length == 3 && code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) ||
                           (length == 4 && code >= 0x10000 && code <= 0x10FFFF) || length == 2;
        // Two-byte sequences need no range check, because leads C2–DF only yield U+0080 to U+07FF.
        if (valid) {
            out->append(text, i, length);
            i += length;
        } else {
            *out += "\\ufffd";
            ++i;
        }
    }
    out->push_back('"');
}

static void append_field(std::string* out, const char* name) {
    // This reads out->back(), so out must not be empty; every caller has already written a '{'.
    // The first field of an object gets no comma.
    if (out->back() != '{') out->push_back(',');
    append_string(out, name);
    out->push_back(':');
}

static void append_number(std::string* out, const char* name, long long value) {
    append_field(out, name);
    *out += std::to_string(value);
}

static void append_bool(std::string* out, const char* name, bool value) {
    append_field(out, name);
    *out += value ? "true" : "false";
}

static void append_text(std::string* out, const char* name, const std::string& value) {
    append_field(out, name);
    append_string(out, value);
}

static void append_canvas(std::string* out, const CanvasResult& c) {
    out->push_back('{');
    append_number(out, "event", c.event);
    append_number(out, "line", c.line);
    append_bool(out, "reached", c.reached);
    append_bool(out, "compared", c.compared);
    append_number(out, "pixels", c.pixels);
    append_number(out, "of", c.of);
    append_field(out, "box");
    // With no differing pixels the box is written as null, and its bounds are left out.
    if (c.pixels == 0) {
        *out += "null";
    } else {
        out->push_back('{');
        append_number(out, "left", c.left);
        append_number(out, "top", c.top);
        append_number(out, "right", c.right);
        append_number(out, "bottom", c.bottom);
        out->push_back('}');
    }
    append_bool(out, "sounds_compared", c.sounds_compared);
    append_text(out, "sounds_expected", c.sounds_expected);
    append_text(out, "sounds_started", c.sounds_started);
    // A non-empty status given by the caller overrides the one derived from the verdict.
    append_text(out, "status", c.status.empty() ? status_for_exit(c.verdict) : c.status);
    out->push_back('}');
}

// Builds one JSON object whose keys always come in this order, with format 1 first.
std::string replay_result_json(const ReplayResult& r) {
    std::string out = "{";
    append_number(&out, "format", 1);
    append_text(&out, "status", r.status.empty() ? status_for_exit(r.exit) : r.status);
    append_number(&out, "harness_exit", r.exit);
    append_bool(&out, "ran", r.ran);
    append_number(&out, "exit_code", r.exit_code);
    append_text(&out, "exception", r.exception);
    char seconds[32];
    // The seconds are written unquoted with three decimals, for example 1.23456 as 1.235.
    snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
    append_field(&out, "seconds");
    out += seconds;
    append_bool(&out, "timed_out", r.timed_out);
    append_number(&out, "timeout", r.timeout_s);
    append_bool(&out, "watched", r.watched);
    append_number(&out, "events", r.events);
    append_number(&out, "line", r.line);
    append_bool(&out, "finished", r.finished);
    append_bool(&out, "returned", r.returned);
    append_number(&out, "left_running", r.left_running);
    // The nested object's first field follows '{', so append_field adds no comma before it.
    append_field(&out, "times");
    out.push_back('{');
    append_number(&out, "taken", r.times_taken);
    append_number(&out, "passed", r.times_passed);
    append_number(&out, "missing", r.times_missing);
    out.push_back('}');
    append_field(&out, "chances");
    out.push_back('{');
    append_number(&out, "taken", r.chances_taken);
    append_number(&out, "passed", r.chances_passed);
    append_number(&out, "missing", r.chances_missing);
    out.push_back('}');
    append_field(&out, "checkpoints");
    out.push_back('[');
    for (size_t i = 0; i < r.checkpoints.size(); ++i) {
        // Array elements need their commas here, because append_canvas starts with '{' and
        // append_field only skips the comma after '{'.
        if (i > 0) out.push_back(',');
        append_canvas(&out, r.checkpoints[i]);
    }
    out.push_back(']');
    append_field(&out, "final");
    if (r.has_final)
        append_canvas(&out, r.final_canvas);
    else
        out += "null";
    append_text(&out, "message", r.message);
    // The line feed ends the file's single line.
    out += "}\n";
    return out;
}
