// The click gaps (seconds) that each Sensitivity uses when it infers zoom segments from clicks.
#pragma once

#include "model/effects/Sensitivity.h"

namespace tavix {

// A click at least this long after the previous one stands on its own and becomes a candidate.
inline double isolationGap(Sensitivity s) {
    switch (s) {
        case Sensitivity::conservative:
            return 1.5;
        case Sensitivity::standard:
            return 0.8;
        case Sensitivity::dense:
            return 0.4;
    }
    return 0.8;
}

// Candidates closer than this to the previous member of a group join that group.
inline double mergeGap(Sensitivity s) {
    switch (s) {
        case Sensitivity::conservative:
            return 2.0;
        case Sensitivity::standard:
            return 1.2;
        case Sensitivity::dense:
            return 0.6;
    }
    return 1.2;
}

}  // namespace tavix
