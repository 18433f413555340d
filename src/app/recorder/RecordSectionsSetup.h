// What an engine needs before it shows the recording page's sections (qml/app/recorder/
// RecordScopeSection.qml, CameraModeSection.qml, CaptureTogglesSection.qml), besides
// prepareInterfaceEngine: their C++ types in the QML module "Tavix.App" (ScopeSectionModel,
// CameraModeSectionModel, CaptureTogglesSectionModel) and the desktop whose main screen scales the size
// of a picked region.
// Thread: main thread; once per engine (the types are registered once per process).
#pragma once

#include "model/geometry/WindowSystem.h"

#include <memory>

class QQmlEngine;

namespace tavix::app {

void prepareRecordSections(QQmlEngine& engine, std::shared_ptr<const WindowSystem> desktop);

// The desktop given to `engine`, or null when none was.
std::shared_ptr<const WindowSystem> recordSectionsDesktop(const QQmlEngine* engine);

}  // namespace tavix::app
