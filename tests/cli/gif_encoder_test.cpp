// relief record's GIF, decoded back with giflib and composited as a viewer does: at the display's
// time of every second refresh the viewer shows that refresh's screen, in its exact colours,
// each picture stored as the rectangle that changed; and a write that fails stops the encoder.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cli/record/frame_encoder.h"
#include "cli/record/video_picture.h"
#include "core/palette.h"
#include "core/surface.h"
#include "support/vga_colour.h"
#include "tests/end_to_end/temp_folder.h"
#include "tests/support/allocation_count.h"
#include "tests/support/files.h"

namespace relief::cli {
namespace {

using testing::TempFolder;

// The input of refresh n.
using Recording = std::function<void(int64_t refresh, Screen& screen, Palette& palette)>;

// round(100 * t(n)): the display's time of refresh n in whole centiseconds.
int64_t centiseconds(int64_t refresh) {
    const int64_t hundredths = refresh * 100 * kRefreshTicks;
    const int64_t whole = hundredths / kRefreshRate;
    return 2 * (hundredths % kRefreshRate) >= kRefreshRate ? whole + 1 : whole;
}

double exact_centiseconds(int64_t refresh) {
    return 100.0 * static_cast<double>(refresh) * kRefreshTicks / kRefreshRate;
}

Palette palette_of(const PaletteParams& params) {
    Palette palette{};
    build_palette(params, palette);
    return palette;
}

// A diagonal ramp through all 256 indices, a 24 x 16 block moving with the refresh (so every
// refresh, odd ones too, differs), still from 16 to 41 but for one pixel at 40, another
// palette from 50 to 55 and the first one again after it.
void moving_block(int64_t refresh, Screen& screen, Palette& palette) {
    static const Palette first = palette_of(kReliefTwoPalette);
    static const Palette second = palette_of(kReliefOnePalette);
    for (int y = 0; y < kSurfaceHeight; ++y) {
        for (int x = 0; x < kSurfaceWidth; ++x)
            screen[surface_offset(y, x)] = static_cast<uint8_t>(x + 2 * y);
    }
    const int64_t at = refresh >= 16 && refresh < 42 ? 16 : refresh;
    const int left = 10 + 3 * static_cast<int>(at % 90), top = 20 + static_cast<int>(at % 90);
    for (int y = top; y < top + 16; ++y) {
        for (int x = left; x < left + 24; ++x)
            screen[surface_offset(y, x)] = 7;
    }
    if (refresh >= 40 && refresh < 42)
        screen[surface_offset(123, 317)] = 200;
    palette = refresh >= 50 && refresh < 56 ? second : first;
}

// One picture held longer than a GIF delay can say (65535 cs).
void still(int64_t, Screen& screen, Palette& palette) {
    static const Palette first = palette_of(kReliefTwoPalette);
    screen.fill(0);
    screen[surface_offset(100, 100)] = 1;
    palette = first;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using DecodedGif = std::unique_ptr<GifFileType, GifCloser>;

DecodedGif decode(const std::filesystem::path& path) {
    int error = 0;
    DecodedGif gif(DGifOpenFileName(path.c_str(), &error));
    EXPECT_NE(gif, nullptr) << GifErrorString(error);
    if (gif != nullptr && DGifSlurp(gif.get()) != GIF_OK) {
        ADD_FAILURE() << "DGifSlurp: " << GifErrorString(gif->Error);
        return nullptr;
    }
    return gif;
}

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << box.width << "x" << box.height << " at " << box.left << "," << box.top;
}

// The bounding box of the pixels in which two screens differ, pixel by pixel.
Box differing(const Screen& a, const Screen& b) {
    int left = kSurfaceWidth, right = -1, top = kSurfaceHeight, bottom = -1;
    for (int y = 0; y < kSurfaceHeight; ++y) {
        for (int x = 0; x < kSurfaceWidth; ++x) {
            if (a[surface_offset(y, x)] != b[surface_offset(y, x)]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

bool same_colour(const GifColorType& a, const Rgb& b) {
    return a.Red == b.r && a.Green == b.g && a.Blue == b.b;
}

// The 4:3 picture's rows as the videos place them: the screen row each output row shows.
std::vector<int> screen_row_of_output_rows(int scale) {
    std::vector<int> rows;
    for (int row = 0; row < kSurfaceHeight; ++row)
        rows.resize(static_cast<std::size_t>(video_row_start(unsigned(scale), row + 1)), row);
    return rows;
}

// The viewer's canvas against the screen enlarged as for the videos (each column scale times,
// each row to its run of rows), in its exact colours; the first wrong pixel, if any.
::testing::AssertionResult canvas_shows(const std::vector<GifColorType>& canvas, int scale,
                                        const Screen& screen, const Palette& palette) {
    const auto colours = expand_palette(palette);
    const int width = kSurfaceWidth * scale;
    const std::vector<int> source_rows = screen_row_of_output_rows(scale);
    if (canvas.size() != source_rows.size() * static_cast<std::size_t>(width))
        return ::testing::AssertionFailure() << "the canvas is not 320K x 240K";
    for (int y = 0; y < video_height(unsigned(scale)); ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb want =
                colours[screen[surface_offset(source_rows[std::size_t(y)], x / scale)]];
            const GifColorType got = canvas[static_cast<std::size_t>(y * width + x)];
            if (!same_colour(got, want)) {
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << int{got.Red} << "/"
                       << int{got.Green} << "/" << int{got.Blue} << ", not " << int{want.r} << "/"
                       << int{want.g} << "/" << int{want.b};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// NETSCAPE2.0 with a repeat count of 0, among the extensions before the first picture.
bool loops_forever(const GifFileType& gif) {
    if (gif.ImageCount == 0)
        return false;
    const int count = gif.SavedImages[0].ExtensionBlockCount;
    const ExtensionBlock* blocks = gif.SavedImages[0].ExtensionBlocks;
    for (int i = 0; i + 1 < count; ++i) {
        const ExtensionBlock& name = blocks[i];
        const ExtensionBlock& data = blocks[i + 1];
        if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
            std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 &&
            data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 && data.Bytes[0] == 1 &&
            data.Bytes[1] == 0 && data.Bytes[2] == 0)
            return true;
    }
    return false;
}

struct RecordingCase {
    const char* name = "";
    Recording recording;
    int64_t refreshes = 0;
    unsigned scale = 1;
    bool changes_one_pixel = false;  // at 317,123 alone (moving_block's refresh 40)
};

void PrintTo(const RecordingCase& c, std::ostream* out) {
    *out << c.name;
}

// The first of the kept refreshes (every second one) from `from` on whose display time is at or
// after `time` centiseconds.
int64_t first_kept_at_or_after(int64_t time, int64_t from) {
    int64_t n = from;
    while (centiseconds(n) < time)
        n += 2;
    return n;
}

// One stored picture as a viewer meets it.
struct Picture {
    const SavedImage* image = nullptr;
    const ColorMapObject* colours = nullptr;  // its own table, or else the global one
    GraphicsControlBlock control{};
    Box box;            // where it goes, in the GIF's pixels
    int64_t start = 0;  // centiseconds after the first picture
    // The kept refreshes whose display time falls while it is shown: first, first + 2, ... up
    // to before end (which may lie past the recording's last refresh).
    int64_t first = 0;
    int64_t end = 0;
};

// A recording encoded at a scale and decoded back with giflib.
struct RecordedGif {
    std::vector<uint8_t> bytes;
    DecodedGif gif;
    unsigned frames_stored = 0;
    std::vector<Picture> pictures;
};

void record_and_decode(const RecordingCase& c, RecordedGif& recorded) {
    const TempFolder folder;
    const auto path = folder.path() / "run.gif";
    // The recorder's file may hold something already; the encoder truncates it.
    std::ofstream(path) << "not a GIF";
    std::string error;
    auto encoder = make_gif_encoder(path, c.scale, error);
    ASSERT_NE(encoder, nullptr) << error;
    Screen screen{};
    Palette palette{};
    for (int64_t n = 0; n < c.refreshes; ++n) {
        c.recording(n, screen, palette);
        ASSERT_TRUE(encoder->add_frame(screen, palette, error)) << n << ": " << error;
    }
    ASSERT_TRUE(encoder->finish(error)) << error;
    recorded.frames_stored = encoder->frames_stored();
    recorded.bytes = testing::read_file_bytes(path);
    DecodedGif gif = decode(path);
    ASSERT_NE(gif, nullptr);

    int64_t clock = 0;
    int64_t next = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        Picture picture;
        picture.image = &gif->SavedImages[i];
        const GifImageDesc& desc = picture.image->ImageDesc;
        picture.colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), i, &picture.control), GIF_OK) << i;
        picture.box = {desc.Left, desc.Top, desc.Width, desc.Height};
        picture.start = clock;
        picture.first = first_kept_at_or_after(clock, next);
        clock += picture.control.DelayTime;
        picture.end = first_kept_at_or_after(clock, picture.first);
        next = picture.end;
        recorded.pictures.push_back(picture);
    }
    recorded.gif = std::move(gif);
}

// Each recording is encoded and decoded once, for all the tests that read it.
const RecordedGif& recorded(const RecordingCase& c) {
    static std::map<std::string, RecordedGif> cache;
    const auto [at, is_new] = cache.try_emplace(c.name);
    if (is_new)
        record_and_decode(c, at->second);
    return at->second;
}

class GifRecording : public ::testing::TestWithParam<RecordingCase> {
  protected:
    void SetUp() override {
        gif_ = &recorded(GetParam());
        ASSERT_NE(gif_->gif, nullptr) << "the recording could not be made or read back";
    }

    const RecordedGif& gif() const { return *gif_; }

    // The input of a refresh.
    void input(int64_t refresh, Screen& screen, Palette& palette) const {
        GetParam().recording(refresh, screen, palette);
    }

  private:
    const RecordedGif* gif_ = nullptr;
};

// What a GIF of a run is for: composited as a viewer does, at the display's time of every second
// refresh the viewer shows that refresh's screen in its exact colours, until the run's end.
TEST_P(GifRecording, CompositedCanvasShowsEveryKeptRefreshAtItsTime) {
    const RecordingCase& c = GetParam();
    const int scale = static_cast<int>(c.scale);
    const int width = kSurfaceWidth * scale;
    const int height = video_height(c.scale);
    std::vector<GifColorType> canvas(static_cast<std::size_t>(width * height));
    int64_t next_kept = 0;
    Screen checked{}, screen{};
    Palette checked_palette{}, palette{};
    for (std::size_t i = 0; i < gif().pictures.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const Picture& picture = gif().pictures[i];
        const Box& box = picture.box;
        ASSERT_TRUE(box.left >= 0 && box.top >= 0 && box.width > 0 && box.height > 0 &&
                    box.left + box.width <= width && box.top + box.height <= height)
            << box;
        for (int y = 0; y < box.height; ++y) {
            for (int x = 0; x < box.width; ++x) {
                const GifByteType index = picture.image->RasterBits[y * box.width + x];
                ASSERT_LT(index, picture.colours->ColorCount);
                canvas[static_cast<std::size_t>((box.top + y) * width + box.left + x)] =
                    picture.colours->Colors[index];
            }
        }
        // A refresh the same as the one checked last on this canvas shows without a check.
        bool canvas_checked = false;
        const int64_t shown_until = picture.start + picture.control.DelayTime;
        while (next_kept < c.refreshes && centiseconds(next_kept) < shown_until) {
            ASSERT_GE(centiseconds(next_kept), picture.start)
                << "refresh " << next_kept << " falls before this picture and after the last";
            input(next_kept, screen, palette);
            if (!canvas_checked || screen != checked || palette != checked_palette) {
                ASSERT_TRUE(canvas_shows(canvas, scale, screen, palette))
                    << "refresh " << next_kept;
                checked = screen;
                checked_palette = palette;
                canvas_checked = true;
            }
            next_kept += 2;
        }
    }
    EXPECT_GE(next_kept, c.refreshes);
    ASSERT_FALSE(gif().pictures.empty());
    const Picture& last = gif().pictures.back();
    EXPECT_EQ(last.start + last.control.DelayTime, centiseconds(c.refreshes));
}

TEST_P(GifRecording, IsALoopingGif89aOfTheScreenAtFourByThree) {
    const RecordingCase& c = GetParam();
    ASSERT_GE(gif().bytes.size(), 6u);
    EXPECT_EQ(std::string(gif().bytes.begin(), gif().bytes.begin() + 6), "GIF89a");
    EXPECT_EQ(gif().gif->SWidth, kSurfaceWidth * static_cast<int>(c.scale));
    // 4:3, as the videos: 240 rows a scale.
    EXPECT_EQ(gif().gif->SHeight, 240 * static_cast<int>(c.scale));
    EXPECT_TRUE(loops_forever(*gif().gif));
    EXPECT_EQ(static_cast<unsigned>(gif().gif->ImageCount), gif().frames_stored);
}

// The global colour table is the first refresh's palette, all 256 colours exactly.
TEST_P(GifRecording, GlobalColoursAreTheFirstPalette) {
    Screen screen{};
    Palette first{};
    input(0, screen, first);
    const auto colours = expand_palette(first);
    const ColorMapObject* global = gif().gif->SColorMap;
    ASSERT_NE(global, nullptr);
    ASSERT_EQ(global->ColorCount, 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(same_colour(global->Colors[i], colours[i])) << i;
}

// Every picture is opaque, not interlaced, and stays under the next one.
TEST_P(GifRecording, PicturesAreOpaqueAndLeftInPlace) {
    for (std::size_t i = 0; i < gif().pictures.size(); ++i) {
        const Picture& picture = gif().pictures[i];
        EXPECT_EQ(picture.control.DisposalMode, DISPOSE_DO_NOT) << i;
        EXPECT_EQ(picture.control.TransparentColor, NO_TRANSPARENT_COLOR) << i;
        EXPECT_FALSE(picture.image->ImageDesc.Interlace) << i;
    }
}

// A picture holds the rectangle in which its refresh differs from the picture before; it is
// whole, with its own colours, on a palette other than the global one, and whole just after
// one. The same screen again is stored (as one pixel) only when the picture before holds the
// longest delay a GIF has room for.
TEST_P(GifRecording, EachPictureIsTheRectangleThatChanged) {
    const RecordingCase& c = GetParam();
    const int scale = static_cast<int>(c.scale);
    Palette global{};
    Screen screen{};
    input(0, screen, global);
    Screen earlier{};
    Palette earlier_palette{}, palette{};
    bool saw_one_pixel = false;
    for (std::size_t i = 0; i < gif().pictures.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const Picture& picture = gif().pictures[i];
        input(picture.first, screen, palette);
        const bool local = palette != global;
        EXPECT_EQ(picture.image->ImageDesc.ColorMap != nullptr, local);
        Box want{0, 0, kSurfaceWidth, kSurfaceHeight};
        if (i > 0 && !local && earlier_palette == global) {
            want = differing(earlier, screen);
            if (want.width == 0) {
                EXPECT_GT(gif().pictures[i - 1].control.DelayTime, 65535 - 3);
                want = {0, 0, 1, 1};
            }
        }
        saw_one_pixel = saw_one_pixel || want == Box{317, 123, 1, 1};
        // The rows the screen rows are given as for the videos, the columns scale times.
        const int top = video_row_start(c.scale, want.top);
        EXPECT_EQ(picture.box, (Box{want.left * scale, top, want.width * scale,
                                    video_row_start(c.scale, want.top + want.height) - top}));
        earlier = screen;
        earlier_palette = palette;
    }
    EXPECT_EQ(saw_one_pixel, c.changes_one_pixel);
}

// Each picture starts at the display's time of a kept refresh and lasts until the next picture's
// refresh, in whole centiseconds that never stray half of one from the display's clock: two
// refreshes take 2 or 3 cs, and one refresh (the last, of an odd count) 1 or 2.
TEST_P(GifRecording, DelaysKeepToTheDisplaysClock) {
    const RecordingCase& c = GetParam();
    for (std::size_t i = 0; i < gif().pictures.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const Picture& picture = gif().pictures[i];
        const int delay = picture.control.DelayTime;
        ASSERT_LT(picture.first, c.refreshes);
        EXPECT_EQ(picture.start, centiseconds(picture.first));
        ASSERT_GE(delay, 1);
        const int64_t until = std::min(picture.end, c.refreshes);
        const int64_t covered = (until - picture.first + 1) / 2;
        if (covered == 1 && picture.first + 2 <= c.refreshes) {
            EXPECT_TRUE(delay == 2 || delay == 3) << delay;
        }
        if (covered == 1 && picture.first + 1 == c.refreshes) {
            EXPECT_TRUE(delay == 1 || delay == 2) << delay;
        }
        EXPECT_LE(std::abs(static_cast<double>(picture.start + delay) - exact_centiseconds(until)),
                  0.5 + 1e-9)
            << "after refresh " << until;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, GifRecording,
    ::testing::Values(RecordingCase{"EvenRefreshes", moving_block, 80, 1, true},
                      RecordingCase{"OddRefreshesScaled", moving_block, 81, 3, true},
                      RecordingCase{"OneRefresh", moving_block, 1, 2},
                      // 46000 refreshes last 656.3 s
                      RecordingCase{"StillLongerThanOneDelay", still, 46000, 1}),
    [](const ::testing::TestParamInfo<RecordingCase>& row) { return std::string(row.param.name); });

// Noise that does not compress, so the pictures overrun any buffer on the way to the file.
void noise(int64_t refresh, Screen& screen, Palette& palette) {
    std::mt19937 random(static_cast<unsigned>(refresh));
    for (auto& pixel : screen)
        pixel = static_cast<uint8_t>(random());
    palette = palette_of(kReliefThreePalette);
}

TEST(GifEncoder, AllocatesNothingPerPicture) {
    const TempFolder folder;
    const auto path = folder.path() / "run.gif";
    std::ofstream(path).flush();
    std::string error;
    auto encoder = make_gif_encoder(path, 2, error);
    ASSERT_NE(encoder, nullptr) << error;
    Screen screen{};
    Palette palette{};
    // Rectangles, a still, one pixel, another palette and back: every path of a picture.
    for (int64_t n = 0; n < 80; ++n) {
        moving_block(n, screen, palette);
        const uint64_t before = testing::allocations_so_far();
        ASSERT_TRUE(encoder->add_frame(screen, palette, error)) << error;
        EXPECT_EQ(testing::allocations_so_far(), before) << "refresh " << n;
    }
    const uint64_t before = testing::allocations_so_far();
    ASSERT_TRUE(encoder->finish(error)) << error;
    EXPECT_EQ(testing::allocations_so_far(), before);
    EXPECT_GT(encoder->frames_stored(), 20u);
}

TEST(GifEncoder, StopsAtTheFirstFailedWriteWithItsReasonAndPrintsNothing) {
    struct Case {
        const char* name;
        Recording recording;
        int64_t refreshes;
        bool refused_before_finish;
    };
    const Case cases[] = {
        {"noise: overruns the buffer on a picture", noise, 40, true},
        {"one small picture: fails in finish", moving_block, 1, false},
    };
    const std::string full_disk = std::strerror(ENOSPC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        std::string error;
        auto encoder = make_gif_encoder("/dev/full", 1, error);
        ASSERT_NE(encoder, nullptr) << error;
        Screen screen{};
        Palette palette{};
        std::string reason;
        for (int64_t n = 0; n < c.refreshes && reason.empty(); ++n) {
            c.recording(n, screen, palette);
            if (!encoder->add_frame(screen, palette, error))
                reason = error;
        }
        EXPECT_EQ(!reason.empty(), c.refused_before_finish);
        if (!reason.empty()) {
            // Stopped: what comes after is refused with the same reason.
            error.clear();
            EXPECT_FALSE(encoder->add_frame(screen, palette, error));
            EXPECT_EQ(error, reason);
        }
        error.clear();
        EXPECT_FALSE(encoder->finish(error));
        if (reason.empty())
            reason = error;
        EXPECT_EQ(error, reason);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_NE(reason.find("/dev/full"), std::string::npos) << reason;
        EXPECT_NE(reason.find(full_disk), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

TEST(GifEncoder, FinishingWithoutAPictureIsAnError) {
    const TempFolder folder;
    const auto path = folder.path() / "run.gif";
    std::ofstream(path).flush();
    std::string error;
    auto encoder = make_gif_encoder(path, 1, error);
    ASSERT_NE(encoder, nullptr) << error;
    EXPECT_FALSE(encoder->finish(error));
    EXPECT_NE(error.find("no refresh"), std::string::npos) << error;
    EXPECT_EQ(encoder->frames_stored(), 0u);
}

TEST(GifEncoder, RefusesAFileItCannotOpenAndAScaleOutOfRange) {
    const TempFolder folder;
    const auto made = folder.path() / "run.gif";
    std::ofstream(made).flush();
    struct Case {
        std::filesystem::path path;
        unsigned scale;
        std::string reason;
    };
    const Case cases[] = {
        {folder.path() / "missing" / "run.gif", 1, std::strerror(ENOENT)},
        {folder.path(), 1, std::strerror(EISDIR)},
        {made, 0, "scale"},
        {made, 9, "scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string() + " at scale " + std::to_string(c.scale));
        std::string error;
        EXPECT_EQ(make_gif_encoder(c.path, c.scale, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::string error;
    EXPECT_NE(make_gif_encoder(made, 8, error), nullptr) << error;
}

}  // namespace
}  // namespace relief::cli
