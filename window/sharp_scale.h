// Scaling the board picture to a window that is not a whole multiple of it ("sharp
// bilinear"): as if the picture were first enlarged by the next whole factor, nearest
// neighbour, and that then shrunk to the target by bilinear sampling. Tile pixels stay
// square and hard-edged; only the one-pixel seams where the enlarged pixels do not line up
// with the screen's are blended, instead of some pixels coming out twice as wide as others
// (plain nearest neighbour) or everything soft (plain bilinear). A whole factor is plain
// pixel repetition. Either can scale just the part of the picture that changed.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <utility>
#include <vector>

namespace mofu {

class SharpScale {
  public:
    // Ready to scale pictures of `source` size to `target` size, both in pixels.
    SharpScale(QSize source, QSize target);

    QSize Source() const { return source_; }
    QSize Target() const { return target_; }
    bool Whole() const { return whole_ > 0; }  // the target a whole multiple of the source

    // Scales `from` (Source() in size, 32-bit RGB) into `into` (Target() in size, 32-bit
    // RGB); nothing is allocated after the first call.
    void Scale(const QImage& from, QImage& into) const;
    // The same for the output pixels in `area` only (target coordinates); the others are
    // left as they are. Reads only the source pixels those output pixels are made of.
    void Scale(const QImage& from, QImage& into, QRect area) const;
    // The same into 32-bit pixels elsewhere, `into` pointing at the output's pixel (0, 0).
    void Scale(const QImage& from, uchar* into, qsizetype bytesPerLine, QRect area) const;

    // The output pixels made (in part) of the source pixels in `changed`: what must be
    // scaled again when they change.
    QRect Affected(QRect changed) const;

  private:
    // One output pixel's column (or row): the two source pixels it lies between and how
    // much of the second it takes, out of 256.
    struct Tap {
        int first;
        int second;
        std::uint32_t weight;
    };
    static std::vector<Tap> Taps(int source, int target);
    // For each source pixel, the first and the last output whose taps read it.
    static std::vector<std::pair<int, int>> Readers(const std::vector<Tap>& taps, int source);
    void Repeat(const QImage& from, uchar* into, qsizetype bytesPerLine, QRect area) const;
    void Sample(const QImage& from, uchar* into, qsizetype bytesPerLine, QRect area) const;

    QSize source_;
    QSize target_;
    int whole_ = 0;  // the factor when the target is a whole multiple of the source, else 0
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<std::pair<int, int>> columnReaders_;
    std::vector<std::pair<int, int>> rowReaders_;
    // Every column's pair of neighbouring source pixels (the first's index), and its weights
    // for the second and the first, once per channel.
    std::vector<std::int32_t> columnPair_;
    std::vector<std::uint16_t> columnKeep_;
    std::vector<std::uint16_t> columnTake_;
    // Two source rows already scaled across (a whole factor's row enlarged: the first), and
    // (without SSE2) a row's first and second source pixels of every column; reused from one
    // present to the next.
    mutable std::vector<std::uint32_t> upper_;
    mutable std::vector<std::uint32_t> lower_;
    mutable std::vector<std::uint32_t> firsts_;
    mutable std::vector<std::uint32_t> seconds_;
};

}  // namespace mofu
