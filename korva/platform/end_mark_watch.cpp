// The end mark's two events, made by the tool that starts a program.
#include "korva/platform/end_mark_watch.h"

#include <stdio.h>

#include <string>

#include "korva/formats/end_mark_names.h"

// Both events are manual-reset and made unset, so a set event stays set for every later look. The
// variable is set before the program starts, so the program inherits the name, such as tool-1234.
EndMark make_end_mark(const char* tool) {
    char name[64];
    snprintf(name, sizeof name, "%s-%lu", tool, static_cast<unsigned long>(GetCurrentProcessId()));
    SetEnvironmentVariableA(END_MARK_VARIABLE, name);
    std::string base = name;
    return {CreateEventA(nullptr, TRUE, FALSE, (base + END_MARK_PROMISED).c_str()),
            CreateEventA(nullptr, TRUE, FALSE, (base + END_MARK_ENDED).c_str())};
}

// False unless both events exist; a mark never promised also counts as not ended from outside.
bool ended_from_outside(const EndMark& mark) {
    if (mark.promised == nullptr || mark.ended == nullptr) return false;
    return WaitForSingleObject(mark.promised, 0) == WAIT_OBJECT_0 &&
           WaitForSingleObject(mark.ended, 0) != WAIT_OBJECT_0;
}
