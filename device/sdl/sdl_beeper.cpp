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
    wanted.samples = 512;  // about 11 ms: the beep starts, breaks and stops promptly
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
    phase_samples_ = 0;
    break_samples_ = 0;
    tone_samples_ = 0;
}

double SdlBeeper::RemainingTone_s() const {
    if (device_ == 0 || sampleRate_hz_ == 0) return 0.0;
    if (requests_.load() != served_.load()) return kDuration_s;
    return static_cast<double>(remaining_samples_.load()) / sampleRate_hz_;
}

void SdlBeeper::Callback(void* self, Uint8* stream, int length) {
    auto& beeper = *static_cast<SdlBeeper*>(self);
    auto* samples = reinterpret_cast<Sint16*>(stream);
    const int count = length / static_cast<int>(sizeof(Sint16));
    const int rate = beeper.sampleRate_hz_;
    const unsigned requests = beeper.requests_.load();
    if (requests != beeper.served_.load()) {
        const int full = static_cast<int>(kDuration_s * rate);
        const int pause = static_cast<int>(kBreak_s * rate);
        if (beeper.break_samples_ > 0 || beeper.tone_samples_ > 0) {
            // Sounding: cut it, and sound afresh after the break (which a beep during the
            // break does not lengthen).
            if (beeper.break_samples_ == 0) beeper.break_samples_ = pause;
            beeper.tone_samples_ = full - beeper.break_samples_;
        } else {
            beeper.tone_samples_ = full;
            beeper.phase_samples_ = 0;
        }
        beeper.remaining_samples_.store(beeper.break_samples_ + beeper.tone_samples_);
        beeper.served_.store(requests);
    }
    for (int i = 0; i < count; ++i) {
        if (beeper.break_samples_ > 0) {
            samples[i] = 0;
            if (--beeper.break_samples_ == 0) beeper.phase_samples_ = 0;
        } else if (beeper.tone_samples_ > 0) {
            samples[i] = beeper.phase_samples_ < beeper.halfPeriod_samples_
                             ? kAmplitude
                             : static_cast<Sint16>(-kAmplitude);
            if (++beeper.phase_samples_ >= 2 * beeper.halfPeriod_samples_) {
                beeper.phase_samples_ = 0;
            }
            --beeper.tone_samples_;
        } else {
            samples[i] = 0;
        }
    }
    beeper.remaining_samples_.store(beeper.break_samples_ + beeper.tone_samples_);
}

}  // namespace tvq
