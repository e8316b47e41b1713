// An error thrown inside an event handler is shown in a standard error box and the
// program goes on; the two Windows font faces the windows ask for reach installed Japanese fonts;
// the desktop knows the game by ASCII ids; X11 is preferred unless the user chose a platform.
#include "shell/application.h"

#include <QFontInfo>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

namespace {

// Throws for QEvent::User alone and passes other events to QObject, so the one event the test
// posts is the one that fails.
class ThrowingHandler : public QObject {
  public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw std::runtime_error("the handler failed");
        return QObject::event(event);
    }
};

// Puts an environment variable back as it was, set or not.
class EnvironmentKept {
  public:
    // qgetenv gives an empty array both for an unset variable and for an empty one, so whether it
    // was set is recorded separately.
    explicit EnvironmentKept(const char* name)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
    ~EnvironmentKept() {
        if (wasSet_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time when it is destroyed, perhaps over a later
    // change.
    EnvironmentKept(const EnvironmentKept&) = delete;
    EnvironmentKept& operator=(const EnvironmentKept&) = delete;

  private:
    // The pointer is kept and the text is not copied, so the name must outlive the object; the
    // callers here pass string literals.
    const char* name_;
    bool wasSet_;
    QByteArray value_;
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    // The error box is modal and holds up the code that opened it, so a timer that keeps firing in
    // the box's own event loop has to find it, read it and close it. The texts are copied before
    // accept(), since the box may be gone afterwards.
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
        // The event is posted, not sent, so it reaches the handler through the application's event
        // loop while QTRY_COMPARE spins it. The queue takes ownership of the event.
        QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
        QTRY_COMPARE(text, QStringLiteral("the handler failed"));
        QCOMPARE(title, QStringLiteral("もふつみき"));
        // Still alive: the next event is handled as usual.
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        QTRY_VERIFY(handled);
    }

    void desktopIdsAreAsciiAndTheTitleStaysJapanese() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("mofu"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.mofu.Mofu"));
        QCOMPARE(mofu::Application::Title(), QStringLiteral("もふつみき"));
    }

    // Qt Test fills the table from this slot and then runs the slot of the same name without _data
    // once per row.
    void x11IsPreferredUnlessChosen_data() {
        QTest::addColumn<QByteArray>("chosen");  // "-" for unset
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("used");
        QTest::newRow("not chosen") << QByteArray("-") << QByteArray(":0") << QByteArray("xcb;wayland");
        QTest::newRow("empty") << QByteArray("") << QByteArray(":1") << QByteArray("xcb;wayland");
        QTest::newRow("no X display") << QByteArray("-") << QByteArray("") << QByteArray("wayland;xcb");
        QTest::newRow("wayland chosen") << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland");
        QTest::newRow("xcb chosen") << QByteArray("xcb") << QByteArray("") << QByteArray("xcb");
    }

    void x11IsPreferredUnlessChosen() {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, used);
        // Both variables are saved before the first change. A failing QCOMPARE returns from the
        // function, and the destructors still put them back for the tests that follow.
        const EnvironmentKept keepPlatform("QT_QPA_PLATFORM");
        const EnvironmentKept keepDisplay("DISPLAY");
        // The dash stands for unset, which leaves the empty array free to mean a variable that is
        // set but empty.
        if (chosen == "-")
            qunsetenv("QT_QPA_PLATFORM");
        else
            qputenv("QT_QPA_PLATFORM", chosen);
        qputenv("DISPLAY", display);
        mofu::PreferX11Platform();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), used);
    }

    void windowsFaceNamesReachJapaneseFonts_data() {
        QTest::addColumn<QString>("face");
        QTest::newRow("gothic") << QStringLiteral("ＭＳ Ｐゴシック");
        QTest::newRow("rounded") << QStringLiteral("ＤＦＰまるもじ体");
    }

    void windowsFaceNamesReachJapaneseFonts() {
        QFETCH(QString, face);
        // QFontInfo tells which font was really matched, whereas QFont::family() would just repeat
        // the name asked for.
        const QFontInfo shown{QFont(face)};
        QVERIFY2(shown.family().contains(QStringLiteral("IPA")) ||
                     shown.family().contains(QStringLiteral("Motoya")),
                 qPrintable(shown.family()));
        QVERIFY(QFontMetrics(QFont(face)).inFont(QChar(0x3082)));  // も
    }
};

// QTEST_MAIN would create a plain QApplication, so main is written out to run the tests under the
// game's own class. The application object comes before the font mapping and the tests, and the
// count of failures becomes the exit code.
int main(int argc, char** argv) {
    mofu::Application app(argc, argv);
    mofu::MapFontNames();
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
