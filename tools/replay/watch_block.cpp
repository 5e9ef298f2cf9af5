// The replay watch block, made and read by the harness (watch_block.h).
#include "watch_block.h"

#include <string.h>

bool make_watch_block(WatchBlock* block) {
    *block = WatchBlock{nullptr, nullptr, std::string()};
    // Named after this harness and the moment, so replays that run side by side never share one.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    std::string name = "Local\\korva-replay-watch-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(static_cast<unsigned long long>(now.QuadPart));
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(REPLAY_WATCH_SIZE), name.c_str());
    if (mapping == nullptr) return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mapping);
        return false;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE | FILE_MAP_READ, 0, 0, REPLAY_WATCH_SIZE);
    if (view == nullptr) {
        CloseHandle(mapping);
        return false;
    }
    // A new section is all zeros: only the mark is written.
    static_cast<ReplayWatchHeader*>(view)->magic = REPLAY_WATCH_MAGIC;
    *block = WatchBlock{mapping, view, name};
    return true;
}

ReplayWatchHeader watch_header(const WatchBlock& block) {
    ReplayWatchHeader header{};
    if (block.view != nullptr) memcpy(&header, block.view, sizeof header);
    return header;
}

std::vector<ReplayCheckpoint> watch_checkpoints(const WatchBlock& block) {
    ReplayWatchHeader header = watch_header(block);
    // The program could have written anything: never read past the table.
    uint32_t count = header.checkpoints < CHECKPOINTS_MAX ? header.checkpoints : CHECKPOINTS_MAX;
    std::vector<ReplayCheckpoint> taken(count);
    if (count > 0)
        memcpy(taken.data(), static_cast<const char*>(block.view) + REPLAY_WATCH_TABLE_OFFSET,
               count * sizeof(ReplayCheckpoint));
    return taken;
}

bool watch_last_shown(const WatchBlock& block, BmpImage* out) {
    if (watch_header(block).shown == 0) return false;
    out->width = KORVA_CANVAS_WIDTH;
    out->height = KORVA_CANVAS_HEIGHT;
    out->pixels.resize(static_cast<size_t>(KORVA_CANVAS_WIDTH) * KORVA_CANVAS_HEIGHT);
    memcpy(out->pixels.data(), static_cast<const char*>(block.view) + REPLAY_WATCH_PIXELS_OFFSET,
           REPLAY_WATCH_PIXELS_SIZE);
    // The section's fourth byte is no colour.
    for (uint32_t& pixel : out->pixels) pixel &= 0x00FFFFFFu;
    return true;
}

void free_watch_block(WatchBlock* block) {
    if (block->view != nullptr) UnmapViewOfFile(block->view);
    if (block->mapping != nullptr) CloseHandle(block->mapping);
    *block = WatchBlock{nullptr, nullptr, std::string()};
}
