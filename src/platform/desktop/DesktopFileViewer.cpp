/*
 * Asks a file manager over D-Bus to show an item, and opens a folder with the URL opener when the
 * bus is missing or the call fails. show() sends ShowItems without waiting. The reply is handled
 * later on the event loop by a watcher whose slot holds copies of the fallback folder and handler.
 * The opener is spawned and waited for on a detached thread. Each unavailability report is queued
 * onto the application object, so it runs on the main thread.
 */
#include "platform/desktop/DesktopFileViewer.h"

#include "model/library/LibraryRoot.h"
#include "base/log/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavix {
namespace {

QString localName(const std::filesystem::path& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QDBusConnection busAt(const QString& address) {
    if (address.isEmpty()) return QDBusConnection::sessionBus();
    // Qt returns the existing connection for a name already in use, so each address is connected
    // once.
    return QDBusConnection::connectToBus(address, QStringLiteral("tavix-file-viewer ") + address);
}

// Runs `unavailable` on the main thread, when there is one still.
void reportUnavailable(const FileViewer::UnavailableHandler& unavailable, const std::filesystem::path& folder) {
    if (!unavailable) return;
    // Without a QCoreApplication nothing could run the queued call, so the report is dropped.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [unavailable, folder] { unavailable(folder); }, Qt::QueuedConnection);
}

// Starts the desktop's URL opener on `folder` and waits for its end on a thread of its own, so that an opener
// which stays with the program it started is neither waited for here nor stopped with Tavix. A failure to
// start it, or an end with a failure, goes to `unavailable`.
void openFolderWithUrlOpener(const std::filesystem::path& folder, const FileViewer::UnavailableHandler& unavailable) {
    const std::filesystem::path shown = standardizedFolder(folder);
    std::string program = DesktopFileViewer::kUrlOpener;
    std::string argument = shown.string();
    // posix_spawnp takes non-const strings, hence the mutable copies, which live until the call
    // returns.
    char* arguments[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener's standard input is /dev/null, so it never reads the program's own input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno, so that number goes to
    // strerror.
    if (failed != 0) {
        TAVIX_LOG("desktop", error, "cannot start %s to open %s: %s", program.c_str(), argument.c_str(),
                  std::strerror(failed));
        reportUnavailable(unavailable, shown);
        return;
    }
    // The thread holds copies of all it uses and is detached, so it may outlive this call and the
    // viewer.
    std::thread([child, shown, unavailable, program] {
        int status = 0;
        pid_t ended = -1;
        do ended = ::waitpid(child, &status, 0);
        while (ended < 0 && errno == EINTR);
        if (ended < 0) return;  // reaped elsewhere: how it ended is unknown
        // An exit with status 0 ends quietly. Exit status 4, or death by a signal, reaches the log
        // and the handler.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        TAVIX_LOG("desktop", notice, "%s could not open %s (status %d)", program.c_str(), shown.c_str(), status);
        reportUnavailable(unavailable, shown);
    }).detach();
}

}  // namespace

DesktopFileViewer::DesktopFileViewer(QString busAddress) : busAddress_(std::move(busAddress)) {}

void DesktopFileViewer::revealItem(const std::filesystem::path& item) {
    const std::filesystem::path absolute = standardizedFolder(item);
    // For /a/b/c.jpg the folder opened on failure is /a/b.
    show(absolute, absolute.parent_path());
}

void DesktopFileViewer::revealFolder(const std::filesystem::path& folder) {
    const std::filesystem::path absolute = standardizedFolder(folder);
    // The folder itself is the item to select, and also what is opened if that fails.
    show(absolute, absolute);
}

void DesktopFileViewer::show(const std::filesystem::path& item, const std::filesystem::path& fallbackFolder) {
    QDBusConnection bus = busAt(busAddress_);
    if (!bus.isConnected()) {
        TAVIX_LOG("desktop", notice, "no session bus (%s); opening the folder instead",
                  bus.lastError().message().toUtf8().constData());
        openFolderWithUrlOpener(fallbackFolder, unavailableHandler());
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("ShowItems"));
    const QString uri = QUrl::fromLocalFile(localName(item)).toString(QUrl::FullyEncoded);
    call << QStringList{uri} << QString();  // the URIs and a startup id (none)
    // The watcher deletes itself after the reply, or after the error reply that kReplyTimeoutMs
    // produces.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kReplyTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallbackFolder, unavailable = unavailableHandler()](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) {
                             TAVIX_LOG("desktop", notice,
                                       "the file manager did not show the item (%s); opening "
                                       "the folder instead",
                                       finished->error().message().toUtf8().constData());
                             openFolderWithUrlOpener(fallbackFolder, unavailable);
                         }
                         finished->deleteLater();
                     });
}

}  // namespace tavix
