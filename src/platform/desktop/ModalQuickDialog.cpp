#include "platform/desktop/ModalQuickDialog.h"

#include "base/log/Log.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QWindow>
#include <memory>
#include <utility>

namespace tavix {
namespace {

bool dialogOpen = false;  // main thread only

// QQuickAbstractDialog's `result` after an answer: its StandardCode Accepted.
constexpr int kAccepted = 1;

// The dialog Qt Quick draws in `window` (its popup's item, in the window's overlay), found by the title label
// every dialog of Qt Quick Dialogs has; null when the desktop's own dialog is showing.
QQuickItem* dialogDrawnIn(QWindow* window) {
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow) return nullptr;
    QList<QQuickItem*> pending = quickWindow->contentItem()->childItems();
    QQuickItem* title = nullptr;
    while (!pending.isEmpty() && !title) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible()) continue;
        if (item->objectName() == QLatin1String("dialogTitleBarLabel")) title = item;
        pending += item->childItems();
    }
    QQuickItem* popup = title;
    while (popup && popup->parentItem() && !popup->parentItem()->inherits("QQuickOverlay")) popup = popup->parentItem();
    return popup && popup->parentItem() ? popup : nullptr;
}

// Sets every colour of the item's palette (Qt Quick's palette object offers them by name, group by group).
void setPalette(QQuickItem& item, const QPalette& palette) {
    static constexpr std::pair<const char*, QPalette::ColorRole> kRoles[] = {
        {"window", QPalette::Window},
        {"windowText", QPalette::WindowText},
        {"base", QPalette::Base},
        {"alternateBase", QPalette::AlternateBase},
        {"text", QPalette::Text},
        {"button", QPalette::Button},
        {"buttonText", QPalette::ButtonText},
        {"brightText", QPalette::BrightText},
        {"light", QPalette::Light},
        {"midlight", QPalette::Midlight},
        {"mid", QPalette::Mid},
        {"dark", QPalette::Dark},
        {"shadow", QPalette::Shadow},
        {"highlight", QPalette::Highlight},
        {"highlightedText", QPalette::HighlightedText},
        {"link", QPalette::Link},
        {"toolTipBase", QPalette::ToolTipBase},
        {"toolTipText", QPalette::ToolTipText},
        {"placeholderText", QPalette::PlaceholderText},
    };
    auto* colours = item.property("palette").value<QObject*>();
    if (!colours) return;
    for (const auto& [groupName, group] :
         {std::pair{"active", QPalette::Active}, std::pair{"inactive", QPalette::Inactive},
          std::pair{"disabled", QPalette::Disabled}}) {
        if (auto* inGroup = colours->property(groupName).value<QObject*>())
            for (const auto& [name, role] : kRoles) inGroup->setProperty(name, palette.color(group, role));
    }
}

// Qt Quick's own dialog takes its colours from the Qt Quick Controls style (light in the Basic style), not from
// the application, and its parts below plain items do not inherit a palette set on the dialog. Gives the dialog
// and each of its parts the application's palette, and the folder path bar, whose background is drawn white
// whatever the palette, the base colour. Nothing to do for the desktop's own dialog.
void giveApplicationPalette(QWindow* window) {
    QQuickItem* dialog = dialogDrawnIn(window);
    if (!dialog) return;
    const QPalette application = QGuiApplication::palette();
    setPalette(*dialog, application);
    QList<QQuickItem*> pending = dialog->childItems();
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        setPalette(*item, application);
        if (item->inherits("QQuickFolderBreadcrumbBar"))
            if (auto* background = item->property("background").value<QObject*>())
                background->setProperty("color", application.color(QPalette::Base));
        pending += item->childItems();
    }
}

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
    giveApplicationPalette(parent);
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
