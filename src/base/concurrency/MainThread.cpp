/*
 * Queues work onto the thread that owns the QCoreApplication and tells whether the caller is on
 * that thread.
 */
#include "base/concurrency/MainThread.h"

#include "base/log/Log.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tavix {

void postToMain(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        TAVIX_LOG("app", error, "no application object: a main-thread task was dropped");
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, no thread counts as the main one.
    return app && QThread::currentThread() == app->thread();
}

}  // namespace tavix
