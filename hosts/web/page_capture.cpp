// Frame capture in the browser build. The page has no file system to write PNGs into and the
// build no libpng: a page's frames are read from its canvas instead (tests/web/). The page never
// sets RELIEF_CAPTURE, and a capture asked for anyway is refused before the run starts.

#include "hosts/capture/frame_capture.h"

namespace relief {

bool FrameCapture::open(const std::filesystem::path& /*directory*/, std::string& error) {
    error = "frames are captured by the native builds; in the page, read the canvas";
    return false;
}

void FrameCapture::capture(const uint8_t* screen, const Palette& palette) {
    // The folder is never opened here; a frame stream is sent as on every host.
    stream_.send(screen, palette);
}

}  // namespace relief
