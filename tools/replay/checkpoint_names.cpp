// Checkpoint picture names (checkpoint_names.h).
#include "checkpoint_names.h"

std::string checkpoint_picture_name(const std::string& path, uint32_t event) {
    size_t name = path.find_last_of("/\\");
    name = name == std::string::npos ? 0 : name + 1;
    size_t dot = path.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot <= name) dot = path.size();
    return path.substr(0, dot) + "." + std::to_string(event) + path.substr(dot);
}
