#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "device/machine/beep_tone.h"

namespace tvq {

// The warning beep (beep_tone.h) through SDL audio. Beep never blocks. With no audio device
// the beep is silent and nothing fails or prints.
class SdlBeeper {
public:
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
    // What is left of the current tone, its break included (at most kBeepDuration_ms).
    double RemainingTone_s() const;

private:
    static void Callback(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    bool openTried_ = false;
    bool audioInited_ = false;
    bool playing_ = false;  // unpaused
    int sampleRate_hz_ = 0;
    // Beep counts requests; the audio thread serves them at the start of its next buffer.
    std::atomic<unsigned> requests_{0};
    std::atomic<unsigned> served_{0};
    // Break plus tone still to play, as the audio thread last left it.
    std::atomic<int> remaining_samples_{0};
    // Audio thread only, but while the device is closed.
    BeepTone tone_{48000};
};

}  // namespace tvq
