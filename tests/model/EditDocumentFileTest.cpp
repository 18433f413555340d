/*
 * Exercises how EditDocument is kept on disk as edit.json inside a package folder: save writes
 * through a temporary beside it, and load answers None, Loaded, Corrupt or Refused. A file that
 * does not parse is copied to a time-stamped edit.json.corrupt- backup and left in place. A file
 * over the byte, segment or waypoint limits is moved aside under such a name, and one that cannot
 * be read is left untouched. Limits come as defaults for hand-made documents or from a recording's
 * length. The written size of each part of a document is bounded so that whatever the editor saves
 * loads again.
 */
#include "model/document/EditDocument.h"
#include "model/effects/SegmentInference.h"
#include "model/support/ProjectInMemory.h"
#include "support/ScratchFolder.h"
#include "support/UnprivilegedFileAccess.h"
#include "base/files/AtomicWrite.h"
#include "base/text/Iso8601.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <limits>
#include <regex>

namespace tavix {
namespace {

using namespace std::chrono;

// Each test gets its own scratch folder as the package; the helpers read and list it.
class EditDocumentFileTest : public ::testing::Test {
protected:
    std::filesystem::path editFile() const { return folder_.path() / "edit.json"; }
    void writeEditFile(std::string_view text) const { ASSERT_TRUE(files::writeAtomically(editFile(), text)); }
    // value() throws, failing the test, when the file cannot be read.
    std::string contents(const std::filesystem::path& path) const { return files::readWholeFile(path).value(); }
    static void writeFile(const std::filesystem::path& path, std::string_view text) {
        ASSERT_TRUE(files::writeAtomically(path, text));
    }
    // Sorted so that listings compare equal whatever order the directory yields.
    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    // Builds the stamp that backup names carry: ISO 8601 with every ':' turned into '-', the form
    // the backup-name pattern below expects.
    static std::string stampAt(sys_seconds time) {
        std::string stamp = text::formatIso8601(time);
        std::ranges::replace(stamp, ':', '-');
        return stamp;
    }

    testing::ScratchFolder folder_;
};

TEST_F(EditDocumentFileTest, NoFileGivesNone) {
    // A missing edit.json and a missing package folder both count as no document, not as an error.
    EXPECT_TRUE(std::holds_alternative<EditDocument::None>(EditDocument::load(folder_.path())));
    EXPECT_TRUE(std::holds_alternative<EditDocument::None>(EditDocument::load(folder_.path() / "missing")));
}

TEST_F(EditDocumentFileTest, ASavedDocumentLoadsEqualAndLeavesNoTemporaryFile) {
    EditDocument document;
    EditDocument::Segment segment;
    segment.id = "seg_0";
    segment.end = 1.5;
    document.segments = std::vector{segment};
    document.frame.enabled = true;
    ASSERT_TRUE(EditDocument::save(document, folder_.path()));
    // The second save replaces the first, so the loaded document must carry systemVolume 0.5, and
    // neither save may leave a temporary behind.
    document.systemVolume = 0.5;
    ASSERT_TRUE(EditDocument::save(document, folder_.path()));

    const auto loaded = EditDocument::load(folder_.path());
    ASSERT_TRUE(std::holds_alternative<EditDocument::Loaded>(loaded));
    EXPECT_EQ(std::get<EditDocument::Loaded>(loaded).document, document);
    EXPECT_EQ(fileNames(), std::vector<std::string>{"edit.json"});
    // Pins the written layout: an opening brace, two-space indentation and camera3D as the first
    // key.
    EXPECT_TRUE(contents(editFile()).starts_with("{\n  \"camera3D\": {\n"));
}

// A save killed half-way leaves its temporary beside edit.json: the next opening or save of the package removes it,
// and nothing else (another file's temporary, a folder or a link of that name, what the user keeps there).
TEST_F(EditDocumentFileTest, ATemporaryThatAKilledSaveLeftGoesWhenThePackageIsNextOpenedOrSaved) {
    // These survive: a link and a folder carrying the temporary's prefix, another file's
    // temporary, the document itself and a user file.
    const std::vector<std::string> kept = {".edit.json.tmp-link", ".edit.json.tmp-folder", ".meta.json.tmp-1234",
                                           "edit.json", "notes.txt"};
    const std::function<void()> nextUses[] = {
        [&] { (void)EditDocument::load(folder_.path()); },
        [&] { ASSERT_TRUE(EditDocument::save(EditDocument{}, folder_.path())); },
    };
    for (const auto& nextUse : nextUses) {
        // Each round starts from an empty folder, so the load round and the save round see the
        // same leftovers.
        for (const std::string& name : fileNames()) std::filesystem::remove_all(folder_.path() / name);
        writeEditFile("{}");
        writeFile(folder_.path() / "notes.txt", "mine");
        writeFile(folder_.path() / ".meta.json.tmp-1234", "another file's");
        std::filesystem::create_directory(folder_.path() / ".edit.json.tmp-folder");
        // The link points at notes.txt, whose contents are checked after the clean-up to show that
        // removal did not act through the link.
        std::filesystem::create_symlink("notes.txt", folder_.path() / ".edit.json.tmp-link");
        // Two regular files with the temporary's prefix and different suffixes, holding a
        // truncated document: both must go.
        for (const char* left : {".edit.json.tmp-6f1c2a54-3b7e-4d2f-9a51-0c8e7d6b5a43", ".edit.json.tmp-x"})
            writeFile(folder_.path() / left, R"({"segments":[)");

        nextUse();
        std::vector<std::string> expected = kept;
        std::ranges::sort(expected);
        EXPECT_EQ(fileNames(), expected);
        EXPECT_EQ(contents(folder_.path() / "notes.txt"), "mine");
    }
}

TEST_F(EditDocumentFileTest, SavingANonFiniteNumberFailsAndKeepsTheOldFile) {
    ASSERT_TRUE(EditDocument::save(EditDocument{}, folder_.path()));
    const std::string before = contents(editFile());
    EditDocument document;
    // Infinity has no JSON form, so encoding must fail before edit.json is touched; the old text
    // stays and no temporary remains.
    document.followSpeed = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(EditDocument::save(document, folder_.path()));
    EXPECT_EQ(contents(editFile()), before);
    EXPECT_EQ(fileNames(), std::vector<std::string>{"edit.json"});
}

TEST_F(EditDocumentFileTest, SavingIntoAMissingFolderReportsTheError) {
    const auto result = EditDocument::save(EditDocument{}, folder_.path() / "gone");
    ASSERT_FALSE(result.has_value());
    // The error text includes the missing folder's name.
    EXPECT_NE(result.error().find("gone"), std::string::npos) << result.error();
}

TEST_F(EditDocumentFileTest, ACorruptFileIsCopiedToAStampedBackupAndLeftInPlace) {
    // Valid JSON with followSpeed of the wrong type counts as corrupt, and the error names the
    // field.
    writeEditFile("{\"followSpeed\": \"fast\"}");
    // Times are floored to whole seconds, the resolution of the backup stamp, so before ≤ stamp ≤
    // after can hold.
    const auto before = floor<seconds>(system_clock::now());
    const auto result = EditDocument::load(folder_.path());
    const auto after = floor<seconds>(system_clock::now());

    ASSERT_TRUE(std::holds_alternative<EditDocument::Corrupt>(result));
    const auto& corrupt = std::get<EditDocument::Corrupt>(result);
    EXPECT_NE(corrupt.error.find("followSpeed"), std::string::npos) << corrupt.error;
    ASSERT_TRUE(corrupt.backup.has_value()) << corrupt.backupError.value_or("");
    EXPECT_FALSE(corrupt.backupError.has_value());
    EXPECT_EQ(corrupt.backup->parent_path(), folder_.path());

    const std::string name = corrupt.backup->filename().string();
    std::smatch match;
    // The name is edit.json.corrupt- followed by the stamp with dashes for colons; the three
    // groups are rejoined with colons to parse it back.
    ASSERT_TRUE(
        std::regex_match(name, match, std::regex(R"(edit\.json\.corrupt-(\d{4}-\d\d-\d\dT\d\d)-(\d\d)-(\d\dZ))")))
        << name;
    const auto stamp = text::parseIso8601(match[1].str() + ":" + match[2].str() + ":" + match[3].str());
    ASSERT_TRUE(stamp.has_value());
    EXPECT_GE(*stamp, before);
    EXPECT_LE(*stamp, after);
    // Backup and original both hold the corrupt text byte for byte: the original is copied, not
    // moved.
    EXPECT_EQ(contents(*corrupt.backup), "{\"followSpeed\": \"fast\"}");
    EXPECT_EQ(contents(editFile()), "{\"followSpeed\": \"fast\"}");
}

TEST_F(EditDocumentFileTest, AFailedBackupIsReportedSoTheOnlyCopyCanBeProtected) {
    writeEditFile("not json");
    // Occupy every name the backup could take around now; an existing name is never overwritten.
    const auto now = floor<seconds>(system_clock::now());
    // Thirteen folders, from 2 s before now to 10 s after, so the load's stamp falls on an
    // occupied name as long as the load runs within that span.
    for (int offset = -2; offset <= 10; ++offset)
        std::filesystem::create_directory(folder_.path() / ("edit.json.corrupt-" + stampAt(now + seconds(offset))));

    const auto result = EditDocument::load(folder_.path());
    ASSERT_TRUE(std::holds_alternative<EditDocument::Corrupt>(result));
    const auto& corrupt = std::get<EditDocument::Corrupt>(result);
    // No backup was made, the failure is reported rather than silent, and the original stays as it
    // was.
    EXPECT_FALSE(corrupt.backup.has_value());
    ASSERT_TRUE(corrupt.backupError.has_value());
    EXPECT_FALSE(corrupt.backupError->empty());
    EXPECT_EQ(contents(editFile()), "not json");
}

// A file that cannot be read is no document that was refused: it stays where it is, uncopied, for its owner to
// put right (the editor then saves nothing over it). Mode 000 is read as an ordinary user reads it, also when
// the tests run as root, from a folder that user may write in (so that a move would succeed).
TEST_F(EditDocumentFileTest, OnlyAMissingFileIsNoDocumentAFileThatCannotBeReadIsRefusedAndLeftWhereItIs) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& file)> make;
        std::filesystem::file_type type;
    };
    // Three ways to be unreadable: a symlink loop, a directory in the file's place, and a regular
    // file with no permissions.
    const Case cases[] = {
        {"a link to itself", [](const auto& file) { std::filesystem::create_symlink(file.filename(), file); },
         std::filesystem::file_type::symlink},
        {"a folder", [](const auto& file) { std::filesystem::create_directory(file); },
         std::filesystem::file_type::directory},
        {"no permission to read",
         [](const auto& file) {
             std::ofstream(file) << "{}";
             std::filesystem::permissions(file, std::filesystem::perms::none);
         },
         std::filesystem::file_type::regular},
    };
    // The folder itself is writable by everyone, so a file left in place cannot be put down to a
    // move that failed.
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            std::filesystem::remove_all(entry.path());
        c.make(editFile());
        // The lambda bounds the guard's lifetime: access is that of an ordinary user for the load
        // only, and the checks below run with the test's own rights again.
        const auto result = [&] {
            const testing::UnprivilegedFileAccess asAUser;
            return EditDocument::load(folder_.path());
        }();
        ASSERT_TRUE(std::holds_alternative<EditDocument::Refused>(result));
        const auto& refused = std::get<EditDocument::Refused>(result);
        EXPECT_EQ(refused.why, EditDocument::Refused::Why::unreadable);
        EXPECT_FALSE(refused.error.empty());
        // Unlike a refusal over limits, an unreadable file is not moved.
        EXPECT_FALSE(refused.movedTo);
        EXPECT_EQ(fileNames(), std::vector<std::string>{"edit.json"}) << "neither moved nor copied";
        // symlink_status does not follow links, so in the loop case it shows that the link itself
        // remains.
        EXPECT_EQ(std::filesystem::symlink_status(editFile()).type(), c.type);
    }
}

TEST_F(EditDocumentFileTest, AFileHoldingMoreThanItsLimitsIsRefusedAndMovedAsideByteForByte) {
    // Larger than the bound: not even read (a sparse file costs no disk), nor copied.
    const EditDocument::Limits limits;
    writeEditFile("{}");
    // resize_file pads the two-byte file with zeros to one byte over the bound.
    std::filesystem::resize_file(editFile(), limits.fileBytes() + 1);
    auto result = EditDocument::load(folder_.path(), limits);
    ASSERT_TRUE(std::holds_alternative<EditDocument::Refused>(result));
    const auto& tooLarge = std::get<EditDocument::Refused>(result);
    EXPECT_EQ(tooLarge.why, EditDocument::Refused::Why::tooLarge);
    // found and limit report the bytes on disk and the bound, 1 apart here.
    EXPECT_EQ(tooLarge.found, limits.fileBytes() + 1);
    EXPECT_EQ(tooLarge.limit, limits.fileBytes());
    ASSERT_TRUE(tooLarge.movedTo);
    EXPECT_EQ(std::filesystem::file_size(*tooLarge.movedTo), limits.fileBytes() + 1);
    // The one entry left is the moved file: edit.json is gone.
    EXPECT_EQ(fileNames().size(), 1u);
    std::filesystem::remove(*tooLarge.movedTo);

    // Segments and waypoints up to the limits are a document; one more is refused.
    const auto documentWith = [](size_t segments, size_t waypoints) {
        EditDocument document;
        document.segments.emplace();
        for (size_t i = 0; i < segments; ++i) {
            EditDocument::Segment segment;
            segment.id = "s" + std::to_string(i);
            segment.start = double(i);
            segment.end = double(i) + 0.5;
            if (i == 0) segment.waypoints.resize(waypoints);
            document.segments->push_back(segment);
        }
        return document;
    };
    struct Case {
        EditDocument::Limits limits;
        size_t segments, waypoints;
        std::optional<EditDocument::Refused::Why> refused;
        uint64_t found, limit;
    };
    using Why = EditDocument::Refused::Why;
    const size_t hand = EditDocument::Limits::kHandMadeSegments;
    const size_t handWaypoints = EditDocument::Limits::kHandMadeWaypoints;
    // Default limits take exactly kHandMadeSegments segments or kHandMadeWaypoints waypoints and
    // refuse one more; Limits whose first value is hand + 5000 raise the segment bound to that.
    const std::array<Case, 6> cases{{
        {{}, hand, 0, std::nullopt, 0, 0},
        {{}, hand + 1, 0, Why::tooManySegments, hand + 1, hand},
        {{}, 1, handWaypoints, std::nullopt, 0, 0},
        {{}, 1, handWaypoints + 1, Why::tooManyWaypoints, handWaypoints + 1, handWaypoints},
        {{hand + 5000, handWaypoints}, hand + 5000, 0, std::nullopt, 0, 0},
        {{hand + 5000, handWaypoints}, hand + 5001, 0, Why::tooManySegments, hand + 5001, hand + 5000},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments, " + std::to_string(c.waypoints) + " waypoints");
        const auto text = EditDocument::encode(documentWith(c.segments, c.waypoints));
        ASSERT_TRUE(text);
        // Keeping each file under the byte bound means a refusal can only come from the counts.
        ASSERT_LE(text->size(), c.limits.fileBytes()) << "the counts fit in the bytes";
        writeEditFile(*text);
        // result is reused from the size case above, and each moved file is removed after its
        // checks so the next load finds only edit.json.
        result = EditDocument::load(folder_.path(), c.limits);
        if (!c.refused) {
            ASSERT_TRUE(std::holds_alternative<EditDocument::Loaded>(result));
            EXPECT_EQ(std::get<EditDocument::Loaded>(result).document.segments->size(), c.segments);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<EditDocument::Refused>(result));
        const auto& refused = std::get<EditDocument::Refused>(result);
        EXPECT_EQ(refused.why, *c.refused);
        EXPECT_EQ(refused.found, c.found);
        EXPECT_EQ(refused.limit, c.limit);
        ASSERT_TRUE(refused.movedTo);
        // A refusal over counts moves edit.json away byte for byte, leaving no file under that
        // name.
        EXPECT_FALSE(std::filesystem::exists(editFile()));
        EXPECT_EQ(contents(*refused.movedTo), *text);
        std::filesystem::remove(*refused.movedTo);
    }
}

TEST_F(EditDocumentFileTest, ARefusedFileThatCannotBeMovedAsideStaysAsItIs) {
    // At most 2 segments and no waypoints; the text holds 3 segments, so it is refused.
    const EditDocument::Limits limits{2, 0};
    const std::string text = R"({"segments":[{"start":0,"end":1},{"start":1,"end":2},{"start":2,"end":3}]})";
    writeEditFile(text);
    // Every name the move could take around now is an earlier backup: none is ever replaced.
    const auto now = floor<seconds>(system_clock::now());
    // Refused files move to the same edit.json.corrupt- names as backups, so filling that span of
    // stamps with files blocks the move.
    for (int offset = -2; offset <= 10; ++offset)
        writeFile(folder_.path() / ("edit.json.corrupt-" + stampAt(now + seconds(offset))), "earlier");
    const auto result = EditDocument::load(folder_.path(), limits);
    ASSERT_TRUE(std::holds_alternative<EditDocument::Refused>(result));
    const auto& refused = std::get<EditDocument::Refused>(result);
    EXPECT_EQ(refused.why, EditDocument::Refused::Why::tooManySegments);
    // The move failed and moveError reports it; neither edit.json nor any earlier backup changed.
    EXPECT_FALSE(refused.movedTo);
    ASSERT_TRUE(refused.moveError);
    EXPECT_FALSE(refused.moveError->empty());
    EXPECT_EQ(contents(editFile()), text);
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        if (entry.path() != editFile()) {
            EXPECT_EQ(contents(entry.path()), "earlier");
        }
}

// However long the recording, the document of the timeline its clicks and marks give opens again: 8 hours
// with an isolated click every 2.3 s give some 12500 segments, 24 hours at 2.05 s the most inference can.
TEST_F(EditDocumentFileTest, TheDocumentOfALongRecordingsOwnTimelineOpensAgain) {
    struct Case {
        double hours, clickEvery;
    };
    for (const Case c : {Case{8, 2.3}, Case{24, 2.05}}) {
        SCOPED_TRACE(std::to_string(c.hours) + " hours");
        const double duration = c.hours * 3600;
        std::vector<RecordedEvent> events;
        // Click positions spread over [0, 1) by the fractional parts of t/97 and t/89, repeatable
        // without a random generator.
        for (double t = 0.5; t < duration; t += c.clickEvery)
            events.push_back(testing::click(t, std::fmod(t / 97, 1), std::fmod(t / 89, 1)));
        for (double t = 300; t < duration; t += 600)  // a marked zoom with a waypoint every 10 minutes
            for (const RecordedEvent& mark :
                 {testing::zoomIn(t, 0.2, 0.2), testing::zoomIn(t + 2, 0.8, 0.8), testing::zoomOut(t + 5)})
                events.push_back(mark);
        const RecordingProject project = testing::projectOf(events, duration);
        EditDocument document;
        document.segments.emplace();
        // The segments are whatever inference builds from these clicks and marks at standard
        // sensitivity.
        for (const ZoomSegment& segment : buildTimeline(project, Sensitivity::standard, true))
            document.segments->push_back(EditDocument::makeSegmentDoc(segment));
        // This is above the hand-made bound, so the default limits would refuse this document,
        // while limits derived from the recording must admit it.
        EXPECT_GT(document.segments->size(), EditDocument::Limits::kHandMadeSegments);
        ASSERT_TRUE(EditDocument::save(document, folder_.path()));

        const auto loaded = EditDocument::load(folder_.path(), EditDocument::Limits::forRecording(project));
        ASSERT_TRUE(std::holds_alternative<EditDocument::Loaded>(loaded));
        // EXPECT_TRUE on == keeps a failure from printing two documents of thousands of segments.
        EXPECT_TRUE(std::get<EditDocument::Loaded>(loaded).document == document);
    }
}

// What the editor writes must open again: each part of a document, written at its longest (every number at
// its longest text, the longest id kept), takes no more than the limits count for it.
TEST_F(EditDocumentFileTest, EachPartOfADocumentIsWrittenWithinWhatTheLimitsCountForIt) {
    // Every number field gets this value, so each part of the document is measured at its widest.
    const double longest = -2.2250738585072014e-308;  // 24 characters
    EditDocument document;
    // The most negative int64 has the longest decimal text any version can have.
    document.version = std::numeric_limits<int64_t>::min();
    document.sensitivity = "保守";
    document.transitionEase = "平稳";
    document.cursor.style = "深色箭头";
    document.pip.shape = "圆角";
    document.frame.background = "渐变";
    for (double* number : {&document.followSpeed,        &document.ripple.style,
                           &document.ripple.size,        &document.ripple.duration,
                           &document.ripple.opacity,     &document.cursor.scale,
                           &document.cursor.smoothing,   &document.cursor.smoothingWindow,
                           &document.cursor.clickShrink, &document.camera3D.fov,
                           &document.camera3D.yaw,       &document.camera3D.pitch,
                           &document.camera3D.roll,      &document.pip.size,
                           &document.pip.centerX,        &document.pip.centerY,
                           &document.pip.cornerRadius,   &document.pip.border,
                           &document.pip.shadow,         &document.frame.padding,
                           &document.frame.cornerRadius, &document.frame.shadow,
                           &document.motionBlurStrength, &document.systemVolume,
                           &document.micVolume})
        *number = longest;
    for (std::vector<double>* colour : {&document.ripple.color, &document.frame.colorA, &document.frame.colorB})
        colour->assign(4, longest);
    EditDocument::Segment segment;
    // The longest id the editor keeps.
    segment.id = std::string(EditDocument::kMaxIdBytes, 'x');
    segment.sourceClickTime = longest;
    for (double* number : {&segment.start, &segment.end, &segment.level, &segment.focusX, &segment.focusY,
                           &segment.deadzone, &segment.followSpeed, &segment.easeIn, &segment.easeOut, &segment.holdMin,
                           &segment.motionBlur, &segment.panDuration})
        *number = longest;

    const auto size = [](const EditDocument& d) { return EditDocument::encode(d).value().size(); };
    // The empty segment list is counted in the base size, so the increment measured next belongs
    // to the segment alone.
    document.segments.emplace();
    const size_t base = size(document);
    EXPECT_LE(base, EditDocument::kDocumentBytes);
    document.segments->push_back(segment);
    const size_t withSegment = size(document);
    // One segment at its widest adds no more than kSegmentBytes; the waypoint added next must add
    // no more than kWaypointBytes.
    EXPECT_LE(withSegment - base, EditDocument::kSegmentBytes);
    document.segments->back().waypoints.push_back({longest, longest, longest});
    EXPECT_LE(size(document) - withSegment, EditDocument::kWaypointBytes);

    // An id longer written than any the editor makes is read as none.
    for (const std::string& id : {segment.id + "y", std::string(EditDocument::kMaxIdBytes / 2, '\x01')}) {
        // Neither id is kept. One is a byte past kMaxIdBytes. The other has half that many control
        // bytes, and JSON must write each as a six-byte escape, so its written text is three times
        // the bound.
        segment.id = id;
        document.segments = std::vector{segment};
        const EditDocument read = EditDocument::decode(EditDocument::encode(document).value());
        // decode gives such an id up and puts one beginning seg_ in its place.
        EXPECT_TRUE(read.segments->front().id.starts_with("seg_")) << read.segments->front().id;
    }
}

}  // namespace
}  // namespace tavix
