#include "render/ui/PreviewHarness.h"

#include "editor/InterfaceSetup.h"
#include "support/EventLoopWaits.h"

#include <QQmlEngine>
#include <QUrl>

#include <cstdlib>

namespace tavix::testing {
namespace {

constexpr char kHarnessQml[] = TAVIX_SOURCE_DIR "/tests/render/ui/PreviewHarness.qml";
// Only a broken preview takes this long to show a window, even on a loaded machine drawing with llvmpipe.
constexpr int kShowTimeoutMs = 30000;

}  // namespace

std::expected<std::unique_ptr<PreviewHarness>, std::string> PreviewHarness::show(PreviewController* controller,
                                                                                 QSize size) {
    std::unique_ptr<PreviewHarness> harness(new PreviewHarness);
    auto x = x11::XConnection::open();
    if (!x) return std::unexpected("no X display: " + x.error());
    harness->x_ = std::move(*x);

    harness->view_ = std::make_unique<QQuickView>();
    QQuickView& view = *harness->view_;
    prepareInterfaceEngine(*view.engine());
    view.setColor(QColor::fromRgba(kWindowBackground));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{"controller", QVariant::fromValue(controller)}});
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [h = harness.get()] {
        ++h->framesSwapped_;
        // The preview draws within the window's frame, before the swap: this one shows what it drew so far.
        if (h->preview_) h->drawnShown_ = h->preview_->frameCounts().drawn;
    });
    view.setSource(QUrl::fromLocalFile(QString::fromUtf8(kHarnessQml)));
    if (view.status() != QQuickView::Ready) {
        std::string errors;
        for (const QQmlError& error : view.errors()) errors += error.toString().toStdString() + "\n";
        return std::unexpected("the harness does not load: " + errors);
    }
    harness->preview_ = view.rootObject()->findChild<PreviewView*>("preview");
    if (!harness->preview_) return std::unexpected("the harness holds no preview");

    view.resize(size);
    view.setPosition(0, 0);
    view.show();
    if (!harness->waitUntil([&] { return view.isExposed() && harness->framesSwapped_ > 0; }, kShowTimeoutMs))
        return std::unexpected("the window did not show");
    return harness;
}

PreviewHarness::~PreviewHarness() = default;

bool PreviewHarness::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return processEventsUntil(condition, timeoutMs);
}

bool PreviewHarness::waitForDrawnFrames(int count, int timeoutMs) {
    const PreviewView::FrameCounts before = preview_->frameCounts();
    const uint64_t beats = before.drawn + before.unchanged + count;
    return waitUntil(
        [&] {
            const PreviewView::FrameCounts now = preview_->frameCounts();
            return now.drawn + now.unchanged >= beats && drawnShown_ >= now.drawn;
        },
        timeoutMs);
}

void PreviewHarness::resize(QSize size) {
    // The first frame at the new size, then the whole redraw the application asks for once it is shown; on a
    // loaded machine the preview's own beats can pass before that redraw reaches the screen.
    const uint64_t swappedBefore = framesSwapped_;
    view_->resize(size);
    waitUntil([&] { return framesSwapped_ >= swappedBefore + 2; }, kShowTimeoutMs);
}

QImage PreviewHarness::screenImage() {
    const qreal ratio = view_->devicePixelRatio();
    const int width = qRound(view_->width() * ratio);
    const int height = qRound(view_->height() * ratio);
    xcb_connection_t* connection = x_->get();
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                          static_cast<xcb_window_t>(view_->winId()), 0, 0, width, height, ~0u),
                            nullptr);
    if (!reply) return {};
    // 24- and 32-bit windows alike come as 4 bytes a pixel, B G R X, rows packed; X is not alpha here.
    QImage image;
    if (xcb_get_image_data_length(reply) >= width * height * 4) {
        image = QImage(width, height, QImage::Format_RGB32);
        const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) line[x] = pixels[size_t(y) * width + x] | 0xff000000u;
        }
    }
    std::free(reply);
    return image;
}

}  // namespace tavix::testing
