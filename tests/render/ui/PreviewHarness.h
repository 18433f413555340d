// The preview in a real window, for its tests and its benchmark: a QQuickView showing PreviewHarness.qml
// (a PreviewView filling the window over a magenta window background) with the editor's engine set-up,
// what the X server shows of it (XGetImage, as a user would see it), and waits on its frames.
// Needs the application's Qt Quick set-up (prepareInterfaceGraphics) done before the QGuiApplication.
// Thread: main thread. Owns the view and an X connection of its own.
#pragma once

#include "platform/x11/XConnection.h"
#include "render/controller/PreviewController.h"
#include "render/preview/PreviewView.h"

#include <QColor>
#include <QImage>
#include <QQuickView>
#include <QSize>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace tavix::testing {

class PreviewHarness {
public:
    // The window's background, behind the preview: never a colour the compositor draws.
    static constexpr QRgb kWindowBackground = 0xffff00ff;

    // Shows the preview of `controller` (none: nullptr) in a window of `size` logical pixels at the screen's
    // top-left corner, and waits until the window has shown a frame.
    static std::expected<std::unique_ptr<PreviewHarness>, std::string> show(PreviewController* controller, QSize size);
    ~PreviewHarness();
    PreviewHarness(const PreviewHarness&) = delete;
    PreviewHarness& operator=(const PreviewHarness&) = delete;

    QQuickView& view() { return *view_; }
    PreviewView& preview() { return *preview_; }
    // Frames the window has put on screen since it was made.
    uint64_t framesSwapped() const { return framesSwapped_; }

    // Lets Qt run until `condition` holds; false after `timeoutMs`.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
    // Waits until `count` more beats of the preview's frame clock have passed, each drawing a frame or
    // finding the one on screen current (FrameCounts::unchanged), and the window has shown the last frame
    // drawn among them.
    bool waitForDrawnFrames(int count, int timeoutMs);
    // Resizes the window (the preview follows) to `size` logical pixels and waits until it has shown two frames
    // since: the first at the new size and the whole redraw after it.
    void resize(QSize size);

    // What the X server shows in the window now, in device pixels (top row first, opaque).
    QImage screenImage();

private:
    PreviewHarness() = default;

    std::unique_ptr<x11::XConnection> x_;
    std::unique_ptr<QQuickView> view_;
    PreviewView* preview_ = nullptr;
    uint64_t framesSwapped_ = 0;
    uint64_t drawnShown_ = 0;  // the preview's frames drawn by the last frame the window showed
};

}  // namespace tavix::testing
