#include "platform/x11/DisplayKeyLayout.h"

#include "platform/x11/XConnection.h"
#include "platform/x11/XkbKeyLayout.h"

namespace tavix::x11 {
namespace {

// The layout together with the connection it reads; the connection is declared first, so it outlives
// the layout.
class OwningKeyLayout final : public KeyLayout {
public:
    explicit OwningKeyLayout(std::unique_ptr<XConnection> connection)
        : connection_(std::move(connection)), layout_(connection_.get()) {}

    std::optional<std::string> characters(uint16_t keyCode) const override { return layout_.characters(keyCode); }

private:
    std::unique_ptr<XConnection> connection_;
    XkbKeyLayout layout_;
};

}  // namespace

std::unique_ptr<KeyLayout> openDisplayKeyLayout(const char* display) {
    auto connection = XConnection::open(display);
    return std::make_unique<OwningKeyLayout>(connection ? std::move(*connection) : nullptr);
}

}  // namespace tavix::x11
