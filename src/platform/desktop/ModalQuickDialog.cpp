#include "platform/desktop/ModalQuickDialog.h"

#include "base/log/Log.h"

#include <QEventLoop>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QWindow>
#include <memory>

namespace tavix {
namespace {

bool dialogOpen = false;  // main thread only

// QQuickAbstractDialog's `result` after an answer: its StandardCode Accepted.
constexpr int kAccepted = 1;

}  // namespace

std::optional<QVariant> runModalQuickDialog(QQmlEngine& engine, QWindow* parent, const QuickDialogRequest& request) {
    if (dialogOpen) {
        TAVIX_LOG("desktop", notice, "a dialog is already open; the second one is not shown");
        return std::nullopt;
    }
    if (!parent || !parent->isVisible()) {
        TAVIX_LOG("desktop", error, "a dialog needs a visible window to open over");
        return std::nullopt;
    }
    QQmlComponent component(&engine);
    component.setData(request.qml, QUrl());
    QVariantMap properties = request.properties;
    properties.insert(QStringLiteral("parentWindow"), QVariant::fromValue(parent));
    properties.insert(QStringLiteral("modality"), int(Qt::WindowModal));
    std::unique_ptr<QObject> dialog(component.createWithInitialProperties(properties));
    if (!dialog) {
        TAVIX_LOG("desktop", error, "the dialog cannot be made: %s", component.errorString().toUtf8().constData());
        return std::nullopt;
    }

    dialogOpen = true;
    QEventLoop loop;
    QObject::connect(dialog.get(), SIGNAL(accepted()), &loop, SLOT(quit()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), &loop, SLOT(quit()));
    QPointer<QWindow> window = parent;
    QObject::connect(parent, &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(parent, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
        if (!visible) loop.quit();
    });
    QMetaObject::invokeMethod(dialog.get(), "open");
    if (request.opened) request.opened(*dialog);
    loop.exec();
    dialogOpen = false;

    const bool accepted = dialog->property("result").toInt() == kAccepted && window && window->isVisible();
    if (!accepted) {
        QMetaObject::invokeMethod(dialog.get(), "close");
        return std::nullopt;
    }
    return dialog->property(request.resultProperty.toUtf8().constData());
}

}  // namespace tavix
