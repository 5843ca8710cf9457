// A reception still running when the library is unloaded (or the process exits) is stopped
// first: its thread would otherwise go on running code that is no longer mapped.
#include "reception.h"

namespace {

__attribute__((destructor)) void stopAtUnload() {
  (void)ovelric::stopReception();
}

}  // namespace
