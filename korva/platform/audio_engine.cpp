// The platform's audio engine (XAudio2), loaded from its DLL at the first play, and its device
// list (MMDevice), asked before the engine is.
#include "korva/platform/audio_engine.h"

#include <windows.h>

#include <mmdeviceapi.h>
#include <objbase.h>
#include <xaudio2.h>

bool audio_device_present() {
    // In the program's own COM apartment if it has one, else in one of ours for the question.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IMMDeviceEnumerator* devices = nullptr;
    IMMDevice* device = nullptr;
    // Present only when the enumerator is made and a default render device for the console role
    // exists; the && keeps GetDefaultAudioEndpoint from being called on a null enumerator.
    bool present = SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                              __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&devices))) &&
                   SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device));
    if (device != nullptr) device->Release();
    if (devices != nullptr) devices->Release();
    // Only a successful CoInitializeEx, S_OK or S_FALSE, is matched by CoUninitialize; a thread
    // already in the other mode keeps its apartment untouched.
    if (SUCCEEDED(com)) CoUninitialize();
    return present;
}

typedef HRESULT(WINAPI* CreateEngine)(IXAudio2**, UINT32, XAUDIO2_PROCESSOR);

bool audio_engine_start(void** library_out, void** engine_out, void** master_out) {
    // Version 2.9 is tried first, then 2.8; either exports XAudio2Create.
    HMODULE library = LoadLibraryA("xaudio2_9.dll");
    if (library == nullptr) library = LoadLibraryA("xaudio2_8.dll");
    CreateEngine create =
        library ? reinterpret_cast<CreateEngine>(reinterpret_cast<void*>(GetProcAddress(library, "XAudio2Create")))
                : nullptr;
    IXAudio2* engine = nullptr;
    IXAudio2MasteringVoice* master = nullptr;
    // On any failure, whatever was made is let go and the out pointers are left as they were; on
    // success the caller owns all three until audio_engine_end.
    if (create == nullptr || FAILED(create(&engine, 0, XAUDIO2_DEFAULT_PROCESSOR)) ||
        FAILED(engine->CreateMasteringVoice(&master, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0, nullptr,
                                            nullptr, AudioCategory_GameEffects))) {
        if (engine != nullptr) engine->Release();
        if (library != nullptr) FreeLibrary(library);
        return false;
    }
    *library_out = library;
    *engine_out = engine;
    *master_out = master;
    return true;
}

void audio_engine_end(void* library, void* engine, void* master) {
    // The mastering voice goes before the engine, and the library goes last, since the engine's
    // code lives in it.
    if (master != nullptr) static_cast<IXAudio2MasteringVoice*>(master)->DestroyVoice();
    if (engine != nullptr) static_cast<IXAudio2*>(engine)->Release();
    if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

void* audio_voice_start(void* engine, const uint8_t* samples, uint32_t bytes, uint32_t rate, uint16_t channels,
                        uint16_t bits, bool loop, float gain) {
    // Plain PCM: bytes per second and block size follow from the rest. 44100 Hz, 2 channels and 16
    // bits give 176400 and 4.
    const WAVEFORMATEX format{WAVE_FORMAT_PCM,
                              channels,
                              rate,
                              rate * channels * bits / 8u,
                              static_cast<WORD>(channels * bits / 8),
                              bits,
                              0};
    IXAudio2SourceVoice* voice = nullptr;
    if (FAILED(static_cast<IXAudio2*>(engine)->CreateSourceVoice(&voice, &format, 0, XAUDIO2_DEFAULT_FREQ_RATIO,
                                                                 nullptr, nullptr, nullptr))) {
        return nullptr;
    }
    // One buffer carries the whole sound. The engine reads the samples in place as it plays, so
    // they must stay alive until the voice is ended.
    XAUDIO2_BUFFER buffer{};
    buffer.Flags = XAUDIO2_END_OF_STREAM;
    buffer.AudioBytes = bytes;
    buffer.pAudioData = samples;
    // LoopCount 0 plays once; an endless loop keeps its buffer queued, so such a voice never
    // counts as finished.
    buffer.LoopCount = loop ? XAUDIO2_LOOP_INFINITE : 0;
    // A failure after the voice exists destroys it, so a null return leaves no voice behind.
    if (FAILED(voice->SetVolume(gain, XAUDIO2_COMMIT_NOW)) || FAILED(voice->SubmitSourceBuffer(&buffer, nullptr)) ||
        FAILED(voice->Start(0, XAUDIO2_COMMIT_NOW))) {
        voice->DestroyVoice();
        return nullptr;
    }
    return voice;
}

bool audio_voice_finished(void* voice) {
    XAUDIO2_VOICE_STATE state;
    // NOSAMPLESPLAYED skips the sample count, since only BuffersQueued is needed here.
    static_cast<IXAudio2SourceVoice*>(voice)->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
    return state.BuffersQueued == 0;
}

void audio_voice_set_gain(void* voice, float gain) {
    static_cast<IXAudio2SourceVoice*>(voice)->SetVolume(gain, XAUDIO2_COMMIT_NOW);
}

void audio_voice_end(void* voice) {
    // The pointer must not be used after this.
    static_cast<IXAudio2SourceVoice*>(voice)->DestroyVoice();
}
