// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
// The beep on SDL's real audio path: the disk driver writes what would have been played to a
// file, and the test finds the tones in it. The driver starts the file afresh at every opening
// of the device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "device/sdl/sdl_beeper.h"

namespace tvq {
namespace {

using Clock = std::chrono::steady_clock;

struct Tone {
    std::size_t start = 0;  // first sample
    std::size_t length = 0;
    int crossings = 0;  // sign changes within it
};

// The runs of sound in 16-bit mono samples; a tone ends at the first silence longer than
// `maxHole` samples (a square wave has none).
std::vector<Tone> FindTones(const std::vector<std::int16_t>& samples, std::size_t maxHole = 4) {
    std::vector<Tone> tones;
    std::size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        Tone tone;
        tone.start = i;
        std::size_t last = i;
        std::size_t j = i;
        while (j < samples.size() && j - last <= maxHole) {
            if (samples[j] != 0) {
                if ((samples[j] > 0) != (samples[last] > 0)) ++tone.crossings;
                last = j;
            }
            ++j;
        }
        tone.length = last + 1 - tone.start;
        tones.push_back(tone);
        i = last + 1;
    }
    return tones;
}

class BeepAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(TVQ_TEST_OUTPUT_DIR);
        path_ = std::string(TVQ_TEST_OUTPUT_DIR) + "/beep-audio-" +
                std::to_string(static_cast<long>(getpid())) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        ASSERT_EQ(SDL_Init(0), 0);
        beeper_.Open();
        // The beeper's thread looks for the device.
        const auto start = std::chrono::steady_clock::now();
        while (beeper_.Device() == SdlBeeper::DeviceCheck::kPending &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(beeper_.HasDevice()) << beeper_.Failure();
    }
    void TearDown() override {
        beeper_.Close();
        SDL_Quit();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        if (!HasFailure()) std::filesystem::remove(path_);
    }

    // Lets `ms` pass, as the program's thread does between its calls.
    void Run(double ms) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
    }

    // Beeps, and checks that the call returned at once.
    void Beep() {
        const Clock::time_point start = Clock::now();
        beeper_.Beep();
        const double took_ms =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        EXPECT_LT(took_ms, 5.0);
    }

    std::vector<std::int16_t> Recorded() {
        beeper_.Close();  // the audio thread has written its last buffer
        std::ifstream in(path_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::int16_t> samples(bytes.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] =
                static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                          (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        }
        return samples;
    }

    double Ms(std::size_t samples) const { return samples * 1000.0 / kRate; }

    static constexpr int kRate = 48000;
    // Shorter than the program's, to keep the test short; long enough for the steps below.
    static constexpr int kQuietSpell_ms = 1000;
    std::string path_;
    SdlBeeper beeper_{kQuietSpell_ms};
};

TEST_F(BeepAudioTest, AHeldKeyAtALimitIsHeardAsABeepPerStep) {
    // One beep on its own, then a key held at a limit: a beep every 100 ms for 1 s, then the
    // release.
    Run(100);
    Beep();
    Run(500);
    const int kSteps = 10;
    for (int i = 0; i < kSteps; ++i) {
        Beep();
        Run(100);
    }
    Run(400);
    const std::vector<std::int16_t> samples = Recorded();
    ASSERT_GT(samples.size(), static_cast<std::size_t>(kRate)) << "the disk file is short";
    const std::vector<Tone> tones = FindTones(samples);
    ASSERT_EQ(tones.size(), static_cast<std::size_t>(1 + kSteps))
        << "one tone for the lone beep and one per step";

    for (const Tone& tone : tones) {
        // 800 Hz square wave: two sign changes a period.
        const double hz = tone.crossings / 2.0 / (tone.length / static_cast<double>(kRate));
        EXPECT_NEAR(hz, 800.0, 20.0) << "tone at " << Ms(tone.start) << " ms";
    }
    // The lone beep: 0.2 s.
    EXPECT_NEAR(Ms(tones[0].length), 200.0, 2.0);
    // The steps: each tone is cut by the next beep and followed by a short audible break.
    for (int i = 1; i < kSteps; ++i) {
        const double gap = Ms(tones[i + 1].start - (tones[i].start + tones[i].length));
        EXPECT_GE(gap, 10.0) << "break before step " << i + 1;
        EXPECT_LE(gap, 20.0) << "break before step " << i + 1;
        const double onsets = Ms(tones[i + 1].start - tones[i].start);
        EXPECT_GT(onsets, 60.0) << "steps " << i << " and " << i + 1;
        EXPECT_LT(onsets, 140.0) << "steps " << i << " and " << i + 1;
    }
    // The first step's tone starts from silence (the lone beep was over); the last one runs
    // to 0.2 s from its beep less the break, and then all is silent.
    const Tone& last = tones.back();
    EXPECT_NEAR(Ms(last.length), 185.0, 2.0);
    const std::size_t lastBeep = last.start - static_cast<std::size_t>(0.015 * kRate);
    EXPECT_LE(Ms(last.start + last.length - lastBeep), 250.0) << "silent within 0.25 s";
    for (std::size_t i = last.start + last.length; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i], 0) << "sound after the release, at " << Ms(i) << " ms";
    }
}

// SDL's audio threads in this process: the device's, and the hotplug checks of its back-ends.
int AudioThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) == 0 || name.find("otplug") != std::string::npos) ++count;
    }
    return count;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST_F(BeepAudioTest, AQuietSpellClosesTheDeviceAndTheNextToneSoundsOnTime) {
    Beep();
    Run(50);
    EXPECT_TRUE(beeper_.DeviceOpen()) << "the beep opened no device";
    EXPECT_GT(AudioThreads(), 0);

    // The tone lasts 0.2 s; the spell after it closes the device, and nothing of SDL's audio
    // stays to run while the program idles.
    const Clock::time_point toneStart = Clock::now();
    while (beeper_.DeviceOpen() && MsSince(toneStart) < 200 + kQuietSpell_ms + 1000) Run(5);
    EXPECT_FALSE(beeper_.DeviceOpen()) << "still open after the quiet spell";
    EXPECT_GE(MsSince(toneStart), 200 + kQuietSpell_ms - 100) << "closed before the spell";
    Run(50);
    EXPECT_EQ(AudioThreads(), 0) << "an audio thread works on while idle";

    // The next beep opens the device afresh (the driver's new file) with the tone at once.
    std::filesystem::rename(path_, path_ + ".first");
    const Clock::time_point beep = Clock::now();
    Beep();
    std::error_code error;
    while ((std::filesystem::file_size(path_, error) == 0 || error) && MsSince(beep) < 1000) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double firstBuffer_ms = MsSince(beep);
    EXPECT_LE(firstBuffer_ms, 150.0) << "the device started late";
    Run(300);
    const std::vector<std::int16_t> samples = Recorded();
    std::filesystem::remove(path_ + ".first");
    const std::vector<Tone> tones = FindTones(samples);
    ASSERT_EQ(tones.size(), 1u);
    // SDL opens a device paused: its thread may write one buffer of silence before it runs.
    EXPECT_LE(tones[0].start, 512u) << "more than a buffer of silence ahead of the tone";
    EXPECT_NEAR(Ms(tones[0].length), 200.0, 2.0);
}

// Reads `ms` of samples from the disk driver's pipe, as fast as the driver writes them.
std::vector<std::int16_t> ReadSamples(int fd, int ms) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(48 * ms));
    auto* bytes = reinterpret_cast<char*>(samples.data());
    std::size_t got = 0;
    const std::size_t wanted = samples.size() * sizeof(std::int16_t);
    while (got < wanted) {
        const ssize_t n = read(fd, bytes + got, wanted - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    samples.resize(got / sizeof(std::int16_t));
    return samples;
}

// A device whose opening does not return for a while (the disk driver's file is a pipe that
// nobody reads yet, as a sound server that stopped answering): the beep returns at once, and
// the tone it asked for, late by the time the device opens, is dropped, not played late; the
// next beep sounds.
TEST_F(BeepAudioTest, TheToneThatCannotStartInTimeIsDroppedNotPlayedLate) {
    std::filesystem::remove(path_);
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    // The reader goes before the device: the driver's writes then fail instead of ending us.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGPIPE, &ignore, &previous);
    Beep();
    Run(2 * SdlBeeper::kStartBudget_ms);
    EXPECT_FALSE(beeper_.DeviceOpen()) << "the device opened on a pipe nobody reads";
    const int fd = open(path_.c_str(), O_RDONLY);  // the device's opening returns now
    ASSERT_GE(fd, 0);
    const std::vector<std::int16_t> late = ReadSamples(fd, 300);
    ASSERT_FALSE(late.empty()) << "the device wrote nothing";
    std::size_t sounding = 0;
    for (const std::int16_t sample : late) sounding += sample != 0 ? 1 : 0;
    EXPECT_EQ(sounding, 0u) << "a tone played " << 2 * SdlBeeper::kStartBudget_ms
                            << " ms after its beep";
    Beep();
    const std::vector<std::int16_t> next = ReadSamples(fd, 400);
    EXPECT_EQ(FindTones(next).size(), 1u) << "the next beep was not heard";
    close(fd);
    beeper_.Close();
    sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
}  // namespace tvq
