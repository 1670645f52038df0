/*
 * Decodes a GIF with giflib in one go, then replays its pictures in order on a single canvas and
 * takes a 320 x 200 snapshot after each one. Canvas and snapshots hold palette indices, not
 * colours, and the GIF's width decides how many canvas pixels stand for one screen pixel.
 */
#include "tests/cli/gif_frames.h"

#include <gif_lib.h>

#include <memory>

#include "cli/record/video_picture.h"

namespace relief::testing {

std::optional<GifFrames> read_gif_frames(const std::filesystem::path& path, std::string& error) {
    int open_error = 0;
    const auto close = [](GifFileType* gif) {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    };
    const std::unique_ptr<GifFileType, decltype(close)> gif(
        DGifOpenFileName(path.c_str(), &open_error), close);
    if (gif == nullptr) {
        error = GifErrorString(open_error);
        return std::nullopt;
    }
    if (DGifSlurp(gif.get()) != GIF_OK) {
        error = GifErrorString(gif->Error);
        return std::nullopt;
    }
    GifFrames frames;
    frames.width = gif->SWidth;
    frames.height = gif->SHeight;
    const int scale = gif->SWidth / 320;
    // Lives outside the picture loop, so a picture smaller than the canvas leaves the earlier
    // pixels standing around it. Before the first picture every index is 0.
    std::vector<uint8_t> canvas(static_cast<std::size_t>(gif->SWidth * gif->SHeight));
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& picture = gif->SavedImages[i];
        const GifImageDesc& desc = picture.ImageDesc;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x)
                canvas[static_cast<std::size_t>((desc.Top + y) * gif->SWidth + desc.Left + x)] =
                    picture.RasterBits[y * desc.Width + x];
        }
        GifPicture shown;
        GraphicsControlBlock control{};
        if (DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK)
            shown.delay_cs = control.DelayTime;
        // For a GIF 640 wide the scale is 2, and screen column 5 is read from canvas column 10.
        for (int row = 0; row < 200; ++row) {
            for (int column = 0; column < 320; ++column)
                shown.screen[static_cast<std::size_t>(row * 320 + column)] =
                    canvas[static_cast<std::size_t>(
                        cli::video_row_start(unsigned(scale), row) * gif->SWidth + column * scale)];
        }
        frames.pictures.push_back(shown);
    }
    return frames;
}

}  // namespace relief::testing
