// Real input for tests through the XTEST extension: pointer moves, button presses, wheel notches and
// key chords, as if a user made them. Keys are named by their stored virtual key codes.
// Thread: the test's. Owns its own connections to the display.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace tavix::x11 {
class XConnection;
class XTestKeyboard;
}  // namespace tavix::x11

namespace tavix::testing {

class XTestInput {
public:
    // Throws when the display cannot be reached or has no XTEST.
    explicit XTestInput(const std::string& display);
    ~XTestInput();

    void moveTo(int rootX, int rootY);
    void press(uint8_t button);
    void release(uint8_t button);
    void click(uint8_t button) {
        press(button);
        release(button);
    }
    // Presses the keys in order, then releases them in reverse order.
    void typeChord(std::initializer_list<uint16_t> virtualKeys);

    // Gives the keyboard focus to a window (its XID).
    void focus(uint32_t window);

    // Waits until the server has handled every request sent so far.
    void sync();

private:
    std::unique_ptr<x11::XConnection> connection_;
    std::unique_ptr<x11::XTestKeyboard> keyboard_;
};

}  // namespace tavix::testing
