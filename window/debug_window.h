// The evaluation monitor: a hidden-by-default window whose text box receives the
// computer opponent's view after every drop.
#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace mofu {

class TDebug : public QWidget {
    Q_OBJECT
  public:
    // Owned by the main window (as a separate top-level window) so that closing
    // the main window ends the program.
    explicit TDebug(QWidget* owner);

    // The text box, built on first use or first show: a text box lays out its document
    // and loads its fonts, which a monitor nobody opened need not do at start-up.
    QPlainTextEdit* Memo();
    // Empties the text box; one never built is empty already.
    void ClearMemo();

    void setVisible(bool visible) override;

  private:
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace mofu
