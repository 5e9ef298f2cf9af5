// The calls into the platform's audio engine (XAudio2) and its device list, for sounds: the
// engine, its mastering voice on the system's audio device, and one source voice a play. Win32;
// the handles are kept as plain pointers so that no caller needs the engine's headers.
#ifndef KORVA_PLATFORM_AUDIO_ENGINE_H
#define KORVA_PLATFORM_AUDIO_ENGINE_H

#include <stdint.h>

// Whether the system has a device to play on, asked of its device list: the engine itself is not
// safe to ask (Wine's fails by crashing when there is none).
bool audio_device_present();

// Loads the engine and makes its mastering voice; false, with nothing kept, when either fails.
bool audio_engine_start(void** library, void** engine, void** master);

// Ends what audio_engine_start made; each may be null.
void audio_engine_end(void* library, void* engine, void* master);

// A source voice that plays `bytes` of PCM samples once, or over and over with `loop`, at `gain`
// (0 to 1); null when the engine refused, with nothing left behind.
void* audio_voice_start(void* engine, const uint8_t* samples, uint32_t bytes, uint32_t rate, uint16_t channels,
                        uint16_t bits, bool loop, float gain);

// The voice has played its samples to their end.
bool audio_voice_finished(void* voice);

void audio_voice_set_gain(void* voice, float gain);

void audio_voice_end(void* voice);

#endif
