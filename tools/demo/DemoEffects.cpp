#include "tools/demo/DemoEffects.h"

#include <algorithm>
#include <string>

#include "core/ArchiveSet.h"
#include "tools/demo/DemoAudio.h"
#include "tools/demo/DemoCanvas.h"
#include "tools/demo/DemoSounds.h"

namespace vosk::demo {

namespace {

// A soft round flake (or petal, tinted by the overlay) of the given size.
std::vector<u8> Flake(i32 side, Colour colour) {
    DemoCanvas canvas(side, side);
    canvas.Glow(side / 2.0, side / 2.0, side / 2.0, colour);
    canvas.FillCircle(side / 2.0, side / 2.0, side / 5.0, colour);
    return canvas.EncodePng();
}

// The petals take their colour from this picture: pink above, paler below.
std::vector<u8> PetalOverlay() {
    DemoCanvas canvas(1024, 640);
    canvas.VerticalGradient({240, 150, 190}, {250, 210, 225});
    return canvas.EncodePng();
}

// A cloud of breath: opaque in the middle, fading to nothing at the edge.
std::vector<u8> BreathPuff() {
    DemoCanvas canvas(256, 256);
    canvas.Glow(128, 128, 120, {255, 255, 255, 255});
    return canvas.EncodePng();
}

// One of the crossing's two lamps, lit red on a dark housing, filling its place.
std::vector<u8> CrossingLamp(i32 width, i32 height) {
    DemoCanvas canvas(width, height);
    const double r = std::min(width, height) / 2.0 - 4;
    canvas.FillCircle(width / 2.0, height / 2.0, r + 3, {30, 30, 30});
    canvas.Glow(width / 2.0, height / 2.0, r, {255, 40, 20});
    canvas.FillCircle(width / 2.0, height / 2.0, r / 2, {255, 120, 90});
    return canvas.EncodePng();
}

// The cut-in: a banner with a word on it.
std::vector<u8> CutinBanner() {
    DemoCanvas canvas(640, 160, {20, 40, 90, 230});
    canvas.FillRect(0, 0, 640, 8, {240, 200, 80});
    canvas.FillRect(0, 152, 640, 160, {240, 200, 80});
    const std::string word = "ALL ABOARD";
    canvas.Text((640 - DemoCanvas::TextWidth(word, 6)) / 2, (160 - DemoCanvas::TextHeight(6)) / 2,
                word, 6, {255, 255, 255});
    return canvas.EncodePng();
}

// The harbour under one light for the cross fades: sky, a sun or moon, the water below. Both
// pictures are opaque and differ everywhere, so every frame of a fade is a mix of the two.
std::vector<u8> HarbourLight(Colour skyTop, Colour skyFoot, Colour light, double lightX,
                             Colour water) {
    DemoCanvas canvas(1024, 640);
    canvas.VerticalGradient(skyTop, skyFoot);
    canvas.Glow(lightX, 200, 140, light);
    canvas.FillCircle(lightX, 200, 44, light);
    canvas.FillRect(0, 420, 1024, 640, water);
    for (i32 x = 40; x < 1024; x += 150)
        canvas.FillRect(x, 330, x + 110, 420, Mix(water, {0, 0, 0, 255}, 0.5));
    return canvas.EncodePng();
}

}  // namespace

void AddEffectPictures(std::map<int, ArchiveContents>& contents) {
    ArchiveContents& sys = contents[kArchiveSys];
    const Colour white{255, 255, 255, 255};
    sys["snowS.png"] = Flake(8, white);
    sys["snowM.png"] = Flake(14, white);
    sys["snowL.png"] = Flake(22, white);
    sys["snowOverlay.png"] = PetalOverlay();
    sys["breath.png"] = BreathPuff();
    sys["crossing1.png"] = CrossingLamp(180, 151);
    sys["crossing2.png"] = CrossingLamp(164, 140);
    sys["crossing.wav"] = EncodeWav16(Chime());
    contents[kArchiveBg]["cutin.png"] = CutinBanner();
    contents[kArchiveBg]["fadedawn.png"] = HarbourLight(
        {250, 170, 110, 255}, {255, 225, 170, 255}, {255, 240, 200, 255}, 260, {70, 110, 150, 255});
    contents[kArchiveBg]["fadedusk.png"] = HarbourLight(
        {20, 24, 60, 255}, {60, 50, 100, 255}, {230, 230, 250, 255}, 780, {16, 20, 44, 255});
    contents[kArchiveSe]["cutin.wav"] = EncodeWav16(Click());
}

}  // namespace vosk::demo
