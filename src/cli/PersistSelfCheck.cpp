// "--test-persist": an edit document with nearly every field off its default is saved into a
// temporary package, read back and compared whole; two checks cover the segment conversions.
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "model/document/EditDocument.h"
#include "base/files/AtomicWrite.h"
#include "base/files/TempDir.h"

#include <string>

namespace tavix::cli {
namespace {

// One segment with each field set, including two waypoints and a source click time, so the round
// trip has something to lose in every field.
ZoomSegment segmentX() {
    ZoomSegment s;
    s.id = "seg-x";
    s.start = 1.5;
    s.end = 7.25;
    s.enabled = false;
    s.sourceClickTime = 1.6;
    s.level = 3.3;
    s.focus = {0.17f, 0.83f};
    s.followCursor = false;
    s.deadzone = 0.41;
    s.followSpeed = 0.91;
    s.isManual = true;
    s.endsWithExplicitReset = true;
    s.easeIn = 0.71;
    s.easeOut = 0.29;
    s.holdMin = 1.4;
    s.motionBlur = 0.62;
    s.waypoints = {{3.1, {0.66f, 0.22f}}, {5.4, {0.28f, 0.71f}}};
    s.panDuration = 0.83;
    return s;
}

// "a" (enabled) and "b" (disabled), otherwise the segment defaults without a source click.
ZoomSegment plainSegment(const char* id, double start, double end, bool enabled) {
    ZoomSegment s;
    s.id = id;
    s.start = start;
    s.end = end;
    s.enabled = enabled;
    s.sourceClickTime = std::nullopt;
    return s;
}

// The document that is saved and compared; its segment list holds exactly one entry built from
// segmentX, which the conversion check later reads with front().
EditDocument offDefaultDocument() {
    EditDocument d;
    d.version = 1;
    d.segments = std::vector{EditDocument::makeSegmentDoc(segmentX())};
    d.sensitivity = "密集";
    d.useAutoDetection = false;
    d.followSpeed = 0.77;
    // Colour components written as float literals widened to double, so each equals a float value
    // exactly.
    d.ripple = {1.0, 0.033, 0.4, {double(0.1f), double(0.2f), double(0.3f), double(1.0f)}, 0.42, false, false};
    d.cursor = {false, "准星", 2.3, 0.11, 0.12, 0.27};
    d.camera3D = {true, 44, 31, 19, -7};
    d.transitionEase = "轻弹";
    d.pip = {false, "圆角", 0.38, double(0.21f), double(0.33f), 0.44, 0.031, 0.66, false};
    FrameStyle frame;
    frame.enabled = true;
    frame.background = FrameStyle::Background::solid;
    frame.padding = 0.13;
    frame.cornerRadius = 0.041;
    frame.shadow = 0.29;
    frame.colorA = {0.9f, 0.1f, 0.2f, 1.0f};
    frame.colorB = {0.3f, 0.8f, 0.4f, 1.0f};
    // The frame is applied through setFrameStyle rather than assigned as a field of the document.
    EditDocument::setFrameStyle(d, frame);
    d.motionBlurEnabled = false;
    d.motionBlurStrength = 1.7;
    d.systemVolume = 0.42;
    d.micVolume = 1.63;
    return d;
}

// Every field with its value: the document's own JSON form.
std::string describe(const EditDocument& document) {
    const auto text = EditDocument::encode(document);
    return text ? *text : "（无法编码：" + text.error() + "）";
}

}  // namespace

int testPersist() {
    // The previous run's folder is replaced; this run's stays for inspection.
    const auto temporary = files::userTemporaryFolder();
    // Without a temporary folder the path stays empty and the failure is reported only after the
    // header is printed; errors from removing and creating the folder are ignored here.
    const std::filesystem::path folder = temporary ? *temporary / "tavix-persist-test.recording" : "";
    std::error_code ignored;
    if (temporary) {
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder, ignored);
    }

    printLine(kRuleLine);
    printLine(" 编辑持久化自检");
    printLine(kRuleLine);

    const EditDocument built = offDefaultDocument();
    if (!temporary) {
        printLine("✗ 写盘失败：" + temporary.error());
        return 1;
    }
    if (auto saved = EditDocument::save(built, folder); !saved) {
        printLine("✗ 写盘失败：" + saved.error());
        return 1;
    }
    // Each outcome other than a loaded document exits with 1 and its own message; only after
    // corrupt, absent and refused are excluded is the loaded alternative taken.
    const EditDocument::LoadResult result = EditDocument::load(folder);
    if (const auto* corrupt = std::get_if<EditDocument::Corrupt>(&result)) {
        printLine("✗ 读不回来：" + corrupt->error);
        return 1;
    }
    if (std::holds_alternative<EditDocument::None>(result)) {
        printLine("✗ 读不回来：文件不存在");
        return 1;
    }
    if (const auto* refused = std::get_if<EditDocument::Refused>(&result)) {
        printLine("✗ 读不回来：" + refused->error);
        return 1;
    }
    const EditDocument& loaded = std::get<EditDocument::Loaded>(result).document;

    // Equality of the whole document as read back against the one that was built.
    const bool wholeSame = loaded == built;
    printLine(std::string("  整份往返比对  ") + (wholeSame ? "✓ 一致" : "✗ 有字段丢失或变形"));

    int disabled = 0;
    // Of one enabled and one disabled segment, exactly one must convert to a disabled record; a
    // conversion that drops enabled gives 0 or 2.
    for (const ZoomSegment& s : {plainSegment("a", 1.0, 3.0, true), plainSegment("b", 4.0, 6.0, false)})
        if (!EditDocument::makeSegmentDoc(s).enabled) ++disabled;
    const bool disabledKept = disabled == 1;
    printLine(std::string("  段停用状态    ") + (disabledKept ? "✓ 停用不丢失" : "✗ enabled 没存"));

    const EditDocument::Segment& record = built.segments->front();
    // Record to segment and back must reproduce the record, catching a field that only one
    // direction carries.
    const bool conversionSame = EditDocument::makeSegmentDoc(EditDocument::makeZoomSegment(record)) == record;
    printLine(std::string("  段互转往返    ") + (conversionSame ? "✓ 一致" : "✗ 互转丢字段"));

    // Both encodings are printed only when a whole-content comparison fails; the enabled check
    // prints none.
    if (!wholeSame || !conversionSame) {
        printLine("\n  写入：" + describe(built));
        printLine("\n  读回：" + describe(loaded));
    }
    // Reports the saved file's size, 0 when it cannot be read; this does not affect the exit code.
    const auto bytes = files::readWholeFile(folder / EditDocument::kFileName);
    printLine("\n  edit.json " + std::to_string(bytes ? bytes->size() : 0) + " 字节");
    return wholeSame && disabledKept && conversionSame ? 0 : 1;
}

}  // namespace tavix::cli
