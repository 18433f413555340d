// Text shortened in its middle to fit a number of wrapped lines: what Qt Quick cannot do itself (a Text
// that wraps elides only at the end). The lines are laid out as a Text with `wrapMode: Text.WrapAnywhere`
// lays them out in the same font and width, so the view shows exactly the lines measured here.
// Thread: main thread (font metrics need the QGuiApplication).
#pragma once

#include <QFont>
#include <QString>

namespace tavix::app {

// How many lines `text` takes in `font`, wrapped anywhere at `width` logical pixels.
int wrappedLineCount(const QString& text, const QFont& font, double width);

// `text` when it takes at most `maxLines` lines; else its start and its end joined by "…", with as few
// characters left out of its middle as make it fit (the end gets the odd one); at worst "…" alone.
QString elideMiddleToLines(const QString& text, const QFont& font, double width, int maxLines);

}  // namespace tavix::app
