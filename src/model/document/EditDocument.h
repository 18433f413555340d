// The user's edits of one recording, stored as edit.json in its package: the segment list (absent until
// the user's segments exist), the effect and camera options, and one record per group of picture settings.
// Reading is tolerant: every key has a default, a bad segment or waypoint is left out, positions and colours
// beyond 0..1 and lens angles beyond the camera's ranges are held to them, and a file that does not decode is
// backed up before the caller starts over. A file that cannot be read, or holds more than a document may, is
// refused as it is.
// Thread: any; a document is a plain value, and load/save touch only the given package folder.
// Units: seconds, fractions of the picture, degrees; colours are arrays of RGBA numbers in 0..1.
#pragma once

#include "model/effects/ZoomSegment.h"
#include "model/settings/FrameStyle.h"
#include "model/settings/RippleSettings.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavix {

struct EditDocument {
    struct Segment {
        struct Waypoint {
            double t = 0;
            double x = 0;
            double y = 0;
            bool operator==(const Waypoint&) const = default;
        };

        std::string id;  // when missing on reading: "seg_" + start x 1000 truncated toward zero
        double start = 0;
        double end = 0;
        bool enabled = true;
        std::optional<double> sourceClickTime;
        double level = ZoomSegment::kLevel;
        double focusX = 0.5;
        double focusY = 0.5;
        bool followCursor = true;
        double deadzone = ZoomSegment::kDeadzone;
        double followSpeed = ZoomSegment::kFollowSpeed;
        bool isManual = false;
        bool endsWithExplicitReset = false;
        double easeIn = ZoomSegment::kEaseIn;
        double easeOut = ZoomSegment::kEaseOut;
        double holdMin = ZoomSegment::kHoldMin;
        double motionBlur = ZoomSegment::kMotionBlur;
        double panDuration = ZoomSegment::kPanDuration;
        std::vector<Waypoint> waypoints;

        bool operator==(const Segment&) const = default;
    };

    struct RippleDoc {
        double style = 0;  // 0 ripple, 1 ring, 2 dot
        double size = 0.022;
        double duration = 0.25;
        std::vector<double> color{1.0, 0.843, 0.0, 1.0};
        double opacity = 0.85;
        bool stroke = true;
        bool enabled = true;
        bool operator==(const RippleDoc&) const = default;
    };

    struct CursorDoc {
        bool visible = true;
        std::string style = "箭头";  // raw value of CursorStyle, kept as read
        double scale = 1.4;
        double smoothing = 0.7;
        double smoothingWindow = 0.12;
        double clickShrink = 0.12;
        bool operator==(const CursorDoc&) const = default;
    };

    struct Camera3DDoc {
        bool enabled = false;
        double fov = 28;
        double yaw = 12;
        double pitch = 6;
        double roll = 0;
        bool operator==(const Camera3DDoc&) const = default;
    };

    struct PiPDoc {
        bool enabled = true;
        std::string shape = "圆形";  // raw value of PiPSettings::Shape, kept as read
        double size = 0.22;
        double centerX = 0.845;
        double centerY = 0.8;
        double cornerRadius = 0.18;
        double border = 0.018;
        double shadow = 0;
        bool mirrored = true;
        bool operator==(const PiPDoc&) const = default;
    };

    struct FrameDoc {
        bool enabled = false;
        std::string background = "渐变";  // raw value of FrameStyle::Background, kept as read
        double padding = 0.07;
        double cornerRadius = 0.02;
        double shadow = 0.5;
        std::vector<double> colorA{0.075, 0.082, 0.11, 1.0};
        std::vector<double> colorB{0.15, 0.125, 0.195, 1.0};
        bool operator==(const FrameDoc&) const = default;
    };

    // The outcome of load.
    struct Loaded;  // defined below: it holds a whole document
    struct Corrupt {
        std::string error;                            // why decoding failed (technical)
        std::optional<std::filesystem::path> backup;  // the copy of the bad file, or nothing when none was made
        std::optional<std::string> backupError;       // why the copy could not be made
    };
    // edit.json is there but is not taken: it cannot be read (no permission, an I/O error), or it holds more
    // than a document may. It is left as it is, and not copied (a huge file would be copied whole).
    struct Refused {
        enum class Why { unreadable, tooLarge, tooManySegments, tooManyWaypoints };
        Why why = Why::unreadable;
        std::string error;   // technical, for the log
        uint64_t found = 0;  // what there is: tooLarge bytes, tooManySegments segments, tooManyWaypoints waypoints
    };
    struct None {};  // no edit.json
    using LoadResult = std::variant<Loaded, Corrupt, Refused, None>;

    // What a document may hold: far more than any recording's edits (a segment takes about 700 bytes of
    // edit.json), little enough that reading it, and the editor showing it, stay quick.
    static constexpr uint64_t kMaxFileBytes = uint64_t(16) << 20;
    static constexpr size_t kMaxSegments = 10'000;
    static constexpr size_t kMaxWaypoints = 10'000;  // of all segments together

    int64_t version = 1;
    std::optional<std::vector<Segment>> segments;  // absent: never saved, inferred on opening
    std::string sensitivity = "标准";              // raw value of Sensitivity, kept as read
    bool useAutoDetection = true;
    double followSpeed = 0.3;
    RippleDoc ripple;
    CursorDoc cursor;
    Camera3DDoc camera3D;
    std::string transitionEase = "平稳";  // raw value of CameraEase, kept as read
    PiPDoc pip;
    FrameDoc frame;
    bool motionBlurEnabled = true;
    double motionBlurStrength = 1.0;
    double systemVolume = 1.0;
    double micVolume = 1.0;

    bool operator==(const EditDocument&) const = default;

    // The file name inside the package.
    static constexpr const char* kFileName = "edit.json";

    // Reads package/edit.json. Only a missing file is None. A file that cannot be read, or is larger than
    // kMaxFileBytes, or holds more than kMaxSegments segments or kMaxWaypoints waypoints, is Refused. A file
    // that does not decode is copied to "edit.json.corrupt-<UTC ISO 8601 stamp with ':' replaced by '-'>".
    // The file itself is left in place in every case.
    static LoadResult load(const std::filesystem::path& package);

    // Writes package/edit.json atomically, pretty-printed with sorted keys. Fails, writing nothing, when
    // the document holds a non-finite number or the file cannot be written; the error is technical.
    static std::expected<void, std::string> save(const EditDocument& document, const std::filesystem::path& package);

    // The JSON text and its reading, as load and save use them; decode throws json::DecodeError.
    static EditDocument decode(std::string_view text);
    static std::expected<std::string, std::string> encode(const EditDocument& document);

    // Segment <-> ZoomSegment, field by field; focus and waypoints narrowed to single precision one way and
    // widened the other.
    static Segment makeSegmentDoc(const ZoomSegment& segment);
    static ZoomSegment makeZoomSegment(const Segment& segment);

    // The document's ripple written into `settings`: style 0/1/2 (in single precision) names the style, any
    // other number is ripple; the colour is replaced only by exactly four numbers.
    static void rippleSettings(const EditDocument& document, RippleSettings& settings);
    // The document's frame written into `style`: an unknown background is gradient; each colour is replaced
    // only by exactly four numbers.
    static void frameStyle(const EditDocument& document, FrameStyle& style);
    // The reverse of frameStyle.
    static void setFrameStyle(EditDocument& document, const FrameStyle& style);
};

struct EditDocument::Loaded {
    EditDocument document;
};

}  // namespace tavix
