#pragma once
// The hosts of this build, in order of preference. The table is generated from the hosts the
// build has (hosts/choice/CMakeLists.txt), so no source lists them by hand.

#include <span>

#include "hosts/contract/host_entry.h"

namespace relief {

std::span<const HostEntry* const> host_table();

}  // namespace relief
