// The names of a checkpoint's pictures: each is named after the final picture's file with the
// event number before its extension ("rocks.bmp" -> "rocks.120.bmp"), so a recording's expected
// pictures sort together beside it. Platform-free.
#ifndef KORVA_TOOLS_CHECKPOINT_NAMES_H
#define KORVA_TOOLS_CHECKPOINT_NAMES_H

#include <stdint.h>

#include <string>

// `path` with ".<event>" put before the extension of its last part (or at its end when that part
// has none); both '/' and '\\' separate parts.
std::string checkpoint_picture_name(const std::string& path, uint32_t event);

#endif
