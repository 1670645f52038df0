// The one translation unit that holds the code of Debian's stb headers (libstb-dev) that the
// command uses: resampling and PNG writing. Pictures are decoded by libvips, not here.

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION

#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
