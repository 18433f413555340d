/*
 * Builds the library page's test rig and writes packages to order. writeLibraryPackage turns a
 * PackageSpec into meta.json text and events.jsonl lines, hands both to writePackage, and can add
 * an ffmpeg-made screen.mov. The LibraryRig constructor points a settings store at
 * scratch/library, creates that folder, and builds a PreviewController on the library with a clock
 * fixed at zero and no renderer.
 */
#include "app/support/LibraryRig.h"

#include "base/settings/SettingsStore.h"
#include "base/text/TextFormat.h"
#include "support/CoreApplication.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavix::testing {
namespace {

// JSON literals for meta.json's boolean slots, which take them as %s.
std::string flag(bool on) { return on ? "true" : "false"; }

}  // namespace

std::filesystem::path writeLibraryPackage(const std::filesystem::path& root, const std::string& name,
                                          const PackageSpec& contents) {
    const std::string meta = text::formatText(
        R"({"version":1,"createdAt":"%s","captureWidth":%d,"captureHeight":%d,"fps":%d,"scaleFactor":1,)"
        R"("duration":%.3f,"interrupted":%s,"hasMicrophone":%s,"hasSystemAudio":%s,"cameraMode":"%s"})",
        contents.createdAt.c_str(), contents.width, contents.height, contents.fps, contents.duration,
        flag(contents.interrupted).c_str(), flag(contents.hasMic).c_str(), flag(contents.hasSystemAudio).c_str(),
        contents.cameraMode.c_str());
    std::string events;
    // Each click sits at the centre at i + 0.5 s: three clicks give t = 0.5, 1.5 and 2.5.
    for (int i = 0; i < contents.clicks; ++i)
        events +=
            text::formatText(R"({"t":%d.5,"type":"click","x":0.5,"y":0.5,"button":"left","clickCount":1})", i) + "\n";
    // Marks alternate by index: even i is zoomIn, odd is zoomOut, at i + 0.25 s; two marks give
    // zoomIn at 0.25 and zoomOut at 1.25.
    for (int i = 0; i < contents.marks; ++i)
        events +=
            text::formatText(R"({"t":%d.25,"type":"%s","x":0.4,"y":0.6})", i, i % 2 ? "zoomOut" : "zoomIn") + "\n";
    const std::filesystem::path package = writePackage(root, name, meta, events);
    if (contents.screenMovie) {
        // The movie runs for the spec's duration (12 gives -t 12.000), but its size is always
        // 320x180, whatever width and height say.
        const std::string command = text::formatText(
            "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=320x180:rate=30 -t %.3f "
            "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -y '%s'",
            contents.duration, (package / "screen.mov").c_str());
        // EXPECT rather than ASSERT: a failed ffmpeg run fails the test, yet the package path is
        // still returned.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    return package;
}

LibraryRig::LibraryRig()
    : root(scratch / "library"), library([this] {
          auto store =
              std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch / "settings.ini").string()));
          store->setString(RecordingLibrary::kRootKey, QString::fromStdString(root.string()));
          return store;
      }()) {
    coreApplication();
    std::filesystem::create_directories(root);
    PreviewController::Services services;
    // A clock stuck at 0.0 and no renderer keep the controller from drawing.
    services.monotonicNow = [] { return 0.0; };
    services.rendererAvailable = [] { return false; };
    services.library = &library;
    services.refusesRecordingsWithoutPicture = false;  // its packages have pictures only where a test asks
    controller = std::make_unique<PreviewController>(std::move(services));
}

}  // namespace tavix::testing
