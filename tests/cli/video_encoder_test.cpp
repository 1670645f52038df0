// relief record's videos: the row rule and colours of the picture, then whole MP4 and WebM files
// written and read back with FFmpeg's own demuxers and decoders, a full disk and bad paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>

#include "cli/record/frame_encoder.h"
#include "cli/record/video_picture.h"
#include "tests/cli/decoded_video.h"
#include "tests/end_to_end/temp_folder.h"
#include "tests/support/allocation_count.h"
#include "tests/support/files.h"

namespace relief::cli {
namespace {

using testing::decode_video;
using testing::DecodedPicture;
using testing::DecodedVideo;
using testing::TempFolder;

// Checks the recorder's pictures at three levels: the rule that spreads 200 source rows over the
// output height, the conversion of palette colours to Y, Cb and Cr, and whole files encoded and
// then decoded again. The row and colour tests come first because the later ones take their
// expected values from video_row_start and video_colour. The file tests run once per entry of
// kFormats, draw numbered fixture frames, and compare what the decoder returns with the same
// fixture drawn again. The last tests cover a device that refuses writes and paths or scales that
// must be turned down.
uint32_t next_random(uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// The output rows source row `row` covers, from its start to the next one's.
int run_rows(unsigned scale, int row) {
    // Taking the difference of two starts leaves no gap or overlap between rows. At scale 1 the
    // starts 0, 1, 2, 4 give runs of 1, 1 and 2.
    return video_row_start(scale, row + 1) - video_row_start(scale, row);
}

// The source row each output row shows.
std::vector<int> source_rows(unsigned scale) {
    // The list grows to each next row's start, and resize fills just the new places with the
    // current row. At scale 1 it begins 0, 1, 2, 2, 3, since source row 2 covers two output rows.
    std::vector<int> rows;
    for (int row = 0; row < 200; ++row)
        rows.resize(static_cast<std::size_t>(video_row_start(scale, row + 1)), row);
    return rows;
}

TEST(VideoRows, EvenRunsSpreadEvenlyOverTheHeightAtEveryScale) {
    for (unsigned scale = kMinVideoScale; scale <= kMaxVideoScale; ++scale) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const int height = video_height(scale);
        // From scale 2 on, each run must be a whole number of row pairs, so that a chroma sample,
        // which covers two output rows, never mixes two source rows. Scale 1 can't keep this: 200
        // rows of two lines would need 400, and its height is 240.
        const int unit = scale >= 2 ? 2 : 1;
        EXPECT_EQ(video_row_start(scale, 0), 0);
        EXPECT_EQ(video_row_start(scale, 200), height);
        int shortest = height;
        int longest = 0;
        for (int row = 0; row < 200; ++row) {
            EXPECT_EQ(video_row_start(scale, row) % unit, 0) << "row " << row;
            // The rule is the same read from the bottom up, so the taller rows lie symmetrically
            // about the middle of the picture.
            EXPECT_EQ(video_row_start(scale, 200 - row), height - video_row_start(scale, row))
                << "row " << row;
            shortest = std::min(shortest, run_rows(scale, row));
            longest = std::max(longest, run_rows(scale, row));
        }
        EXPECT_GE(shortest, unit);  // every source row is shown
        // Runs may differ by one unit at most: by one line at scale 1, and by two lines above
        // that.
        EXPECT_LE(longest - shortest, unit);
    }
}

TEST(VideoRows, FirstRunsAsWorkedOutByHand) {
    struct Case {
        unsigned scale;
        // Runs of source rows 0 to 4. At scale 3 the starts are 2 round(1.8 r) = 0, 4, 8, 10, 14,
        // 18, whose differences are 4, 4, 2, 4, 4.
        std::array<int, 5> runs;
    };
    const Case cases[] = {
        {1, {1, 1, 2, 1, 1}},      // round(1.2 r)
        {2, {2, 2, 4, 2, 2}},      // 2 round(1.2 r)
        {3, {4, 4, 2, 4, 4}},      // 2 round(1.8 r)
        {4, {4, 6, 4, 6, 4}},      // 2 round(2.4 r)
        {5, {6, 6, 6, 6, 6}},      // 2 * 3 r
        {8, {10, 10, 8, 10, 10}},  // 2 round(4.8 r)
    };
    for (const Case& c : cases) {
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(run_rows(c.scale, row), c.runs[row]) << "scale " << c.scale << " row " << row;
    }
}

TEST(VideoColour, Bt709AtLimitedRange) {
    struct Case {
        const char* name;
        Rgb rgb;
        int y;
        // Chroma stays fractional here, unlike luma, because it is averaged over pixels before it
        // is rounded.
        double cb, cr;
    };
    const Case cases[] = {
        {"black", {0, 0, 0}, 16, 128, 128},        {"white", {255, 255, 255}, 235, 128, 128},
        {"grey", {128, 128, 128}, 126, 128, 128},  // 16 + 219 * 128 / 255 = 125.93
        {"red", {255, 0, 0}, 63, 102.34, 240},     // 16 + 219 * 0.2126 = 62.56
        {"green", {0, 255, 0}, 173, 41.66, 26.27}, {"blue", {0, 0, 255}, 32, 240, 117.73},
    };
    for (const Case& c : cases) {
        const VideoColour colour = video_colour(c.rgb);
        EXPECT_EQ(colour.y, c.y) << c.name;
        EXPECT_NEAR(colour.cb, c.cb, 0.01) << c.name;
        EXPECT_NEAR(colour.cr, c.cr, 0.01) << c.name;
    }
}

// Random indices in a random palette: any pixel taken from a neighbour's place shows.
TEST(VideoPicture, EachPixelShowsItsSourcePixelAndChromaIsTheMeanOfWhatItCovers) {
    // The seed is fixed, so a failure repeats exactly. It must not be zero: shifts and exclusive
    // ors would then give zero for ever, and every pixel would be alike.
    uint32_t x = 0x9e3779b9;
    Screen screen{};
    for (uint8_t& index : screen)
        index = static_cast<uint8_t>(next_random(x) >> 24);
    Palette palette{};
    // The top six bits give 0 to 63, the range of a palette level, where the indices above take
    // eight bits to reach all 256 entries.
    for (uint8_t& dac : palette)
        dac = static_cast<uint8_t>(next_random(x) >> 26);
    const std::array<Rgb, 256> rgb = expand_palette(palette);
    // colour_at reads this list by reference, so it has to be refilled for each scale before the
    // first lookup.
    std::vector<int> rows;
    auto colour_at = [&](unsigned scale, int out_row, int out_column) {
        const int row = rows[static_cast<std::size_t>(out_row)];
        return video_colour(rgb[screen[surface_offset(row, out_column / static_cast<int>(scale))]]);
    };

    // Scales 1 and 3 are the hard ones for chroma: a pair of output columns can straddle two
    // source columns. At scale 3, output columns 2 and 3 show source columns 0 and 1.
    for (unsigned scale : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        VideoPicture picture(scale);
        rows = source_rows(scale);
        const int width = picture.width();
        const int height = picture.height();
        // Strides wider than the rows, as FFmpeg's frames have them.
        const int stride = width + 32;
        const int chroma_stride = width / 2 + 16;
        std::vector<uint8_t> y(static_cast<std::size_t>(stride * height), 0);
        std::vector<uint8_t> cb(static_cast<std::size_t>(chroma_stride * height / 2), 0);
        std::vector<uint8_t> cr(cb.size(), 0);
        picture.draw(screen, palette,
                     {{y.data(), cb.data(), cr.data()}, {stride, chroma_stride, chroma_stride}});
        // Mismatches are counted and checked once per scale, so a misplaced row gives one failure
        // with its extent and not thousands of messages.
        int wrong_luma = 0;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column)
                wrong_luma += y[row * stride + column] != colour_at(scale, row, column).y;
        }
        EXPECT_EQ(wrong_luma, 0);
        int wrong_chroma = 0;
        for (int row = 0; row < height / 2; ++row) {
            for (int column = 0; column < width / 2; ++column) {
                double sum_cb = 0;
                double sum_cr = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        // Chroma sample (row, column) covers the 2 by 2 output pixels that start
                        // at twice its position.
                        const VideoColour c = colour_at(scale, 2 * row + dy, 2 * column + dx);
                        sum_cb += c.cb;
                        sum_cr += c.cr;
                    }
                }
                // The mean is taken from the unrounded values and rounded once. Rounding each of
                // the four pixels first could move the result by one and fail the exact
                // comparison.
                wrong_chroma += cb[row * chroma_stride + column] != std::lround(sum_cb / 4);
                wrong_chroma += cr[row * chroma_stride + column] != std::lround(sum_cr / 4);
            }
        }
        EXPECT_EQ(wrong_chroma, 0);
    }
}

// The files: a few dozen frames of a fixture whose every part shows one fault.
constexpr unsigned kScale = 2;
constexpr int kColumnWidth = static_cast<int>(kScale);  // output columns per source column
// The moving bar starts at column 8 * frame, so with 36 frames it ends at columns 280 to 283.
// Beyond 40 frames it would leave the 320 columns, and the frames after that would look alike.
constexpr int kFrames = 36;

// The greys take the sixteen indices 16 to 31. Indices 4 to 15 are not used by the fixture and
// stay black.
enum Index : uint8_t { kBlack, kWhite, kRed, kBlue, kGreys = 16 };

Palette fixture_palette() {
    Palette palette{};
    const auto set = [&](int index, uint8_t r, uint8_t g, uint8_t b) {
        palette[3 * index] = r;
        palette[3 * index + 1] = g;
        palette[3 * index + 2] = b;
    };
    set(kBlack, 0, 0, 0);
    set(kWhite, 63, 63, 63);
    set(kRed, 63, 0, 0);
    set(kBlue, 0, 0, 63);
    // Levels run from 8 to 53 in steps of 3, so no tile has the black or white of the blocks drawn
    // over them.
    for (int k = 0; k < 16; ++k) {
        const auto level = static_cast<uint8_t>(8 + 3 * k);
        set(kGreys + k, level, level, level);
    }
    return palette;
}

// Grey tiles; a white block with black to its right (an edge down a column) and below it (an
// edge along a row); red beside blue, which a swap of Cb and Cr turns around; a bar that moves
// along a black strip, so that each frame is told from the others.
Screen fixture_screen(int frame) {
    Screen screen{};
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            // Tiles are 20 by 20 pixels, one shade further per tile to the right and two per tile
            // down, wrapping after sixteen. Row 100, column 200 gives 10 + 2 * 5 = 20, so shade 4,
            // index 20. The blocks below replace this index where they apply.
            uint8_t index = static_cast<uint8_t>(kGreys + (column / 20 + 2 * (row / 20)) % 16);
            if (row >= 30 && row < 70 && column >= 40 && column < 160)
                index = column < 100 ? kWhite : kBlack;
            if (row >= 70 && row < 110 && column >= 40 && column < 100)
                index = kBlack;
            if (row >= 120 && row < 160 && column >= 200 && column < 280)
                index = column < 240 ? kRed : kBlue;
            // The bar is 4 columns wide and moves 8 per frame, so its places in two successive
            // frames never overlap, and a dropped, repeated or swapped frame shows as a large luma
            // error.
            if (row >= 180 && row < 190)
                index = column >= 8 * frame && column < 8 * frame + 4 ? kWhite : kBlack;
            screen[surface_offset(row, column)] = index;
        }
    }
    return screen;
}

// What differs between the two kinds of file. The flags choose between checks in the read-back
// test; a false one loosens or skips a check and doesn't demand the opposite.
struct FormatCase {
    const char* name;
    VideoCodec codec;
    const char* extension;
    const char* decoder;
    int profile;
    bool exact_rate;              // MP4 keeps the display's unit; WebM milliseconds
    bool primaries_in_bitstream;  // VP9 carries only the matrix and range itself
    bool index_in_front;
    // How far luma may stray at a pixel's centre (measured worst: 5 and 11, at the corners of
    // tiles). BT.601 instead of BT.709 would put red 19 off, full range black 16.
    int luma_tolerance;
};

const FormatCase kFormats[] = {
    {"Mp4", VideoCodec::H264, "mp4", "h264", 100 /* High */, true, true, true, 7},
    {"WebM", VideoCodec::Vp9, "webm", "vp9", 0, false, false, false, 13},
};

class VideoFile : public ::testing::TestWithParam<FormatCase> {};

std::filesystem::path empty_file(const TempFolder& folder, const char* extension) {
    const std::filesystem::path path = folder.path() / (std::string("video.") + extension);
    // The temporary stream creates the file and closes it at the end of the statement, so the
    // encoder is given a path that already exists with nothing in it.
    std::ofstream{path};
    return path;
}

// Beside an edge the codecs keep luma this close (measured: within 1); one smeared by a pixel
// would be some two hundred off. Chroma measured within its rounding.
constexpr int kEdgeTolerance = 4;
constexpr int kChromaTolerance = 2;

TEST_P(VideoFile, ReadsBackFrameForFrameAtTheDisplaysRateInItsColours) {
    const FormatCase& format = GetParam();
    const TempFolder folder;
    const std::filesystem::path path = empty_file(folder, format.extension);
    const Palette palette = fixture_palette();
    ::testing::internal::CaptureStderr();
    std::string error;
    auto encoder = make_video_encoder(path, format.codec, kScale, error);
    ASSERT_NE(encoder, nullptr) << error;
    // All frames are drawn before the encoder is fed, which keeps the fixture's own work out of
    // the allocation count below.
    std::vector<Screen> screens(kFrames);
    for (int frame = 0; frame < kFrames; ++frame)
        screens[static_cast<std::size_t>(frame)] = fixture_screen(frame);
    uint64_t allocated = 0;
    for (const Screen& screen : screens) {
        // Only the span of add_frame is counted. The total must be zero from the first frame on,
        // so whatever buffers it needs have to be ready when make_video_encoder returns.
        const uint64_t before = testing::allocations_so_far();
        ASSERT_TRUE(encoder->add_frame(screen, palette, error)) << error;
        allocated += testing::allocations_so_far() - before;
    }
    EXPECT_EQ(allocated, 0u);
    ASSERT_TRUE(encoder->finish(error)) << error;
    EXPECT_EQ(encoder->frames_stored(), unsigned{kFrames});
    // A finished encoder refuses further frames, and the refused one must not be added to the
    // count.
    EXPECT_FALSE(encoder->add_frame(fixture_screen(0), palette, error));
    EXPECT_EQ(encoder->frames_stored(), unsigned{kFrames});
    // The encoder is destroyed before the captured text is read, so that anything printed during
    // its destruction is caught as well.
    encoder.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    const DecodedVideo video = decode_video(path);
    ASSERT_EQ(video.error, "");
    EXPECT_EQ(video.codec, format.decoder);
    EXPECT_EQ(video.profile, format.profile);
    EXPECT_EQ(video.format, AV_PIX_FMT_YUV420P);
    // Size and picture count are asserted, not just expected, because the loops below index into
    // the planes by them.
    ASSERT_EQ(video.width, 640);
    ASSERT_EQ(video.height, 480);
    ASSERT_EQ(video.pictures.size(), std::size_t{kFrames});

    const double rate = double{kRefreshRate} / kRefreshTicks;
    if (format.exact_rate) {
        // av_cmp_q compares the values of the fractions, so a rate stored in reduced form still
        // counts as equal.
        EXPECT_EQ(av_cmp_q(video.frame_rate, AVRational{kRefreshRate, kRefreshTicks}), 0)
            << video.frame_rate.num << "/" << video.frame_rate.den;
        EXPECT_NEAR(video.duration_seconds, kFrames / rate, 1e-6);
    } else {
        EXPECT_NEAR(av_q2d(video.frame_rate), rate, 1e-3);
        // With times kept in whole milliseconds the length can't be exact, hence a tolerance of
        // one and a half of them.
        EXPECT_NEAR(video.duration_seconds, kFrames / rate, 1.5e-3);
    }

    EXPECT_EQ(video.container.primaries, AVCOL_PRI_BT709);
    EXPECT_EQ(video.container.transfer, AVCOL_TRC_BT709);
    EXPECT_EQ(video.container.matrix, AVCOL_SPC_BT709);
    EXPECT_EQ(video.container.range, AVCOL_RANGE_MPEG);
    // Centre siting matches how the chroma is made: each sample is the mean of the four pixels
    // around it.
    EXPECT_EQ(video.chroma_location, AVCHROMA_LOC_CENTER);
    EXPECT_EQ(video.bitstream.matrix, AVCOL_SPC_BT709);
    EXPECT_EQ(video.bitstream.range, AVCOL_RANGE_MPEG);
    if (format.primaries_in_bitstream) {
        EXPECT_EQ(video.bitstream.primaries, AVCOL_PRI_BT709);
        EXPECT_EQ(video.bitstream.transfer, AVCOL_TRC_BT709);
    }

    const std::vector<uint8_t> bytes = testing::read_file_bytes(path);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (format.index_in_front) {
        // The moov box is the index and mdat holds the coded frames; with the index first, a
        // player can start before it has the whole file. A missing moov is found at npos, the
        // largest position, and fails too.
        EXPECT_LT(text.find("moov"), text.find("mdat"));
    }

    std::array<VideoColour, 256> colours{};
    const std::array<Rgb, 256> rgb = expand_palette(palette);
    // Expected values come from the converter itself, whose numbers the Bt709AtLimitedRange test
    // pins down on their own.
    std::transform(rgb.begin(), rgb.end(), colours.begin(), video_colour);
    const int white = colours[kWhite].y;
    const int black = colours[kBlack].y;
    for (std::size_t n = 0; n < video.pictures.size(); ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const Screen screen = fixture_screen(static_cast<int>(n));
        // The centre of every source pixel.
        int worst = 0;
        for (int row = 0; row < 200; ++row) {
            // Halfway between this row's start and the next one's. At scale 2, source row 2 covers
            // output rows 4 to 7 and is sampled at 6; column 10 is sampled at 21.
            const int out_row =
                (video_row_start(kScale, row) + video_row_start(kScale, row + 1)) / 2;
            for (int column = 0; column < 320; ++column) {
                const int expected = colours[screen[surface_offset(row, column)]].y;
                const int got = video.luma(n, out_row, column * kColumnWidth + kColumnWidth / 2);
                worst = std::max(worst, std::abs(got - expected));
            }
        }
        EXPECT_LE(worst, format.luma_tolerance);
        // The pixels on either side of the two edges.
        int worst_edge = 0;
        // White ends at source column 99 and black starts at 100, so output columns 199 and 200
        // are compared, over the full height of the block.
        for (int out_row = video_row_start(kScale, 30); out_row < video_row_start(kScale, 70);
             ++out_row) {
            worst_edge = std::max(worst_edge,
                                  std::abs(video.luma(n, out_row, 100 * kColumnWidth - 1) - white));
            worst_edge =
                std::max(worst_edge, std::abs(video.luma(n, out_row, 100 * kColumnWidth) - black));
        }
        // Source row 70 starts at 2 round(1.2 * 70) = 168, which makes 167 the last white line and
        // 168 the first black one.
        const int edge_row = video_row_start(kScale, 70);
        for (int out_column = 40 * kColumnWidth; out_column < 100 * kColumnWidth; ++out_column) {
            worst_edge =
                std::max(worst_edge, std::abs(video.luma(n, edge_row - 1, out_column) - white));
            worst_edge =
                std::max(worst_edge, std::abs(video.luma(n, edge_row, out_column) - black));
        }
        EXPECT_LE(worst_edge, kEdgeTolerance);
        // Red and blue, at their blocks' centres.
        const auto chroma = [&](const std::vector<uint8_t>& plane, int column) {
            // Chroma planes have half the width and height. Source row 140 starts at output row
            // 336, so chroma row 168; at scale 2 the halving cancels the scale, and source column
            // 220 is chroma column 220.
            return static_cast<int>(plane[static_cast<std::size_t>(
                video_row_start(kScale, 140) / 2 * (video.width / 2) + column * kColumnWidth / 2)]);
        };
        const DecodedPicture& picture = video.pictures[n];
        // Columns 220 and 260 are the middles of the red and blue blocks, 20 source columns from
        // the border between them, where chroma blurs.
        EXPECT_NEAR(chroma(picture.cb, 220), colours[kRed].cb, kChromaTolerance);
        EXPECT_NEAR(chroma(picture.cr, 220), colours[kRed].cr, kChromaTolerance);
        EXPECT_NEAR(chroma(picture.cb, 260), colours[kBlue].cb, kChromaTolerance);
        EXPECT_NEAR(chroma(picture.cr, 260), colours[kBlue].cr, kChromaTolerance);
    }
}

// /dev/full takes the file's opening and fails every write with ENOSPC.
TEST_P(VideoFile, AFullDiskFailsWithTheReasonAndKeepsFailing) {
    const FormatCase& format = GetParam();
    const Palette palette = fixture_palette();
    ::testing::internal::CaptureStderr();
    std::string error;
    auto encoder = make_video_encoder("/dev/full", format.codec, kScale, error);
    // Creating the encoder has to succeed here, so the failure is one that turns up during
    // writing.
    ASSERT_NE(encoder, nullptr) << error;
    bool written = true;
    // Which call first meets the error depends on how much is buffered, so the loop stops at the
    // first refusal, and finish is tried only if every frame was taken.
    for (int frame = 0; frame < kFrames && written; ++frame)
        written = encoder->add_frame(fixture_screen(frame), palette, error);
    if (written)
        written = encoder->finish(error);
    EXPECT_FALSE(written);
    // rfind from position 0 can match only at the start, so this checks that the message begins
    // with the path.
    EXPECT_EQ(error.rfind("/dev/full: ", 0), 0u) << error;
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // A separate string shows that the later call reports the first failure's reason again by
    // itself.
    std::string again;
    EXPECT_FALSE(encoder->add_frame(fixture_screen(0), palette, again));
    EXPECT_EQ(again, error);
    EXPECT_FALSE(encoder->finish(again));
    encoder.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The format's name ends the test's name, so the names in kFormats must be unique and made of
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Formats, VideoFile, ::testing::ValuesIn(kFormats),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(VideoEncoder, RefusesWhatItCannotStart) {
    const TempFolder folder;
    struct Case {
        const char* name;
        std::filesystem::path path;
        unsigned scale;
        // Part of the message that must appear; the text around it is left free.
        const char* reason;
    };
    const Case cases[] = {
        {"a missing folder", folder.path() / "missing" / "video.mp4", 2,
         "No such file or directory"},
        {"a folder", folder.path(), 2, "Is a directory"},
        {"scale 0", folder.path() / "video.mp4", 0, "scale must be 1 to 8, not 0"},
        {"scale 9", folder.path() / "video.mp4", 9, "scale must be 1 to 8, not 9"},
    };
    for (const Case& c : cases) {
        for (const VideoCodec codec : {VideoCodec::H264, VideoCodec::Vp9}) {
            SCOPED_TRACE(c.name);
            ::testing::internal::CaptureStderr();
            // A new string for each attempt, so a message left by the case before can't satisfy
            // the check.
            std::string error;
            EXPECT_EQ(make_video_encoder(c.path, codec, c.scale, error), nullptr);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        }
    }
}

}  // namespace
}  // namespace relief::cli
