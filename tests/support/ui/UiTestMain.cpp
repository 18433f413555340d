// The main of every interface test program (label ui). Before the tests run it starts a private X server for
// this program alone, so that its windows and its pointer meet no other test's, then sets up Qt Quick as the
// application does (OpenGL 3.3 core, the interface font, Qt's dialogs dark and in Chinese, windows drawn whole
// after a size change) and creates the QGuiApplication. Listing the tests (ctest's discovery) needs none of it.
// Around the run it does what every test program's main does (support/TestProgramMain.h).
#include "editor/InterfaceSetup.h"
#include "editor/QtTranslations.h"
#include "editor/WholeFrameAfterResize.h"
#include "support/PrivateXServer.h"
#include "support/TestProgramMain.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tavix::testing {
namespace {

class UiTestEnvironment : public ::testing::Environment {
public:
    UiTestEnvironment(int argc, char** argv) : argc_(argc), argv_(argv) {}

    void SetUp() override {
        auto server = PrivateXServer::start();
        ASSERT_TRUE(server) << server.error();
        server_ = std::move(*server);
        setenv("DISPLAY", server_->display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        prepareInterfaceGraphics();
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        applyInterfaceFont();
        applyDialogPalette();
        drawWindowsWholeAfterResize(*application_);
        loadQtTranslations();
    }

    void TearDown() override {
        application_.reset();
        server_.reset();
    }

private:
    int argc_;  // QGuiApplication keeps a reference to it
    char** argv_;
    std::unique_ptr<PrivateXServer> server_;
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace
}  // namespace tavix::testing

int main(int argc, char** argv) {
    if (const auto done = tavix::testing::beginTestProgram(argc, argv)) return *done;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new tavix::testing::UiTestEnvironment(argc, argv));
    return tavix::testing::endTestProgram(RUN_ALL_TESTS());
}
