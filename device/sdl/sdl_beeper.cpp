#include "device/sdl/sdl_beeper.h"

#include <algorithm>

#include "device/sdl/quiet_stderr.h"

namespace tvq {

namespace {

constexpr Sint16 kAmplitude = 6000;  // about -15 dBFS: a warning, not a blast

}  // namespace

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
    wanted.samples = 1024;  // about 21 ms: the beep starts and stops promptly
    wanted.callback = &SdlBeeper::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return;
    sampleRate_hz_ = obtained.freq;
    halfPeriod_samples_ = std::max(1, sampleRate_hz_ / (2 * kFrequency_hz));
}

void SdlBeeper::Beep() {
    Open();
    if (device_ == 0) return;
    // Restart the 0.2 s from now rather than queueing a second tone behind the first.
    remaining_samples_.store(static_cast<int>(kDuration_s * sampleRate_hz_));
    if (!playing_) {
        SDL_PauseAudioDevice(device_, 0);
        playing_ = true;
    }
}

void SdlBeeper::Idle() {
    if (!playing_ || remaining_samples_.load(std::memory_order_relaxed) > 0) return;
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
}

double SdlBeeper::RemainingTone_s() const {
    if (device_ == 0 || sampleRate_hz_ == 0) return 0.0;
    return static_cast<double>(remaining_samples_.load()) / sampleRate_hz_;
}

void SdlBeeper::Callback(void* self, Uint8* stream, int length) {
    auto& beeper = *static_cast<SdlBeeper*>(self);
    auto* samples = reinterpret_cast<Sint16*>(stream);
    const int count = length / static_cast<int>(sizeof(Sint16));
    int remaining = beeper.remaining_samples_.load();
    const int tone = std::min(count, remaining);
    for (int i = 0; i < tone; ++i) {
        samples[i] = beeper.phase_samples_ < beeper.halfPeriod_samples_
                         ? kAmplitude
                         : static_cast<Sint16>(-kAmplitude);
        if (++beeper.phase_samples_ >= 2 * beeper.halfPeriod_samples_) beeper.phase_samples_ = 0;
    }
    std::fill(samples + tone, samples + count, Sint16{0});
    // A Beep in the meantime set a fresh 0.2 s; that one stands.
    beeper.remaining_samples_.compare_exchange_strong(remaining, remaining - tone);
}

}  // namespace tvq
