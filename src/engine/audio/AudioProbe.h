#pragma once
// What the game asked to hear: one entry per play, silent ones included. Tests read this
// instead of listening, so they do not depend on a sound device or on real time.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shelf {

struct AudioPlay {
  std::string source;   ///< name of the object carrying the audio source
  std::string clip;     ///< clip name (the file's stem)
  float volume = 0.0f;  ///< effective linear volume: source volume, × the scale for one-shots
  double time = 0.0;    ///< game time of the play, seconds
  bool oneShot = false;
};

class AudioProbe {
 public:
  /// Keeps at most this many plays; a long session drops the oldest quarter when it is full.
  static constexpr size_t kMaxPlays = 40000;

  /// Appends one play.
  void record(AudioPlay play) {
    if (m_plays.size() >= kMaxPlays) m_plays.erase(m_plays.begin(), m_plays.begin() + static_cast<long>(kMaxPlays / 4));
    m_plays.push_back(std::move(play));
  }
  /// Every play so far, oldest first.
  const std::vector<AudioPlay>& plays() const { return m_plays; }
  /// The plays of the clip called `clip`, oldest first.
  std::vector<AudioPlay> playsOf(std::string_view clip) const {
    std::vector<AudioPlay> out;
    for (const AudioPlay& p : m_plays)
      if (p.clip == clip) out.push_back(p);
    return out;
  }
  /// How many times the clip called `clip` was played.
  int count(std::string_view clip) const {
    int n = 0;
    for (const AudioPlay& p : m_plays) n += p.clip == clip ? 1 : 0;
    return n;
  }
  void clear() { m_plays.clear(); }

 private:
  std::vector<AudioPlay> m_plays;
};

}  // namespace shelf
