/*
 * Hosts QML views for the editor's tests on a controller rig. Each load passes the same three
 * required properties (controller, interface state, export controller) to UiWindow, keeps the
 * window and reports whether it loaded. It also makes packages in the rig's library: one with
 * three clicks and no media, or one with real media from a project script. It can wait for an
 * inspector block's accordion to finish opening. Tests call load or loadText first, because
 * window(), item() and the wait dereference ui.
 */
#include "editor/ui/EditorPageHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tavix::testing {

EditorPageHarness::EditorPageHarness(bool rendererAvailable) : rig(rendererAvailable) {}

QVariantMap EditorPageHarness::requiredProperties() {
    // Every pointer passed here belongs to the harness or its rig, so the harness must outlive the
    // window it loads.
    return {{"controller", QVariant::fromValue(rig.controller.get())},
            {"ui", QVariant::fromValue(&state)},
            {"exportController", QVariant::fromValue(&exportController)}};
}

bool EditorPageHarness::load(const QUrl& view, QSize size) {
    // The new window is built before the assignment destroys any earlier one.
    ui = UiWindow::load(view, size, requiredProperties());
    return ui != nullptr;
}

bool EditorPageHarness::loadText(const QByteArray& qml, QSize size) {
    ui = UiWindow::loadText(qml, size, requiredProperties());
    return ui != nullptr;
}

bool EditorPageHarness::waitUntilCategoryOpen(const QString& title, int deadlineMs) {
    ui->waitFrames();  // rows that just came or went are laid out in the next frame
    QQuickItem* block = ui->item("category:" + title);
    // Each lookup yields null when the step before it found nothing, so a missing block, box or
    // panel all end in the one failure below.
    QQuickItem* box = block ? block->findChild<QQuickItem*>("panelBox") : nullptr;
    QQuickItem* panel = box ? box->findChild<QQuickItem*>("panel") : nullptr;
    if (!panel) {
        ADD_FAILURE() << "no panel in the block " << title.toStdString();
        return false;
    }
    return ui->waitUntil(
        [&] {
            auto* rows = panel->property("item").value<QQuickItem*>();
            // Open means the rows have height, the box is no longer growing, and the box is the
            // rows' height plus kPanelInset within 0.01. For example, rows 200 tall need a box 211
            // tall.
            return rows && rows->implicitHeight() > 0 && !box->property("growing").toBool() &&
                   std::abs(box->height() - rows->implicitHeight() - kPanelInset) < 0.01;
        },
        deadlineMs);
}

std::filesystem::path EditorPageHarness::record(const std::string& name, const std::string& createdAt) {
    std::vector<std::string> events;
    // std::to_string writes each time with six decimals, e.g. 1.200000, which is still a valid
    // JSON number.
    for (double t : {1.2, 3.4, 6.8})
        events.push_back(R"({"t":)" + std::to_string(t) +
                         R"(,"type":"click","x":0.4,"y":0.5,"button":"left","clickCount":1})");
    return writeRecording(rig.root, name, 10, events, "放大", createdAt);
}

std::filesystem::path EditorPageHarness::recordWithMedia(const std::string& name, int seconds) {
    const std::filesystem::path package = rig.root / name;
    // The paths are wrapped in single quotes so that spaces survive the shell; the script's output
    // is discarded and only its exit status is checked.
    const std::string command = std::string("'") + TAVIX_SOURCE_DIR + "/scripts/make-demo-package' '" +
                                package.string() + "' --seconds " + std::to_string(seconds) +
                                " --size 320x180 >/dev/null";
    // EXPECT rather than ASSERT: a failing script fails the test, but the path is still returned.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return package;
}

}  // namespace tavix::testing
