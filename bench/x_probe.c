// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
/* Timing probe for scripts/measure-latency: watches a program's window on an X display.
 *
 *   x_probe firstframe PID START
 *       START is the program's start in seconds of CLOCK_REALTIME (bash's $EPOCHREALTIME taken
 *       right before it was started). Prints the ms from START until a window of PID
 *       (_NET_WM_PID) is mapped and until it first shows a pixel that is not black.
 *   x_probe latency PID X Y COUNT GAP_MS FIRST KEYS
 *       Gives PID's window the focus, taps the keys FIRST (comma-separated key names, "-" for
 *       none), then COUNT times: taps the next of KEYS (comma-separated, taken in turn) through
 *       XTest and times, on CLOCK_MONOTONIC, from the press until the window pixel (X, Y)
 *       changes. Waits GAP_MS plus up to 50 ms at random between presses. Prints every
 *       latency, then the median, the maximum and the count of presses that showed nothing.
 *   x_probe taps PID COUNT GAPS_MS FIRST KEY
 *       Gives PID's window the focus, taps the keys FIRST, then COUNT times KEY, waiting the
 *       next of GAPS_MS (comma-separated, taken in turn) after each, and prints the
 *       CLOCK_MONOTONIC time of every press: "tap_ms=T".
 *   x_probe now
 *       Prints the CLOCK_MONOTONIC time in ms, the clock of "tap_ms".
 *   x_probe end PID
 *       Sends SIGTERM and prints the ms until PID has ended (a zombie or gone).
 *
 * Build: cc -O2 x_probe.c $(pkg-config --cflags --libs x11 xtst) */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static double Monotonic_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double Realtime_s(void) {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static void Pause_us(long us) {
    struct timespec t = {us / 1000000, (us % 1000000) * 1000};
    nanosleep(&t, NULL);
}

static int IgnoreXErrors(Display* display, XErrorEvent* event) {
    (void)display;
    (void)event;
    return 0;
}

static Display* OpenDisplay(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "x_probe: cannot open the display\n");
        exit(2);
    }
    XSetErrorHandler(IgnoreXErrors);
    return display;
}

static long WindowPid(Display* display, Window window) {
    static Atom pidAtom = None;
    if (pidAtom == None) pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != NULL && count == 1 && format == 32) {
        pid = (long)*(unsigned long*)data;
    }
    if (data != NULL) XFree(data);
    return pid;
}

/* The mapped top-level window of `pid` (a direct child of the root: no window manager). */
static Window FindWindow(Display* display, pid_t pid) {
    Window root;
    Window parent;
    Window* children = NULL;
    unsigned int count = 0;
    Window found = None;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        return None;
    }
    for (unsigned int i = count; i-- > 0 && found == None;) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (attributes.map_state != IsViewable) continue;
        if (WindowPid(display, children[i]) == pid) found = children[i];
    }
    if (children != NULL) XFree(children);
    return found;
}

static int ReadPixel(Display* display, Window window, int x, int y, unsigned long* pixel) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    *pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return 1;
}

static int ShowsAnything(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 0;
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes.width,
                              (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    int lit = 0;
    for (int y = 0; y < image->height && !lit; y += 2) {
        for (int x = 0; x < image->width; ++x) {
            if ((XGetPixel(image, x, y) & 0xffffff) != 0) {
                lit = 1;
                break;
            }
        }
    }
    XDestroyImage(image);
    return lit;
}

static int FirstFrame(pid_t pid, double start_s) {
    Display* display = OpenDisplay();
    double mapped_ms = -1;
    while (Realtime_s() - start_s < 20.0) {
        const Window window = FindWindow(display, pid);
        if (window != None) {
            if (mapped_ms < 0) mapped_ms = (Realtime_s() - start_s) * 1e3;
            if (ShowsAnything(display, window)) {
                printf("mapped_ms=%.1f firstframe_ms=%.1f\n", mapped_ms,
                       (Realtime_s() - start_s) * 1e3);
                return 0;
            }
        }
        Pause_us(300);
    }
    fprintf(stderr, "x_probe: no frame from pid %d within 20 s\n", (int)pid);
    return 1;
}

static void Tap(Display* display, KeyCode code) {
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

static int SplitKeys(Display* display, char* list, KeyCode* codes, int max) {
    int count = 0;
    if (strcmp(list, "-") == 0) return 0;
    for (char* name = strtok(list, ","); name != NULL && count < max; name = strtok(NULL, ",")) {
        const KeySym sym = XStringToKeysym(name);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0) {
            fprintf(stderr, "x_probe: no key \"%s\"\n", name);
            exit(2);
        }
        codes[count++] = code;
    }
    return count;
}

static int CompareDoubles(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

// Waits up to 10 s for the window of `pid` and gives it the keyboard; None if it never came.
static Window FocusWindowOf(Display* display, pid_t pid) {
    Window window = None;
    for (int i = 0; i < 200 && window == None; ++i) {
        window = FindWindow(display, pid);
        if (window == None) Pause_us(50000);
    }
    if (window == None) {
        fprintf(stderr, "x_probe: no window of pid %d\n", (int)pid);
        return None;
    }
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    Pause_us(100000);
    return window;
}

static int Latency(pid_t pid, int x, int y, int count, int gap_ms, char* first, char* keys) {
    Display* display = OpenDisplay();
    const Window window = FocusWindowOf(display, pid);
    if (window == None) return 1;

    KeyCode firstCodes[16];
    KeyCode codes[16];
    const int firstCount = SplitKeys(display, first, firstCodes, 16);
    const int codeCount = SplitKeys(display, keys, codes, 16);
    if (codeCount == 0 || count <= 0 || count > 1000) return 2;
    for (int i = 0; i < firstCount; ++i) {
        Tap(display, firstCodes[i]);
        Pause_us(300000);
    }

    double* times = calloc((size_t)count, sizeof(double));
    int seen = 0;
    int missed = 0;
    srand((unsigned)getpid());
    for (int i = 0; i < count; ++i) {
        unsigned long before = 0;
        unsigned long now = 0;
        if (!ReadPixel(display, window, x, y, &before)) return 1;
        const KeyCode code = codes[i % codeCount];
        const double pressed_ms = Monotonic_ms();
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        double changed_ms = -1;
        while (Monotonic_ms() - pressed_ms < 1000.0) {
            if (!ReadPixel(display, window, x, y, &now)) return 1;
            if (now != before) {
                changed_ms = Monotonic_ms();
                break;
            }
            Pause_us(100);
        }
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        if (changed_ms < 0) {
            ++missed;
            printf("press %d: no change\n", i + 1);
        } else {
            times[seen++] = changed_ms - pressed_ms;
            printf("press %d: %.2f ms\n", i + 1, changed_ms - pressed_ms);
        }
        Pause_us((gap_ms + rand() % 51) * 1000L);
    }
    qsort(times, (size_t)seen, sizeof(double), CompareDoubles);
    double median = -1;
    if (seen > 0) median = seen % 2 ? times[seen / 2] : (times[seen / 2 - 1] + times[seen / 2]) / 2;
    printf("latency_median_ms=%.2f latency_max_ms=%.2f presses=%d missed=%d\n", median,
           seen > 0 ? times[seen - 1] : -1.0, seen, missed);
    free(times);
    return 0;
}

static int Taps(pid_t pid, int count, char* gaps, char* first, char* key) {
    Display* display = OpenDisplay();
    const Window window = FocusWindowOf(display, pid);
    if (window == None) return 1;
    KeyCode firstCodes[16];
    KeyCode codes[1];
    const int firstCount = SplitKeys(display, first, firstCodes, 16);
    if (SplitKeys(display, key, codes, 1) != 1) return 2;
    long gap_ms[64];
    int gapCount = 0;
    for (char* gap = strtok(gaps, ","); gap != NULL && gapCount < 64; gap = strtok(NULL, ",")) {
        gap_ms[gapCount++] = atol(gap);
    }
    if (gapCount == 0) return 2;
    for (int i = 0; i < firstCount; ++i) {
        Tap(display, firstCodes[i]);
        Pause_us(300000);
    }
    for (int i = 0; i < count; ++i) {
        printf("tap_ms=%.2f\n", Monotonic_ms());
        fflush(stdout);
        Tap(display, codes[0]);
        Pause_us(gap_ms[i % gapCount] * 1000L);
    }
    return 0;
}

static char StateOf(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* file = fopen(path, "r");
    if (file == NULL) return 0;
    char line[512];
    char state = 0;
    if (fgets(line, sizeof line, file) != NULL) {
        const char* close = strrchr(line, ')');
        if (close != NULL && close[1] == ' ') state = close[2];
    }
    fclose(file);
    return state;
}

static int End(pid_t pid) {
    const double sent_ms = Monotonic_ms();
    if (kill(pid, SIGTERM) != 0) return 1;
    while (Monotonic_ms() - sent_ms < 5000.0) {
        const char state = StateOf(pid);
        if (state == 0 || state == 'Z' || state == 'X') {
            printf("end_ms=%.1f\n", Monotonic_ms() - sent_ms);
            return 0;
        }
        Pause_us(200);
    }
    printf("end_ms=timeout\n");
    return 1;
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "firstframe") == 0) {
        return FirstFrame((pid_t)atoi(argv[2]), atof(argv[3]));
    }
    if (argc == 9 && strcmp(argv[1], "latency") == 0) {
        return Latency((pid_t)atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]),
                       atoi(argv[6]), argv[7], argv[8]);
    }
    if (argc == 7 && strcmp(argv[1], "taps") == 0) {
        return Taps((pid_t)atoi(argv[2]), atoi(argv[3]), argv[4], argv[5], argv[6]);
    }
    if (argc == 2 && strcmp(argv[1], "now") == 0) {
        printf("%.2f\n", Monotonic_ms());
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "end") == 0) return End((pid_t)atoi(argv[2]));
    fprintf(stderr,
            "usage: x_probe firstframe PID START | latency PID X Y COUNT GAP_MS FIRST KEYS | "
            "taps PID COUNT GAPS_MS FIRST KEY | now | end PID\n");
    return 2;
}
