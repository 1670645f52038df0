/*
 * Answers what differs from one technique to another: the light offset, the path, the palette, the
 * name and the rows shown. The functions keep no state, and the drawing code and the frame loop
 * ask them instead of testing for techniques themselves.
 */
#include "relief_explore/technique.h"

#include "relief_three/render_paired.h"

namespace relief {

namespace {

// Where the kernel's light sits relative to the pixel it lights brightest.
LightPos kernel_offset(Technique technique) {
    return technique == Technique::One ? LightPos{2, 1} : LightPos{1, 0};
}

// ReliefOne's and ReliefTwo's band of presented rows.
constexpr int kFirstBandRow = 5;
constexpr int kEndBandRow = 195;

}  // namespace

LightPos kernel_light(Technique technique, LightPos spot) {
    // For the pixel 160,100 ReliefOne's kernel gets 162,101 and the other two get 161,100.
    // spot_of_kernel_light subtracts the same offset, so the two undo each other. The sums are
    // int, and the braces would refuse them without the casts.
    const LightPos offset = kernel_offset(technique);
    return {static_cast<int16_t>(spot.x + offset.x), static_cast<int16_t>(spot.y + offset.y)};
}

LightPos spot_of_kernel_light(Technique technique, LightPos kernel) {
    const LightPos offset = kernel_offset(technique);
    return {static_cast<int16_t>(kernel.x - offset.x), static_cast<int16_t>(kernel.y - offset.y)};
}

LightPathVariant own_path(Technique technique) {
    return technique == Technique::One ? LightPathVariant::A : LightPathVariant::B;
}

const PaletteParams& own_palette(Technique technique) {
    switch (technique) {
        case Technique::One:
            return kReliefOnePalette;
        case Technique::Two:
            return kReliefTwoPalette;
        case Technique::Three:
            break;
    }
    return kReliefThreePalette;
}

std::string_view technique_name(Technique technique) {
    switch (technique) {
        case Technique::One:
            return "analytic";
        case Technique::Two:
            return "light map";
        case Technique::Three:
            break;
    }
    return "normal maps";
}

int first_shown_row(Technique technique) {
    // ReliefThree's rows come from its renderer's own constants, so the rows shown follow the rows
    // it draws.
    return technique == Technique::Three ? kFirstPairedRow : kFirstBandRow;
}

int end_shown_row(Technique technique) {
    return technique == Technique::Three ? kEndPairedRow : kEndBandRow;
}

}  // namespace relief
