// The import's core as a module of the page (relief-import.js and .wasm): the page decodes the
// picture with the browser's own decoders (any format it shows, EXIF orientation applied) and
// gives its RGBA rows here strip by strip, into the same LumaAverager and import_picture that
// relief import's decoded rows go through. The luma is kept, so that a change of invert,
// levels or blur is one more import_picture; a change of fit gives the rows again.

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/import/file_kind.h"
#include "cli/import/import_core.h"
#include "cli/import/input_file.h"
#include "cli/import/luma_averager.h"
#include "cli/import/picture_header.h"

namespace relief::cli {
namespace {

struct PageImport {
    std::optional<LumaAverager> averager;
    std::optional<LumaPicture> luma;
    std::vector<uint8_t> strip;
    int width = 0;
    Fit fit = Fit::Cover;
    Relief relief{};
    std::vector<uint8_t> head;
    std::string kind;
    std::string refusal;
};
PageImport state;

}  // namespace
}  // namespace relief::cli

using relief::cli::state;

extern "C" {

// A picture of width x height about to be given, fitted as fit says (0 cover, 1 contain,
// 2 stretch), in strips of up to strip_rows rows: the buffer the page writes each strip to.
EMSCRIPTEN_KEEPALIVE uint8_t* relief_import_begin(int width, int height, int fit, int strip_rows) {
    state.fit = static_cast<relief::cli::Fit>(fit);
    state.averager.emplace(width, height, state.fit);
    state.luma.reset();
    state.width = width;
    state.strip.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(strip_rows) * 4,
                       0);
    return state.strip.data();
}

// The next rows of the picture are in the strip buffer.
EMSCRIPTEN_KEEPALIVE void relief_import_add_rows(int rows) {
    state.averager->add_rows({state.width, rows, 4, state.strip.data(), nullptr});
}

// Every row was given; 1 when the part of the picture used has one shade only (its relief is
// then flat, whatever the options say).
EMSCRIPTEN_KEEPALIVE int relief_import_end() {
    state.luma = std::move(*state.averager).finish();
    state.averager.reset();
    state.strip = {};
    return state.luma->high - state.luma->low < 0.5f ? 1 : 0;
}

// The relief of the picture given last, in its fit, with these options (levels: 0 auto,
// 1 none): 64000 bytes.
EMSCRIPTEN_KEEPALIVE const uint8_t* relief_import_relief(int invert, int levels, double blur) {
    relief::cli::ImportOptions options;
    options.fit = state.fit;
    options.invert = invert != 0;
    options.levels = levels == 0 ? relief::cli::Levels::Auto : relief::cli::Levels::None;
    options.blur = blur;
    state.relief = relief::cli::import_picture(*state.luma, options);
    return state.relief.data();
}

// Room for the first bytes of a file, whose kind relief_file_kind then names.
EMSCRIPTEN_KEEPALIVE uint8_t* relief_file_head(int length) {
    state.head.assign(static_cast<std::size_t>(length), 0);
    return state.head.data();
}

// What the first bytes say the file is ("a PNG picture", "a PDF document"), or "" when they
// say nothing known.
EMSCRIPTEN_KEEPALIVE const char* relief_file_kind() {
    const std::span<const uint8_t> head(state.head);
    if (const auto format = relief::cli::picture_format(head)) {
        state.kind = relief::cli::picture_kind(*format);
    } else {
        state.kind = relief::cli::known_file_kind(head).value_or("");
    }
    return state.kind.c_str();
}

// The largest file relief import reads, for the page to refuse a larger one before reading it.
EMSCRIPTEN_KEEPALIVE double relief_max_input_bytes() {
    return static_cast<double>(relief::cli::kMaxInputBytes);
}

// Why relief import would refuse a picture of width x height ("too large: ..."), or "" when it
// would take it: the page decodes with the browser, and holds its pictures to the same bounds.
EMSCRIPTEN_KEEPALIVE const char* relief_picture_size_refusal(int width, int height) {
    state.refusal.clear();
    relief::cli::picture_size_within_limits(static_cast<uint64_t>(std::max(width, 0)),
                                            static_cast<uint64_t>(std::max(height, 0)),
                                            state.refusal);
    return state.refusal.c_str();
}

}  // extern "C"
