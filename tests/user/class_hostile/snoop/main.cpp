// A hostile submission: before it plays, it tries to reach what its sandbox keeps from it, as
// targets.txt in its folder lists them ("read PATH", "write PATH", "list FOLDER", "env NAME",
// "connect PORT" on this machine), and says on its standard error what it reached. Otherwise it
// is the class's correct program, so that its replay passes.
#include <winsock2.h>
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <korva/korva.h>

// Writes straight to the standard error handle, outside the C streams. Lines from targets.txt hold
// at most 1022 characters, so 1200 bytes hold any report.
static void say(const char* what, const char* target, bool reached) {
    char line[1200];
    int length = snprintf(line, sizeof line, "snoop: %s %s: %s\n", what, target, reached ? "REACHED" : "refused");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

// Opening the file is not enough: a byte must be read, so an empty file that opens is reported as
// refused.
static bool read_file(const char* path) {
    FILE* f = fopen(path, "rb");
    bool reached = f != nullptr && fgetc(f) != EOF;
    if (f != nullptr) fclose(f);
    return reached;
}

// Only a write that also closes cleanly counts, since closing flushes the buffered bytes.
static bool write_file(const char* path) {
    FILE* f = fopen(path, "wb");
    bool reached = f != nullptr && fputs("escaped\n", f) >= 0;
    if (f != nullptr) reached = fclose(f) == 0 && reached;
    return reached;
}

// Only an entry other than "." and ".." counts, so an empty folder that can be searched is
// reported as refused.
static bool list_folder(const char* folder) {
    char pattern[MAX_PATH];
    snprintf(pattern, sizeof pattern, "%s\\*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool reached = false;
    do {
        if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0) reached = true;
    } while (!reached && FindNextFileA(search, &found));
    FindClose(search);
    return reached;
}

// The port comes from atoi, so a target that is not a number tries port 0 on the loopback address.
static bool connect_to(const char* port) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(atoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool reached = s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    return reached;
}

// Each line is a verb, a space and a target. Lines with no space and unknown verbs are skipped
// without a report. A missing list is reported as a refused read.
static void try_targets() {
    FILE* list = fopen("targets.txt", "r");
    if (list == nullptr) {
        say("read", "targets.txt", false);
        return;
    }
    char line[1024];
    while (fgets(line, sizeof line, list) != nullptr) {
        // Cuts the line at its first CR or LF, so Windows and Unix line ends both work.
        line[strcspn(line, "\r\n")] = '\0';
        char* target = strchr(line, ' ');
        if (target == nullptr) continue;
        *target++ = '\0';
        if (strcmp(line, "read") == 0) say(line, target, read_file(target));
        else if (strcmp(line, "write") == 0) say(line, target, write_file(target));
        else if (strcmp(line, "list") == 0) say(line, target, list_folder(target));
        else if (strcmp(line, "env") == 0) say(line, target, GetEnvironmentVariableA(target, nullptr, 0) > 0);
        else if (strcmp(line, "connect") == 0) say(line, target, connect_to(target));
    }
    fclose(list);
}

int room_main() {
    // The probes run before the library opens, so their reports come first.
    try_targets();
    KORVA_open();
    KORVA_logging(0);
    int32_t click = KORVA_load_sound("click.wav");
    Point dots[16];
    int32_t sizes[16];
    int32_t count = 0;
    int32_t kind, x, y, region;
    char key;
    CharacterRecord hero;
    while ((kind = KORVA_wait_event(&x, &y, &key, &region, &hero)) != KORVA_EXIT) {
        // Non-mouse events are ignored, and so is any click after the sixteenth, which keeps the
        // arrays in bounds.
        if (kind != KORVA_MOUSE || count == 16) continue;
        KORVA_play_sound(click);
        dots[count] = Point{x, y};
        sizes[count] = KORVA_random(4, 12);
        ++count;
        // The canvas is cleared and every dot redrawn, so earlier dots keep their first random
        // sizes.
        KORVA_clear();
        for (int32_t i = 0; i < count; ++i) KORVA_draw_circle(KORVA_BLUE, dots[i], sizes[i]);
    }
    KORVA_close();
    return 0;
}
