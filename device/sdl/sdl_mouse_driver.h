#pragma once

#include "device/machine/host_mouse_driver.h"

namespace tvq {

// On the desktop the mouse driver is the machine's own, over the SDL window's pointer.
using SdlMouseDriver = HostMouseDriver;

}  // namespace tvq
