// Entry of the tavix executable: a command-line mode when the arguments name one (no display, no window),
// else the windowed application with its single main window.
#include "app/shell/TavixApp.h"
#include "base/concurrency/QuitSignals.h"
#include "base/log/Log.h"
#include "base/memory/MallocArenas.h"
#include "cli/CommandRunner.h"
#include "editor/InterfaceSetup.h"
#include "editor/QtTranslations.h"
#include "editor/WholeFrameAfterResize.h"
#include "model/ScreenMovieLength.h"
#include "platform/desktop/SingleInstance.h"
#include "platform/media/HeldSamples.h"
#include "platform/media/PlayableLength.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    // Every reader takes a recording's length, picture and sound from what its movies hold.
    tavix::installMovieLengthReader(tavix::media::playablePictureSeconds);
    tavix::installSoundReader(tavix::media::soundHeld);
    tavix::cli::runIfRequested(argc, argv);  // returns only when no command option is given

    // Before the window's threads exist: their heaps would reserve gigabytes of address space.
    tavix::memory::limitMallocArenas(tavix::memory::kInterfaceMallocArenas);
    tavix::prepareInterfaceGraphics();
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tavix"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavix"));
    QGuiApplication::setQuitOnLastWindowClosed(false);  // a closed window leaves the application running
    tavix::applyInterfaceFont();
    tavix::applyDialogPalette();
    tavix::drawWindowsWholeAfterResize(application);
    tavix::loadQtTranslations();

    using tavix::desktop::SingleInstance;
    SingleInstance::Role role{};
    SingleInstance::Reopen reopened{};
    auto instance = SingleInstance::claim(SingleInstance::defaultSocketPath(), &role, &reopened);
    if (instance && role == SingleInstance::Role::secondary) {
        switch (reopened) {
            case SingleInstance::Reopen::shown:
                TAVIX_LOG("app", notice, "Tavix is running already; its window comes back");
                break;
            case SingleInstance::Reopen::recording:
                TAVIX_LOG("app", notice,
                          "Tavix is running already and is recording; its window comes back when the recording ends "
                          "(stop it with the recording panel)");
                break;
            case SingleInstance::Reopen::unanswered:
                TAVIX_LOG("app", notice, "Tavix is running already and was asked for its window; it has not answered");
                break;
        }
        return 0;
    }
    if (!instance) TAVIX_LOG("app", error, "no single-instance socket (%s); going on alone", instance.error().c_str());

    tavix::app::TavixApp app(QGuiApplication::arguments());
    if (instance) app.adoptInstance(std::move(*instance));
    auto quitSignals = tavix::QuitSignals::install([&app](int) { app.quit(); });
    if (quitSignals) {
        (*quitSignals)->endUnansweredAfter(tavix::app::TavixApp::kUnansweredQuitGrace);
        (*quitSignals)->endUnfinishedAfter(tavix::app::TavixApp::kSignalQuitDeadline);
        (*quitSignals)->endOnRepeat();
    } else {
        TAVIX_LOG("app", error, "quit signals are not handled: %s", quitSignals.error().c_str());
    }

    app.showMainWindow();
    // A quit taken up before the event loop runs (in a wait of the first showing) has nothing left to end.
    if (app.isQuitting()) return 0;
    return application.exec();
}
