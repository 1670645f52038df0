#include "hosts/headless/headless_host.h"

namespace relief {

const HostEntry kHeadlessHostEntry{
    "none",
    [](const HostSetup&, bool, std::string&) { return true; },
    [](const HostSetup& setup, FrameCapture capture) -> std::unique_ptr<HostBase> {
        return std::make_unique<HeadlessHost>(setup.options, std::move(capture));
    },
};

}  // namespace relief
