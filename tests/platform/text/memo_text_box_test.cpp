// The monitor's text box: a paste takes at most a bounded part of the clipboard, so that no
// paste keeps the game waiting, and still every bit of a game's own monitor text.
#include "platform/text/memo_text_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace mofu {

namespace {

// A game's worth of the monitor's text: 42 drops of 28 lines.
QString WholeGameOfMonitorText() {
    return QStringLiteral("-防御------------------\n\n99 20 20 20 20 20 20 20 99 \n")
        .repeated(42 * 28 / 3);
}

}  // namespace

class MemoTextBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void PastesAreCutAtTheirLimits_data();
    void PastesAreCutAtTheirLimits();
    void PastingIntoTheBoxKeepsItsText();
};

void MemoTextBoxTest::PastesAreCutAtTheirLimits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineLength");
    QTest::addColumn<int>("afterCursor");
    QTest::addColumn<int>("taken");  // characters of `text` that are pasted
    const QString smile = QStringLiteral("😀");
    QTest::newRow("short") << QStringLiteral("typed\ntext") << 0 << 0 << 10;
    QTest::newRow("a whole game's monitor text") << WholeGameOfMonitorText() << 0 << 0
                                                 << int(WholeGameOfMonitorText().size());
    QTest::newRow("one line of a million") << QString(1'000'000, u'x') << 0 << 0 << 8'000;
    QTest::newRow("into a line of 7,990") << QString(100, u'x') << 7'990 << 0 << 10;
    QTest::newRow("its last line joins the rest of the line")
        << QStringLiteral("ab\n") + QString(100, u'x') << 10 << 7'950 << 3 + 50;
    QTest::newRow("a pair of UTF-16 units is not cut")
        << QString(7'999, u'x') + smile << 0 << 0 << 7'999;
    QTest::newRow("200,000 short lines") << QStringLiteral("abc\n").repeated(200'000) << 0 << 0
                                         << 1'200 * 4 + 3;
    QTest::newRow("40,000 characters") << (QString(7'000, u'x') + u'\n').repeated(6) << 0 << 0
                                       << 40'000;
}

void MemoTextBoxTest::PastesAreCutAtTheirLimits() {
    QFETCH(QString, text);
    QFETCH(int, lineLength);
    QFETCH(int, afterCursor);
    QFETCH(int, taken);
    QCOMPARE(PastablePart(text, lineLength, afterCursor), text.first(taken));
}

// Pasted in the middle of a line, the text goes where the cursor is, cut at the limit of the
// line it lands in; the game's own text pasted back arrives whole.
void MemoTextBoxTest::PastingIntoTheBoxKeepsItsText() {
    MemoTextBox box;
    box.show();
    box.setPlainText(QStringLiteral("left|right"));
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(5);
    box.setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(QString(1'000'000, u'x'));
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.toPlainText(), QStringLiteral("left|") + QString(8'000 - 10, u'x') +
                                    QStringLiteral("right"));

    box.clear();
    QGuiApplication::clipboard()->setText(WholeGameOfMonitorText());
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.toPlainText(), WholeGameOfMonitorText());
}

}  // namespace mofu

QTEST_MAIN(mofu::MemoTextBoxTest)
#include "memo_text_box_test.moc"
