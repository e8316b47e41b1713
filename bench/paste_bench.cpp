// How long pasting into the monitor keeps the game from running: the longest gap between the
// ticks of a 10 ms timer while a paste is made and shown, for pastes of a few shapes. Prints
// figures; run it in a debug build to compare with the figures in the README:
//   QT_QPA_PLATFORM=offscreen build/debug/bin/paste_bench [case ...]
// Cases: line-1m (one line of 1,000,000 characters), line-200k, lines-200k (200,000 short
// lines), drops (a game's worth of the monitor's own text); any "line-N" or "lines-N".
// Without arguments: drops, lines-200k and line-200k.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <map>

#include "window/debug_window.h"

namespace {

// "line-N": one line of N characters; "words-N": one line of N characters in short words;
// "lines-N": N short lines; "k" and "m" multiply N.
QString Text(const QString& shape) {
    const qsizetype dash = shape.indexOf(u'-');
    QString count = shape.mid(dash + 1);
    qsizetype scale = 1;
    if (count.endsWith(u'k')) scale = 1000;
    if (count.endsWith(u'm')) scale = 1'000'000;
    if (scale > 1) count.chop(1);
    const qsizetype n = count.toLongLong() * scale;
    if (shape.startsWith(u"line-")) return QString(n, u'x');
    if (shape.startsWith(u"lines-")) return QStringLiteral("abc\n").repeated(n);
    if (shape.startsWith(u"words-")) return QStringLiteral("word ").repeated(n / 5);
    // 42 drops of 28 lines, as the monitor writes them.
    return QStringLiteral("99 20 20 20 20 20 20 20 99 \n").repeated(42 * 28);
}

void Measure(mofu::TDebug& monitor, const QString& shape) {
    QPlainTextEdit* memo = monitor.Memo();
    memo->clear();
    QGuiApplication::clipboard()->setText(Text(shape));
    QApplication::processEvents();

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    QElapsedTimer pasteCall;
    qint64 pasteMs = 0;
    QEventLoop loop;
    QTimer::singleShot(50, [&] {
        pasteCall.start();
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        pasteMs = pasteCall.elapsed();
        memo->viewport()->repaint();  // what the next frame would show
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    });
    sinceTick.start();
    ticks.start();
    loop.exec();
    std::printf("%-10s %9lld characters pasted: paste %6lld ms, longest gap between ticks %6lld ms, "
                "%lld characters in the memo\n",
                qPrintable(shape), static_cast<long long>(Text(shape).size()),
                static_cast<long long>(pasteMs), static_cast<long long>(longestGap),
                static_cast<long long>(memo->document()->characterCount() - 1));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget owner;
    owner.show();
    mofu::TDebug monitor(&owner);
    monitor.show();
    if (!QTest::qWaitForWindowExposed(&monitor)) return 1;
    monitor.Memo()->setFocus();
    QStringList shapes = app.arguments().mid(1);
    if (shapes.isEmpty()) shapes = {QStringLiteral("drops"), QStringLiteral("lines-200k"),
                                    QStringLiteral("line-200k")};
    for (const QString& shape : shapes) Measure(monitor, shape);
    return 0;
}
