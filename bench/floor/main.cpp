// The floor the game is measured against: the least a Qt Widgets program of the game's
// shape does. A main window with three menus, a fixed 288 x 256 picture made in code and
// a one-second timer that does nothing, as the game's timer does while no game is on.
#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Picture final : public QWidget {
  public:
    explicit Picture(QWidget* parent) : QWidget(parent), image_(288, 256, QImage::Format_RGB32) {
        // Diagonal bands, so no other window could be mistaken for it.
        for (int y = 0; y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x)
                image_.setPixel(x, y, ((x + y) / 16) % 2 ? 0xFF3060A0 : 0xFFF0E0C0);
        setFixedSize(image_.size());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

  private:
    QImage image_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("&Game"));
    game->addAction(QStringLiteral("&Start"));
    game->addAction(QStringLiteral("Sto&p"));
    game->addSeparator();
    QObject::connect(game->addAction(QStringLiteral("E&xit")), &QAction::triggered, &window,
                     &QMainWindow::close);
    window.menuBar()->addMenu(QStringLiteral("&Option"))->addAction(QStringLiteral("&Sound"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&Help"));
    window.setCentralWidget(new Picture(&window));
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    QTimer timer;
    timer.setInterval(1000);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start();

    window.show();
    return app.exec();
}
