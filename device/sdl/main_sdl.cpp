// The executable: the real machine of device/ and the program's start-up, nothing more.
#include "app/startup.h"
#include "device/sdl/sdl_mouse_driver.h"
#include "device/sdl/sdl_screen.h"

int main() {
    tvq::SdlScreen screen;
    tvq::SdlMouseDriver mouse(screen);
    tvq::StartUp(screen, mouse);
}
