/*
 * Opens the QML file dialog view over a visible Qt Quick window and holds the caller in a local
 * event loop until the user answers or cancels, or until the window is hidden or destroyed. A
 * FileDialogModel built from the request goes to the view as its "chooser". The view's rejected
 * signal and the model's answered signal both end the loop. A file-scope flag turns away a second
 * dialog while one runs. Afterwards the model is reparented to the dialog, and both are deleted
 * later together.
 */
#include "editor/dialogs/ModalFileDialog.h"

#include "base/log/Log.h"

#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace tavix {
namespace {

// Set just before the loop runs and cleared right after it. The loop still dispatches events, so a
// call made from inside it finds the flag set and returns nothing.
bool dialogOpen = false;  // main thread only

const QUrl kDialogView{QStringLiteral("qrc:/qt/qml/Tavix/dialogs/FileDialogView.qml")};

}  // namespace

std::optional<std::filesystem::path> runFileDialog(QQmlEngine& engine, QWindow* window,
                                                   const FileDialogRequest& request) {
    if (dialogOpen) {
        TAVIX_LOG("interface", notice, "a dialog is already open; the second one is not shown");
        return std::nullopt;
    }
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow || !quickWindow->isVisible()) {
        TAVIX_LOG("interface", error, "a dialog needs a visible window to open over");
        return std::nullopt;
    }
    // Lives as long as the dialog: QML objects are deleted later, once nothing of theirs is on the stack (a
    // folder model deleted at once leaves the next one made for that folder listing nothing, Qt 6.4).
    auto model = std::make_unique<FileDialogModel>();
    // CppOwnership keeps the QML engine from deleting the model on its own. The model's lifetime
    // is the unique_ptr's until it is handed to the dialog below.
    QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
    model->begin(request.kind, request.folder, request.name, FileDialogModel::pathOf(QDir::homePath()));
    model->setRefusal(request.refusal);
    model->setReplaceNote(request.replaceNote);
    QQmlComponent component(&engine, kDialogView);
    std::unique_ptr<QObject> dialog(component.createWithInitialProperties({
        {QStringLiteral("chooser"), QVariant::fromValue(model.get())},
        {QStringLiteral("title"), request.title},
        {QStringLiteral("acceptLabel"), request.acceptLabel},
        {QStringLiteral("parent"), QVariant::fromValue(quickWindow->contentItem())},
    }));
    if (!dialog) {
        TAVIX_LOG("interface", error, "the dialog cannot be made: %s", component.errorString().toUtf8().constData());
        return std::nullopt;
    }

    dialogOpen = true;
    QEventLoop loop;
    QObject::connect(dialog.get(), SIGNAL(rejected()), &loop, SLOT(quit()));
    QObject::connect(model.get(), &FileDialogModel::answered, &loop, &QEventLoop::quit);
    // Guarded pointer: the window may be destroyed while the loop runs, and `alive` then reads
    // null.
    const QPointer<QWindow> alive = window;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(window, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible) loop.quit();
    });
    QMetaObject::invokeMethod(dialog.get(), "open");
    loop.exec();
    dialogOpen = false;

    std::optional<std::filesystem::path> answer;
    // An answer counts only if the window still exists and is visible. A loop ended by hiding or
    // destroying the window gives nothing, even if the model already holds an answer.
    if (alive && alive->isVisible()) answer = model->answer();
    if (alive) QMetaObject::invokeMethod(dialog.get(), "close");
    // As the dialog's child, the model is freed with the dialog by deleteLater, once no QML code
    // of theirs is on the stack.
    model.release()->setParent(dialog.get());
    dialog.release()->deleteLater();
    return answer;
}

}  // namespace tavix
