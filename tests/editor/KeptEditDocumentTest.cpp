// Opening a recording never rewrites what the user made. A package whose screen.mov holds less than meta.json
// says (a 25 s recording whose movie kept 10 s whole after a power loss; a meta.json that claims 35 s over a
// 10 s movie) shows, counts and renders only the segments and marks on its picture, and whatever writes
// edit.json (the save on closing, on opening another recording, on quitting, the autosave after an edit, undo,
// redo, a re-inference) writes the others back as they were read. Every other file stays byte for byte, and the
// whole movie brings the segments back. The movies are read by the media layer's own reader, as the application
// installs it.
#include "editor/EditorPageModel.h"
#include "editor/SegmentListModel.h"
#include "editor/inspector/SourceFacts.h"
#include "editor/timeline/TimelineModel.h"
#include "base/text/TextFormat.h"
#include "model/ScreenMovieLength.h"
#include "platform/media/PlayableLength.h"
#include "render/support/ControllerFixtures.h"
#include "support/FileFixtures.h"
#include "support/FragmentedRecording.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using Segment = EditDocument::Segment;
using testing::ControllerRig;
using testing::documentSegment;

struct MovieReader {
    MovieReader() { installMovieLengthReader(media::playablePictureSeconds); }
    ~MovieReader() { installMovieLengthReader({}); }
};

// Every file of a package but edit.json, with its bytes.
std::map<std::string, std::string> otherFiles(const fs::path& package) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(package))
        if (entry.path().filename() != EditDocument::kFileName)
            files[entry.path().filename().string()] = testing::readFile(entry.path());
    return files;
}

// A recording whose picture is shorter than its meta.json says, with an edit.json as the editor wrote it while the
// picture was whole: off-default settings and the segments given.
struct ShortPackage {
    const char* name;
    fs::path package;
    double movieSeconds;           // what its picture holds
    std::string across;            // a segment across the end, or none
    std::vector<std::string> off;  // the ids of the segments off the picture
    double freeAt;                 // a time where a new segment fits
};

class KeptEditDocumentTest : public ::testing::Test {
protected:
    // The packages, made once and copied for each case.
    static void SetUpTestSuite() {
        scratch_ = new testing::ScratchFolder;
        const MovieReader reader;
        ControllerRig rig;

        // 25 s in five fragments of 5 s; a click a second; segments at 3-5, 12-14 and 18-20 s; then torn inside
        // its third fragment, so 10 s stay whole.
        testing::FragmentedRecordingOptions options;
        options.fragments = 5;
        options.fragmentSeconds = 5;
        const fs::path torn = testing::writeFragmentedRecording(scratch_->path(), "torn.recording", options);
        writeEditedDocument(rig, torn,
                            {documentSegment("a", 3, 5), documentSegment("b", 12, 14), documentSegment("c", 18, 20)});
        const fs::path movie = torn / "screen.mov";
        whole25_ = new std::string(testing::readFile(movie));
        const auto tears = testing::tearsOf(movie);
        const auto tear = std::ranges::find_if(tears, [](const testing::MovieTear& t) {
            return t.wholeFragments == 2 && t.where.find("inside its data") != std::string::npos;
        });
        ASSERT_NE(tear, tears.end());
        fs::resize_file(movie, tear->at);

        // 10 s of picture, meta.json claiming 35 s; clicks and a pair of zoom marks after the end too; segments at
        // 1-2.5, across the end at 8.5-12, and at 15-18 and 25-30 s.
        options.fragments = 2;
        const fs::path ten = testing::writeFragmentedRecording(scratch_->path(), "ten.recording", options);
        const fs::path claiming =
            testing::copyRecording(ten, "claiming.recording", [](auto& meta, std::string& events) {
                meta["duration"] = 35.0;
                for (double t : {12.0, 13.0, 14.0, 16.0, 17.0, 20.0})
                    events += text::formatText(
                                  R"({"t":%.1f,"type":"click","x":0.3,"y":0.6,"button":"left","clickCount":1})", t) +
                              "\n";
                events += R"({"t":12.8,"type":"zoomIn","x":0.4,"y":0.4})"
                          "\n"
                          R"({"t":14.8,"type":"zoomOut"})"
                          "\n";
            });
        writeEditedDocument(rig, claiming,
                            {documentSegment("a", 1, 2.5), documentSegment("across", 8.5, 12),
                             documentSegment("b", 15, 18), documentSegment("c", 25, 30)});
        // 1e9 s claimed over the 10 s, with a click every 1000 s of the claim up to 1000 clicks; a segment before
        // the first picture and segments far after the end.
        const fs::path huge = testing::copyRecording(ten, "huge.recording", [](auto& meta, std::string& events) {
            meta["duration"] = 1e9;
            for (int i = 1; i < 1000; ++i)
                events += text::formatText(
                              R"({"t":%d.5,"type":"click","x":0.3,"y":0.6,"button":"left","clickCount":1})", i * 1000) +
                          "\n";
        });
        writeEditedDocument(
            rig, huge,
            {documentSegment("early", -3, -1), documentSegment("a", 1, 2.5), documentSegment("across", 8.5, 1e8),
             documentSegment("b", 1e6, 1e6 + 3), documentSegment("c", 5e8, 5e8 + 5)});
        packages_ = new std::vector<ShortPackage>{
            {"torn after the stop: 25 s claimed, 10 s whole", torn, 10, "", {"b", "c"}, 7.5},
            {"35 s claimed over a 10 s movie", claiming, 10, "across", {"b", "c"}, 4.5},
            {"1e9 s claimed over a 10 s movie", huge, 10, "across", {"early", "b", "c"}, 4.5},
        };
    }
    static void TearDownTestSuite() {
        delete packages_;
        delete whole25_;
        delete scratch_;
    }

    // The editor's document of the package (its settings as the editor writes them) with `segments` and settings a
    // user changed, written into its edit.json.
    static void writeEditedDocument(ControllerRig& rig, const fs::path& package, std::vector<Segment> segments) {
        PreviewController& controller = *rig.controller;
        controller.open(package);
        ASSERT_TRUE(controller.project()) << package;
        EditDocument document = controller.makeDocument();
        document.segments = std::move(segments);
        document.sensitivity = "密集";
        document.ripple.size = 0.03125;
        document.frame.enabled = true;
        document.systemVolume = 0.625;
        controller.closeRecording();
        testing::writeEditFile(package, document);  // as written, not as the editor would hold it now
    }

    // A copy of the package in this test's library.
    fs::path copyOf(const ShortPackage& short_) {
        const fs::path copy = rig.root / short_.package.filename();
        fs::remove_all(copy);
        fs::copy(short_.package, copy, fs::copy_options::recursive);
        return copy;
    }

    MovieReader reader;
    ControllerRig rig;
    static inline testing::ScratchFolder* scratch_ = nullptr;
    static inline std::vector<ShortPackage>* packages_ = nullptr;
    static inline std::string* whole25_ = nullptr;  // the torn package's screen.mov before the tear
};

const Segment& withId(const std::vector<Segment>& segments, const std::string& id) {
    const auto found = std::ranges::find(segments, id, &Segment::id);
    if (found == segments.end()) throw std::runtime_error("no segment " + id);
    return *found;
}

// Every way edit.json is written, on each package: what it holds afterwards is the document read with exactly
// the edit made, the segments off the picture as they were; no other file changes.
TEST_F(KeptEditDocumentTest, EveryWriteKeepsWhatLiesBeyondThePicture) {
    struct Path {
        const char* name;
        // The user's steps after opening.
        std::function<void(PreviewController&, const ShortPackage&)> act;
        // The document read, changed as the steps should change it (given what was written, for what the editor
        // made); none: the steps change nothing, and edit.json stays byte for byte.
        std::function<void(EditDocument&, const EditDocument& written, const ShortPackage&)> expected;
    };
    const std::nullptr_t unchanged = nullptr;
    const auto withoutA = [](EditDocument& d, const EditDocument&, const ShortPackage&) {
        std::erase_if(*d.segments, [](const Segment& s) { return s.id == "a"; });
    };
    const fs::path other = testing::writeRecording(rig.root, "other.recording", 5);
    const std::vector<Path> paths{
        {"closed without an edit", [](PreviewController& c, const ShortPackage&) { c.closeRecording(); }, unchanged},
        {"another recording opened", [&](PreviewController& c, const ShortPackage&) { c.open(other); }, unchanged},
        {"saved as the application quits", [](PreviewController& c, const ShortPackage&) { c.save(); }, unchanged},
        {"opened and closed twice",
         [](PreviewController& c, const ShortPackage&) {
             const fs::path package = c.project()->url;
             c.closeRecording();
             c.open(package);
             c.closeRecording();
         },
         unchanged},
        {"a picture setting changed and autosaved",
         [this](PreviewController& c, const ShortPackage&) {
             c.recordUndoSnapshot(0.5);
             c.renderer()->editSettings([](RendererSettings& s) { s.rippleSettings.opacity = 0.5; });
             c.scheduleSave();
             rig.timing.advance(1);
         },
         [](EditDocument& d, const EditDocument&, const ShortPackage&) { d.ripple.opacity = 0.5; }},
        {"a segment on the picture edited",
         [this](PreviewController& c, const ShortPackage&) {
             c.updateSegment(std::string("a"), PreviewController::SegmentField::level, 3);
             c.rebuildCameraTrack();
             rig.timing.advance(1);
         },
         [](EditDocument& d, const EditDocument&, const ShortPackage&) {
             std::ranges::find(*d.segments, "a", &Segment::id)->level = 3;
         }},
        {"the segment across the end edited",
         [this](PreviewController& c, const ShortPackage& p) {
             if (p.across.empty()) return c.save();
             c.updateSegment(p.across, PreviewController::SegmentField::level, 3);
             c.toggleSegmentEnabled(p.across);
             rig.timing.advance(1);
         },
         [](EditDocument& d, const EditDocument&, const ShortPackage& p) {
             for (Segment& s : *d.segments)
                 if (s.id == p.across) {
                     s.level = 3;
                     s.enabled = false;
                 }
         }},
        {"a segment deleted",
         [this](PreviewController& c, const ShortPackage&) {
             c.deleteSegment(std::string("a"));
             rig.timing.advance(1);
         },
         withoutA},
        {"a segment added",
         [this](PreviewController& c, const ShortPackage& p) {
             ASSERT_TRUE(c.addSegment(p.freeAt));
             rig.timing.advance(1);
         },
         [](EditDocument& d, const EditDocument& written, const ShortPackage&) {
             const auto added =
                 std::ranges::find_if(*written.segments, [](const Segment& s) { return s.id.starts_with("user_"); });
             ASSERT_NE(added, written.segments->end());
             d.segments->insert(std::ranges::find(*d.segments, "a", &Segment::id) + 1, *added);
         }},
        {"an edit undone",
         [this](PreviewController& c, const ShortPackage&) {
             c.deleteSegment(std::string("a"));
             c.undo();
             rig.timing.advance(1);
         },
         unchanged},
        {"an edit undone and redone",
         [this](PreviewController& c, const ShortPackage&) {
             c.deleteSegment(std::string("a"));
             c.undo();
             c.redo();
             rig.timing.advance(1);
         },
         withoutA},
        {"the sensitivity changed: the segments on the picture inferred again",
         [this](PreviewController& c, const ShortPackage&) {
             c.recordUndoSnapshot(0);
             c.setSensitivityRaw(Sensitivity::conservative);
             c.regenerateEffects();
             c.scheduleSave();
             rig.timing.advance(1);
         },
         [](EditDocument& d, const EditDocument& written, const ShortPackage& p) {
             d.sensitivity = "保守";
             // What is inferred lies on the picture and takes the place of what was shown there; what lies before
             // the picture stays before it, what lies after it after.
             const auto off = [&](const Segment& s) { return std::ranges::find(p.off, s.id) != p.off.end(); };
             std::vector<Segment> inferred;
             std::ranges::copy_if(*written.segments, std::back_inserter(inferred),
                                  [](const Segment& s) { return s.id.starts_with("auto_"); });
             ASSERT_FALSE(inferred.empty());
             std::vector<Segment> segments;
             std::ranges::copy_if(*d.segments, std::back_inserter(segments),
                                  [&](const Segment& s) { return off(s) && s.start < 0; });
             segments.insert(segments.end(), inferred.begin(), inferred.end());
             std::ranges::copy_if(*d.segments, std::back_inserter(segments),
                                  [&](const Segment& s) { return off(s) && s.start >= 0; });
             d.segments = segments;
         }},
    };

    for (const ShortPackage& short_ : *packages_) {
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(short_.name) + ": " + path.name);
            const fs::path package = copyOf(short_);
            const std::string before = testing::readEditFile(package);
            const EditDocument read = EditDocument::decode(before);
            const auto files = otherFiles(package);

            PreviewController& controller = *rig.controller;
            controller.open(package);
            ASSERT_TRUE(controller.project());
            ASSERT_FALSE(controller.loadError()) << *controller.loadError();
            ASSERT_NEAR(controller.duration(), short_.movieSeconds, 0.05);
            path.act(controller, short_);
            controller.closeRecording();

            const std::string after = testing::readEditFile(package);
            const EditDocument written = EditDocument::decode(after);
            EditDocument expected = read;
            if (path.expected) path.expected(expected, written, short_);
            EXPECT_EQ(written, expected) << after;
            for (const std::string& id : short_.off)
                EXPECT_EQ(withId(*written.segments, id), withId(*read.segments, id)) << id << " as it was read";
            if (!path.expected) {
                EXPECT_EQ(after, before) << "byte for byte";
            }
            EXPECT_EQ(otherFiles(package), files) << "no other file is changed, added or removed";
        }
    }
}

// What the editor shows of the 35 s claim over a 10 s movie: the segment list, the timeline's blocks and its
// marker lanes, the header's and the source panel's counts hold only what lies on the picture, held to it; the
// marks after the end make no segment when the segments are inferred.
TEST_F(KeptEditDocumentTest, OnlyWhatLiesOnThePictureIsShownAndCounted) {
    const ShortPackage& claiming = packages_->at(1);
    const fs::path package = copyOf(claiming);
    PreviewController& controller = *rig.controller;
    EditorPageModel page;
    page.setController(&controller);
    TimelineModel::Services services;
    services.makeTimer = [this] { return rig.timing.makeTimer(); };
    services.doubleClickInterval = 0.4;
    TimelineModel timeline(services);
    timeline.setController(&controller);
    controller.open(package);
    ASSERT_TRUE(controller.project());
    const double length = controller.duration();
    ASSERT_NEAR(length, 10, 0.05);

    SegmentListModel rows(controller);
    std::vector<std::pair<std::string, std::pair<double, double>>> listed;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex index = rows.index(row);
        listed.push_back({rows.data(index, SegmentListModel::SegmentIdRole).toString().toStdString(),
                          {rows.data(index, SegmentListModel::StartRole).toDouble(),
                           rows.data(index, SegmentListModel::EndRole).toDouble()}});
    }
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::pair<double, double>>>{{"a", {1, 2.5}},
                                                                                      {"across", {8.5, length}}}));
    EXPECT_EQ(page.statisticsText().toStdString(), text::formatText("%.1fs · 10 标记点", length))
        << "16 clicks in events.jsonl, 10 of them on the picture";
    const auto facts = sourceFacts(*controller.project());
    EXPECT_TRUE(
        std::ranges::any_of(facts, [](const SourceFact& f) { return f.label == "标记点" && f.value == "10 个"; }));
    const timeline::MarkerLane& lane = timeline.markerLane();
    EXPECT_EQ(lane.clickTimes().size(), 10u);
    EXPECT_LE(lane.clickTimes().back(), length);
    EXPECT_TRUE(lane.marks().empty()) << "the zoom marks at 12.8 and 14.8 s lie after the end";
    controller.closeRecording();

    // Without edit.json the segments are inferred from the marks on the picture alone.
    fs::remove(package / EditDocument::kFileName);
    controller.open(package);
    ASSERT_FALSE(controller.timeline().segments.empty());
    for (const ZoomSegment& segment : controller.timeline().segments) {
        EXPECT_FALSE(segment.isManual) << segment.id << ": no segment from the marks after the end";
        EXPECT_LE(segment.end, length) << segment.id;
    }
}

// The segments after the end of a movie cut short come back with the whole movie, as edited since.
TEST_F(KeptEditDocumentTest, TheWholeMovieBringsTheSegmentsBack) {
    const ShortPackage& torn = packages_->at(0);
    const fs::path package = copyOf(torn);
    PreviewController& controller = *rig.controller;
    controller.open(package);
    ASSERT_NEAR(controller.duration(), 10, 0.05);
    ASSERT_EQ(controller.timeline().segments.size(), 1u);
    controller.updateSegment(std::string("a"), PreviewController::SegmentField::level, 3);
    controller.closeRecording();

    testing::writeFile(package / "screen.mov", *whole25_);
    controller.open(package);
    ASSERT_NEAR(controller.duration(), 25, 0.05);
    std::vector<std::pair<double, double>> times;
    for (const ZoomSegment& segment : controller.timeline().segments) times.emplace_back(segment.start, segment.end);
    EXPECT_EQ(times, (std::vector<std::pair<double, double>>{{3, 5}, {12, 14}, {18, 20}}));
    EXPECT_EQ(controller.timeline().segments[0].level, 3);
}

}  // namespace
}  // namespace tavix
