// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/sdl/sdl_beeper.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>

#include "device/machine/program_name.h"
#include "device/posix/environment.h"

namespace tvq {

SdlBeeper::~SdlBeeper() {
    Close();
}

void SdlBeeper::Open() {
    if (openTried_) return;
    openTried_ = true;
    // Every start of SDL's audio would announce the devices it finds, each event a wake of
    // the program's thread for nothing.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    device_check_.store(DeviceCheck::kPending);
    stop_ = false;
    abandoned_ = false;
    thread_ = std::thread(&SdlBeeper::Run, this, requests_.load());
}

void SdlBeeper::Beep() {
    Open();
    if (Device() == DeviceCheck::kNone) return;
    lastRequest_ms_.store(Now_ms());
    requests_.fetch_add(1);
    // Through the mutex, so that the thread cannot miss the request between its check and
    // its wait.
    { const std::lock_guard<std::mutex> lock(mutex_); }
    wake_.notify_one();
}

void SdlBeeper::StopThread() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SdlBeeper::Abandon() {
    if (thread_.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.detach();
    }
    abandoned_ = true;
}

void SdlBeeper::Close() {
    if (abandoned_) return;
    StopThread();
    CloseDevice(false);
    served_.store(requests_.load());
    openTried_ = false;
    device_check_.store(DeviceCheck::kPending);
}

std::string SdlBeeper::Failure() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

std::int64_t SdlBeeper::Now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

bool SdlBeeper::Stale() const {
    return Now_ms() - lastRequest_ms_.load() > kStartBudget_ms;
}

double SdlBeeper::RemainingTone_s() const {
    if (Device() == DeviceCheck::kNone) return 0.0;
    if (requests_.load() != served_.load()) return Stale() ? 0.0 : kBeepDuration_ms / 1000.0;
    const int rate = sampleRate_hz_.load();
    if (device_.load() == 0 || rate == 0) return 0.0;
    return static_cast<double>(remaining_samples_.load()) / rate;
}

void SdlBeeper::Run(unsigned seen) {
    pthread_setname_np(pthread_self(), "tvq-beeper");
    // Here, not in Open: starting SDL's audio waits for the sound server.
    const bool found = FindDevice();
    device_check_.store(found ? DeviceCheck::kFound : DeviceCheck::kNone);
    if (!found) served_.store(requests_.load());  // silent: nothing is owed
    // `seen`: the requests acted on. The audio subsystem that FindDevice started goes at once.
    bool holding = true;  // the audio subsystem, and maybe the device
    Clock::time_point closeAt = Clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const auto news = [&] { return stop_ || requests_.load() != seen; };
        // With nothing held the thread sleeps until a beep, without a timeout.
        if (holding) {
            wake_.wait_until(lock, closeAt, news);
        } else {
            wake_.wait(lock, news);
        }
        if (stop_) break;
        lock.unlock();
        const unsigned requests = requests_.load();
        if (requests != seen) {
            seen = requests;
            if (device_.load() == 0) {
                holding = OpenDevice();
                if (!holding) served_.store(requests);  // silent: nothing is owed
            }
            closeAt = Clock::now() + std::chrono::milliseconds(kBeepDuration_ms + quietSpell_ms_);
        } else if (Clock::now() >= closeAt) {
            const int rate = std::max(1, sampleRate_hz_.load());
            const int remaining_ms = remaining_samples_.load() * 1000 / rate;
            if (device_.load() != 0 && (served_.load() != seen || remaining_ms > 0)) {
                // The device started late: the spell counts from the tone's end.
                closeAt = Clock::now() +
                          std::chrono::milliseconds(std::max(remaining_ms, 10) + quietSpell_ms_);
            } else {
                CloseDevice(true);
                holding = false;
            }
        }
        lock.lock();
    }
    // SDL frees what it keeps for a thread (its error text) only for threads of its own.
    SDL_TLSCleanup();
}

void SdlBeeper::Failed(const char* what) {
    std::string reason = std::string(what) + ": " + SDL_GetError();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (reason == failure_) return;  // said once
        failure_ = reason;
    }
    if (EnvironmentVariable("TVQ_VERBOSE") == "1")
        std::fprintf(stderr, "%s: no sound: %s\n", kProgramName, reason.c_str());
}

bool SdlBeeper::FindDevice() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Failed("cannot start SDL audio");
        return false;
    }
    // -1: the back-end cannot tell
    if (SDL_GetNumAudioDevices(0) != 0) return true;
    SDL_SetError("the driver %s lists no output device", SDL_GetCurrentAudioDriver());
    Failed("no audio device");
    return false;
}

bool SdlBeeper::OpenDevice() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Failed("cannot start SDL audio");
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;  // about 11 ms: the beep starts, breaks and stops promptly
    wanted.callback = &SdlBeeper::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        Failed("cannot open the audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Opened paused: the audio thread starts with a fresh tone at the device's rate.
    tone_ = BeepTone(obtained.freq);
    remaining_samples_.store(0);
    sampleRate_hz_.store(obtained.freq);
    device_.store(device);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlBeeper::CloseDevice(bool quitAudio) {
    const SDL_AudioDeviceID device = device_.exchange(0);
    if (device != 0) SDL_CloseAudioDevice(device);
    remaining_samples_.store(0);
    tone_.Silence();
    if (quitAudio && SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlBeeper::Callback(void* self, Uint8* stream, int length) {
    auto& beeper = *static_cast<SdlBeeper*>(self);
    const unsigned requests = beeper.requests_.load();
    if (requests != beeper.served_.load()) {
        // However many beeps arrived since the last buffer; none if the newest is too old
        // to tell of its key any more (the device took that long to start).
        if (!beeper.Stale()) beeper.tone_.Start();
        beeper.remaining_samples_.store(beeper.tone_.RemainingSamples());
        beeper.served_.store(requests);
    }
    beeper.tone_.Fill(reinterpret_cast<std::int16_t*>(stream),
                      length / static_cast<int>(sizeof(std::int16_t)));
    beeper.remaining_samples_.store(beeper.tone_.RemainingSamples());
}

}  // namespace tvq
