// What the source panel tells about the open recording: six label/value rows (pixel size, frame rate,
// duration, clicks, events, camera mode) and whether the recording was interrupted, and why.
//
// Thread: main thread. QML makes the model as "SourcePanelModel" of "Tavix.Editor" and sets `controller`;
// it follows the controller's open recording. Does not own the controller.
#pragma once

#include "model/RecordingProject.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <string>
#include <vector>

namespace tavix {

class PreviewController;

struct SourceFact {
    std::string label;
    std::string value;
};

// The rows in the panel's order: "分辨率" 2880×1800, "帧率" 60 fps, "时长" 12.35s (the stored duration,
// else the last event's time, else 0), "标记点" 3 个 (the clicks), "事件" 120 条, "运镜模式" 放大 or 3D 透视.
std::vector<SourceFact> sourceFacts(const RecordingProject& project);

class SourcePanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY changed)
    Q_PROPERTY(bool hasRecording READ hasRecording NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)  // {label, value}; empty without a recording
    Q_PROPERTY(bool interrupted READ interrupted NOTIFY changed)
    // "此录制曾被中断", with meta.json's reason after a colon when it names one (a side stream that ended).
    Q_PROPERTY(QString interruptedText READ interruptedText NOTIFY changed)

public:
    using QObject::QObject;

    PreviewController* controller() const { return controller_; }
    void setController(PreviewController* controller);
    bool hasRecording() const;
    QVariantList rows() const;
    bool interrupted() const;
    QString interruptedText() const;

signals:
    void changed();

private:
    QPointer<PreviewController> controller_;
};

}  // namespace tavix
