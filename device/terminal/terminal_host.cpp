// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#include "device/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device/graphics_screen.h"
#include "device/machine/frame_scaler.h"
#include "device/machine/program_name.h"
#include "device/machine/window_fit.h"
#include "device/posix/environment.h"
#include "device/posix/local_time.h"
#include "device/posix/signal_pipe.h"
#include "device/posix/steady_time.h"

namespace tvq {

namespace {

// The shift starts from a 64-bit one, so signal numbers up to 63 fit in the mask. SIGTERM, number
// 15, becomes 0x8000.
constexpr unsigned long long Bit(int signal) {
    return 1ull << signal;
}

// Raw mode: Ctrl+C, Ctrl+Z and Ctrl+S are keys like any other; nothing is echoed or
// translated.
termios Raw(const termios& from) {
    termios raw = from;
    // With ICRNL left on, Enter would arrive as 0x0A, which the parser reads as Ctrl+J, and not as
    // 0x0D, its Return. ISTRIP would cut the eighth bit off UTF-8 text.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CSIZE is a field of several bits, so it is cleared before CS8 is put in.
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    // At least one byte per read, with no timer. With VMIN at 0 an empty read could return 0,
    // which ReadInput takes for the end of the terminal.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// The title as it was, kept on the terminal's stack while the program's is shown.
constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";

}  // namespace

TerminalHost::TerminalHost(const StartOptions& options)
    : options_(options), inTmux_(!EnvironmentVariable("TMUX").empty()) {}

// The restore needs the descriptor, so the close comes after it. A second LeaveTerminal does no
// harm: once active_ is false it sends no restore sequence.
TerminalHost::~TerminalHost() {
    LeaveTerminal(kRestoreBudget_ms);
    if (fd_ >= 0) close(fd_);
}

// The steps build on each other: save the settings, go raw, ask, choose the modes, measure, and
// only then change the screen. A failure returns with fd_ still open, and the destructor closes
// it.
bool TerminalHost::Open(std::string& error) {
    // ReadInput reads until EAGAIN, so the descriptor has to be non-blocking. /dev/tty is the
    // controlling terminal even when the standard streams are redirected.
    fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("cannot open the terminal: ") + std::strerror(errno);
        return false;
    }
    out_.SetDescriptor(fd_);
    if (tcgetattr(fd_, &saved_) != 0) {
        error = std::string("cannot use the terminal: ") + std::strerror(errno);
        return false;
    }
    // Set before raw mode is tried, so that from here on LeaveTerminal puts saved_ back. Before
    // this point saved_ is only zeros and must not be applied.
    haveSaved_ = true;
    const termios raw = Raw(saved_);
    if (tcsetattr(fd_, TCSANOW, &raw) != 0) {
        error = std::string("cannot use the terminal: ") + std::strerror(errno);
        return false;
    }
    // Raw mode has to be on by now: in line mode the answers would be echoed and held back until a
    // newline.
    Ask();
    if (!abilities_.kittyGraphics && !abilities_.sixel) {
        // active_ is still false, so only the settings are put back; the set-up sequence was never
        // sent and needs no undoing.
        LeaveTerminal(kRestoreBudget_ms);
        error = kNoPictures;
        return false;
    }
    modes_.kittyGraphics = abilities_.kittyGraphics;
    modes_.pixelMouse = abilities_.pixelMouse;
    modes_.kittyKeyboard = abilities_.kittyKeyboard;
    // Without the kitty keyboard no releases are reported, and the parser then makes each press a
    // press and a release at once.
    parser_.SetKeyReleases(modes_.kittyKeyboard);
    // Comes after modes_ is filled in, because the room's height and the encoder's kind depend on
    // modes_.kittyGraphics.
    Measure();
    // Present copies into this buffer without resizing it, so it gets its full 640 x 480 size
    // here.
    frame_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    Write(SetUpSequence());
    active_ = true;
    return true;
}

// Sends the queries, then polls and reads until the expected number of DA1 answers has come, the
// time is up or the terminal fails. Replies go to Answer, and abilities that nobody answered for
// keep their defaults.
void TerminalHost::Ask() {
    std::string queries;
    int expected = 1;
    if (inTmux_) {
        // The terminal around tmux answers through the passthrough, tmux itself the rest.
        queries = TmuxPassthrough(CapabilityQueries());
        // Both tmux and the terminal around it answer DA1. Stopping at the first answer could miss
        // what the other one still has to say.
        expected = 2;
    }
    queries += CapabilityQueries();
    out_.Queue(std::move(queries));
    const std::uint64_t end_ms = PosixSteady_ms() + kQueryTimeout_ms;
    std::vector<TerminalEvent> heard;
    while (abilities_.deviceAttributes < expected && !out_.Lost()) {
        out_.Flush();
        const std::uint64_t now_ms = PosixSteady_ms();
        if (now_ms >= end_ms) break;
        // POLLOUT is asked for only while bytes wait to be sent; otherwise a writable terminal
        // would wake poll at once, over and over.
        pollfd ready{fd_, static_cast<short>(POLLIN | (out_.Busy() ? POLLOUT : 0)), 0};
        // A timeout or an interrupted poll goes back to the clock check above, so the total wait
        // stays bound to end_ms.
        if (poll(&ready, 1, static_cast<int>(end_ms - now_ms)) <= 0) continue;
        if ((ready.revents & (POLLHUP | POLLERR)) != 0) break;
        if ((ready.revents & POLLIN) == 0) continue;
        char buffer[4096];
        const ssize_t count = read(fd_, buffer, sizeof buffer);
        if (count <= 0) {
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            break;
        }
        heard.clear();
        parser_.Feed(std::string_view(buffer, static_cast<std::size_t>(count)), heard);
        for (const TerminalEvent& event : heard) {
            if (event.kind == TerminalEvent::Kind::kReply) {
                Answer(event.reply);
            } else {
                events_.push_back(event);  // typed during the start: the program gets it later
            }
        }
    }
    // Whatever was not sent of the queries is left unsent.
    out_.Drop();
}

// Also reached from Handle for answers that come after the start. Those still update abilities_,
// which the next Measure reads, but modes_ was copied in Open and stays as it is.
void TerminalHost::Answer(const TerminalReply& reply) {
    const std::vector<int>& v = reply.values;
    switch (reply.kind) {
        case TerminalReply::Kind::kPrimaryAttributes:
            ++abilities_.deviceAttributes;
            if (HasSixel(reply)) abilities_.sixel = true;
            break;
        case TerminalReply::Kind::kKittyGraphics:
            // The number must be the one our query carried; the parser gives -1 when a reply has
            // none. An error text in place of OK leaves the ability off.
            if (!v.empty() && v[0] == static_cast<int>(kKittyQueryId) && reply.text == "OK") {
                abilities_.kittyGraphics = true;
            }
            break;
        case TerminalReply::Kind::kGraphicsAttribute:
            // The values are item, status, then the result, with status 0 for success. {1, 0, 256}
            // means 256 colour registers, and {2, 0, 1000, 800} a largest sixel of 1000 x 800.
            if (v.size() >= 3 && v[1] == 0 && v[0] == 1) abilities_.colorRegisters = v[2];
            if (v.size() >= 4 && v[1] == 0 && v[0] == 2) {
                abilities_.sixelMaxWidth = v[2];
                abilities_.sixelMaxHeight = v[3];
            }
            break;
        case TerminalReply::Kind::kWindowReport:
            // Height comes before width in these reports: {4, 960, 1280} is a text area 1280 wide
            // and 960 high.
            if (v.size() >= 3 && v[0] == 4) {
                abilities_.textHeight_px = v[1];
                abilities_.textWidth_px = v[2];
            }
            if (v.size() >= 3 && v[0] == 6) {
                abilities_.cellHeight_px = v[1];
                abilities_.cellWidth_px = v[2];
            }
            break;
        case TerminalReply::Kind::kKeyboardFlags:
            // Any answer shows that the protocol is known, whatever flags it carries.
            abilities_.kittyKeyboard = true;
            break;
        case TerminalReply::Kind::kModeReport:
            // 0: not recognised; 1..4: set, reset, permanently set or reset.
            if (v.size() >= 2 && v[0] == 1016 && (v[1] == 1 || v[1] == 2)) {
                // A permanently set or reset mode (3 or 4) does not count, since the set-up could
                // not switch it.
                abilities_.pixelMouse = true;
            }
            break;
        default:
            break;
    }
}

std::string TerminalHost::SetUpSequence() const {
    return std::string(kPushTitle) + TerminalSetup(modes_) + std::string(kClearToBlack);
}

std::string TerminalHost::RestoreSequence() const {
    std::string restore = TerminalRestore(modes_);
    // Under tmux the pictures went to the outer terminal through the passthrough, so the order to
    // delete them has to take the same way.
    if (inTmux_ && modes_.kittyGraphics) restore = TmuxPassthrough(kKittyDeleteAll) + restore;
    return restore + std::string(kPopTitle);
}

// Does nothing and returns false without a terminal or while active_ is set, which is why the
// SIGCONT path clears active_ first. The settings must be read before raw mode is applied, or raw
// mode itself would be restored at the end.
bool TerminalHost::EnterTerminal(bool takeSettings) {
    if (fd_ < 0 || active_) return false;
    if (takeSettings && tcgetattr(fd_, &saved_) != 0) return false;
    const termios raw = Raw(saved_);
    tcsetattr(fd_, TCSANOW, &raw);
    Write(SetUpSequence());
    active_ = true;
    return true;
}

// May be called repeatedly. The restore sequence goes out while raw mode is still on, so the line
// settings cannot translate it.
void TerminalHost::LeaveTerminal(int budget_ms) {
    if (fd_ < 0) return;
    out_.Finish(active_ ? RestoreSequence() : std::string(), budget_ms);
    active_ = false;
    if (haveSaved_) {
        // Answers and keys not read yet are the program's, not the shell's.
        tcflush(fd_, TCIFLUSH);
        tcsetattr(fd_, TCSANOW, &saved_);
    }
}

bool TerminalHost::Measure() {
    winsize size{};
    // A failed call counts as all zeros, which ends up below as one column and one row.
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0) size = winsize{};
    const int columns = std::max(1, static_cast<int>(size.ws_col));
    const int rows = std::max(1, static_cast<int>(size.ws_row));
    int width = size.ws_xpixel;
    int height = size.ws_ypixel;
    // Terminals may leave the pixel size at 0. Then the reported cell size times the grid is used,
    // else the reported text area; if that is 0 too, cells become 1 pixel.
    if (width <= 0 || height <= 0) {
        if (abilities_.cellWidth_px > 0 && abilities_.cellHeight_px > 0) {
            width = abilities_.cellWidth_px * columns;
            height = abilities_.cellHeight_px * rows;
        } else {
            width = abilities_.textWidth_px;
            height = abilities_.textHeight_px;
        }
    }
    // Rounded down to whole pixels: 1283 pixels over 80 columns gives cells of 16 and a room 1280
    // wide.
    const int cellWidth = std::max(1, width / columns);
    const int cellHeight = std::max(1, height / rows);
    // Whole cells; a sixel picture that reaches the last row scrolls the screen, so for sixel
    // the room ends above it.
    const bool sixel = !modes_.kittyGraphics;
    const int roomWidth = cellWidth * columns;
    // With 24 rows of 20 pixels the room is 480 high for kitty and 460 for sixel. A terminal of
    // one row keeps that row.
    const int roomHeight = cellHeight * (sixel ? std::max(1, rows - 1) : rows);
    // The picture fits the room, or the largest sixel the terminal draws, centred in the room.
    int fitWidth = roomWidth;
    int fitHeight = roomHeight;
    if (sixel && abilities_.sixelMaxWidth > 0 && abilities_.sixelMaxHeight > 0) {
        fitWidth = std::min(fitWidth, abilities_.sixelMaxWidth);
        fitHeight = std::min(fitHeight, abilities_.sixelMaxHeight);
    }
    // Compared before the fields are overwritten. A new font size changes the cells and counts as
    // a change even when columns and rows stay the same.
    const bool changed = columns != columns_ || rows != rows_ || cellWidth != cellWidth_ ||
                         cellHeight != cellHeight_ || roomWidth != roomWidth_ ||
                         roomHeight != roomHeight_;
    columns_ = columns;
    rows_ = rows;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    roomWidth_ = roomWidth;
    roomHeight_ = roomHeight;
    // --scale N: the window's rule, in a room with no frame around it.
    constexpr FrameExtents kNoFrame{};
    const int scale =
        options_.scale > 0 ? StartScale(fitWidth, fitHeight, &kNoFrame, options_.scale) : 0;
    // The wanted scale holds only if the whole picture fits: scale 2 needs 1280 x 960, so a height
    // of 900 falls back to FitPicture.
    if (scale > 0 && kScreenWidth * scale <= fitWidth && kScreenHeight * scale <= fitHeight) {
        picture_ = PixelRect{0, 0, kScreenWidth * scale, kScreenHeight * scale};
    } else {
        picture_ = FitPicture(fitWidth, fitHeight);
    }
    // Centred in the room and not in the smaller sixel limit: 640 in a room of 1280 starts at 320.
    // An odd pixel left over goes to the right or the bottom.
    picture_.x = (roomWidth - picture_.w) / 2;
    picture_.y = (roomHeight - picture_.h) / 2;
    // The encoder gets its cell size when it is built, so a changed geometry needs a new one. The
    // canvas is resized with it and zeroed, which makes the border black.
    if (changed || encoder_ == nullptr) {
        TerminalPictureOptions options;
        options.graphics =
            modes_.kittyGraphics ? TerminalGraphics::kKitty : TerminalGraphics::kSixel;
        options.cellWidth_px = cellWidth_;
        options.cellHeight_px = cellHeight_;
        if (abilities_.colorRegisters > 0) {
            options.sixelRegisters = std::min(abilities_.colorRegisters, kSixelMaxRegisters);
        }
        encoder_ = std::make_unique<TerminalPicture>(options);
        canvas_.assign(static_cast<std::size_t>(roomWidth_) * roomHeight_, 0);
    }
    return changed;
}

// Needs encoder_, so Measure must have run. The encoder sends updates against what it believes is
// on screen; after the clear it has to forget that, and frameWanted_ makes the last frame go out
// again without a new Present.
void TerminalHost::Repaint(HostInput& input) {
    out_.Drop();
    Write(std::string(kClearToBlack));
    encoder_->Invalidate();
    frameWanted_ = true;
    input.RedrawNeeded();
}

// One pass: signals first, then events held since the start, then fresh input, and output last. A
// lost terminal is acted on at the very end, after the events already read were handed on.
void TerminalHost::PumpEvents(HostInput& input) {
    const unsigned long long signals = pendingSignals_ | signal_pipe::Take();
    pendingSignals_ = 0;
    if ((signals & (Bit(SIGTERM) | Bit(SIGHUP) | Bit(SIGINT))) != 0) input.CloseRequested();
    // SIGTSTP goes before a SIGCONT taken in the same batch, because Suspend does the whole way
    // out and back itself.
    if ((signals & Bit(SIGTSTP)) != 0) {
        Suspend(input);
    } else if ((signals & Bit(SIGCONT)) != 0 && active_) {
        // Stopped from outside (SIGSTOP) in raw mode: the shell had the terminal meanwhile.
        // Its settings now are the ones it gave back to the stopped job, ours; the ones to
        // restore at the end stay those of the start.
        active_ = false;
        EnterTerminal(false);
        Measure();
        Repaint(input);
    }
    if ((signals & Bit(SIGWINCH)) != 0 && active_) {
        Measure();
        Repaint(input);
    }
    std::vector<TerminalEvent> events;
    // events_ holds something here only after Ask, which kept the keys typed while it waited.
    events.swap(events_);
    for (const TerminalEvent& event : events) Handle(event, input);
    ReadInput();
    // A lone ESC may be the Escape key or the start of a sequence. It is checked after ReadInput,
    // so a rest that has just arrived is joined to it first.
    if (parser_.EscapePending() &&
        PosixSteady_ms() >= lastInput_ms_ + TerminalInput::kEscapeTimeout_ms) {
        parser_.FlushEscape(events_);
    }
    events.clear();
    events.swap(events_);
    for (const TerminalEvent& event : events) Handle(event, input);
    out_.Flush();
    SendFrame();
    if (lost_ || out_.Lost()) LostTerminal();
}

void TerminalHost::ReadInput() {
    if (fd_ < 0) return;
    for (;;) {
        char buffer[4096];
        const ssize_t count = read(fd_, buffer, sizeof buffer);
        if (count > 0) {
            lastInput_ms_ = PosixSteady_ms();
            parser_.Feed(std::string_view(buffer, static_cast<std::size_t>(count)), events_);
            continue;
        }
        // A signal interrupted the read; that says nothing about the terminal, so it is tried
        // again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        lost_ = true;  // end of file or EIO: the terminal is gone
        return;
    }
}

void TerminalHost::Handle(const TerminalEvent& event, HostInput& input) {
    switch (event.kind) {
        case TerminalEvent::Kind::kKeyDown:
            input.KeyDown(event.key);
            break;
        case TerminalEvent::Kind::kKeyRepeat:
            input.HostRepeat();
            break;
        case TerminalEvent::Kind::kKeyUp:
            input.KeyUp(event.key.usage);
            break;
        case TerminalEvent::Kind::kText:
            input.TextInput(event.text);
            break;
        case TerminalEvent::Kind::kPaste:
            // Pasted text, never keys: a colour sets the mix as the window's Ctrl+V does.
            input.Paste(event.text);
            break;
        case TerminalEvent::Kind::kMouse:
            Mouse(event.mouse, input);
            break;
        case TerminalEvent::Kind::kFocusOut:
            input.FocusLost();
            break;
        case TerminalEvent::Kind::kReply:
            Answer(event.reply);
            break;
        default:
            break;
    }
}

void TerminalHost::Mouse(const TerminalMouse& mouse, HostInput& input) {
    TerminalPointerGeometry geometry;
    geometry.width_px = roomWidth_;
    geometry.height_px = roomHeight_;
    geometry.cellWidth_px = cellWidth_;
    geometry.cellHeight_px = cellHeight_;
    geometry.picture = picture_;
    geometry.pixelReports = modes_.pixelMouse;
    const ScreenPoint point = TerminalMouseToScreen(mouse, geometry);
    // The position goes first, so that a press or release that follows happens at the new point.
    input.PointerMoved(point.x, point.y);
    if (mouse.buttonBit == 0) return;
    const bool press = mouse.action == TerminalMouse::Action::kPress;
    // One bit is added or taken away and the other buttons stay: with left (1) held, pressing
    // right (2) gives 3, and releasing left then gives 2.
    ReportButtons(input, buttons_,
                  press ? buttons_ | mouse.buttonBit : buttons_ & ~mouse.buttonBit);
}

// Only waits and sends waiting output; input is left for PumpEvents to read. Without a terminal a
// negative, endless timeout becomes a sleep of one second.
void TerminalHost::WaitForEvents(int timeout_ms) {
    if (fd_ < 0) {
        Sleep(timeout_ms < 0 ? 1000 : timeout_ms);
        return;
    }
    pollfd ready[2] = {
        {fd_, static_cast<short>(POLLIN | (out_.Busy() ? POLLOUT : 0)), 0},
        {signal_pipe::ReadEnd(), POLLIN, 0},
    };
    // The signal pipe is polled only when it has a valid descriptor.
    const int polled = poll(ready, ready[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (polled <= 0) return;
    if ((ready[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) lost_ = true;
    // The terminal takes bytes again, so the rest of the last frame goes out, and once nothing is
    // left the newest frame can follow.
    if ((ready[0].revents & POLLOUT) != 0) {
        out_.Flush();
        SendFrame();
    }
}

void TerminalHost::Sleep(int duration_ms) {
    PosixSleep(duration_ms);
}

std::uint64_t TerminalHost::Now_ms() {
    return PosixSteady_ms();
}

double TerminalHost::LocalSecondsOfDay() {
    return PosixLocalSecondsOfDay();
}

// `argb` must hold 640 x 480 pixels. They are copied even while the output is busy, so a later
// SendFrame has the newest picture.
void TerminalHost::Present(const std::uint32_t* argb) {
    std::copy(argb, argb + static_cast<std::size_t>(kScreenWidth) * kScreenHeight, frame_.begin());
    frameWanted_ = true;
    SendFrame();
}

void TerminalHost::SendFrame() {
    // A frame waits while the terminal has not taken the last one: then only the newest
    // is sent, against what the terminal has.
    if (!frameWanted_ || !active_ || out_.Busy() || encoder_ == nullptr) return;
    frameWanted_ = false;
    if (picture_.w > 0 && picture_.h > 0) {
        // The row length here is in bytes, 5120 for a room 1280 wide, while TerminalFrame below
        // takes its pitch in pixels.
        DrawPicture(frame_.data(), canvas_.data(), roomWidth_, roomHeight_,
                    roomWidth_ * static_cast<int>(sizeof(std::uint32_t)), picture_);
    }
    const TerminalFrame frame{canvas_.data(), roomWidth_, roomHeight_, roomWidth_};
    std::string bytes = encoder_->Update(frame, picture_);
    // An empty update stays empty; wrapping it would send a passthrough with nothing inside.
    if (inTmux_ && !bytes.empty()) bytes = TmuxPassthrough(bytes);
    Write(std::move(bytes));
}

// New bytes join the end of the queue, so sequences keep their order. What the terminal does not
// take now stays in out_ for a later Flush.
void TerminalHost::Write(std::string bytes) {
    out_.Queue(std::move(bytes));
    out_.Flush();
}

void TerminalHost::Beep() {
    if (active_) Write(std::string(kBell));
}

// Gives the time at which a lone ESC is to count as the Escape key, so that the wait can end in
// time for PumpEvents to flush it.
std::uint64_t TerminalHost::Tick(std::uint64_t) {
    return parser_.EscapePending() ? lastInput_ms_ + TerminalInput::kEscapeTimeout_ms : kNever_ms;
}

void TerminalHost::SetTitle(std::string_view title) {
    if (active_) Write(TitleSequence(title));
}

void TerminalHost::CopyToClipboard(std::string_view text) {
    if (active_) Write(ClipboardSequence(text));
}

// The terminal is given back before the process stops, since the shell uses it in the meantime.
// Everything after RaiseDefault runs only once the process has been continued.
void TerminalHost::Suspend(HostInput& input) {
    LeaveTerminal(kRestoreBudget_ms);
    signal_pipe::RaiseDefault(SIGTSTP);  // stopped here until SIGCONT
    // The SIGCONT that woke it is spent; anything else that came meanwhile waits its turn.
    pendingSignals_ |= signal_pipe::Take() & ~Bit(SIGCONT);
    // Releases made while stopped are not reported here, so all buttons are let go; otherwise a
    // drag would go on after the return.
    ReportButtons(input, buttons_, 0);
    input.FocusLost();
    // The settings may have changed while it was stopped (stty): they are the ones to restore.
    EnterTerminal(true);
    Measure();
    Repaint(input);
}

void TerminalHost::LostTerminal() {
    std::fprintf(stderr, "%s: lost the terminal\n", kProgramName);
    Exit(1);
}

// _Exit runs no destructors, so the terminal has to be restored here by hand.
void TerminalHost::Exit(int status) {
    LeaveTerminal(kRestoreBudget_ms);
    std::_Exit(status);
}

}  // namespace tvq
