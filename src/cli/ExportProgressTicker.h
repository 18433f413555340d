// Which progress reports of "--export" print a line: one line per new step of ten percent, showing
// the first percentage reported in that step (0 % is never printed; the final 1.0 prints 100).
// Thread: any; reports from the export's thread are serialised by the ticker's lock.
#pragma once

#include <mutex>
#include <optional>

namespace tavix::cli {

class ExportProgressTicker {
public:
    // The whole percentage to print for a fraction done (0..1), or nothing.
    std::optional<int> report(double fraction);

private:
    std::mutex lock_;
    int last_ = -1;  // the last percentage printed
};

}  // namespace tavix::cli
