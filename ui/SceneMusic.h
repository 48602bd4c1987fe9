#pragma once
// The music room of the extras: a page of up to sixteen track titles (two pages are reachable),
// the chosen track played with a fade-in, the playing track's number and elapsed time in digit
// pictures, and a twenty-bar spectrum level meter of what the sound output has just played. When
// a track ends the next one starts, on through the table and back to the first. Exit and a right
// click go back to the extras menu.
//
// Clicks act in the next frame in which the 10 ms clock advanced. Times are read in the stream's
// own frames and rate, so a track of any sample rate shows its true time.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sound/VoiceLevelRecord.h"
#include "ui/GUIComponent.h"
#include "ui/LevelMeter.h"
#include "ui/MenuScene.h"
#include "ui/MusicPlayback.h"

namespace vosk {

class SceneMusic : public MenuScene {
  public:
    enum Button : size_t { kMode, kExit, kPrev, kPlay, kNext, kStop, kPrevPage, kNextPage };
    static constexpr i32 kRingBytes = 8192;

    // On the process's own services and sound channels.
    SceneMusic();
    SceneMusic(MenuSceneEnvironment env, std::unique_ptr<MusicPlayback> playback);
    // Fades a playing track out, detaches the meter's record and takes the buttons out of the
    // widget manager before the layers go.
    ~SceneMusic() override;

    void OnButton(const std::string& name) override;
    void OnMouse(int x, int y, int state, int move) override;
    bool OnRightClick() override;
    bool OnKeyDown(int vk, i64 keyData) override;
    bool Update() override;
    // At the end of the opening fade the first row is selected.
    [[nodiscard]] bool Start() override;
    // The first call stops the track (it fades out on its own).
    bool Finish() override;
    const char* GetTypeName() const override { return "SceneMusic"; }

    int GetPage() const { return page_; }
    int GetSelectedRow() const { return selectedRow_; }
    int GetCurrentTrack() const { return currentTrack_; }
    int GetChannel() const { return channel_; }
    bool IsPlaying() const { return playing_; }
    i64 GetShownSeconds() const { return shownSeconds_; }
    const LevelMeter& Meter() const { return meter_; }
    VoiceLevelRecord& LevelRecord() { return record_; }
    GUIComponent& ButtonAt(Button button) { return buttons_[button]; }

    // The operations the keys, buttons and pointer lead to.
    void ShowPage(int page);
    void NextPage();
    void PrevPage();
    bool HasTrack(int row) const;
    void SelectNext();
    void SelectPrev();
    // A page below 0 means the shown page.
    void PlayTrack(int row, int page);
    void PlayNext();
    void PlayPrev();
    void StopTrack();

  private:
    void Build();
    void LoadOrBlank(ImageSurface& surface, const std::string& name, i32 width, i32 height);
    void CutButtonImages();
    void ClearRow(int row, bool highlighted);
    void DrawTrackRow(int row, bool shown);
    void DrawNumber(int value, const ImageSurface& strip, i32 x, i32 y, bool blankTens);
    void Invalidate(const Rect& rect);
    void UpdateNoteMark();
    i64 FollowTrack();
    void DrawTimeDisplay(i64 seconds);
    void DrawMeter(i32 ticks);
    void DispatchPressed();
    void SelectRow(int row);
    void ReleaseChannel();
    void ResetRing();

    std::unique_ptr<MusicPlayback> playback_;
    bool timeDirty_ = true;
    bool playing_ = false;
    bool pageChanged_ = false;
    bool finishing_ = false;
    u32 lastTick_ = 0;
    int selectedRow_ = -1;
    i64 shownSeconds_ = -1;
    ImageSurface hover_;
    ImageSurface note_;
    ImageSurface largeDigits_;
    ImageSurface smallDigits_;
    ImageSurface meterStrip_;
    std::array<ImageSurface, 8> buttonImages_;
    std::array<GUIComponent, 8> buttons_;
    int channel_ = -1;
    int currentTrack_ = -1;
    int markedTrack_ = -1;
    int markedRow_ = -1;
    int page_ = -1;
    std::string pressed_;
    LevelMeter meter_;
    VoiceLevelRecord record_;
    std::vector<u8> ring_;
    std::vector<u8> ringCopy_;
};

}  // namespace vosk
