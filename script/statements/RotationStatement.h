#pragma once
// The words of ".rotateBG" and ".rotateFG": "mode destX destY sourceX sourceY start end
// direction duration". Modes: "start" turns from the start angle to the end angle over
// `duration` ticks, "set" shows the start angle at once, "wait" waits for the running turn,
// "end" ends it at its end angle; any other mode does nothing. Angles are whole degrees, kept as
// radians.
#include "graphics/Point.h"
#include "script/statements/CommandBase.h"

namespace vosk {

class RotationStatement : public CommandBase {
  public:
    using CommandBase::CommandBase;

    // Missing words keep the defaults.
    [[nodiscard]] bool Parse(const TokenList& tokens) override;
    bool Execute() override;

    const std::string& GetMode() const { return mode_; }
    void SetMode(const std::string& mode) { mode_ = mode; }
    Point GetDestination() const { return destination_; }
    void SetDestination(Point point) { destination_ = point; }
    Point GetSource() const { return source_; }
    void SetSource(Point point) { source_ = point; }
    double GetStartAngle() const { return startAngle_; }
    void SetStartAngle(double radians) { startAngle_ = radians; }
    double GetEndAngle() const { return endAngle_; }
    void SetEndAngle(double radians) { endAngle_ = radians; }
    double GetDirection() const { return direction_; }
    void SetDirection(double direction) { direction_ = direction; }
    i32 GetDuration() const { return duration_; }
    void SetDuration(i32 ticks) { duration_ = ticks; }

  protected:
    // Which picture turns: the background or the foreground.
    virtual bool Foreground() const = 0;

  private:
    std::string mode_;
    Point destination_{};
    Point source_{};
    double startAngle_ = 0.0;
    double endAngle_ = 0.0;
    double direction_ = 1.0;
    i32 duration_ = 0;
};

}  // namespace vosk
