// Why a renderer could not be made. description is the line logged under "render" (Chinese where the
// behaviour gives a text); detail is the technical cause (EGL or GL error, shader log).
#pragma once

#include <string>

namespace tavix {

struct RendererError {
    std::string description;
    std::string detail;
};

}  // namespace tavix
