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

    QPlainTextEdit* Memo = nullptr;
};

}  // namespace mofu
