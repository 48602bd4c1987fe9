#pragma once
// ".stage text [fgX fgY] background bgX bgY [stand position[,offset]]...": the whole stage at
// once. The text names the sky, background, extra and front pictures; the background image is
// the picture the stands are drawn onto; up to ten stand pictures follow. The engine builds the
// stage from them; the pool links each ".stage" to the next one so that the engine can load
// the next stage's pictures ahead.
#include <array>
#include <vector>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandStage : public Command<CommandStage> {
  public:
    static constexpr i32 kMaxStands = 10;

    using Command::Command;

    // Fewer than four words store nothing.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    // Hands the stage to the engine; the script goes on.
    bool Execute() override;
    std::unique_ptr<CommandBase> Clone() const override;

    // Index of the next ".stage" statement in the pool, -1 for none.
    i32 GetNextStageIndex() const override { return nextStageIndex_; }
    void SetNextStageIndex(i32 index) override { nextStageIndex_ = index; }

    const std::string& GetForegroundText() const { return foregroundText_; }
    void SetForegroundText(const std::string& text) { foregroundText_ = text; }
    const std::string& GetBackgroundImage() const { return backgroundImage_; }
    void SetBackgroundImage(const std::string& name) { backgroundImage_ = name; }
    i32 GetBackgroundX() const { return backgroundX_; }
    void SetBackgroundX(i32 x) { backgroundX_ = x; }
    i32 GetBackgroundY() const { return backgroundY_; }
    void SetBackgroundY(i32 y) { backgroundY_ = y; }
    i32 GetForegroundX() const { return foregroundX_; }
    void SetForegroundX(i32 x) { foregroundX_ = x; }
    i32 GetForegroundY() const { return foregroundY_; }
    void SetForegroundY(i32 y) { foregroundY_ = y; }
    // Out of range: an empty name and 0.
    const std::string& GetStandName(i32 index) const;
    void SetStandName(i32 index, const std::string& name);
    i32 GetStandPosition(i32 index) const;
    void SetStandPosition(i32 index, i32 position);
    i32 GetStandOffset(i32 index) const;
    void SetStandOffset(i32 index, i32 offset);

    // Appends the pictures to load ahead: the background image, then the text's sky, main part
    // and front without their filter prefixes. True when anything was appended.
    bool CollectImageNames(std::vector<std::string>& names) const;

  private:
    static bool InRange(i32 index) { return index >= 0 && index < kMaxStands; }

    std::string spareName_;
    std::string backgroundImage_;
    std::string foregroundText_;
    i32 backgroundX_ = 0;
    i32 backgroundY_ = 0;
    i32 foregroundX_ = 0;
    i32 foregroundY_ = 0;
    i32 nextStageIndex_ = -1;
    std::vector<std::string> standNames_ = std::vector<std::string>(kMaxStands);
    std::vector<i32> standPositions_ = std::vector<i32>(kMaxStands);
    std::vector<i32> standOffsets_ = std::vector<i32>(kMaxStands);
};

}  // namespace vosk
