// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/win32/wave_beeper.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <array>
#include <vector>

#include "device/machine/beep_tone.h"

namespace tvq {

namespace {

constexpr int kRate_hz = 48000;
// 10 ms a buffer, three queued: a break starts within about 30 ms of the beep that causes it.
constexpr int kBufferSamples = kRate_hz / 100;
constexpr int kBuffers = 3;

}  // namespace

WaveBeeper::~WaveBeeper() {
    Close();
}

void WaveBeeper::Beep() {
    if (!thread_.joinable()) {
        wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        bufferDone_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (wake_ == nullptr || bufferDone_ == nullptr) return;
        quit_ = false;
        thread_ = std::thread(&WaveBeeper::Run, this);
    }
    requests_.fetch_add(1);
    SetEvent(wake_);
}

void WaveBeeper::Close() {
    if (thread_.joinable()) {
        quit_ = true;
        SetEvent(wake_);
        thread_.join();
    }
    if (wake_ != nullptr) CloseHandle(wake_);
    if (bufferDone_ != nullptr) CloseHandle(bufferDone_);
    wake_ = nullptr;
    bufferDone_ = nullptr;
}

bool WaveBeeper::Abandon() {
    if (!thread_.joinable()) return false;
    quit_ = true;
    SetEvent(wake_);
    // The events stay: the thread may still wait on them.
    thread_.detach();
    return true;
}

void WaveBeeper::Run() {
    BeepTone tone(kRate_hz);
    unsigned served = 0;
    // Starts the tone afresh (or breaks it) once for any number of beeps since the last look.
    const auto takeRequests = [&] {
        const unsigned requests = requests_.load();
        if (requests == served) return false;
        served = requests;
        tone.Start();
        return true;
    };
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kRate_hz;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kRate_hz * 2;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kBufferSamples) * kBuffers);
    while (!quit_) {
        WaitForSingleObject(wake_, INFINITE);
        if (quit_ || !takeRequests()) continue;
        HWAVEOUT device = nullptr;
        if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(bufferDone_), 0,
                        CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            tone.Silence();  // no device: silent
            continue;
        }
        deviceOpen_ = true;
        std::array<WAVEHDR, kBuffers> headers{};
        std::array<bool, kBuffers> queued{};
        for (int i = 0; i < kBuffers; ++i) {
            headers[i].lpData = reinterpret_cast<LPSTR>(&samples[i * kBufferSamples]);
            headers[i].dwBufferLength = kBufferSamples * sizeof(std::int16_t);
            waveOutPrepareHeader(device, &headers[i], sizeof(WAVEHDR));
        }
        for (;;) {
            int playing = 0;
            for (int i = 0; i < kBuffers; ++i) {
                if (queued[i] && (headers[i].dwFlags & WHDR_DONE) != 0) queued[i] = false;
                if (!queued[i] && tone.RemainingSamples() > 0) {
                    tone.Fill(&samples[i * kBufferSamples], kBufferSamples);
                    queued[i] =
                        waveOutWrite(device, &headers[i], sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
                }
                if (queued[i]) ++playing;
            }
            if (playing == 0 || quit_) break;
            const std::array<HANDLE, 2> events = {wake_, bufferDone_};
            WaitForMultipleObjects(2, events.data(), FALSE, INFINITE);
            takeRequests();
        }
        waveOutReset(device);
        for (auto& header : headers) waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR));
        waveOutClose(device);
        tone.Silence();
        deviceOpen_ = false;
    }
}

}  // namespace tvq
