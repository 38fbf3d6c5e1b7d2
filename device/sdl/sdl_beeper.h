// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "device/machine/beep_tone.h"

namespace tvq {

// The warning beep (beep_tone.h) through SDL audio. The audio device is open only around
// tones: a beep opens it, and a quiet spell after the tone closes it and lets go of SDL's
// audio subsystem, so that an idle program keeps no audio thread working (SDL 2 keeps a
// paused device's thread writing silence, which keeps a sound server's sink awake, and its
// ALSA back-end checks for new devices ten times a second while it is up). Opening and
// closing happen on a thread of the beeper's own, which waits without a timeout while the
// device is closed: Beep never blocks, and neither does the way out, whatever the sound server
// does (a stopped server can hold that thread inside SDL for ever). A tone the thread cannot
// start within kStartBudget_ms of its beep is dropped, not played late. With no audio device
// the beep is silent and nothing fails or prints; with TVQ_VERBOSE=1 in the environment the
// reason is printed once.
class SdlBeeper {
public:
    // How long the device stays open after a tone. The first tone after it needs the device
    // reopened (key to sound 3 - 16 ms with PulseAudio, 18 - 32 ms with PipeWire, a suspended
    // sink included); a sound server suspends its sink some 5 s after the device is closed.
    // Longer than the first 2 s of a device on PulseAudio, in which closing it waits for the
    // rest of those 2 s.
    static constexpr int kQuietSpell_ms = 3000;
    // A beep is heard within this of its key or not at all: a late beep tells of nothing.
    static constexpr int kStartBudget_ms = 250;

    enum class DeviceCheck {
        kPending,  // the beeper's thread has not looked yet
        kFound,
        kNone,
    };

    explicit SdlBeeper(int quietSpell_ms = kQuietSpell_ms) : quietSpell_ms_(quietSpell_ms) {}
    SdlBeeper(const SdlBeeper&) = delete;
    SdlBeeper& operator=(const SdlBeeper&) = delete;
    ~SdlBeeper();

    // Starts the beeper's thread, which learns whether there is an audio device to sound on
    // (opens none). Unless done already; quiet and harmless on failure.
    void Open();
    void Beep();
    // Stops the beeper's thread and closes the device; SDL's audio subsystem, if up, is left
    // to SDL_Quit.
    void Close();
    // For the process's end: tells the beeper's thread to stop and waits for nothing. The
    // thread, the device, if open, and SDL's audio are left to the exit: the thread may be
    // held inside SDL by a stopped sound server, and closing a device waits for SDL's audio
    // thread, which PulseAudio may hold up to 2 s in the device's first seconds; the server
    // drops the stream of a process that has ended at once. Close does nothing afterwards.
    void Abandon();
    // Abandon left the thread and SDL's audio to the exit: SDL_Quit could wait on them.
    bool LeftAudioUp() const { return abandoned_; }

    // Whether there is a device to sound on, once the beeper's thread has looked.
    DeviceCheck Device() const { return device_check_.load(); }
    bool HasDevice() const { return Device() == DeviceCheck::kFound; }
    // Why the last start or open of the audio failed ("" when none did). Beeper's thread.
    std::string Failure() const;
    // The device is open now (a tone sounds, or the quiet spell after it has not passed).
    bool DeviceOpen() const { return device_.load() != 0; }
    // What is left of the current tone, its break included (at most kBeepDuration_ms); a beep
    // not yet served counts as a whole tone.
    double RemainingTone_s() const;

private:
    using Clock = std::chrono::steady_clock;

    void StopThread();
    void Run(unsigned seen);
    // Starts SDL's audio and asks for a device, without opening one. The thread lets go of
    // SDL's audio again at once (with ALSA that takes up to 0.1 s).
    bool FindDevice();
    // The beeper's thread: SDL's audio and the device.
    bool OpenDevice();
    // Keeps SDL's reason; says it when TVQ_VERBOSE=1 asks.
    void Failed(const char* what);
    // The newest beep came longer ago than the start budget.
    bool Stale() const;
    static std::int64_t Now_ms();
    void CloseDevice(bool quitAudio);
    static void Callback(void* self, Uint8* stream, int length);

    const int quietSpell_ms_;
    bool openTried_ = false;
    bool abandoned_ = false;
    std::atomic<DeviceCheck> device_check_{DeviceCheck::kPending};
    std::atomic<SDL_AudioDeviceID> device_{0};
    std::atomic<int> sampleRate_hz_{0};
    // Beep counts requests; the audio thread serves them at the start of its next buffer.
    std::atomic<unsigned> requests_{0};
    std::atomic<unsigned> served_{0};
    std::atomic<std::int64_t> lastRequest_ms_{0};  // steady clock
    // Break plus tone still to play, as the audio thread last left it.
    std::atomic<int> remaining_samples_{0};
    // Audio thread only, and set afresh while the device is closed.
    BeepTone tone_{48000};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;    // mutex_
    std::string failure_;  // mutex_
    std::thread thread_;
};

}  // namespace tvq
