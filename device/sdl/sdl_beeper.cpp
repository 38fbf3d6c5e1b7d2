#include "device/sdl/sdl_beeper.h"

#include <algorithm>

#include "device/sdl/quiet_stderr.h"

namespace tvq {

SdlBeeper::~SdlBeeper() {
    Close();
}

void SdlBeeper::Open() {
    if (openTried_) return;
    openTried_ = true;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    audioInited_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;  // about 11 ms: the beep starts, breaks and stops promptly
    wanted.callback = &SdlBeeper::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return;
    sampleRate_hz_ = obtained.freq;
    tone_ = BeepTone(sampleRate_hz_);
}

void SdlBeeper::Beep() {
    Open();
    if (device_ == 0) return;
    requests_.fetch_add(1);
    if (!playing_) {
        SDL_PauseAudioDevice(device_, 0);
        playing_ = true;
    }
}

void SdlBeeper::Idle() {
    if (!playing_) return;
    // The audio thread stores what is left before it marks a request served.
    if (requests_.load() != served_.load() || remaining_samples_.load() > 0) return;
    SDL_PauseAudioDevice(device_, 1);
    playing_ = false;
}

void SdlBeeper::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioInited_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInited_ = false;
    }
    playing_ = false;
    remaining_samples_.store(0);
    served_.store(requests_.load());
    tone_.Silence();
}

double SdlBeeper::RemainingTone_s() const {
    if (device_ == 0 || sampleRate_hz_ == 0) return 0.0;
    if (requests_.load() != served_.load()) return kBeepDuration_ms / 1000.0;
    return static_cast<double>(remaining_samples_.load()) / sampleRate_hz_;
}

void SdlBeeper::Callback(void* self, Uint8* stream, int length) {
    auto& beeper = *static_cast<SdlBeeper*>(self);
    const unsigned requests = beeper.requests_.load();
    if (requests != beeper.served_.load()) {
        beeper.tone_.Start();  // however many beeps arrived since the last buffer
        beeper.remaining_samples_.store(beeper.tone_.RemainingSamples());
        beeper.served_.store(requests);
    }
    beeper.tone_.Fill(reinterpret_cast<std::int16_t*>(stream),
                      length / static_cast<int>(sizeof(std::int16_t)));
    beeper.remaining_samples_.store(beeper.tone_.RemainingSamples());
}

}  // namespace tvq
