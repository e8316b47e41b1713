// A list of equal-sized images drawn with a mask colour: pixels of exactly that
// colour leave the destination unchanged, every other pixel replaces it.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <vector>

namespace mofu {

class ImageList {
  public:
    ImageList(int width, int height) : width_(width), height_(height) {}

    // Keeps its own copy of `image` (which must be width x height).
    void Add(const QImage& image, QColor maskColor);
    // Returns the rectangle around the pixels that changed.
    QRect Draw(QImage& target, int x, int y, int index) const;

    int Count() const { return static_cast<int>(images_.size()); }
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    // A row's unbroken piece of pixels that are not the mask colour.
    struct Span {
        int row;
        int first;
        int length;
    };
    struct Entry {
        QImage pixels;            // RGB32
        std::vector<Span> spans;  // row by row, left to right
    };
    int width_;
    int height_;
    std::vector<Entry> images_;
};

}  // namespace mofu
