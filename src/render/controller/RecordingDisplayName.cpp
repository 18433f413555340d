#include "render/controller/RecordingDisplayName.h"

#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace tavix {
namespace {

// Names shorter than this are shown as they are.
constexpr qsizetype kStampedNameLength = 15;

QStringList graphemeClusters(const QString& text) {
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        clusters.append(text.mid(start, end - start));
        start = end;
    }
    return clusters;
}

}  // namespace

std::string recordingDisplayName(const std::filesystem::path& package) {
    std::filesystem::path folder = package;
    if (!folder.has_filename()) folder = folder.parent_path();  // a trailing separator
    const QString name = QString::fromStdString(folder.stem().string());
    const QStringList c = graphemeClusters(name);
    if (c.size() < kStampedNameLength) return name.toStdString();
    const qsizetype t = c.size() - 6;  // the time part: the last six characters
    const QString label =
        c[4] + c[5] + "-" + c[6] + c[7] + " " + c[t] + c[t + 1] + ":" + c[t + 2] + c[t + 3] + ":" + c[t + 4] + c[t + 5];
    return label.toStdString();
}

}  // namespace tavix
