#pragma once
// One row of the host table: how a host is named, whether it can show a run here, and how it is
// made. run_program goes through the rows in order of preference; each host folder fills in one.

#include <memory>
#include <string>
#include <string_view>

#include "hosts/capture/frame_capture.h"
#include "hosts/contract/host_base.h"
#include "hosts/contract/host_options.h"

namespace relief {

// What a host is made from: the checked settings and the environment they came from.
struct HostSetup {
    const HostOptions& options;
    const EnvironmentLookup& environment;
    std::string_view title;  // the program's name, as a window's title shows it
};

struct HostEntry {
    // How RELIEF_DISPLAY names the host.
    std::string_view name;
    // Whether the host can show a run here; false with the reason when it cannot. named is true
    // when RELIEF_DISPLAY asked for this host, false when the best host is being picked.
    bool (*can_run)(const HostSetup& setup, bool named, std::string& reason) = nullptr;
    // The host, once can_run has said yes.
    std::unique_ptr<HostBase> (*make)(const HostSetup& setup, FrameCapture capture) = nullptr;
    // The host's own settings, checked before anything runs whichever host is chosen; nullptr
    // when it has none. False with the reason when one is malformed.
    bool (*check_settings)(const EnvironmentLookup& environment, std::string& error) = nullptr;
};

}  // namespace relief
