// SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/machine/command_line.h"
#include "device/machine/host.h"
#include "device/machine/viewport.h"
#include "device/terminal/terminal_input.h"
#include "device/terminal/terminal_output.h"
#include "device/terminal/terminal_picture.h"
#include "device/terminal/terminal_sequences.h"

namespace tvq {

// What the terminal said it can do, in the query round at the start.
struct TerminalAbilities {
    bool kittyGraphics = false;
    bool sixel = false;  // DA1 lists 4
    int colorRegisters = 0;
    int sixelMaxWidth = 0;  // XTSMGRAPHICS, 0 when not told
    int sixelMaxHeight = 0;
    int textWidth_px = 0;  // CSI 14 t
    int textHeight_px = 0;
    int cellWidth_px = 0;  // CSI 16 t
    int cellHeight_px = 0;
    bool kittyKeyboard = false;
    bool pixelMouse = false;   // DECRQM 1016 known
    int deviceAttributes = 0;  // DA1 answers seen
};

// The program in a terminal (a POSIX tty, locally or over SSH, inside tmux or screen with
// passthrough): the picture as kitty graphics, else sixel, in the terminal's pixel area at the
// one fit rule, centred on black, in the alternate screen with the cursor hidden; keys and
// mouse reports in raw mode; the title as OSC 2, the clipboard as OSC 52, the beep as BEL.
//
// Every way out (E, EXIT TO DOS, SIGTERM, SIGHUP, SIGINT, a lost terminal, a failure at
// start) leaves the terminal as it was: termios, the main screen, the cursor, every mode
// turned off and the kitty images deleted, the restore written within a bound so that a
// terminal that stopped reading cannot hold it. SIGTSTP leaves it the same way and SIGCONT
// comes back with a repaint; SIGWINCH refits. The signals come through the self-pipe that
// main installs (device/posix/signal_pipe.h); an idle wait is poll() on the terminal and that
// pipe alone.
class TerminalHost final : public Host {
public:
    // How long the start waits for the terminal's answers; a DA1 answer, which every
    // terminal gives, ends the wait at once.
    static constexpr int kQueryTimeout_ms = 1000;
    // The longest the restore may take on the way out.
    static constexpr int kRestoreBudget_ms = 50;
    static constexpr int kFrameInterval_ms = 16;
    static constexpr std::string_view kNoPictures =
        "this terminal cannot show pictures (no sixel or kitty graphics); try xterm -ti vt340, "
        "kitty, WezTerm, foot or iTerm2";

    explicit TerminalHost(const StartOptions& options = {});
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;
    ~TerminalHost() override;

    bool Open(std::string& error) override;
    void PumpEvents(HostInput& input) override;
    void WaitForEvents(int timeout_ms) override;
    int IdleWaitLimit_ms() const override { return kNoWaitLimit; }
    void Sleep(int duration_ms) override;
    std::uint64_t Now_ms() override;
    double LocalSecondsOfDay() override;
    void Present(const std::uint32_t* argb) override;
    int FrameInterval_ms() const override { return kFrameInterval_ms; }
    void Beep() override;
    std::uint64_t Tick(std::uint64_t now_ms) override;
    void HideCursor() override {}
    void SetTitle(std::string_view title) override;
    void CopyToClipboard(std::string_view text) override;
    [[noreturn]] void Exit(int status) override;

private:
    void Ask();
    void Answer(const TerminalReply& reply);
    // Raw mode and the set-up sequences, and back.
    // `takeSettings`: the terminal's settings now are the ones to restore at the end.
    bool EnterTerminal(bool takeSettings);
    void LeaveTerminal(int budget_ms);
    std::string SetUpSequence() const;
    std::string RestoreSequence() const;
    // Reads the terminal's size and places the picture; true when it changed.
    bool Measure();
    void Repaint(HostInput& input);
    void ReadInput();
    void Handle(const TerminalEvent& event, HostInput& input);
    void Mouse(const TerminalMouse& mouse, HostInput& input);
    void SendFrame();
    void Write(std::string bytes);
    void Suspend(HostInput& input);
    [[noreturn]] void LostTerminal();

    StartOptions options_;
    int fd_ = -1;
    termios saved_{};
    bool haveSaved_ = false;
    bool active_ = false;  // raw mode and the set-up are in force
    bool inTmux_ = false;
    TerminalOutput out_{};
    TerminalInput parser_{};
    TerminalAbilities abilities_{};
    TerminalModes modes_{};
    std::unique_ptr<TerminalPicture> encoder_{};
    int columns_ = 0;
    int rows_ = 0;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    int roomWidth_ = 0;  // the pixel area the picture is fitted into
    int roomHeight_ = 0;
    PixelRect picture_{};
    std::vector<std::uint32_t> frame_{};   // the last frame presented, 640 x 480
    std::vector<std::uint32_t> canvas_{};  // the room's pixels
    bool frameWanted_ = false;
    std::vector<TerminalEvent> events_{};  // parsed, not yet handed on
    std::uint64_t lastInput_ms_ = 0;
    int buttons_ = 0;
    bool lost_ = false;
    unsigned long long pendingSignals_ = 0;  // taken while stopped, acted on at the next pump
};

}  // namespace tvq
