// An error thrown inside an event handler is shown in a standard error box and the
// program goes on; the two Windows font faces the windows ask for reach installed Japanese fonts.
#include "shell/application.h"

#include <QFontInfo>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

namespace {

class ThrowingHandler : public QObject {
  public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw std::runtime_error("the handler failed");
        return QObject::event(event);
    }
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void errorInAHandlerIsShownAndTheProgramGoesOn() {
        QString title, text;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        poll.start(5);
        ThrowingHandler handler;
        QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
        QTRY_COMPARE(text, QStringLiteral("the handler failed"));
        QCOMPARE(title, QStringLiteral("もふつみき"));
        // Still alive: the next event is handled as usual.
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        QTRY_VERIFY(handled);
    }

    void windowsFaceNamesReachJapaneseFonts_data() {
        QTest::addColumn<QString>("face");
        QTest::newRow("gothic") << QStringLiteral("ＭＳ Ｐゴシック");
        QTest::newRow("rounded") << QStringLiteral("ＤＦＰまるもじ体");
    }

    void windowsFaceNamesReachJapaneseFonts() {
        QFETCH(QString, face);
        const QFontInfo shown{QFont(face)};
        QVERIFY2(shown.family().contains(QStringLiteral("IPA")) ||
                     shown.family().contains(QStringLiteral("Motoya")),
                 qPrintable(shown.family()));
        QVERIFY(QFontMetrics(QFont(face)).inFont(QChar(0x3082)));  // も
    }
};

int main(int argc, char** argv) {
    mofu::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("もふつみき"));
    mofu::MapFontNames();
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
