#pragma once
// The settings the configuration panel controls, as they were when it opened. Cancel puts them
// back in memory instead of reloading the settings file: a reload would also throw away settings
// changed elsewhere and not yet saved (the last save page, the window placement), which this
// panel never touched.
#include <array>
#include <string>

#include "core/Types.h"
#include "shell/Parameters.h"

namespace vosk {

class ConfigSnapshot {
  public:
    explicit ConfigSnapshot(const SystemParameters& settings);
    // Writes back only what differs, so an untouched setting keeps its stored form.
    void Restore(SystemParameters& settings) const;

  private:
    static constexpr size_t kSwitches = 11;
    static constexpr size_t kValues = 6;

    std::array<bool, kSwitches> switches_{};
    std::array<i32, kValues> values_{};
    std::array<bool, Parameters::kVoiceSwitchNames.size()> voices_{};
    std::string fontName_;
};

// The value 0..100 of a slider from the pointer's offset into the control's hit range.
i32 SliderValue(i32 offsetX);

}  // namespace vosk
