// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
/* Sound probe for scripts/measure-latency: records a PulseAudio source (a null sink's
 * monitor) without keeping its sink awake, and prints, on CLOCK_MONOTONIC, when each sound
 * starts after at least 8 ms of silence (so that the 15 ms break between the beeps of a key
 * held at a limit parts them): "onset_ms=T". The time is the chunk's arrival less the
 * samples after the onset: an upper bound, 2 ms over at most in a steady state. The latency
 * the server reports is not subtracted: after the sink resumes it reads hundreds of ms for a
 * while, and onsets would seem to come before their keys. Runs until it is killed.
 *
 *   sound_onset SOURCE
 *
 * Build: cc -O2 sound_onset.c $(pkg-config --cflags --libs libpulse) */
#include <pulse/pulseaudio.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kRate = 48000, kThreshold = 1000, kSilence = kRate * 8 / 1000 };

static const char* g_source;
static long g_quiet = kSilence;  // samples of silence before the next one

static double Monotonic_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void Read(pa_stream* stream, size_t bytes, void* data) {
    (void)bytes;
    (void)data;
    const void* chunk = NULL;
    size_t length = 0;
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &chunk, &length) < 0 || length == 0) return;
        const double arrived_ms = Monotonic_ms();
        const long count = (long)(length / sizeof(int16_t));
        const int16_t* samples = chunk;  // NULL for a hole: silence
        for (long i = 0; i < count; ++i) {
            if (samples == NULL || abs(samples[i]) < kThreshold) {
                ++g_quiet;
                continue;
            }
            if (g_quiet >= kSilence) {
                printf("onset_ms=%.2f\n", arrived_ms - (count - i) * 1000.0 / kRate);
                fflush(stdout);
            }
            g_quiet = 0;
        }
        pa_stream_drop(stream);
    }
}

static void ContextState(pa_context* context, void* data) {
    (void)data;
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
        fprintf(stderr, "sound_onset: %s\n", pa_strerror(pa_context_errno(context)));
        exit(1);
    }
    if (state != PA_CONTEXT_READY) return;
    const pa_sample_spec format = {PA_SAMPLE_S16LE, kRate, 1};
    pa_stream* stream = pa_stream_new(context, "onsets", &format, NULL);
    pa_stream_set_read_callback(stream, Read, NULL);
    const pa_buffer_attr attr = {(uint32_t)-1, (uint32_t)-1, (uint32_t)-1, (uint32_t)-1,
                                 (uint32_t)pa_usec_to_bytes(2000, &format)};
    const pa_stream_flags_t flags = PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND | PA_STREAM_ADJUST_LATENCY;
    if (pa_stream_connect_record(stream, g_source, &attr, flags) < 0) {
        fprintf(stderr, "sound_onset: %s\n", pa_strerror(pa_context_errno(context)));
        exit(1);
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: sound_onset SOURCE\n");
        return 2;
    }
    g_source = argv[1];
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "sound_onset");
    pa_context_set_state_callback(context, ContextState, NULL);
    if (pa_context_connect(context, NULL, PA_CONTEXT_NOFLAGS, NULL) < 0) {
        fprintf(stderr, "sound_onset: %s\n", pa_strerror(pa_context_errno(context)));
        return 1;
    }
    int status = 0;
    pa_mainloop_run(loop, &status);
    return status;
}
