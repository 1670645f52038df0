/*
 * Both functions walk the host table in order and stop at the first entry that settles the matter.
 * One host's bad setting fails the check even when another host would be picked.
 */
#include "hosts/choice/choose_host.h"

#include "core/printable_text.h"

namespace relief {

bool check_host_settings(std::span<const HostEntry* const> table,
                         const EnvironmentLookup& environment, std::string& error) {
    for (const HostEntry* entry : table) {
        // A null check_settings means the entry has nothing to check.
        if (entry->check_settings != nullptr && !entry->check_settings(environment, error))
            return false;
    }
    return true;
}

const HostEntry* choose_host(std::span<const HostEntry* const> table, const HostSetup& setup,
                             std::string& error) {
    const std::string& named = setup.options.display;
    if (!named.empty()) {
        for (const HostEntry* entry : table) {
            if (entry->name != named)
                continue;
            std::string reason;
            // A named host that cannot run ends the search with its own reason; no other host is
            // tried in its place. The true tells can_run that the host was named.
            if (entry->can_run(setup, true, reason))
                return entry;
            error = "RELIEF_DISPLAY=" + named + ": " + reason;
            return nullptr;
        }
        error = "RELIEF_DISPLAY: " + quoted_text(named) + " is not one of";
        for (const HostEntry* entry : table)
            error += (entry == table.front() ? " " : ", ") + std::string(entry->name);
        return nullptr;
    }
    for (const HostEntry* entry : table) {
        std::string reason;
        if (entry->can_run(setup, false, reason))
            return entry;
    }
    error = "no host can show the run here";
    return nullptr;
}

}  // namespace relief
