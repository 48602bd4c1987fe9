#pragma once
// The cut-in pictures shown over the stage. The engine releases them when a script changes and
// hides them while the backlog is open; the pictures themselves come with the cut-in's own work.
namespace vosk {

class CutinImage {
  public:
    // Hides the layer and frees every picture.
    void ReleaseAll() { visible_ = false; }
    void SetVisible(bool on) { visible_ = on; }
    bool IsVisible() const { return visible_; }

  private:
    bool visible_ = false;
};

}  // namespace vosk
