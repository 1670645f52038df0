#pragma once
// The parts of the page host that are plain arithmetic on the host's state, kept free of the
// browser so that the native test suites hold them too: the hold of a scripted run, the pixels
// the canvas is given, and the page's own setting.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/screen.h"
#include "hosts/contract/host_options.h"
#include "support/vga_colour.h"

namespace relief {

// hold=1: a scripted run stops at the key_waiting that would first report the script's last
// key, before it reports it, so that the frame just finished can be read off the canvas.
class ScriptHold {
  public:
    // entries: how many keys the script holds; 0 means no hold.
    explicit ScriptHold(std::size_t entries) : entries_(entries) {}

    // Called with each answer of the script's waiting(): true when the run is to hold now. It
    // holds once; the answer is then reported as it was.
    bool holds_at(bool waiting);
    // Called with each code the script's read() gave. An extended key is read as 0 and then its
    // scan code; the key is whole after the second.
    void read(uint8_t code);

  private:
    std::size_t entries_ = 0;
    std::size_t entries_read_ = 0;
    bool held_ = false;
};

// The 64000 palette indices as the canvas's RGBA bytes, every alpha 255.
using RgbaScreen = std::array<uint8_t, kSurfaceBytes * 4>;
void screen_to_rgba(const Screen& screen, const std::array<Rgb, 256>& colours, RgbaScreen& rgba);

// RELIEF_HOLD: unset, empty or "0" for no hold, "1" to hold; nullopt with the reason when
// malformed.
std::optional<bool> read_hold_setting(const EnvironmentLookup& environment, std::string& error);

}  // namespace relief
