// What the export panel shows and does: its three pickers bound to the export controller's settings, the
// format note, the size line for the open recording, and the state area that follows the controller's
// state (the export button, the progress, the result, the error, "已取消") with its buttons' actions.
// Choosing the file, exporting and every state change but the return to idle are the controller's.
//
// The state area tells of the open recording only: the outcome of another recording's export waits for that
// recording to be open again (the export button stands meanwhile), and another recording's export that is
// still running shows its progress, cancel button and whose it is (otherExportNote), since no second export
// can start beside it.
//
// What an action says (a new state of the export, where to find the written file) can lie below the visible
// part of the inspector's scroll: stateAreaShown asks the view to bring the state area into view, and
// contentYShowing is where the scroll goes for it.
//
// Thread: main thread. QML makes it as "ExportPanelModel" of "Tavix.Editor" and sets `exportController` and
// `controller` (the application's); it owns neither. The exported file is shown in the desktop's file
// viewer (DesktopFileViewer) unless a test has put its own in (setFileViewer).
#pragma once

#include "model/RecordingProject.h"
#include "model/export/ExportSettings.h"
#include "platform/desktop/FileViewer.h"
#include "render/ExportController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tavix {

class PreviewController;

class ExportPanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::ExportController* exportController READ exportController WRITE setExportController NOTIFY
                   exportControllerChanged)
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)
    // Pickers: the options' texts in order, and the chosen one's index (-1: a value no option has).
    Q_PROPERTY(QStringList formatOptions READ formatOptions CONSTANT)
    Q_PROPERTY(QStringList resolutionOptions READ resolutionOptions CONSTANT)
    Q_PROPERTY(QStringList fpsOptions READ fpsOptions CONSTANT)
    Q_PROPERTY(int formatIndex READ formatIndex WRITE setFormatIndex NOTIFY settingsChanged)
    Q_PROPERTY(int resolutionIndex READ resolutionIndex WRITE setResolutionIndex NOTIFY settingsChanged)
    Q_PROPERTY(int fpsIndex READ fpsIndex WRITE setFpsIndex NOTIFY settingsChanged)
    Q_PROPERTY(QString formatNote READ formatNote NOTIFY settingsChanged)
    // The size line, only while a recording is open.
    Q_PROPERTY(bool hasRecording READ hasRecording NOTIFY recordingChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY sizeChanged)
    Q_PROPERTY(QString estimateText READ estimateText NOTIFY sizeChanged)
    // The state area.
    Q_PROPERTY(int state READ state NOTIFY stateChanged)  // State
    Q_PROPERTY(QString progressText READ progressText NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)  // 0...1, the bar's filled share
    Q_PROPERTY(QString fileName READ fileName NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    // Under the progress while the export running is another recording's; "" otherwise.
    Q_PROPERTY(QString otherExportNote READ otherExportNote NOTIFY stateChanged)
    // Under the written file after "在文件管理器中显示" when no file manager could show it; "" otherwise.
    Q_PROPERTY(QString revealNotice READ revealNotice NOTIFY revealNoticeChanged)

public:
    enum State { Idle, Exporting, Finished, Failed, Cancelled };
    Q_ENUM(State)

    static constexpr int kFpsChoices[] = {60, 30};

    explicit ExportPanelModel(QObject* parent = nullptr);
    ~ExportPanelModel() override;

    ExportController* exportController() const { return export_; }
    void setExportController(ExportController* controller);
    PreviewController* controller() const { return controller_; }
    void setController(PreviewController* controller);
    // A stand-in for the desktop's file viewer; the caller keeps it alive while it is set. Null puts the
    // desktop's back.
    void setFileViewer(FileViewer* viewer) { fileViewer_ = viewer; }

    static QStringList formatOptions();
    static QStringList resolutionOptions();
    static QStringList fpsOptions();
    int formatIndex() const;
    void setFormatIndex(int index);
    int resolutionIndex() const;
    void setResolutionIndex(int index);
    int fpsIndex() const;
    void setFpsIndex(int index);
    QString formatNote() const;

    bool hasRecording() const;
    QString sizeText() const;
    QString estimateText() const;

    // What the state area shows for the open recording.
    int state() const;
    QString progressText() const;
    double progress() const;
    QString fileName() const;
    QString message() const;
    QString otherExportNote() const;
    QString revealNotice() const { return revealNotice_; }

    // The export button: starts the controller's export of the open recording with the compositor's
    // settings as they are now; nothing without a recording or without a compositor.
    Q_INVOKABLE void startExport();
    Q_INVOKABLE void cancelExport();
    // "再导一次" and "重试": from a finished or failed export back to idle (the export button), nothing else.
    Q_INVOKABLE void reset();
    // "在文件管理器中显示": the written file, selected in the file viewer; where nothing on the desktop can
    // show it, revealNotice names the file for the user to find (as the library's reveal buttons do).
    Q_INVOKABLE void revealResult();

    // The scroll position (contentY of a view `viewHeight` high over content `contentHeight` high, now at
    // `contentY`) that shows the span [top, bottom] of the content with kShownMargin around it, moving as
    // little as it can; a span taller than the view shows its top. Positions in the content's pixels.
    Q_INVOKABLE static double contentYShowing(double top, double bottom, double viewHeight, double contentY,
                                              double contentHeight);
    static constexpr double kShownMargin = 11;  // the inspector's own inset: the block is not cut at the edge

    // The texts, for any settings and recording.
    static std::string formatNote(ExportSettings::Format format);
    static std::string sizeText(const ExportSettings& settings, const RecordingProject& project);      // 1920×1080
    static std::string estimateText(const ExportSettings& settings, const RecordingProject& project);  // 约 …
    static std::string progressText(double progress);                                                  // 导出中 42%
    static std::string otherExportNote(const std::filesystem::path& recording);

signals:
    void exportControllerChanged();
    void controllerChanged();
    void settingsChanged();
    void recordingChanged();
    void sizeChanged();
    void stateChanged();
    void revealNoticeChanged();
    // The state area shows the answer to an action: another kind of state (not a progress step), or the
    // notice of where the file is.
    void stateAreaShown();

private:
    const RecordingProject* project() const;
    // The controller's state tells of the open recording (or of none: idle).
    bool stateIsOpenRecordings() const;
    // The controller's state changed, or the open recording did.
    void followState(bool answersAnAction);
    ExportSettings settings() const;
    void editSettings(const std::function<void(ExportSettings&)>& edit);
    FileViewer& fileViewer();
    void setRevealNotice(const QString& notice);

    QPointer<ExportController> export_;
    QPointer<PreviewController> controller_;
    FileViewer* fileViewer_ = nullptr;
    std::unique_ptr<FileViewer> desktopFileViewer_;  // made on first use
    QString revealNotice_;
    int shownState_ = Idle;  // the kind of state the state area shows
};

}  // namespace tavix
