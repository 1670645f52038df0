// The one translation unit that holds the code of Debian's stb header (libstb-dev) that the
// import uses: resampling, shared with the page's import module, which has no libvips. Pictures
// are decoded, and the preview written, by libvips.

#define STB_IMAGE_RESIZE_IMPLEMENTATION

#include <stb/stb_image_resize.h>
