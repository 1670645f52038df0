#include "hosts/headless/headless_host.h"

namespace relief {

const HostEntry kHeadlessHostEntry{
    "none",
    [](const HostSetup&, bool, std::string&) { return true; },
    [](const HostSetup& setup, FrameCapture capture) -> std::unique_ptr<HostBase> {
        auto host = std::make_unique<HeadlessHost>(setup.options, std::move(capture));
        // Picked because nothing else could show the run, rather than asked for by name.
        if (setup.options.display.empty())
            host->show_nothing_here();
        return host;
    },
};

}  // namespace relief
