// A private runtime folder for the programs when the session has none, so Qt has no reason to
// warn about it on every start.
#pragma once

namespace quadctl::link {

// When XDG_RUNTIME_DIR is unset: creates <temp dir>/quadctl-runtime-<uid> with mode 0700 (if
// it is missing) and points the variable at it. Call before the Qt application is made.
void EnsureRuntimeDir();

}  // namespace quadctl::link
