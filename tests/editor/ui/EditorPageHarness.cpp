#include "editor/ui/EditorPageHarness.h"

#include <gtest/gtest.h>

namespace tavix::testing {

EditorPageHarness::EditorPageHarness() = default;

QVariantMap EditorPageHarness::requiredProperties() {
    return {{"controller", QVariant::fromValue(rig.controller.get())},
            {"ui", QVariant::fromValue(&state)},
            {"exportController", QVariant::fromValue(&exportController)}};
}

bool EditorPageHarness::load(const QUrl& view, QSize size) {
    ui = UiWindow::load(view, size, requiredProperties());
    return ui != nullptr;
}

bool EditorPageHarness::loadText(const QByteArray& qml, QSize size) {
    ui = UiWindow::loadText(qml, size, requiredProperties());
    return ui != nullptr;
}

std::filesystem::path EditorPageHarness::record(const std::string& name, const std::string& createdAt) {
    std::vector<std::string> events;
    for (double t : {1.2, 3.4, 6.8})
        events.push_back(R"({"t":)" + std::to_string(t) +
                         R"(,"type":"click","x":0.4,"y":0.5,"button":"left","clickCount":1})");
    return writeRecording(rig.root, name, 10, events, "放大", createdAt);
}

}  // namespace tavix::testing
