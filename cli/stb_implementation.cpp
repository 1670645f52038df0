// The one translation unit that holds the code of Debian's stb headers (libstb-dev) that the
// command uses: decoding, resampling, PNG writing.
//
// stb_image refuses any side over STBI_MAX_DIMENSIONS before it allocates; decode_image checks
// the header against its own, smaller limits first.

#define STBI_MAX_DIMENSIONS (1 << 15)
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
