// The main window's menu bar, with the line under it drawn whole at every scale factor.
#pragma once

#include <QMenuBar>

namespace mofu {

// The style draws each item with its own stretch of the line under the bar, and the empty
// rest with another. At a scale factor other than 1 the stretches' ends fall between device
// pixels and the line shows a gap at every item's edge; this bar draws the line once more,
// across its whole width, after everything else.
class SeamlessMenuBar : public QMenuBar {
public:
    explicit SeamlessMenuBar(QWidget* parent = nullptr) : QMenuBar(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace mofu
