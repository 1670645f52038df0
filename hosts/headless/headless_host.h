#pragma once
// The host without a display: for benchmarks, captures and unattended runs. The screen lives in
// memory and can be captured frame by frame; the retrace does not wait; keys come from a script
// (RELIEF_KEYS) or from standard input.

#include <array>
#include <memory>

#include "hosts/common/host_base.h"
#include "hosts/common/key_source.h"
#include "hosts/common/png_capture.h"
#include "hosts/host_options.h"

namespace relief {

class HeadlessHost final : public HostBase {
  public:
    // The options are checked already; the capture folder is opened by the caller.
    HeadlessHost(const HostOptions& options, FrameCapture capture);
    ~HeadlessHost() override;

    bool key_waiting() override;
    uint8_t read_key() override;
    void set_video_mode(VideoMode mode) override;
    void upload_palette(const Palette& palette) override;
    void wait_vertical_retrace() override;
    uint8_t* video_memory() override { return screen_.data(); }
    void restore() override;

  private:
    std::unique_ptr<KeySource> keys_;
    FrameCapture capture_;
    std::array<uint8_t, 64000> screen_{};
    Palette palette_{};
    bool graphics_ = false;
};

}  // namespace relief
