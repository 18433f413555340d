// The ruler's drawing over its stretch of the content (ContentCanvas): ticks hanging 6 pt from its bottom
// edge and their time labels, a screenful however long the recording is.
// Thread: main thread (painting: the scene graph's). Does not own the model.
#pragma once

#include "editor/timeline/ContentCanvas.h"

namespace tavix {

class RulerCanvas : public ContentCanvas {
    Q_OBJECT

public:
    static constexpr double kTickHeight = 6;
    static constexpr double kLabelCentreY = 8;
    static constexpr double kLabelPoints = 9;

    using ContentCanvas::ContentCanvas;

    void paint(QPainter* painter) override;
};

}  // namespace tavix
