#pragma once
// A picture the demo builder draws into: 8-bit RGBA samples, top row first, with the few shapes
// the demo's pictures are made of. Drawing is plain integer and double arithmetic with no
// randomness, so the same build always gives the same bytes.
#include <string>
#include <vector>

#include "core/Types.h"

namespace vosk::demo {

struct Colour {
    u8 r = 0, g = 0, b = 0, a = 255;
};

// a + (b - a) * t for each sample, t in 0..1.
Colour Mix(Colour a, Colour b, double t);

class DemoCanvas {
  public:
    DemoCanvas(i32 width, i32 height, Colour fill = {0, 0, 0, 0});

    i32 Width() const { return width_; }
    i32 Height() const { return height_; }
    Colour Get(i32 x, i32 y) const;
    // Replaces the pixel; outside the canvas nothing happens.
    void Set(i32 x, i32 y, Colour c);
    // Draws c over the pixel by c's alpha (the result stays as opaque as the more opaque one).
    void Blend(i32 x, i32 y, Colour c);

    // Top to bottom from `top` to `bottom`.
    void VerticalGradient(Colour top, Colour bottom);
    // Rectangle [x0, x1) x [y0, y1), blended.
    void FillRect(i32 x0, i32 y0, i32 x1, i32 y1, Colour c);
    // A disc with a one-pixel soft edge, blended.
    void FillCircle(double cx, double cy, double radius, Colour c);
    // A soft glow: alpha falls off linearly from the centre to the radius.
    void Glow(double cx, double cy, double radius, Colour c);
    // Text in the built-in pattern font, each pattern dot `scale` pixels square, from (x, y) as
    // the top-left corner. Lower-case letters are drawn as capitals.
    void Text(i32 x, i32 y, const std::string& text, i32 scale, Colour c);
    static i32 TextWidth(const std::string& text, i32 scale);
    static i32 TextHeight(i32 scale);

    // The picture as a PNG file (RGBA, 8 bits per sample).
    std::vector<u8> EncodePng() const;

  private:
    i32 width_;
    i32 height_;
    std::vector<Colour> pixels_;
};

}  // namespace vosk::demo
