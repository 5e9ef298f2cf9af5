// The names of a checkpoint's pictures: each is named after the final picture's file with the
// event number before its extension ("rocks.bmp" -> "rocks.120.bmp"), so a recording's expected
// pictures sort together beside it; and of the list of sounds started that goes with a picture
// ("rocks.120.bmp" -> "rocks.120.sounds"). Platform-free.
#ifndef KORVA_TOOLS_CHECKPOINT_NAMES_H
#define KORVA_TOOLS_CHECKPOINT_NAMES_H

#include <stdint.h>

#include <string>

// `path` with ".<event>" put before the extension of its last part (or at its end when that part
// has none); both '/' and '\\' separate parts.
std::string checkpoint_picture_name(const std::string& path, uint32_t event);

// The sound list beside a picture: its extension replaced by ".sounds" (added when it has none);
// empty stays empty.
std::string sound_list_name(const std::string& picture);

#endif
