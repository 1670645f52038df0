/*
 * Copies a whole surface in one memcpy of kSurfaceBytes, without looking at its contents.
 */
#include "relief_two/copy_surface.h"

#include <cstring>

#include "core/surface.h"

namespace relief {

void copy_surface(const uint8_t* source, uint8_t* destination) {
    std::memcpy(destination, source, kSurfaceBytes);
}

}  // namespace relief
