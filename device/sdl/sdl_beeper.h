#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace tvq {

// The PC speaker's warning beep through SDL audio: an 800 Hz square wave of 0.2 s. A beep
// while one sounds (or is in its break) is never queued behind it: the tone stops, and after a
// break of 15 ms of silence a fresh tone sounds to 0.2 s from the beep, so a key held at a
// limit is heard as one beep per step and everything is silent 0.2 s after the last beep.
// Beep never blocks. With no audio device the beep is silent and nothing fails or prints.
class SdlBeeper {
public:
    static constexpr int kFrequency_hz = 800;
    static constexpr double kDuration_s = 0.2;
    static constexpr double kBreak_s = 0.015;  // between a tone cut short and the fresh one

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
    // What is left of the current tone, its break included (at most kDuration_s).
    double RemainingTone_s() const;

private:
    static void Callback(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    bool openTried_ = false;
    bool audioInited_ = false;
    bool playing_ = false;  // unpaused
    int sampleRate_hz_ = 0;
    int halfPeriod_samples_ = 1;
    // Beep counts requests; the audio thread serves them at the start of its next buffer.
    std::atomic<unsigned> requests_{0};
    std::atomic<unsigned> served_{0};
    // Break plus tone still to play, as the audio thread last left it.
    std::atomic<int> remaining_samples_{0};
    // Audio thread only.
    int phase_samples_ = 0;
    int break_samples_ = 0;
    int tone_samples_ = 0;
};

}  // namespace tvq
