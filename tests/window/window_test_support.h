// Small fixtures for the window tests: a test tile strip and backdrop written to a
// temporary working directory, a scripted random generator and a counting sound.
#pragma once

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "game/random_source.h"
#include "platform/sound/sound_player.h"

namespace mofu::test {

inline constexpr QRgb kTeal = 0xFF008080;

// Every test tile has its own colour; teal only where a test needs to see through:
// the piece tiles (0-5) at x = 0, the hole (6) at (0, 0), the cursor (7) outside its centre.
inline QRgb TileColour(int tile) {
    return qRgb(20 + 25 * tile, 200 - 20 * tile, 30 + 10 * tile);
}

inline bool TileIsTealAt(int tile, int x, int y) {
    if (tile <= 5) return x == 0;
    if (tile == 6) return x == 0 && y == 0;
    if (tile == 7) return !(x >= 12 && x < 20 && y >= 12 && y < 20);
    return false;
}

inline QImage MakeTileStrip(int width = 288, int height = 32) {
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(qRgb(1, 2, 3));  // beyond the nine tiles: never used
    for (int tile = 0; tile < 9; ++tile)
        for (int y = 0; y < std::min(32, height); ++y)
            for (int x = 0; x < 32 && 32 * tile + x < width; ++x)
                strip.setPixel(32 * tile + x, y,
                               TileIsTealAt(tile, x, y) ? kTeal : TileColour(tile));
    return strip;
}

inline QImage MakeBackdrop(int width = 288, int height = 256) {
    QImage backdrop(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            backdrop.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return backdrop;
}

// A working directory holding the two pictures; the game reads them from there first.
class PictureDir {
  public:
    explicit PictureDir(const QImage& backdrop = MakeBackdrop(),
                        const QImage& strip = MakeTileStrip()) {
        previous_ = QDir::currentPath();
        backdrop.save(dir_.filePath(QStringLiteral("mofudemo.bmp")), "BMP");
        strip.save(dir_.filePath(QStringLiteral("mofupatn.bmp")), "BMP");
        QDir::setCurrent(dir_.path());
    }
    ~PictureDir() { QDir::setCurrent(previous_); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    QString previous_;
};

// Answers scripted values in order, then `fallback`; records every n asked.
class ScriptedRandom final : public RandomSource {
  public:
    std::uint32_t Random(std::uint32_t n) override {
        asked.push_back(n);
        if (values.empty()) return fallback % n;
        const std::uint32_t value = values.front();
        values.pop_front();
        return value;
    }
    std::deque<std::uint32_t> values;
    std::uint32_t fallback = 1;
    std::vector<std::uint32_t> asked;
};

class CountingSound final : public SoundPlayer {
  public:
    void PlayAsync(const QString& bareName) override {
        names.push_back(bareName);
        if (onPlay) onPlay();
    }
    std::vector<QString> names;
    std::function<void()> onPlay;
};

}  // namespace mofu::test
