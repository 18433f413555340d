#include "platform/desktop/DesktopFileViewer.h"

#include "model/library/LibraryRoot.h"
#include "base/log/Log.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace tavix {
namespace {

QString localName(const std::filesystem::path& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

QDBusConnection busAt(const QString& address) {
    if (address.isEmpty()) return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(address, QStringLiteral("tavix-file-viewer ") + address);
}

// Starts the desktop's URL opener on `folder`; a failure to start it is logged.
void openFolderWithUrlOpener(const std::filesystem::path& folder) {
    const QString path = localName(standardizedFolder(folder));
    if (!QProcess::startDetached(QString::fromUtf8(DesktopFileViewer::kUrlOpener), {path}))
        TAVIX_LOG("desktop", error, "cannot start %s to open %s", DesktopFileViewer::kUrlOpener,
                  path.toUtf8().constData());
}

}  // namespace

DesktopFileViewer::DesktopFileViewer(QString busAddress) : busAddress_(std::move(busAddress)) {}

void DesktopFileViewer::revealItem(const std::filesystem::path& item) {
    const std::filesystem::path absolute = standardizedFolder(item);
    show(absolute, absolute.parent_path());
}

void DesktopFileViewer::revealFolder(const std::filesystem::path& folder) {
    const std::filesystem::path absolute = standardizedFolder(folder);
    show(absolute, absolute);
}

void DesktopFileViewer::show(const std::filesystem::path& item, const std::filesystem::path& fallbackFolder) {
    QDBusConnection bus = busAt(busAddress_);
    if (!bus.isConnected()) {
        TAVIX_LOG("desktop", notice, "no session bus (%s); opening the folder instead",
                  bus.lastError().message().toUtf8().constData());
        openFolderWithUrlOpener(fallbackFolder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("ShowItems"));
    const QString uri = QUrl::fromLocalFile(localName(item)).toString(QUrl::FullyEncoded);
    call << QStringList{uri} << QString();  // the URIs and a startup id (none)
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kReplyTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallbackFolder](QDBusPendingCallWatcher* finished) {
                         if (finished->isError()) {
                             TAVIX_LOG("desktop", notice,
                                       "the file manager did not show the item (%s); opening "
                                       "the folder instead",
                                       finished->error().message().toUtf8().constData());
                             openFolderWithUrlOpener(fallbackFolder);
                         }
                         finished->deleteLater();
                     });
}

}  // namespace tavix
