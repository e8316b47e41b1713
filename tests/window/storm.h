// The storm: one game window, its monitor, version box and real help, sent a long seeded
// random sequence of what a user can do (menu commands, mouse, keys, typing and pasting into
// the monitor, answers to modal boxes) mixed with timer ticks; every invariant is checked
// between any two events. Input goes through the window system's path, so a modal box
// blocks it as it blocks a person.
#pragma once

#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "platform/help/chm_help.h"
#include "storm_invariants.h"
#include "tests/seeded_random.h"
#include "window/about_box.h"
#include "window_test_support.h"

class QWindow;

namespace mofu::test {

struct StormFigures {
    long events = 0;
    long ticks = 0;
    long drops = 0;
    long gamesFinished = 0;
    long boxesAnswered = 0;
    long boxesAnsweredUnderTicks = 0;  // a tick ran while the box was up
    long invariantsChecked = 0;
};

class Storm : public QObject {
  public:
    // `helpEngine` and `helpDirectory`: the help library to bind and where "mofu.chm" lies.
    Storm(std::uint64_t seed, long events, const QString& helpEngine, const QString& helpDirectory);
    ~Storm() override;

    // Sends every event, then answers any box still up. Returns the failure, empty if none.
    QString Run();
    const StormFigures& Figures() const { return figures_; }
    // The last events sent, oldest first; what led to a failure.
    QStringList Recent() const { return {recent_.begin(), recent_.end()}; }
    QString Current() const { return recent_.empty() ? QString() : recent_.back(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct OpenBox {
        QPointer<QWidget> box;
        long ticksWhenShown;
    };

    void PostStep(std::size_t depth);
    void Step(std::size_t depth);
    void CheckInvariants(const char* when);
    void Fail(const QString& what);
    void Expect(bool holds, const QString& what);
    void Log(const QString& event);
    int Roll(int n);

    void SendOneEvent();
    void Tick();
    void MoveMouse();
    void ClickBoard(Qt::MouseButton button, bool twice);
    void MenuCommand();
    void PressKeyInMainWindow();
    void TypeIntoMonitor();
    void PasteIntoMonitor();
    void ChangeClipboard();
    void NoteMonitorText(const QString& before);
    void CloseMonitorByCloseBox();
    void AnswerBox(bool anyWay);

    // Input through the window system, as a person's.
    void MouseMove(QWindow* window, QPoint at);
    void MouseClick(QWindow* window, Qt::MouseButton button, QPoint at, bool twice = false);
    void KeyClick(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {},
                  const QString& text = {});
    QWindow* BoardWindow() const;
    bool BoxUp() const { return !boxes_.empty(); }
    bool ClickMayDrop(QPoint at);
    void StartSeen();

    long eventsToSend_;
    PictureDir pictures_;
    SeededRandom gameRandom_;  // the game's draws: a seed replays the whole run
    CountingSound sound_;
    TGameBoard board_;
    TDebug* debug_;
    TAboutBox* about_;
    ChmHelp help_;
    QImage backdrop_;
    StormInvariants invariants_;
    StormFacts facts_;
    std::mt19937_64 dice_;
    bool logEveryEvent_;  // MOFU_STORM_LOG set: every event is printed as it is sent
    QEventLoop loop_;

    std::vector<OpenBox> boxes_;  // modal boxes up, innermost last
    std::deque<QString> recent_;
    StormFigures figures_;
    QString failure_;
    int piecesBefore_ = 0;
    std::size_t soundsBefore_ = 0;
    u8 stateBefore_ = 0;
    bool dropAllowed_ = false;  // the current event is one that may drop a piece
    std::uint64_t mouseTime_ = 0;
    QPoint lastPointer_{-1, -1};
};

}  // namespace mofu::test
