#include "standard_streams.h"

namespace tomrel32 {

// The file layer on Windows opens handles, never C run-time descriptors, so a
// file it opens cannot take the place of a missing standard stream; writes to
// a stream the process was started without simply go nowhere.
bool open_standard_streams() { return true; }

} // namespace tomrel32
