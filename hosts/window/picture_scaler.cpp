/*
 * Scales pictures of 32-bit pixels from tap tables, where each target column or row names two
 * source positions and a weight out of 256. lay_out must come first: it sizes the buffers and
 * prepares the columns as chunks for the wide loops, as per-pixel fetches, or as runs and lone
 * blends. widen then stretches one source row by whichever form was prepared. The scale defined
 * here turns a screen's palette indices into colours a row at a time and hands those rows to the
 * overload that takes a row source.
 */
#include "hosts/window/picture_scaler.h"

#include <algorithm>
#include <cmath>

#include "core/surface.h"

namespace relief {

// The weight is the part of second mixed into first, from 0 to 255. A target pixel that needs one
// source only names it twice with weight 0, which is how lay_out tells plain copies from blends.
std::vector<AxisTap> axis_taps(int source_length, int target_length, Scaling scaling, int step) {
    std::vector<AxisTap> taps(static_cast<std::size_t>(std::max(target_length, 1)));
    const int last = source_length - 1;
    for (int t = 0; t < static_cast<int>(taps.size()); ++t) {
        AxisTap& tap = taps[static_cast<std::size_t>(t)];
        if (scaling == Scaling::Nearest) {
            // Multiplied in 64 bits and rounded down: from 320 to 480 pixels, target 4 takes
            // source 4 * 320 / 480 = 2.
            const int s = std::min(last, static_cast<int>(int64_t{t} * source_length /
                                                          static_cast<int64_t>(taps.size())));
            tap = {static_cast<uint16_t>(s), static_cast<uint16_t>(s), 0};
            continue;
        }
        // The target pixel's centre in the intermediate picture: the source itself for linear,
        // its whole multiple for sharp.
        const int factor = scaling == Scaling::Sharp ? std::max(step, 1) : 1;
        const double middle_length = double(source_length) * factor;
        const double at = (t + 0.5) * middle_length / double(taps.size()) - 0.5;
        // When enlarging, the outermost centres fall outside the source's: doubling puts target 0
        // at -0.25, which is held at 0 so that the edge pixel is repeated.
        const double clamped = std::clamp(at, 0.0, middle_length - 1.0);
        const int below = static_cast<int>(std::floor(clamped));
        const int above = std::min(below + 1, source_length * factor - 1);
        // Sharp blends only where the two intermediate pixels come from different source pixels.
        // From 320 to 800 with step 2, target 1 lies at 0.7, between two copies of source 0, and
        // stays pure; target 2 lies at 1.5 and mixes sources 0 and 1 with weight 128.
        const int first = below / factor;
        const int second = above / factor;
        // Rounding can reach 256, as for a fraction of 0.999. That case becomes a plain copy of
        // second below, so a stored weight fits in a byte.
        const auto weight = static_cast<uint16_t>(std::lround((clamped - below) * 256.0));
        if (first == second || weight == 0) {
            tap = {static_cast<uint16_t>(first), static_cast<uint16_t>(first), 0};
        } else if (weight >= 256) {
            tap = {static_cast<uint16_t>(second), static_cast<uint16_t>(second), 0};
        } else {
            tap = {static_cast<uint16_t>(first), static_cast<uint16_t>(second), weight};
        }
    }
    return taps;
}

namespace {

// into = (from * keep + to * take) >> 8, byte by byte: blend_argb channel by channel. Every sum
// fits in 16 bits, so the compiler keeps 16-bit lanes; the pointers never overlap.
template <typename Keep, typename Take>
void blend_bytes(const uint8_t* __restrict from, const uint8_t* __restrict to, Keep keep, Take take,
                 uint8_t* __restrict into, std::size_t count) {
    // keep and take add up to 256, so the largest sum is 255 * 256 = 65280, and a byte equal in
    // both sources comes out unchanged.
    for (std::size_t i = 0; i < count; ++i)
        into[i] =
            static_cast<uint8_t>(static_cast<uint16_t>(from[i] * keep(i) + to[i] * take(i)) >> 8);
}

// The columns eight at a time, each chunk's eight source pixels ending inside the row; none
// when a chunk's sources do not fit in eight pixels (a scaling that shrinks).
std::vector<ChunkTaps> row_chunks(const std::vector<AxisTap>& columns, int source_width) {
    // Rounded up: 533 columns make 67 chunks, the last with 5 real columns and 3 spare ones.
    std::vector<ChunkTaps> chunks((columns.size() + 7) / 8);
    if (source_width < 8)
        return {};
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        ChunkTaps& chunk = chunks[k];
        // The row's last pixel again past its end, into the line's spare pixels.
        const auto tap = [&](std::size_t i) {
            return columns[std::min(8 * k + i, columns.size() - 1)];
        };
        // In a row of 320 the base stops at 312, so eight pixels read from it end at 319. A chunk
        // starting at source 318 then uses offsets from 6 on.
        chunk.base = static_cast<uint16_t>(std::min<int>(tap(0).first, source_width - 8));
        for (std::size_t i = 0; i < 8; ++i) {
            const int first = tap(i).first - chunk.base;
            const int second = tap(i).second - chunk.base;
            // One chunk that does not fit discards the whole table, and widen, finding it empty,
            // takes one of its other ways.
            if (first < 0 || second < 0 || first >= 8 || second >= 8)
                return {};
            chunk.first[i] = static_cast<uint8_t>(first);
            chunk.second[i] = static_cast<uint8_t>(second);
            chunk.take[i] = static_cast<uint8_t>(tap(i).weight);
            chunk.blends = chunk.blends || tap(i).weight != 0;
        }
    }
    return chunks;
}

}  // namespace

void blend_rows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out,
                std::size_t count) {
    // weight must be from 1 to 255 here: at 0, keep would be 256 and wrap to 0 in its byte.
    const auto keep = static_cast<uint8_t>(256 - weight);
    const auto take = static_cast<uint8_t>(weight);
    blend_bytes(
        reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b),
        [keep](std::size_t) { return keep; }, [take](std::size_t) { return take; },
        reinterpret_cast<uint8_t*>(out), count * sizeof(uint32_t));
}

void PictureScaler::lay_out(int source_width, int source_height, int width, int height,
                            Scaling scaling, int step_x, int step_y) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    rows_ = axis_taps(source_height, height_, scaling, step_y);
    runs_.clear();
    blends_.clear();
    const std::vector<AxisTap> columns = axis_taps(source_width, width_, scaling, step_x);
    wide_ = loops_ == ScalerLoops::Widest && wide_scaling_available();
    chunks_ = wide_ ? row_chunks(columns, source_width) : std::vector<ChunkTaps>{};
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const AxisTap& tap = columns[x];
        // Tripled without blends, source 5 becomes one run of 3 from column 15. A blended column
        // in between ends a run, because the next pure column no longer adjoins it.
        if (tap.weight != 0) {
            blends_.push_back({static_cast<uint16_t>(x), tap});
        } else if (!runs_.empty() && runs_.back().source == tap.first &&
                   runs_.back().start + runs_.back().count == static_cast<int>(x)) {
            ++runs_.back().count;
        } else {
            runs_.push_back({tap.first, static_cast<uint16_t>(x), 1});
        }
    }
    // Fetching every pixel's two sources and blending in vectors beats runs and lone blends
    // once most pixels are blends (533 of 533 at 640 x 400: 238 against 350 us a frame) and
    // loses when few are (360 of 1440 at 1920 x 1080: 764 against 699; 2880 pure: 2008
    // against 1112).
    gathered_ = 2 * blends_.size() > static_cast<std::size_t>(width_);
    columns_ = gathered_ ? columns : std::vector<AxisTap>{};
    column_take_.clear();
    column_keep_.clear();
    // The blend works byte by byte, so each column's weight is repeated for its four channels. The
    // loop does nothing when columns_ was left empty.
    for (const AxisTap& tap : columns_) {
        for (int channel = 0; channel < 4; ++channel) {
            column_take_.push_back(static_cast<uint8_t>(tap.weight));
            // Pure columns are in this table as well, and their 256 needs more than a byte.
            column_keep_.push_back(static_cast<uint16_t>(256 - tap.weight));
        }
    }
    // The spare kRunBlock pixels take what widen writes past the width: a run of one in the last
    // column still stores a whole block.
    for (auto& line : lines_)
        line.assign(static_cast<std::size_t>(width_ + kRunBlock), 0);
    for (auto& line : fetched_)
        line.assign(gathered_ ? static_cast<std::size_t>(width_) : 0, 0);
    source_colours_.assign(static_cast<std::size_t>(source_width), 0);
    bands_.assign(static_cast<std::size_t>(height_ / 2 + 1), RowBand{});
}

// line needs the same spare room past width_ that lay_out gives lines_, since chunks and runs are
// written whole.
void PictureScaler::widen(const uint32_t* source, uint32_t* line) {
    if (!chunks_.empty()) {
        widen_chunks_wide(source, chunks_.data(), chunks_.size(), line);
        return;
    }
    if (gathered_) {
        uint32_t* __restrict first = fetched_[0].data();
        uint32_t* __restrict second = fetched_[1].data();
        const AxisTap* __restrict columns = columns_.data();
        // Picking the scattered sources first leaves the blend with consecutive bytes, which suit
        // vectors.
        for (std::size_t x = 0; x < columns_.size(); ++x) {
            first[x] = source[columns[x].first];
            second[x] = source[columns[x].second];
        }
        const uint16_t* __restrict keep = column_keep_.data();
        const uint8_t* __restrict take = column_take_.data();
        blend_bytes(
            reinterpret_cast<const uint8_t*>(first), reinterpret_cast<const uint8_t*>(second),
            [keep](std::size_t i) { return keep[i]; }, [take](std::size_t i) { return take[i]; },
            reinterpret_cast<uint8_t*>(line), column_take_.size());
        return;
    }
    // In left-to-right order, each run's block spilling only onto pixels written after it.
    for (const Run& run : runs_) {
        std::array<uint32_t, kRunBlock> block;
        block.fill(source[run.source]);
        uint32_t* out = line + run.start;
        for (int done = 0; done < run.count; done += kRunBlock, out += kRunBlock)
            std::memcpy(out, block.data(), sizeof block);
    }
    // The blends come after all the runs, whose blocks may have spilled onto these columns.
    for (const Blend& blend : blends_) {
        line[blend.x] =
            blend_argb(source[blend.tap.first], source[blend.tap.second], blend.tap.weight);
    }
}

std::span<const RowBand> PictureScaler::scale(const Screen& screen,
                                              const std::array<uint32_t, 256>& colours,
                                              std::span<const uint8_t> changed, uint32_t* target,
                                              int pitch_pixels) {
    return scale(
        [&](int row) {
            const uint8_t* source = screen.data() + surface_offset(row, 0);
            // The count is the source width given to lay_out, so the screen's rows must hold at
            // least that many pixels.
            for (std::size_t x = 0; x < source_colours_.size(); ++x)
                source_colours_[x] = colours[source[x]];
            // Each call overwrites the same buffer, so a row's colours last only until the next
            // row is asked for.
            return static_cast<const uint32_t*>(source_colours_.data());
        },
        changed, target, pitch_pixels);
}

}  // namespace relief
