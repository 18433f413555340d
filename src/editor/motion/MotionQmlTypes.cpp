/*
 * Registers the motion panels' view-models and bindings as QML types at version 1.0 of the module
 * `uri`, and EaseCurves as a singleton made by a factory.
 */
#include "editor/motion/MotionQmlTypes.h"

#include "editor/motion/EaseCurves.h"
#include "editor/motion/FollowSpeedBinding.h"
#include "editor/motion/MotionPanelModel.h"
#include "editor/motion/SegmentBinding.h"
#include "editor/motion/SegmentCardModel.h"

#include <QQmlEngine>

namespace tavix {

void registerMotionTypes(const char* uri) {
    qmlRegisterType<MotionPanelModel>(uri, 1, 0, "MotionPanelModel");
    qmlRegisterType<FollowSpeedBinding>(uri, 1, 0, "FollowSpeedBinding");
    qmlRegisterType<SegmentCardModel>(uri, 1, 0, "SegmentCardModel");
    qmlRegisterType<SegmentBinding>(uri, 1, 0, "SegmentBinding");
    // The engine calls this factory to create the singleton; each call builds a new EaseCurves.
    qmlRegisterSingletonType<EaseCurves>(uri, 1, 0, "EaseCurves",
                                         [](QQmlEngine*, QJSEngine*) -> QObject* { return new EaseCurves; });
}

}  // namespace tavix
