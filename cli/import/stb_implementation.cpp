// The one translation unit that holds the code of Debian's stb headers (libstb-dev) that the
// command uses: decoding, resampling, PNG writing.
//
// stb_image's own limit on a side is left as it is (2^24): over it stb_image no longer reads the
// header at all and could not say why. decode_image checks the header against its own, smaller
// limits before anything is allocated.

#define STBI_NO_HDR
#define STBI_NO_PIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
