// Sounds: WAV files read once and played by the platform's audio engine (platform/audio_engine),
// which mixes every play of every sound on the system's audio device. The engine starts with the
// first play and ends at close; a machine without an audio device is told once and plays nothing.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "korva/base/state.h"
#include "korva/console/log_line.h"
#include "korva/formats/shown_path.h"
#include "korva/formats/wave_file.h"
#include "korva/platform/audio_engine.h"
#include "korva/platform/program_folder.h"
#include "korva/platform/user_file.h"
#include "korva/sound/sounds.h"

// A file no larger than the largest sound's samples and a generous header.
static const DWORD MAX_SOUND_FILE = MAX_SOUND_BYTES + 65536;

static Sound* loaded_sound(int32_t id) {
    if (id < 1 || id > MAX_SOUNDS) return nullptr;
    Sound* s = &korva_state.sounds.loaded[id - 1];
    return s->samples != nullptr ? s : nullptr;
}

// The whole file in `*bytes` (the caller frees it), or the reason.
static const char* read_whole_file(const char* path, uint8_t** bytes, DWORD* size) {
    *bytes = nullptr;
    wchar_t* wide = user_file_path(path);
    if (wide == nullptr) return "the name cannot be read as a path";
    if (const char* why = user_file_problem(wide)) {
        free(wide);
        return why;
    }
    HANDLE file =
        CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    free(wide);
    if (file == INVALID_HANDLE_VALUE) return "the file cannot be read (no permission, or another program holds it)";
    LARGE_INTEGER length;
    const char* why = nullptr;
    if (!GetFileSizeEx(file, &length)) {
        why = "the file cannot be read (no permission, or another program holds it)";
    } else if (length.QuadPart > MAX_SOUND_FILE) {
        why = "too large (more than 64 MB of samples)";
    } else if ((*bytes = static_cast<uint8_t*>(malloc(length.QuadPart > 0 ? length.QuadPart : 1))) == nullptr) {
        why = "not enough memory";
    } else if (!ReadFile(file, *bytes, static_cast<DWORD>(length.QuadPart), size, nullptr) ||
               *size != static_cast<DWORD>(length.QuadPart)) {
        why = "the file cannot be read (no permission, or another program holds it)";
    }
    CloseHandle(file);
    if (why != nullptr) {
        free(*bytes);
        *bytes = nullptr;
    }
    return why;
}

int KORVA_load_sound(const char* path) {
    char shown[SHOWN_PATH_SIZE];
    if (path == nullptr || path[0] == '\0') {
        KORVA_printf("Cannot load sound: no file name\n");
        return 0;
    }
    if (!library_open()) {
        KORVA_printf("Cannot load sound %s: the library is not open\n", shown_path(path, shown));
        return 0;
    }
    int32_t slot = -1;
    for (int32_t i = 0; i < MAX_SOUNDS && slot < 0; ++i) {
        if (korva_state.sounds.loaded[i].samples == nullptr) slot = i;
    }
    if (slot < 0) {
        KORVA_printf("Cannot load sound %s: %d sounds are loaded already\n", shown_path(path, shown), MAX_SOUNDS);
        return 0;
    }
    uint8_t* bytes = nullptr;
    DWORD size = 0;
    const char* why = read_whole_file(path, &bytes, &size);
    // As pictures: a name that is not here is looked for beside the program.
    char beside[MAX_PATH * 2];
    if (why == USER_FILE_MISSING && is_relative(path) &&
        path_beside_program(path, beside, sizeof beside) && read_whole_file(beside, &bytes, &size) == nullptr) {
        why = nullptr;
    }
    WaveSound wave{};
    if (why == nullptr) why = read_wave(bytes, size, &wave);
    uint8_t* samples = nullptr;
    if (why == nullptr && (samples = static_cast<uint8_t*>(malloc(wave.data_bytes))) == nullptr) why = "not enough memory";
    if (why != nullptr) {
        free(bytes);
        KORVA_printf("Cannot load sound %s: %s\n", shown_path(path, shown), why);
        return 0;
    }
    memcpy(samples, bytes + wave.data_offset, wave.data_bytes);
    free(bytes);
    Sound& loaded = korva_state.sounds.loaded[slot];
    loaded = Sound{samples, static_cast<uint32_t>(wave.data_bytes), wave.rate, wave.channels, wave.bits, 100, {}};
    snprintf(loaded.name, sizeof loaded.name, "%s", path);
    return slot + 1;
}

// The engine and its mastering voice, made at the first play; false when there is no audio
// device (or no engine), which the console is told once.
static bool engine_ready() {
    Sounds& s = korva_state.sounds;
    if (s.device != 0) return s.device > 0;
    s.device = -1;
    if (!audio_device_present() || !audio_engine_start(&s.library, &s.engine, &s.master)) {
        KORVA_printf("No audio device: sounds are not played\n");
        return false;
    }
    s.device = 1;
    return true;
}

static void end_voice(SoundVoice* v) {
    audio_voice_end(v->voice);
    *v = SoundVoice{nullptr, 0};
}

// A voice whose sound has played to its end is ended, so its slot serves the next play.
static void end_finished_voices() {
    for (SoundVoice& v : korva_state.sounds.voices) {
        if (v.voice != nullptr && audio_voice_finished(v.voice)) end_voice(&v);
    }
}

static int32_t free_voice_slot() {
    for (int32_t i = 0; i < MAX_VOICES; ++i) {
        if (korva_state.sounds.voices[i].voice == nullptr) return i;
    }
    return -1;
}

static float gain(int32_t percent) {
    return static_cast<float>(percent) / 100.0f;
}

// Starts a play of the sound: once, or over and over.
static int start_play(int32_t id, bool loop) {
    const Sound* sound = loaded_sound(id);
    if (sound == nullptr) {
        KORVA_printf("Sound %d is not loaded; nothing played.\n", id);
        return 0;
    }
    if (korva_state.logging) log_printf(loop ? "Sound %d looped\n" : "Sound %d played\n", id);
    // A replay plays nothing: its canvas must not depend on sound, and nobody listens. It lists
    // the play instead, for the harness to compare.
    if (korva_state.replay.active) {
        add_sound_play(&korva_state.sounds.replayed, sound->name, loop, sound->volume);
        return 1;
    }
    if (!engine_ready()) return 0;
    Sounds& s = korva_state.sounds;
    int32_t slot = free_voice_slot();
    // Voices that have played to their end are ended only when their slots are wanted.
    if (slot < 0) {
        end_finished_voices();
        slot = free_voice_slot();
    }
    // Every voice still sounding: the one taken longest ago makes way, as a play would end anyway.
    if (slot < 0) {
        slot = s.next_voice;
        end_voice(&s.voices[slot]);
    }
    s.next_voice = (slot + 1) % MAX_VOICES;
    void* voice = audio_voice_start(s.engine, sound->samples, sound->bytes, sound->rate, sound->channels, sound->bits,
                                    loop, gain(sound->volume));
    if (voice == nullptr) {
        KORVA_printf("Sound %d could not be played: the audio engine refused\n", id);
        return 0;
    }
    s.voices[slot] = SoundVoice{voice, id};
    return 1;
}

int KORVA_play_sound(int32_t id) {
    return start_play(id, false);
}

int KORVA_loop_sound(int32_t id) {
    return start_play(id, true);
}

int KORVA_sound_playing(int32_t id) {
    if (loaded_sound(id) == nullptr) return 0;
    end_finished_voices();
    for (const SoundVoice& v : korva_state.sounds.voices) {
        if (v.voice != nullptr && v.sound == id) return 1;
    }
    return 0;
}

int KORVA_stop_sound(int32_t id) {
    if (loaded_sound(id) == nullptr) {
        KORVA_printf("Sound %d is not loaded; nothing stopped.\n", id);
        return 0;
    }
    if (korva_state.logging) log_printf("Sound %d stopped\n", id);
    for (SoundVoice& v : korva_state.sounds.voices) {
        if (v.voice != nullptr && v.sound == id) end_voice(&v);
    }
    return 1;
}

int KORVA_stop_sounds() {
    if (korva_state.logging && library_open()) log_printf("Every sound stopped\n");
    for (SoundVoice& v : korva_state.sounds.voices) {
        if (v.voice != nullptr) end_voice(&v);
    }
    return 1;
}

int KORVA_sound_volume(int32_t id, int32_t percent) {
    Sound* sound = loaded_sound(id);
    if (sound == nullptr) {
        KORVA_printf("Sound %d is not loaded; no volume set.\n", id);
        return 0;
    }
    if (percent < 0 || percent > 100) {
        const int32_t corrected = percent < 0 ? 0 : 100;
        KORVA_printf("Volume of %d not possible, using %d\n", percent, corrected);
        percent = corrected;
    }
    if (korva_state.logging) log_printf("Sound %d at volume %d%%\n", id, percent);
    sound->volume = percent;
    // Its plays that are sounding now change too.
    for (SoundVoice& v : korva_state.sounds.voices) {
        if (v.voice != nullptr && v.sound == id) {
            audio_voice_set_gain(v.voice, gain(percent));
        }
    }
    return 1;
}

int KORVA_free_sound(int32_t id) {
    Sound* sound = loaded_sound(id);
    if (sound == nullptr) {
        KORVA_printf("Sound %d is not loaded; nothing freed.\n", id);
        return 0;
    }
    // Its plays end first: the engine reads the samples while they sound.
    for (SoundVoice& v : korva_state.sounds.voices) {
        if (v.voice != nullptr && v.sound == id) end_voice(&v);
    }
    free(sound->samples);
    *sound = Sound{};
    return 1;
}

void free_sounds() {
    Sounds& s = korva_state.sounds;
    for (SoundVoice& v : s.voices) {
        if (v.voice != nullptr) end_voice(&v);
    }
    audio_engine_end(s.library, s.engine, s.master);
    for (Sound& sound : s.loaded) free(sound.samples);
    s = Sounds{};
}
