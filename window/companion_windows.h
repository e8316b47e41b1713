// The game's secondary windows (the monitor, the help viewer) belong to the main window:
// they keep off the taskbar, hide when the main window is minimised and come back where
// they were when it is restored. On X11 they are ordinary windows otherwise, not kept above
// the main window (a transient would be), so the main window can come in front; on Wayland,
// where being the main window's child is the only way to keep off the taskbar, they are its
// children and stay above it. Dialogs are children of the main window everywhere, which the
// window manager hides and raises with it.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <vector>

class QWidget;

namespace mofu {

// Shows `window` as a window, not as an icon: Qt keeps the minimised state of a window the
// window manager minimised even while it is hidden or closed, and maps it minimised again.
void ShowUnminimised(QWidget* window);
// Made visible and brought to the front, un-minimised.
void ShowInFront(QWidget* window);

class CompanionWindows : public QObject {
  public:
    // Follows every window that is or becomes a child of `mainWindow`; owned by it.
    explicit CompanionWindows(QWidget* mainWindow);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool IsCompanion(const QObject* object) const;
    void MainWindowStateChanged();

    QWidget* main_;
    struct HiddenWindow {
        QPointer<QWidget> window;
        QPoint position;
    };
    std::vector<HiddenWindow> hiddenWhileMinimised_;
};

}  // namespace mofu
