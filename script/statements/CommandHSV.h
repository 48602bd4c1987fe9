#pragma once
// ".HSVfilter bgH bgS bgV stH stS stV": the colour filter of backgrounds and stand pictures,
// kept in the engine's context and applied where those pictures are loaded.
#include <array>

#include "script/statements/CommandBase.h"

namespace vosk {

class CommandHSV : public Command<CommandHSV> {
  public:
    using Command::Command;

    // Exactly six words, or nothing is stored.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    void SetValues(i32 bgH, i32 bgS, i32 bgV, i32 stH, i32 stS, i32 stV) {
        values_ = {bgH, bgS, bgV, stH, stS, stV};
    }
    i32 GetBgH() const { return values_[0]; }
    i32 GetBgS() const { return values_[1]; }
    i32 GetBgV() const { return values_[2]; }
    i32 GetStH() const { return values_[3]; }
    i32 GetStS() const { return values_[4]; }
    i32 GetStV() const { return values_[5]; }

  private:
    std::array<i32, 6> values_{};
};

}  // namespace vosk
