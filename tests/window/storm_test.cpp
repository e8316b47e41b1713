// The storm test: a seeded random user against the real window. The seed and the number of
// events come from the environment; a failing run prints the one command that replays it:
//   MOFU_STORM_SEED=<seed> MOFU_STORM_EVENTS=<events> storm_test
// Without a seed it takes one from the clock and prints it.
#include "storm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>
#include <chrono>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

using namespace mofu::test;

namespace {

std::uint64_t SeedFromEnvironment() {
    bool given = false;
    const qulonglong seed = qEnvironmentVariable("MOFU_STORM_SEED").toULongLong(&given);
    if (given) return seed;
    return std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) % 1000000000u;
}

long EventsFromEnvironment() {
    bool given = false;
    const long events = qEnvironmentVariable("MOFU_STORM_EVENTS").toLong(&given);
    return given && events > 0 ? events : 5000;
}

QString ReplayCommand(std::uint64_t seed, long events) {
    return QStringLiteral("MOFU_STORM_SEED=%1 MOFU_STORM_EVENTS=%2 %3")
        .arg(seed)
        .arg(events)
        .arg(QCoreApplication::applicationFilePath());
}

// The offscreen platform says for every window raised that it cannot raise it.
QtMessageHandler testlibHandler = nullptr;

void DropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    testlibHandler(type, context, text);
}

// A crash ends the process before any report: under the sanitizers, say where the storm was.
#if defined(__SANITIZE_ADDRESS__)
const Storm* runningStorm = nullptr;
QByteArray runningReplay;

void SayWhereTheStormDied() {
    if (runningStorm == nullptr) return;
    std::fprintf(stderr, "\nThe storm died at %s\nReplay: %s\n",
                 runningStorm->Current().toLocal8Bit().constData(), runningReplay.constData());
}
#endif

}  // namespace

class StormTest : public QObject {
    Q_OBJECT
  private slots:
    void stormOfUserEventsKeepsEveryInvariant() {
        const std::uint64_t seed = SeedFromEnvironment();
        const long events = EventsFromEnvironment();
        std::printf("Storm seed %llu, %ld events. Replay: %s\n",
                    static_cast<unsigned long long>(seed), events,
                    qPrintable(ReplayCommand(seed, events)));
        std::fflush(stdout);

        testlibHandler = qInstallMessageHandler(DropOffscreenNotices);
        QElapsedTimer clock;
        clock.start();
        Storm storm(seed, events, QStringLiteral(MOFU_HELP_ENGINE_PATH),
                    QStringLiteral(MOFU_HELP_DIRECTORY));
#if defined(__SANITIZE_ADDRESS__)
        runningStorm = &storm;
        runningReplay = ReplayCommand(seed, events).toLocal8Bit();
        __sanitizer_set_death_callback(SayWhereTheStormDied);
#endif
        const QString failure = storm.Run();
#if defined(__SANITIZE_ADDRESS__)
        runningStorm = nullptr;
#endif
        qInstallMessageHandler(testlibHandler);

        const StormFigures& f = storm.Figures();
        std::printf(
            "Storm figures: events %ld, ticks %ld, drops %ld, games finished %ld, boxes answered "
            "%ld (under ticks %ld), invariants checked %ld, failures %d, %.1f s\n",
            f.events, f.ticks, f.drops, f.gamesFinished, f.boxesAnswered, f.boxesAnsweredUnderTicks,
            f.invariantsChecked, failure.isEmpty() ? 0 : 1, double(clock.elapsed()) / 1000.0);
        if (failure.isEmpty()) return;
        std::printf("The last events:\n");
        for (const QString& event : storm.Recent()) std::printf("  %s\n", qPrintable(event));
        QFAIL(qPrintable(
            QStringLiteral("%1\nReplay: %2").arg(failure, ReplayCommand(seed, f.events))));
    }
};

int main(int argc, char** argv) {
    // One command replays a seed: no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "storm_test.moc"
