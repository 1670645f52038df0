#pragma once
// The graphics screen as a host keeps it: the 64000 palette indices of the 320 x 200 mode, laid
// out as a surface. Hosts, captures and tests hold screens by this type, never by a bare size.

#include <array>
#include <cstdint>

#include "core/surface.h"

namespace relief {

using Screen = std::array<uint8_t, kSurfaceBytes>;

}  // namespace relief
