// Where a window opens on the screen, frame and all: centred (on its owner's screen, or the
// primary one), or kept where it is as long as that is wholly on a screen and otherwise moved
// the least distance that makes it so.
// Before a window is first shown the window manager's frame is not known: the frame of the
// window's owner stands in for it, and once the real frame is there the place is checked again.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>

class QTimer;
class QWidget;

namespace mofu {

// The least-distance move that puts `frame` wholly inside `area`. A frame larger than the
// area is shrunk to it when `mayShrink`, else it keeps its top-left corner on the area.
QRect OntoArea(const QRect& frame, const QRect& area, bool mayShrink);

// `frame` moved so that its centre is the area's, then onto the area.
QRect CentredInArea(const QRect& frame, const QRect& area);

class ScreenPlacement : public QObject {
  public:
    enum class Rule {
        kKeepOnScreen,  // stays at its place where that is on the screen; resizable windows
                        // larger than the screen are shrunk to it
        kCentre,        // centred on the screen's available area
    };
    enum class When { kEveryShowing, kFirstShowing };

    // Watches `window` (a top-level widget) and is owned by it. Placed as the program shows
    // it, unless `ownShowEvent`: then its show event handler calls Showing() when it is done
    // (a message box only knows its size there).
    ScreenPlacement(QWidget* window, Rule rule, When when, bool ownShowEvent = false);

    // The window is about to be mapped: put it in its place with the frame it is likely to get.
    void Showing();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Puts the window's `frame`, with these borders, where the rule wants it.
    void Place(const QRect& frame, QMargins border);
    QScreen* ScreenFor(const QRect& frame) const;
    // Settles the placing once the window manager's frame is known; false while it is not.
    bool CheckFrame();
    // Whether the X server has the window where it was put; puts it there again if not.
    bool InPlace();

    QWidget* window_;
    Rule rule_;
    When when_;
    bool ownShowEvent_;
    bool placedOnce_ = false;
    bool frameCheckPending_ = false;
    QMargins assumedBorder_;
    QPoint placedInside_;  // where the inside of the window was last put
    QSize placedSize_;     // and at what size
    QPointer<QScreen> placedOn_;  // and on which monitor
    // A window that the window manager frames where it was put does not move: nothing tells
    // Qt's widgets that the frame has come, so it is looked for a few times after mapping.
    QTimer* frameWatch_;
    int frameLooks_ = 0;
    int placings_ = 0;
    int placingsAgain_ = 0;
    bool settledOnce_ = false;
};

}  // namespace mofu
