#pragma once
// The game's own mixer. The main thread asks for voices (a clip playing on a bus at a gain);
// the audio thread renders them. The two sides meet only through two lock-free rings, so
// neither ever waits for the other: commands go down, "voice ended" notes come back.
//
// A bus is one AudioSource's volume: every voice of the source is scaled by it, live, so
// silencing a source silences what it is already playing too.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/SpscRing.h"

namespace shelf {

/// A voice as the main thread knows it; stale ids (slot reused) are recognised by generation.
struct VoiceId {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 64;
  static constexpr int kMaxBuses = 256;
  static constexpr int kOutputChannels = 2;
  /// Gain changes and stops are ramped over at most this many frames, so they never click.
  static constexpr int kRampFrames = 256;
  static constexpr uint32_t kNoBus = 0xffffffffu;

  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Main thread.
  /// A new bus at `volume` (linear gain); kNoBus when all are taken.
  uint32_t createBus(float volume);
  /// Stops the bus's voices and frees it.
  void destroyBus(uint32_t bus);
  /// Sets the bus's linear gain; it applies to voices already playing.
  void setBusVolume(uint32_t bus, float volume);
  /// Starts `clip` on `bus` at linear `gain`, from its first frame; an empty id if no voice
  /// is free. The mixer holds the clip until the voice has ended. A clip still decoding in the
  /// background does not hold up the caller: its voice waits (active, stoppable) and starts at
  /// the first collect() after the decode; one that decodes to nothing then ends unheard.
  VoiceId play(uint32_t bus, AudioClipPtr clip, float gain, bool loop);
  /// Stops one voice (fades out over kRampFrames); no effect on an ended voice.
  void stop(VoiceId voice);
  /// Switches looping of a playing voice; a voice that stops looping ends at its clip's end.
  void setLoop(VoiceId voice, bool loop);
  /// Stops every voice on the bus.
  void stopBus(uint32_t bus);
  /// True while the voice sounds: started, not stopped, not run out (a loop never runs out).
  bool isActive(VoiceId voice);
  /// Takes in the audio side's notes of ended voices, freeing their slots and clips, and starts
  /// waiting voices whose clips are decoded.
  void collect();
  /// Voices started and not yet known to have ended.
  int activeVoices() const;
  /// Whether streamed clips are decoded ahead on a worker (a device's audio thread must never
  /// wait) or as they are read (the frame loop renders and may). Off at first; switching it on
  /// hands the streams already playing to the worker. Called while nothing renders.
  void setDecodeAhead(bool ahead);

  // Audio thread (or the main thread when no device drives the mixer).
  /// Applies pending commands, then writes `frames` interleaved stereo frames to `out`
  /// (overwriting it). Samples up to 0.8 are exact; louder ones are bent softly into (-1, 1).
  /// `out` may be null when frames is 0.
  void render(float* out, int frames);
  /// Like render() when nobody listens: voices move on by `frames` and end as they would, but
  /// nothing is mixed or decoded.
  void skip(int64_t frames);

 private:
  enum class Op : uint8_t { Play, Stop, Loop, StopBus, BusVolume };
  struct Command {
    Op op = Op::Play;
    uint8_t channels = 0;
    bool loop = false;
    uint32_t slot = 0;
    uint32_t generation = 0;
    uint32_t bus = 0;
    float value = 0.0f;
    const int16_t* samples = nullptr;
    AudioStream* stream = nullptr;
    uint32_t frames = 0;
  };
  struct VoiceEnd {
    uint32_t slot = 0;
    uint32_t generation = 0;
  };
  struct MainVoice {
    AudioClipPtr clip;                    // keeps the samples alive while the audio side reads them
    std::shared_ptr<AudioStream> stream;  // a streamed clip's decoder, as long as the clip
    uint32_t generation = 0;
    uint32_t bus = 0;
    bool inUse = false;
    bool stopped = false;
    bool waiting = false;  // the clip decodes in the background: not sent yet
    bool loop = false;
    float gain = 0.0f;
  };
  struct LiveVoice {
    const int16_t* samples = nullptr;
    AudioStream* stream = nullptr;  // reads the samples of a streamed clip
    uint32_t frames = 0;
    uint32_t position = 0;
    uint32_t generation = 0;
    uint32_t bus = 0;
    float gain = 0.0f;
    float applied = 0.0f;  // gain × bus volume reached at the end of the last block
    uint8_t channels = 0;
    bool active = false;
    bool loop = false;
    bool stopping = false;
  };

  bool send(const Command& c);
  bool start(uint32_t slot);
  void release(uint32_t slot);
  void apply(const Command& c);
  void mixBlock(LiveVoice& v, float* out, int frames);
  void endVoice(LiveVoice& v, uint32_t slot);

  // Main side.
  std::array<MainVoice, kMaxVoices> m_main{};
  std::vector<uint32_t> m_freeVoices;
  std::vector<uint8_t> m_busInUse;
  std::vector<uint32_t> m_freeBuses;
  bool m_warnedFull = false;
  bool m_warnedBusy = false;
  bool m_decodeAhead = false;
  // Audio side.
  std::array<LiveVoice, kMaxVoices> m_live{};
  std::array<float, kMaxBuses> m_busVolume{};
  std::array<float, kRampFrames * kOutputChannels> m_streamed{};  // a voice's block as floats
  // Shared.
  SpscRing<Command, 8192> m_commands;
  SpscRing<VoiceEnd, 2 * kMaxVoices> m_ended;  // each slot ends once before it is reused
};

}  // namespace shelf
