# Which sources make up each target. The platform-free files build natively as well,
# for the sanitizer tests and the fuzzer; they must not include <windows.h>. Every file of
# korva/formats is platform-free; the others are named here.
file(GLOB KORVA_FORMAT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/korva/formats/*.cpp)
set(KORVA_PLATFORM_FREE_SOURCES
    korva/base/heroes.cpp
    korva/draw/colors.cpp
    korva/draw/exact_pixels.cpp
    korva/draw/geometry.cpp
    korva/console/console_ring.cpp
    korva/console/dialog_template.cpp
    korva/game/collision.cpp
    korva/pictures/picture_placement.cpp
    korva/time/random_numbers.cpp
)
# The replay harness's option reading and image comparison (tools/replay).
set(TOOLS_PLATFORM_FREE_SOURCES
    tools/replay/image_diff.cpp
    tools/replay/replay_options.cpp
    tools/replay/replay_result.cpp
    tools/replay/script_check.cpp
    tools/replay/checkpoint_names.cpp
)
set(ROOM_PLATFORM_FREE_SOURCES
    room/doorways.cpp
    room/roster.cpp
)

# What the library and the tools share, compiled once: the formats and the platform calls of
# korva/platform. Of the latter, the tools' handling of the programs they start (its job, its
# crashes, its end mark) goes into the tools only.
set(KORVA_TOOL_PROCESS_SOURCES
    korva/platform/crash_watch.cpp
    korva/platform/end_mark_watch.cpp
    korva/platform/process_job.cpp
)
file(GLOB KORVA_SHARED_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/korva/platform/*.cpp)
list(TRANSFORM KORVA_TOOL_PROCESS_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
list(REMOVE_ITEM KORVA_SHARED_SOURCES ${KORVA_TOOL_PROCESS_SOURCES})
list(APPEND KORVA_SHARED_SOURCES ${KORVA_FORMAT_SOURCES})

# Everything else in korva/ is the library's own.
file(GLOB KORVA_ALL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/korva/*/*.cpp)
list(REMOVE_ITEM KORVA_ALL_SOURCES ${KORVA_SHARED_SOURCES} ${KORVA_TOOL_PROCESS_SOURCES})
file(GLOB ROOM_ALL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/room/*.cpp)
list(TRANSFORM KORVA_PLATFORM_FREE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
list(APPEND KORVA_PLATFORM_FREE_SOURCES ${KORVA_FORMAT_SOURCES})
list(TRANSFORM ROOM_PLATFORM_FREE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
list(TRANSFORM TOOLS_PLATFORM_FREE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
