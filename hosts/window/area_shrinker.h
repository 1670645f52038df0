#pragma once
// A picture made smaller by area: each target pixel is the average of the source area it
// covers, the pixels the area's edges cut counted by their share. Thin lines become fainter
// lines; sampling would keep some and drop others, so that text shrunk below 1:1 changes its
// letters. Each axis on its own; an axis that is not shrunk is copied as it is.

#include <cstdint>
#include <vector>

namespace relief {

class AreaShrinker {
  public:
    // Sizes the tables for a source_width x source_height picture shrunk to width x height (each
    // at least 1 and at most the source's); allocates, so call it when a size changes.
    void lay_out(int source_width, int source_height, int width, int height);

    // ARGB pixels, rows without padding: source as laid out, into target of width x height.
    void shrink(const uint32_t* source, uint32_t* target);

  private:
    // Per target pixel along one axis, the source pixels it covers and their shares of 65536.
    struct Axis {
        std::vector<uint32_t> first;  // per target pixel, where its taps start; one more at the end
        std::vector<uint16_t> source;
        std::vector<uint32_t> share;
        void lay_out(int source_length, int target_length);
    };

    int source_width_ = 0;
    int source_height_ = 0;
    int width_ = 0;
    int height_ = 0;
    Axis columns_;
    Axis rows_;
    std::vector<uint32_t> narrowed_;  // every source row at the target width
};

}  // namespace relief
