// bench_ExportPackage PACKAGE OUT [mp4|mov]
//
// Exports a recording package the way the editor's export panel does (its export settings: source size, the
// recording's frame rate, MP4 or MOV) with the standard inferred timeline, for the scripted benchmarks that
// need a MOV export, which the command line does not make. Prints the failure's text and exits 1 when the
// export fails.
#include "platform/media/PlayableLength.h"
#include "model/ScreenMovieLength.h"
#include "model/effects/StandardEffects.h"
#include "render/ExportRenderer.h"
#include "render/PreviewRenderer.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    using namespace tavix;
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_ExportPackage PACKAGE OUT [mp4|mov]\n");
        return 2;
    }
    installMovieLengthReader(media::playablePictureSeconds);
    auto loaded = RecordingProject::load(argv[1]);
    if (!loaded) {
        std::printf("读取录制包失败：%s\n", loaded.error().description.c_str());
        return 1;
    }
    auto project = std::make_shared<const RecordingProject>(std::move(*loaded));
    auto compositor = PreviewRenderer::createHeadless();
    if (!compositor) {
        std::printf("OpenGL 初始化失败\n");
        return 1;
    }
    (*compositor)->loadForExport(project);
    auto exporter = ExportRenderer::create(std::move(*compositor));
    if (!exporter) return 1;
    RendererSettings settings = exporter->renderer().settings();
    StandardEffects effects =
        standardEffects(*project, settings.camera3D, settings.transitionEase, SegmentSource::inferredTimeline);
    settings.cameraTrack = std::make_shared<const CameraTrack>(std::move(effects.track));
    exporter->renderer().setSettings(settings);
    exporter->renderer().ownContext()->release();
    const bool mov = argc > 3 && std::strcmp(argv[3], "mov") == 0;
    const ExportSettings exportSettings{mov ? ExportSettings::Format::mov : ExportSettings::Format::mp4,
                                        ExportSettings::Resolution::source, project->meta.fps,
                                        ExportSettings::kDefaultBppCoefficient};
    int lastPercent = -1;
    auto done = exporter->exportVideo(*project, exportSettings, argv[2], [&](double fraction) {
        const int percent = int(fraction * 10) * 10;
        if (percent != lastPercent) std::printf("  %d%%\n", lastPercent = percent);
    });
    if (!done) {
        std::printf("导出失败：%s\n", done.error().description().c_str());
        return 1;
    }
    std::printf("导出完成 %.2f s\n", project->recordingDuration());
    return 0;
}
