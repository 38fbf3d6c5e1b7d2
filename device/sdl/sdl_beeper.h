#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace tvq {

// The PC speaker's warning beep through SDL audio: an 800 Hz square wave of 0.2 s. A beep
// while one sounds does not queue another: it extends the current one to 0.2 s from now. With
// no audio device the beep is silent and nothing fails or prints.
class SdlBeeper {
public:
    static constexpr int kFrequency_hz = 800;
    static constexpr double kDuration_s = 0.2;

    SdlBeeper() = default;
    SdlBeeper(const SdlBeeper&) = delete;
    SdlBeeper& operator=(const SdlBeeper&) = delete;
    ~SdlBeeper();

    // Opens the audio device (paused) unless done already; quiet and harmless on failure.
    void Open();
    void Beep();
    // Pauses the device once the tone is over, so that an idle program has no audio thread
    // working. Cheap; called from the service loop.
    void Idle();
    void Close();

    bool HasDevice() const { return device_ != 0; }
    // The device is running (a tone sounds, or has just ended and Idle has not paused it).
    bool Playing() const { return playing_; }
    // What is left of the current tone.
    double RemainingTone_s() const;

private:
    static void Callback(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    bool openTried_ = false;
    bool audioInited_ = false;
    bool playing_ = false;  // unpaused
    int sampleRate_hz_ = 0;
    int halfPeriod_samples_ = 1;
    std::atomic<int> remaining_samples_{0};
    int phase_samples_ = 0;  // audio thread only
};

}  // namespace tvq
