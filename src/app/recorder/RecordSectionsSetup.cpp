/*
 * Registers the three section models once per process and hangs a named QObject holding the
 * desktop under each engine. recordSectionsDesktop finds that holder by name among the engine's
 * direct children.
 */
#include "app/recorder/RecordSectionsSetup.h"

#include "app/recorder/CameraModeSectionModel.h"
#include "app/recorder/CaptureTogglesSectionModel.h"
#include "app/recorder/ScopeSectionModel.h"

#include <QQmlEngine>
#include <mutex>

namespace tavix::app {
namespace {

constexpr char kAppUri[] = "Tavix.App";

// Carries the desktop as a child of the engine, where the sections' models find it.
class SectionsDesktop : public QObject {
public:
    // Parented to the engine, so the desktop is released with it.
    SectionsDesktop(std::shared_ptr<const WindowSystem> desktop, QObject* engine)
        : QObject(engine), desktop(std::move(desktop)) {
        // This name is the only key prepareRecordSections and recordSectionsDesktop use to find
        // the holder.
        setObjectName(QStringLiteral("tavixRecordSectionsDesktop"));
    }
    std::shared_ptr<const WindowSystem> desktop;
};

void registerSectionTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qmlRegisterType<ScopeSectionModel>(kAppUri, 1, 0, "ScopeSectionModel");
        qmlRegisterType<CameraModeSectionModel>(kAppUri, 1, 0, "CameraModeSectionModel");
        qmlRegisterType<CaptureTogglesSectionModel>(kAppUri, 1, 0, "CaptureTogglesSectionModel");
    });
}

}  // namespace

void prepareRecordSections(QQmlEngine& engine, std::shared_ptr<const WindowSystem> desktop) {
    registerSectionTypes();
    // Removes a holder from an earlier call, so preparing the engine again replaces its desktop
    // instead of adding a second one.
    delete engine.findChild<QObject*>(QStringLiteral("tavixRecordSectionsDesktop"), Qt::FindDirectChildrenOnly);
    new SectionsDesktop(std::move(desktop), &engine);
}

std::shared_ptr<const WindowSystem> recordSectionsDesktop(const QQmlEngine* engine) {
    if (!engine) return nullptr;
    // The static_cast relies on the only direct child with this name being a SectionsDesktop.
    auto* holder = static_cast<SectionsDesktop*>(
        engine->findChild<QObject*>(QStringLiteral("tavixRecordSectionsDesktop"), Qt::FindDirectChildrenOnly));
    // Null when this engine was never prepared.
    return holder ? holder->desktop : nullptr;
}

}  // namespace tavix::app
