// The standard Windows 16-colour palette and a nearest-colour reduction to a
// chosen few of its entries, for the small icons.
#pragma once

#include <QImage>
#include <QRgb>
#include <QVector>
#include <initializer_list>

namespace mofu::art {

enum class Vga : int {
    Black = 0,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Gray,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White,
};

// The 16 colours in palette order.
QVector<QRgb> StandardPalette16();

QRgb VgaColour(Vga entry);

// Each pixel of `image` (its alpha ignored) becomes the index of the nearest of
// `allowed`; the result is Format_Indexed8 with the standard 16-colour table.
QImage ReduceToPalette(const QImage& image, std::initializer_list<Vga> allowed);

}  // namespace mofu::art
