// The user's edits of one recording, stored as edit.json in its package: the segment list (absent until
// the user's segments exist), the effect and camera options, and one record per group of picture settings.
// Reading is tolerant: every key has a default, a bad segment or waypoint is left out, every number a control
// sets is held to that control's range (positions and colours to 0..1, lens angles to the camera's), and a file
// that does not decode is backed up before the caller starts over. Segment times are read as written: the
// editor holds them to the recording only for what it shows (SegmentsOffRecording). A file that cannot be read,
// or holds more than the editor can make for the recording, is refused: moved aside whole when it was read, left
// in place when it could not be.
// Both load and save first remove what an earlier save killed half-way left in the package (its temporary
// ".edit.json.tmp-<id>"), so saves of one package must not run at once (the editor's run one at a time).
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

struct RecordingProject;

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

    // What a document may hold for one recording: what the editor can make for it, so that whatever it
    // writes opens again, and little more, so that a flood in a damaged or hand-made file is refused before
    // the editor has to show it. The editor adds no segment beyond `segments` (PreviewController).
    struct Limits {
        // Beyond what the recording's clicks and marks give: the segments a user may add by hand, and the
        // waypoints a hand-made file may hold (the editor makes waypoints only from zoom-in marks).
        static constexpr size_t kHandMadeSegments = 10'000;
        static constexpr size_t kHandMadeWaypoints = 10'000;

        size_t segments = kHandMadeSegments;
        size_t waypoints = kHandMadeWaypoints;

        // For one recording: the most its clicks and marks can give (mostTimelineSegments and
        // mostTimelineWaypoints, which grow with its length (held to what the package holds where the caller did
        // so) and its zoom-in marks), plus the hand-made.
        static Limits forRecording(const RecordingProject& project);
        // The bytes edit.json may take: as many segments and waypoints as the counts allow, each written at
        // the most it can take (kSegmentBytes, kWaypointBytes), and the rest of the document.
        uint64_t fileBytes() const;
        bool operator==(const Limits&) const = default;
    };
    // The most the writer takes (pretty-printed, every number at its longest): a segment with an id of
    // kMaxIdBytes (written, quoted characters as written) and no waypoint, a waypoint, and the document
    // without its segments. An id read that is longer counts as none, so that what is read is written back
    // within these.
    static constexpr size_t kMaxIdBytes = 256;
    static constexpr uint64_t kSegmentBytes = 1024;
    static constexpr uint64_t kWaypointBytes = 192;
    static constexpr uint64_t kDocumentBytes = 4096;

    // The outcome of load.
    struct Loaded;  // defined below: it holds a whole document
    struct Corrupt {
        std::string error;                            // why decoding failed (technical)
        std::optional<std::filesystem::path> backup;  // the copy of the bad file, or nothing when none was made
        std::optional<std::string> backupError;       // why the copy could not be made
    };
    // edit.json is there but is not taken: it cannot be read (no permission, an I/O error, no regular file),
    // which leaves it where it is, or it was read and holds more than the limits allow, which moves it aside
    // whole, uncopied (it may be huge), to the name a corrupt file's copy takes, so that the editor's next save
    // starts a new one; when that move fails it is left where it is too.
    struct Refused {
        enum class Why { unreadable, tooLarge, tooManySegments, tooManyWaypoints };
        Why why = Why::unreadable;
        std::string error;   // technical, for the log
        uint64_t found = 0;  // what there is: tooLarge bytes, tooManySegments segments, tooManyWaypoints waypoints
        uint64_t limit = 0;  // what the limits allow of it
        std::optional<std::filesystem::path> movedTo;  // where the file is now, or nothing when it stayed
        std::optional<std::string> moveError;          // why it could not be moved aside
    };
    struct None {};  // no edit.json
    using LoadResult = std::variant<Loaded, Corrupt, Refused, None>;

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

    // The name of the copy of a file that does not decode, and of a refused file moved aside:
    // "edit.json.corrupt-<UTC ISO 8601 stamp of now with ':' replaced by '-'>".
    static std::string backupName();

    // Reads package/edit.json. Only a missing file is None. A file that does not decode is copied to backupName()
    // and left in place (Corrupt). A file that cannot be read is left in place (Refused). A file larger than
    // limits.fileBytes(), or holding more segments or waypoints than the limits allow, is moved to backupName()
    // (Refused). Neither copy nor move ever replaces an entry of that name.
    static LoadResult load(const std::filesystem::path& package, const Limits& limits);
    // With the limits of no particular recording (the hand-made ones alone).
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
