#pragma once
// Picking the host of a run from the host table: the one RELIEF_DISPLAY names, or the first in
// order of preference that can show a run here.

#include <span>
#include <string>

#include "hosts/contract/host_entry.h"

namespace relief {

// The settings of every host in the table, checked; false with the reason when one is bad.
bool check_host_settings(std::span<const HostEntry* const> table,
                         const EnvironmentLookup& environment, std::string& error);

// The chosen host, or nullptr with the reason in error: RELIEF_DISPLAY names no host of the
// table, the named host cannot run here, or (with nothing named) no host can.
const HostEntry* choose_host(std::span<const HostEntry* const> table, const HostSetup& setup,
                             std::string& error);

}  // namespace relief
