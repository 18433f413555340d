// What the recording panels and the region overlays share: one QML engine for their views (the compiled
// "Tavix" module's import path, an image provider "panels" for the pictures made in C++: monitor stills and
// camera frames) and the desktop they stand on (monitors, windows, the key layout of $DISPLAY).
// Thread: main thread. Made on first use; lives as long as the process (the panels are process-wide too).
#pragma once

#include "capture/SessionDesktop.h"

#include <QImage>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

namespace tavix {

QQmlEngine& panelEngine();
const SessionDesktop& panelDesktop();

// A view of the Tavix module below qml/, e.g. "capture/RecordingPanel.qml".
QUrl panelViewUrl(const char* relativePath);

// Publishes a picture under `name` for Image { source: "image://panels/<name>?<n>" }; a null image
// withdraws it. The provider hands out copies, so the caller may replace a picture at any time.
void publishPanelImage(const QString& name, const QImage& image);

}  // namespace tavix
