// The library page over a library of many recordings, in the application's own main window: run by
// bench/library-flood inside scripts/test-env, with the user's settings naming the library.
//
//   bench_LibraryFlood startup | click
//
// startup: as `tavix --library`: the seconds from the program's start to the window's first frame.
// click:   the record page first; once it has drawn and rested, the "录制库" tab's action, as a click runs it:
//          the milliseconds that action holds the window (the rescan), and until the page's first frame.
// Both then wait until every card has its details (the counts, and the length, picture and sound its movies
// hold; read on the library's worker, with the movie readers installed as the application installs them) and
// print the longest the window did not answer meanwhile (a 5 ms timer on the event loop: the gap between two of
// its beats), the seconds until the details were in, and the number of recordings listed.
#include "app/shell/RootView.h"
#include "app/shell/TavixApp.h"
#include "editor/InterfaceSetup.h"
#include "editor/QtTranslations.h"
#include "model/ScreenMovieLength.h"
#include "model/library/RecordingLibrary.h"
#include "platform/media/HeldSamples.h"
#include "platform/media/PlayableLength.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace tavix {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The longest gap between two beats of a 5 ms timer: how long the event loop was held at most.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
    }
    void start() {
        longest_ = 0;
        last_ = Clock::now();
        timer_.start();
    }
    // The gap still open counts too: a loop held right now.
    double longestMs() const { return std::max(longest_, 1000 * secondsSince(last_)); }

private:
    void beat() {
        longest_ = std::max(longest_, 1000 * secondsSince(last_));
        last_ = Clock::now();
    }

    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

// Runs the event loop until `done`, at most `timeoutSeconds`; false on the timeout.
template <class Done>
bool runUntil(Done done, double timeoutSeconds) {
    const auto start = Clock::now();
    while (!done()) {
        if (secondsSince(start) > timeoutSeconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Waits for the window's next frame on screen; the seconds it took.
double nextFrame(QQuickWindow& window, double timeoutSeconds = 120) {
    const auto start = Clock::now();
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    runUntil([&] { return swapped; }, timeoutSeconds);
    QObject::disconnect(connection);
    return secondsSince(start);
}

int run(bool startup, Clock::time_point programStart) {
    app::TavixApp app(startup ? QStringList{"tavix", "--library"} : QStringList{"tavix"});
    RecordingLibrary& library = RecordingLibrary::shared();
    StallProbe probe;
    const auto detailsIn = [&] { return !library.items().empty() && !library.hasPendingDetails(); };

    Clock::time_point from;
    if (startup) {
        probe.start();
        app.showMainWindow();
        QQuickWindow& window = *app.mainWindow();
        nextFrame(window);
        std::printf("first_paint_s=%.2f ", secondsSince(programStart));
        from = programStart;
    } else {
        app.showMainWindow();
        QQuickWindow& window = *app.mainWindow();
        nextFrame(window);
        runUntil([] { return false; }, 1.0);  // the record page has drawn and rests
        auto* root = window.findChild<app::RootView*>();
        probe.start();
        from = Clock::now();
        root->selectMode(QStringLiteral("录制库"));
        std::printf("blocked_ms=%.0f ", 1000 * secondsSince(from));
        nextFrame(window);
        std::printf("first_paint_ms=%.0f ", 1000 * secondsSince(from));
    }
    const bool complete = runUntil(detailsIn, 600);
    std::printf("max_stall_ms=%.0f details_s=%.2f%s items=%zu\n", probe.longestMs(), secondsSince(from),
                complete ? "" : "(not all)", library.items().size());
    return complete ? 0 : 1;
}

}  // namespace
}  // namespace tavix

int main(int argc, char** argv) {
    const auto programStart = tavix::Clock::now();
    if (argc != 2 || (std::strcmp(argv[1], "startup") != 0 && std::strcmp(argv[1], "click") != 0)) {
        std::fprintf(stderr, "usage: bench_LibraryFlood startup|click\n");
        return 2;
    }
    const bool startup = std::strcmp(argv[1], "startup") == 0;
    // As the application does: the cards take their length, picture and sound from the movies.
    tavix::installMovieLengthReader(tavix::media::playablePictureSeconds);
    tavix::installSoundReader(tavix::media::soundHeld);
    tavix::prepareInterfaceGraphics();
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tavix"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    tavix::applyInterfaceFont();
    tavix::applyDialogPalette();
    tavix::loadQtTranslations();
    return tavix::run(startup, programStart);
}
