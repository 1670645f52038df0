#pragma once
// libvips as the import uses it: started once, with the loaders libvips marks untrusted blocked,
// nothing cached between pictures and one thread; its objects owned by unique_ptr; its errors
// said in one line.

#include <vips/vips.h>

#include <memory>
#include <string>

namespace relief::cli {

// Starts libvips on first use; false with a reason in error when it cannot be.
bool start_vips(std::string& error);

struct VipsUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
using VipsImagePointer = std::unique_ptr<VipsImage, VipsUnref>;
using VipsRegionPointer = std::unique_ptr<VipsRegion, VipsUnref>;

// Forgets the warnings kept so far (vips_reason says the first one).
void clear_vips_warnings();

// libvips's reason for its last failure, in plain words on one line: its first error without
// the name of the part that gave it, or the decoder's first warning when the error says only
// that it failed.
std::string vips_reason();

}  // namespace relief::cli
