#include "companion_windows.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "platform/x11/leave_minimised.h"
#include "platform/x11/taskbar_hint.h"

namespace mofu {

void ShowUnminimised(QWidget* window) {
    // Shown first, with its hints, and only then taken out of the minimised state: Qt maps a
    // window as it leaves that state, and a hidden one would be mapped without its hints.
    window->show();
    if (window->windowState() & Qt::WindowMinimized) LeaveMinimisedOnceManaged(window);
}

void ShowInFront(QWidget* window) {
    ShowUnminimised(window);
    window->raise();
}

CompanionWindows::CompanionWindows(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {
    main_->installEventFilter(this);
    for (QObject* child : main_->children())
        if (child->isWidgetType()) child->installEventFilter(this);
}

bool CompanionWindows::IsCompanion(const QObject* object) const {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget != nullptr && widget->parentWidget() == main_ && widget->isWindow() &&
           widget->windowType() == Qt::Window;
}

bool CompanionWindows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == main_) {
        // A window made later (the help viewer comes from a library) is followed from its birth.
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) child->installEventFilter(this);
        } else if (event->type() == QEvent::WindowStateChange) {
            MainWindowStateChanged();
        }
    } else if (event->type() == QEvent::Show && !event->spontaneous() && IsCompanion(watched)) {
        // Sent just before the window is mapped, every time: what it is told goes with each
        // showing (Qt's Wayland plugin makes the window's role anew at every showing).
        auto* window = static_cast<QWidget*>(watched);
        QWindow* native = window->windowHandle();
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // On X11 the hint keeps it off the taskbar, and it is not a transient: a window
            // manager would keep it over the main window and may place it over the board.
            KeepOffTaskbar(window);
            if (native != nullptr) native->setTransientParent(nullptr);
        } else if (native != nullptr) {
            // Wayland has no such hint: a child of the main window (xdg_toplevel.set_parent) is
            // what compositors keep off the taskbar and above its parent.
            native->setTransientParent(main_->windowHandle());
        }
    }
    return false;
}

void CompanionWindows::MainWindowStateChanged() {
    if (main_->isMinimized()) {
        for (QObject* child : main_->children()) {
            if (!IsCompanion(child)) continue;
            auto* window = static_cast<QWidget*>(child);
            if (!window->isVisible()) continue;
            hiddenWhileMinimised_.push_back({window, window->pos()});
            window->hide();
        }
        return;
    }
    if (hiddenWhileMinimised_.empty()) return;
    for (const HiddenWindow& hidden : hiddenWhileMinimised_) {
        if (hidden.window.isNull()) continue;
        hidden.window->move(hidden.position);
        // Back without taking the keyboard: the window the player restored keeps it. This is
        // the window's own form of Qt::WA_ShowWithoutActivating, which the X11 platform reads
        // at every showing; the attribute would stay on for the later ones too.
        QWindow* native = hidden.window->windowHandle();
        if (native != nullptr) native->setProperty("_q_showWithoutActivating", true);
        ShowUnminimised(hidden.window);
        if (native != nullptr) native->setProperty("_q_showWithoutActivating", QVariant());
    }
    hiddenWhileMinimised_.clear();
    main_->raise();
}

}  // namespace mofu
