// What the edit page shows of a package whose meta.json claims a length its screen.mov does not hold (a
// damaged or hostile one: 1e9 s for a 4 s movie, with a click every 1000 s): the length it holds, as the
// command line's export and effect report hold it. The header, the transport, the export's size estimate, the
// segments' times and the bounds of the edit document all follow the movie; the movie is read by the media
// layer's own reader, as the application installs it.
#include "editor/EditorPageModel.h"
#include "editor/SegmentListModel.h"
#include "editor/inspector/ExportPanelModel.h"
#include "editor/transport/TransportModel.h"
#include "editor/transport/TransportTime.h"
#include "base/text/TextFormat.h"
#include "model/ScreenMovieLength.h"
#include "platform/media/PlayableLength.h"
#include "render/support/ControllerFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ControllerRig;

// The application's movie reader for the test's life.
struct MovieReader {
    MovieReader() { installMovieLengthReader(media::playablePictureSeconds); }
    ~MovieReader() { installMovieLengthReader({}); }
};

class HeldLengthTest : public ::testing::Test {
protected:
    // A copy of a 3 s recording (its screen.mov holds 4 s of pictures, one a second) claiming `claimed` seconds in
    // meta.json, with a click every 1000 s of the claim up to 1000 clicks.
    fs::path recording(const std::string& name, double claimed) {
        if (short_.empty()) short_ = testing::writeRecording(rig.root, "short.recording", 3);
        return testing::copyRecording(short_, name, [&](nlohmann::json& meta, std::string& events) {
            meta["duration"] = claimed;
            for (int i = 0; i < 1000 && 0.5 + i * 1000.0 < claimed; ++i)
                events += R"({"t":)" + std::to_string(0.5 + i * 1000.0) +
                          R"(,"type":"click","x":0.3,"y":0.6,"button":"left","clickCount":1})" + "\n";
        });
    }
    double movieSeconds() const { return media::playablePictureSeconds(short_ / "screen.mov").value_or(-1); }

    MovieReader reader;
    ControllerRig rig;
    fs::path short_;
};

TEST_F(HeldLengthTest, TheEditPageShowsWhatTheScreenMovieHoldsNotWhatMetaJsonClaims) {
    PreviewController& controller = *rig.controller;
    EditorPageModel page;
    page.setController(&controller);
    TransportModel transport;
    transport.setController(&controller);

    controller.open(recording("claiming.recording", 1e9));
    ASSERT_TRUE(controller.project());
    EXPECT_FALSE(controller.loadError());
    const double movie = movieSeconds();
    ASSERT_GT(movie, 2.5);
    EXPECT_DOUBLE_EQ(controller.duration(), movie);
    EXPECT_EQ(controller.project()->meta.duration, 1e9) << "meta.json's claim stays, for what names it";
    EXPECT_EQ(page.statisticsText().toStdString(), text::formatText("%.1fs · 1 标记点", movie))
        << "the clicks after the movie's end are not counted";
    EXPECT_EQ(transport.durationText().toStdString(), formatTime(movie));
    RecordingProject asLongAsItsMovie = *controller.project();
    asLongAsItsMovie.screenMovieSeconds.reset();
    asLongAsItsMovie.meta.duration = movie;
    EXPECT_EQ(ExportPanelModel::estimateText(ExportSettings{}, *controller.project()),
              ExportPanelModel::estimateText(ExportSettings{}, asLongAsItsMovie));
    EXPECT_FALSE(controller.timeline().segments.empty()) << "the click within the movie";
    for (const ZoomSegment& segment : controller.timeline().segments) EXPECT_LE(segment.end, movie) << segment.id;
}

// The bounds of the edit document follow the movie: a flood that the claim would have let in is refused, and
// the segments panel lists the segments of a document that is taken on the recording, held to it, however far
// off the file put them; one that lies wholly after its end is not listed. The file keeps them as they were.
TEST_F(HeldLengthTest, TheEditDocumentIsBoundedByWhatTheScreenMovieHolds) {
    PreviewController& controller = *rig.controller;
    const fs::path claiming = recording("claiming.recording", 1e9);
    // A 4 s movie: one inferred segment per 1.9 s and one more at most, and the hand-made ones; the claim's
    // 1000 clicks would have let 1000 in.
    ASSERT_DOUBLE_EQ(movieSeconds(), 4);
    const size_t held = EditDocument::Limits::kHandMadeSegments + 3;
    EditDocument flood;
    flood.segments.emplace();
    for (size_t i = 0; i <= held; ++i)
        flood.segments->push_back(testing::documentSegment("f" + std::to_string(i), 1, 2));
    testing::writeEditFile(claiming, flood);
    controller.open(claiming);
    ASSERT_TRUE(controller.project());
    ASSERT_TRUE(controller.loadError());
    EXPECT_TRUE(controller.loadError()->starts_with("这份录制的编辑记录 edit.json 里的片段太多（" +
                                                    std::to_string(held + 1) + " 段，最多 " + std::to_string(held) +
                                                    " 段）"))
        << *controller.loadError();

    controller.closeRecording();  // its save comes before the file below

    EditDocument beyond;
    beyond.segments =
        std::vector{testing::documentSegment("far", 1e308, 1e308), testing::documentSegment("all", -1e308, 1e308),
                    testing::documentSegment("within", 0.5, 1.5)};
    testing::writeEditFile(claiming, beyond);
    controller.open(claiming);
    ASSERT_FALSE(controller.loadError()) << *controller.loadError();
    SegmentListModel rows(controller);
    ASSERT_EQ(rows.rowCount(), 2);
    std::vector<std::pair<double, double>> listed;
    for (int row = 0; row < rows.rowCount(); ++row)
        listed.emplace_back(rows.data(rows.index(row), SegmentListModel::StartRole).toDouble(),
                            rows.data(rows.index(row), SegmentListModel::EndRole).toDouble());
    const double length = controller.duration();
    EXPECT_EQ(listed, (std::vector<std::pair<double, double>>{{0, length}, {0.5, 1.5}}));
    controller.closeRecording();
    EXPECT_EQ(EditDocument::decode(testing::readEditFile(claiming)).segments, beyond.segments);
}

}  // namespace
}  // namespace tavix
