#pragma once
#include <QMainWindow>
namespace mofu {
class TGameBoard : public QMainWindow {
    Q_OBJECT
public:
    explicit TGameBoard(QWidget* parent = nullptr);
};
}  // namespace mofu
