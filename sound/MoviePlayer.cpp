#include "sound/MoviePlayer.h"

#include <algorithm>
#include <utility>

#include "core/FileReader.h"
#include "core/TextToolkit.h"
#include "core/Variable.h"
#include "platform/AudioMixer.h"
#include "platform/VirtualKeys.h"
#include "sound/CSoundDevice.h"
#include "sound/MovieGraph.h"
#include "sound/SoundChannelTable.h"
#include "sound/VolumeAttenuationTable.h"

namespace vosk {
namespace {

constexpr i32 kScreenWidth = 1024;
constexpr i32 kScreenHeight = 640;
// Key messages carry "the key was already down" (an auto-repeat) in bit 30.
constexpr i64 kKeyRepeatBit = i64{1} << 30;
// Time the sound device may fall behind the wall clock in one pass before the separate sound is
// counted as held with it.
constexpr i64 kDeviceHeldUs = 200000;

}  // namespace

MoviePlayer::MoviePlayer(MoviePlayerEnvironment environment)
    : environment_(std::move(environment)) {}

MoviePlayer::~MoviePlayer() {
    Stop();
}

bool MoviePlayer::HasMovieSuffix(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string suffix = LowerAscii(name.substr(dot));
    return suffix == ".mpg" || suffix == ".mpeg" || suffix == ".avi";
}

bool MoviePlayer::Play(FileReader* reader, const MovieRequest& request, MovieLoopHost& host) {
    Stop();
    keyFresh_ = false;
    report_ = {};
    if (!reader || !HasMovieSuffix(request.name)) {
        Log("movie: \"" + request.name + "\" is not a movie file");
        return false;
    }
    auto graph = std::make_unique<MovieGraph>();
    std::string error;
    if (!graph->Open(*reader, &error)) {
        Log("movie: \"" + request.name + "\" cannot be played: " + error);
        return false;
    }
    MovieOutputs outputs;
    outputs.layers = environment_.layers;
    outputs.sound = environment_.sound;
    outputs.area = Rect{request.left, request.top, request.left + std::max(request.width, 0),
                        request.top + std::max(request.height, 0)};
    outputs.attenuation =
        request.musicMuted ? kAudioVolumeSilent : PercentToAttenuation(request.musicVolume);
    outputs.wallClockUs = environment_.wallClockUs;
    if (!graph->Run(outputs)) return false;
    graph_ = std::move(graph);
    reader_ = reader;
    request_ = request;
    lastPassWallUs_ = -1;
    separateChannel_ = StartSeparateSound(request, 0);
    playing_ = true;
    if (environment_.gameVariables) environment_.gameVariables->Remove(kInterruptedVariable);
    RunModal(request.interruptible, host);
    Stop();
    StopSeparateSound();
    return true;
}

bool MoviePlayer::Stop() {
    if (playing_ && reader_) (void)reader_->CloseEntry();
    playing_ = false;
    reader_ = nullptr;
    if (graph_) {
        report_.picturesShown = graph_->PicturesShown();
        report_.picturesDropped = graph_->PicturesDropped();
        report_.worstDriftUs = graph_->WorstDriftUs();
        report_.lengthUs = graph_->CurrentPositionUs();
        report_.failed = !graph_->Error().empty();
        if (report_.failed) Log("movie: the stream broke off: " + graph_->Error());
        graph_->Stop();
        graph_.reset();
    }
    return true;
}

i64 MoviePlayer::PicturesShown() const {
    return playing_ && graph_ ? graph_->PicturesShown() : 0;
}

void MoviePlayer::KeepPlaying() {
    if (!playing_ || !graph_) return;
    Pass();
    // Nothing ends the movie here; what it sounds must end with it all the same.
    if (!graph_->Over()) return;
    graph_->StopSound();
    StopSeparateSound();
}

void MoviePlayer::Pass() {
    graph_->Service();
    KeepSeparateSoundInStep();
}

bool MoviePlayer::Seek(i64 positionUs) {
    return playing_ && graph_ && graph_->SeekUs(positionUs);
}

void MoviePlayer::RunModal(bool interruptible, MovieLoopHost& host) {
    while (playing_ && graph_) {
        Pass();
        MovieGraph::Event event;
        if (graph_->TakeEvent(&event)) return;
        // An end the file does not give is the end of the decoding (the event above). The last
        // picture is shown before the end counts.
        if (graph_->Over()) return;
        WindowMessage message;
        if (!host.NextMessage(&message)) {
            host.Idle();
            continue;
        }
        if (!HandleMessage(message, interruptible, host)) return;
    }
}

bool MoviePlayer::HandleMessage(const WindowMessage& m, bool interruptible, MovieLoopHost& host) {
    switch (m.message) {
        case kWmClose:
            // The window's close handling runs from the main loop once the movie has returned:
            // run from here it could end the game scene while its statement still plays.
            Stop();
            host.Post(m);
            return false;
        case kWmQuit:
            // The program is ending: the main loop must see it too.
            host.Post(m);
            return false;
        case kWmKeyDown:
            keyFresh_ = (m.lParam & kKeyRepeatBit) == 0;
            host.Dispatch(m);
            return true;
        case kWmKeyUp:
            if (m.wParam == 0) {
                host.Post(m);
                MarkInterrupted();
                Stop();
                return false;
            }
            if (keyFresh_) return Interrupt(interruptible);
            host.Dispatch(m);
            return true;
        case kWmLButtonDown:
        case kWmRButtonDown:
            return Interrupt(interruptible);
        case kWmSysKeyDown:
            // Alt+F4 does not close the program while a movie plays.
            if (m.wParam == static_cast<u64>(kVkF4)) return true;
            host.Dispatch(m);
            return true;
        default:
            host.Dispatch(m);
            return true;
    }
}

bool MoviePlayer::Interrupt(bool interruptible) {
    if (!interruptible) return true;
    MarkInterrupted();
    Stop();
    return false;
}

void MoviePlayer::MarkInterrupted() {
    report_.interrupted = true;
    if (environment_.gameVariables) environment_.gameVariables->SetInt(kInterruptedVariable, 1);
}

int MoviePlayer::StartSeparateSound(const MovieRequest& request, i64 startUs) {
    if (request.soundName.empty() || !environment_.channels) return -1;
    const int channel = environment_.channels->PlaySoundChannel(
        kSoundArchiveKind, request.soundName, request.soundRate, request.soundChannels, false,
        request.musicVolume, 0, nullptr, startUs);
    if (channel < 0) Log("movie: the sound \"" + request.soundName + "\" cannot be played");
    return channel;
}

void MoviePlayer::StopSeparateSound() {
    const int channel = separateChannel_;
    separateChannel_ = -1;
    if (channel < 0 || !environment_.channels) return;
    if (CVorbisPlayer* player = environment_.channels->Player(channel)) player->Stop();
    environment_.channels->UpdateSoundChannels();
}

// The separate sound plays on its own, through any time the main loop stands still; only a
// device that stood still too (the whole program held, a machine that slept) leaves it behind
// the movie's clock, which went on.
void MoviePlayer::KeepSeparateSoundInStep() {
    CSoundDevice* device = environment_.sound;
    if (separateChannel_ < 0 || !environment_.channels || !device || !device->IsReady()) return;
    const i64 wall = graph_->WallUs();
    const u64 mixed = device->Mixer().FramesMixed();
    const i64 lastWall = std::exchange(lastPassWallUs_, wall);
    const u64 lastMixed = std::exchange(lastPassFramesMixed_, mixed);
    if (lastWall < 0) return;
    const i64 mixedUs = static_cast<i64>(mixed - lastMixed) * 1000000 / AudioMixer::kOutputRate;
    if (wall - lastWall - mixedUs <= kDeviceHeldUs) return;
    const CVorbisPlayer* player = environment_.channels->Player(separateChannel_);
    if (!player || player->IsFinished()) return;
    // The sound goes on, from elsewhere: nobody is told it finished, and its channel is freed
    // for the new start (a movie held again and again would use them all up).
    environment_.channels->ClearChannelNotify(separateChannel_);
    StopSeparateSound();
    separateChannel_ = StartSeparateSound(request_, graph_->CurrentPositionUs());
}

bool PlayMovieFromReader(MoviePlayer& player, FileReader* reader, MovieRequest request,
                         MovieLoopHost& host) {
    if (!reader || !reader->OpenEntry(request.name.c_str())) return false;
    if (request.width < 0) request.width = kScreenWidth;
    if (request.height < 0) request.height = kScreenHeight;
    if (player.Play(reader, request, host)) return true;
    (void)reader->CloseEntry();
    return false;
}

bool PlayMovieFromFile(MoviePlayer& player, const std::string& folder, MovieRequest request,
                       MovieLoopHost& host) {
    StandardFileReader& files = player.LooseFiles();
    if (!files.Open(folder.c_str())) return false;
    const bool played = PlayMovieFromReader(player, &files, std::move(request), host);
    (void)files.CloseSources();
    return played;
}

}  // namespace vosk
