#include "support/ui/RealInput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace tavix::testing {
namespace {

constexpr char kMarkerAtom[] = "_TAVIX_UI_SYNC";
constexpr int kSettleTimeoutMs = 20000;  // only a hung window reaches it
constexpr int kXdotoolTimeoutMs = 20000;
constexpr int kKeyDelayMs = 20;  // between keys of a sequence; xdotool's own default (12 ms) is as good

}  // namespace

// Catches the markers on their way through Qt's X event queue: when one arrives, Qt has already dispatched
// every event the server sent the window before it.
class RealInput::SyncFilter : public QAbstractNativeEventFilter {
public:
    explicit SyncFilter(xcb_atom_t marker) : marker_(marker) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* clientMessage = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (clientMessage->type != marker_) return false;
        lastSeen = clientMessage->data.data32[0];
        return true;
    }
    uint32_t lastSeen = 0;

private:
    xcb_atom_t marker_;
};

RealInput::RealInput() {
    auto opened = x11::XConnection::open();
    if (!opened) {
        ADD_FAILURE() << "no X display for real input: " << opened.error();
        return;
    }
    connection_ = std::move(*opened);
    filter_ = std::make_unique<SyncFilter>(connection_->atom(kMarkerAtom));
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

RealInput::~RealInput() {
    if (filter_) QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}

void RealInput::movePointer(QPoint global) {
    if (!connection_) return;
    xcb_test_fake_input(connection_->get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, connection_->root(),
                        int16_t(global.x()), int16_t(global.y()), XCB_NONE);
    serverRoundTrip();
}

void RealInput::pressButton(int button) {
    if (!connection_) return;
    xcb_test_fake_input(connection_->get(), XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        XCB_NONE);
    serverRoundTrip();
}

void RealInput::releaseButton(int button) {
    if (!connection_) return;
    xcb_test_fake_input(connection_->get(), XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        XCB_NONE);
    serverRoundTrip();
}

void RealInput::keys(const QStringList& combinations) {
    runXdotool(QStringList{"key", "--delay", QString::number(kKeyDelayMs)} + combinations);
}

void RealInput::type(const QString& text) { runXdotool({"type", "--delay", QString::number(kKeyDelayMs), "--", text}); }

void RealInput::keyDown(const QString& key) { runXdotool({"keydown", key}); }

void RealInput::keyUp(const QString& key) { runXdotool({"keyup", key}); }

QPoint RealInput::screenSize() const {
    if (!connection_) return {};
    return {connection_->screen()->width_in_pixels, connection_->screen()->height_in_pixels};
}

void RealInput::click(QQuickItem* item, QWindow& in) {
    movePointer(item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    pressButton(1);
    releaseButton(1);
    settle(in);
}

void RealInput::settle(QWindow& window) {
    if (!connection_) return;
    // The server handles one client's requests in order and generates input events as it processes them,
    // so everything the actions caused is queued for Qt before this marker.
    xcb_client_message_event_t marker{};
    marker.response_type = XCB_CLIENT_MESSAGE;
    marker.format = 32;
    marker.window = xcb_window_t(window.winId());
    marker.type = connection_->atom(kMarkerAtom);
    marker.data.data32[0] = ++lastMarker_;
    xcb_send_event(connection_->get(), 0, marker.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&marker));
    xcb_flush(connection_->get());

    QElapsedTimer waited;
    waited.start();
    while (filter_->lastSeen != lastMarker_) {
        if (waited.elapsed() > kSettleTimeoutMs) {
            ADD_FAILURE() << "the window did not receive its events within " << kSettleTimeoutMs << " ms";
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Qt queues the window-system events it read; the next passes deliver them to the items.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void RealInput::serverRoundTrip() {
    xcb_generic_error_t* error = nullptr;
    free(xcb_get_input_focus_reply(connection_->get(), xcb_get_input_focus(connection_->get()), &error));
    if (error) ADD_FAILURE() << "X error " << int(error->error_code) << " during real input";
    free(error);
}

void RealInput::runXdotool(const QStringList& arguments) {
    // xdotool closes its display before it exits, which waits until the server has processed its input.
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForFinished(kXdotoolTimeoutMs) || xdotool.exitStatus() != QProcess::NormalExit ||
        xdotool.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString()
                      << " failed: " << xdotool.readAllStandardError().toStdString();
}

}  // namespace tavix::testing
