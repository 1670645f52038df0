#pragma once
// The host without a display: for benchmarks, captures and unattended runs. The screen lives in
// memory and can be captured frame by frame; the retrace does not wait; keys come from a script
// (RELIEF_KEYS) or from standard input; the progress dots go into standard output with the
// text, as it has no screen to put them on. Everything it does is what every host shares.

#include "hosts/contract/host_base.h"
#include "hosts/contract/host_entry.h"

namespace relief {

class HeadlessHost final : public HostBase {
  public:
    // The options are checked already; the capture folder is opened by the caller.
    HeadlessHost(const HostOptions& options, FrameCapture capture,
                 HostClock& clock = steady_host_clock())
        : HostBase(options, std::move(capture), RetraceWait::Immediate, Pacing::Max,
                   RawInput::WhenReadingKeys, clock, ConsoleDots::StandardOutput) {}
    ~HeadlessHost() override { restore(); }

    // The host was picked because nothing else could show the run (HostBase::run_unseen).
    void show_nothing_here() { run_unseen(); }
};

// RELIEF_DISPLAY=none; it can always run, so it ends the table. Picked when nothing else could
// show the run, it runs unseen (HostBase::run_unseen).
extern const HostEntry kHeadlessHostEntry;

}  // namespace relief
