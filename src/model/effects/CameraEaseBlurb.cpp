/*
 * Maps each camera ease to its fixed one-line description.
 */
#include "model/effects/CameraEaseBlurb.h"

namespace tavix {

std::string_view blurb(CameraEase ease) {
    switch (ease) {
        case CameraEase::smooth:
            return "起收对称，什么场合都不出错";
        case CameraEase::snappy:
            return "起步快、收尾长，短推镜最利落";
        case CameraEase::cinema:
            return "起收都慢，大幅运镜显得从容";
        case CameraEase::springy:
            return "到位时轻微回弹，教学段别用";
        case CameraEase::linear:
            return "匀速，机械感";
    }
    // Reached only for a value that matches no enumerator.
    return "";
}

}  // namespace tavix
