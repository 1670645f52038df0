// stb_image_write's code, for the test pictures (test_pictures.cpp): the command itself writes
// with libvips.

#define STB_IMAGE_WRITE_IMPLEMENTATION

#include <stb/stb_image_write.h>
