// Checkpoint picture names (checkpoint_names.h).
#include "checkpoint_names.h"

// Where the extension of the path's last part begins, or its end when that part has none.
static size_t extension_at(const std::string& path) {
    size_t name = path.find_last_of("/\\");
    name = name == std::string::npos ? 0 : name + 1;
    size_t dot = path.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot <= name) dot = path.size();
    return dot;
}

std::string checkpoint_picture_name(const std::string& path, uint32_t event) {
    size_t dot = extension_at(path);
    return path.substr(0, dot) + "." + std::to_string(event) + path.substr(dot);
}

std::string sound_list_name(const std::string& picture) {
    return picture.empty() ? picture : picture.substr(0, extension_at(picture)) + ".sounds";
}
