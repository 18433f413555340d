// One windowed Tavix per user: the first windowed launch listens on a local socket only its user may use
// ($XDG_RUNTIME_DIR/tavix-<uid>.socket, else the temporary folder); a later windowed launch sends "reopen"
// there and ends, and the first one brings its main window back and answers what became of it ("shown", or
// "recording" while a recording keeps the window away), which the later launch reports. Other bytes on the
// socket are ignored. A socket left behind by a process that is gone is taken over. Command-line runs never
// take part.
//
// Thread: main thread (a Qt event loop serves the socket).
// Owns: the server; release() closes it (before a relaunch, so the new instance can listen).
#pragma once

#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace tavix::desktop {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The message that asks the running instance to show its window again, and its answers.
    static constexpr char kReopenMessage[] = "reopen";
    static constexpr char kShownAnswer[] = "shown";
    static constexpr char kRecordingAnswer[] = "recording";

    // What became of a reopen request.
    enum class Reopen {
        shown,       // the window is shown
        recording,   // a recording runs: its panel stands, the window comes back when it ends
        unanswered,  // the running instance took the request but did not answer in time
    };

    // The socket's path for this user.
    static QString defaultSocketPath();

    // What a launch is.
    enum class Role { primary, secondary };

    // Becomes the instance on `socketPath` (primary), or tells the running one to reopen (secondary: the
    // caller ends with exit code 0, `reopened` tells what the running one answered). An error when neither is
    // possible; the text is for the log.
    static std::expected<std::unique_ptr<SingleInstance>, std::string> claim(const QString& socketPath, Role* role,
                                                                             Reopen* reopened = nullptr);

    ~SingleInstance() override;
    // Stops listening and frees the socket's path.
    void release();
    // The path this instance claimed (kept after release, to claim it again).
    const QString& socketPath() const { return socketPath_; }
    // Serves a reopen request and tells what became of the window; without one the request is only logged.
    void setReopenHandler(std::function<Reopen()> handler) { reopenHandler_ = std::move(handler); }

private:
    SingleInstance(std::unique_ptr<QLocalServer> server, QString socketPath);
    void serveNextConnection();

    std::unique_ptr<QLocalServer> server_;
    QString socketPath_;
    std::function<Reopen()> reopenHandler_;
};

}  // namespace tavix::desktop
