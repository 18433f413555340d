// TEMPORARY until the model pieces land.
#include "cli/Commands.h"
namespace tavix::cli {
int testDecodeResilience() { return 1; }
int testPersist() { return 1; }
}  // namespace tavix::cli
