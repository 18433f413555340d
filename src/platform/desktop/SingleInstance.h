// One windowed Tavix per user: the first windowed launch listens on a local socket only its user may use
// ($XDG_RUNTIME_DIR/tavix-<uid>.socket, else the temporary folder); a later windowed launch sends "reopen"
// there and ends, and the first one brings its main window back. Other bytes on the socket are ignored. A
// socket left behind by a process that is gone is taken over. Command-line runs never take part.
//
// Thread: main thread (a Qt event loop serves the socket).
// Owns: the server; release() closes it (before a relaunch, so the new instance can listen).
#pragma once

#include <QObject>
#include <QString>
#include <expected>
#include <memory>
#include <string>

class QLocalServer;

namespace tavix::desktop {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The message that asks the running instance to show its window again.
    static constexpr char kReopenMessage[] = "reopen";

    // The socket's path for this user.
    static QString defaultSocketPath();

    // What a launch is.
    enum class Role { primary, secondary };

    // Becomes the instance on `socketPath` (primary), or tells the running one to reopen (secondary: the
    // caller ends with exit code 0). An error when neither is possible; the text is for the log.
    static std::expected<std::unique_ptr<SingleInstance>, std::string> claim(const QString& socketPath, Role* role);

    ~SingleInstance() override;
    // Stops listening and frees the socket's path.
    void release();
    // The path this instance claimed (kept after release, to claim it again).
    const QString& socketPath() const { return socketPath_; }

signals:
    void reopenRequested();

private:
    SingleInstance(std::unique_ptr<QLocalServer> server, QString socketPath);
    void serveNextConnection();

    std::unique_ptr<QLocalServer> server_;
    QString socketPath_;
};

}  // namespace tavix::desktop
