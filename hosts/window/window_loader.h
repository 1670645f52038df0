#pragma once
// The window host's entry in the programs' host table. The window host itself is a module
// loaded the first time a window is wanted; until then, and for every run that does not want
// one, neither SDL nor the desktop's libraries are loaded.

#include "hosts/contract/host_entry.h"

namespace relief {

extern const HostEntry kWindowLoaderEntry;

}  // namespace relief
