// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <thread>

namespace tvq {

// The warning beep through waveOut, as every host sounds it (BeepTone). A thread of its own
// opens the audio device for a tone, feeds it in short buffers and closes it after, so an
// idle program keeps no audio stream open and Beep never waits for the device. A beep while
// one sounds breaks it and sounds afresh. With no audio device the beep is silent.
class WaveBeeper {
public:
    WaveBeeper() = default;
    WaveBeeper(const WaveBeeper&) = delete;
    WaveBeeper& operator=(const WaveBeeper&) = delete;
    ~WaveBeeper();

    void Beep();
    // Stops the tone and the thread.
    void Close();
    // For the process's end: tells the thread to stop and waits for nothing (a device that
    // never returns from waveOutOpen or waveOutClose holds the thread, never the program).
    // True when the thread was still there: it is left to the process's end.
    bool Abandon();
    // The device is open (a tone sounds or has just ended).
    bool DeviceOpen() const { return deviceOpen_.load(); }

private:
    void Run();

    std::thread thread_{};
    void* wake_ = nullptr;        // event: a beep, or the end
    void* bufferDone_ = nullptr;  // event: waveOut finished a buffer
    std::atomic<unsigned> requests_{0};
    std::atomic<bool> quit_{false};
    std::atomic<bool> deviceOpen_{false};
};

}  // namespace tvq
