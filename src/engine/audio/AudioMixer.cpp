/*
 * Keeps two voice tables that share slot numbers: m_main for the calling thread and m_live for the
 * side that renders. A sound goes from play() through start() and send() into the command ring, is
 * applied at the head of render() or skip(), and is mixed in short blocks until endVoice() sends a
 * note back. Only when collect() reads that note does a sent voice's slot become free, because
 * until then the audio side reads the clip and stream through raw pointers that m_main keeps
 * alive. Generation numbers let both sides ignore messages about an earlier user of a slot.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace shelf {

AudioMixer::AudioMixer() : m_busInUse(kMaxBuses, 0) {
  // Lowest slots first, so a quiet game uses the front of the voice table.
  for (uint32_t i = kMaxVoices; i-- > 0;) m_freeVoices.push_back(i);
  for (uint32_t i = kMaxBuses; i-- > 0;) m_freeBuses.push_back(i);
}

// False means the command was not queued, and callers must leave their state as if nothing was
// asked. The warning comes once in the mixer's life, since the flag is not cleared.
bool AudioMixer::send(const Command& c) {
  if (m_commands.push(c)) return true;
  if (!m_warnedFull) {
    logWarn("audio: mixer command queue full; dropping commands until the audio thread catches up");
    m_warnedFull = true;
  }
  return false;
}

uint32_t AudioMixer::createBus(float volume) {
  if (m_freeBuses.empty()) {
    logWarn("audio: all {} buses are in use; this audio source stays silent", kMaxBuses);
    return kNoBus;
  }
  const uint32_t bus = m_freeBuses.back();
  m_freeBuses.pop_back();
  m_busInUse[bus] = 1;
  Command c;
  c.op = Op::BusVolume;
  c.bus = bus;
  c.value = volume;
  send(c);
  return bus;
}

void AudioMixer::destroyBus(uint32_t bus) {
  if (bus >= kMaxBuses || !m_busInUse[bus]) return;
  // Queued before the bus number is freed, so the ring's order has the old voices stopping before
  // a new owner's sounds arrive. Their fade aims at zero whatever volume the new owner sets.
  stopBus(bus);
  m_busInUse[bus] = 0;
  m_freeBuses.push_back(bus);
}

void AudioMixer::setBusVolume(uint32_t bus, float volume) {
  if (bus >= kMaxBuses || !m_busInUse[bus]) return;
  Command c;
  c.op = Op::BusVolume;
  c.bus = bus;
  c.value = volume;
  send(c);
}

VoiceId AudioMixer::play(uint32_t bus, AudioClipPtr clip, float gain, bool loop) {
  if (!clip || bus >= kMaxBuses || !m_busInUse[bus]) return {};
  const bool waiting = !clip->decoded();
  if (!waiting && clip->frames() == 0) return {};
  // Takes in ended voices first, so their slots count as free for this sound.
  collect();
  if (m_freeVoices.empty()) {
    // Said once per crowd, not for every sound lost in it.
    if (!m_warnedBusy)
      logWarn("audio: all {} voices busy; \"{}\" and further sounds not played", kMaxVoices, clip->name());
    m_warnedBusy = true;
    return {};
  }
  // The slot is only peeked at here and leaves the free list once nothing can fail any more.
  // start() reads its values from m, so they are filled in first; if the command ring is full, the
  // clip and generation are put back.
  const uint32_t slot = m_freeVoices.back();
  MainVoice& m = m_main[slot];
  const uint32_t generation = m.generation + 1;
  m.clip = std::move(clip);
  m.generation = generation;
  m.bus = bus;
  m.gain = gain;
  m.loop = loop;
  m.stopped = false;
  m.waiting = waiting;
  if (!waiting && !start(slot)) {
    m.clip.reset();
    m.generation = generation - 1;
    return {};
  }
  m_freeVoices.pop_back();
  m.inUse = true;
  return VoiceId{slot, generation};
}

bool AudioMixer::start(uint32_t slot) {
  MainVoice& m = m_main[slot];
  Command c;
  c.op = Op::Play;
  c.slot = slot;
  c.generation = m.generation;
  c.bus = m.bus;
  c.value = m.gain;
  c.loop = m.loop;
  c.samples = m.clip->samples().data();
  c.frames = m.clip->frames();
  c.channels = static_cast<uint8_t>(m.clip->channels());
  std::shared_ptr<AudioStream> stream = m.clip->streamed() ? AudioStream::open(m.clip, m_decodeAhead) : nullptr;
  c.stream = stream.get();
  if (!send(c)) return false;
  // The command holds a bare pointer, so the stream must stay owned here until the voice's end
  // note. If sending failed, the local owner simply drops it.
  m.stream = std::move(stream);
  m.waiting = false;
  return true;
}

// The generation stays as it is: the next play() raises it, which is what makes old ids for this
// slot stale.
void AudioMixer::release(uint32_t slot) {
  MainVoice& m = m_main[slot];
  m.inUse = false;
  m.stopped = false;
  m.waiting = false;
  m.clip.reset();
  m.stream.reset();
  m_freeVoices.push_back(slot);
  m_warnedBusy = false;
}

void AudioMixer::stop(VoiceId voice) {
  if (!voice || voice.slot >= kMaxVoices) return;
  MainVoice& m = m_main[voice.slot];
  if (!m.inUse || m.generation != voice.generation || m.stopped) return;
  if (m.waiting) {
    release(voice.slot);  // never sent: nothing to fade
    return;
  }
  Command c;
  c.op = Op::Stop;
  c.slot = voice.slot;
  c.generation = voice.generation;
  // Marked only if the command got through, so a stop lost to a full ring can be asked for again.
  // The slot stays in use during the fade.
  if (send(c)) m.stopped = true;
}

void AudioMixer::setLoop(VoiceId voice, bool loop) {
  // isActive() runs collect(), which may start a waiting voice, so the waiting flag has to be read
  // after it.
  if (!isActive(voice)) return;
  if (m_main[voice.slot].waiting) {
    m_main[voice.slot].loop = loop;
    return;
  }
  Command c;
  c.op = Op::Loop;
  c.slot = voice.slot;
  c.generation = voice.generation;
  c.loop = loop;
  send(c);
}

void AudioMixer::stopBus(uint32_t bus) {
  if (bus >= kMaxBuses) return;
  Command c;
  c.op = Op::StopBus;
  c.bus = bus;
  if (!send(c)) return;
  for (uint32_t slot = 0; slot < kMaxVoices; ++slot) {
    MainVoice& m = m_main[slot];
    if (m.inUse && m.bus == bus) {
      if (m.waiting) release(slot);
      else m.stopped = true;
    }
  }
}

bool AudioMixer::isActive(VoiceId voice) {
  if (!voice || voice.slot >= kMaxVoices) return false;
  collect();
  const MainVoice& m = m_main[voice.slot];
  return m.inUse && m.generation == voice.generation && !m.stopped;
}

void AudioMixer::collect() {
  VoiceEnd e;
  while (m_ended.pop(e)) {
    MainVoice& m = m_main[e.slot];
    if (!m.inUse || m.generation != e.generation) continue;
    release(e.slot);
  }
  for (uint32_t slot = 0; slot < kMaxVoices; ++slot) {
    MainVoice& m = m_main[slot];
    if (!m.inUse || !m.waiting || !m.clip->decoded()) continue;
    if (m.clip->frames() == 0) release(slot);  // decoded to nothing (its error is logged)
    else start(slot);                          // a full command ring: tried again next time
  }
}

// Counted from the free list, so voices still waiting for a decode or fading out are included.
int AudioMixer::activeVoices() const { return kMaxVoices - static_cast<int>(m_freeVoices.size()); }

void AudioMixer::setDecodeAhead(bool ahead) {
  m_decodeAhead = ahead;
  if (!ahead) return;
  for (MainVoice& m : m_main)
    if (m.inUse && m.stream) m.stream->decodeAhead();
}

void AudioMixer::apply(const Command& c) {
  switch (c.op) {
    case Op::Play: {
      LiveVoice& v = m_live[c.slot];
      v.samples = c.samples;
      v.stream = c.stream;
      v.frames = c.frames;
      v.channels = c.channels;
      v.position = 0;
      v.generation = c.generation;
      v.bus = c.bus;
      v.gain = c.value;
      v.applied = c.value * m_busVolume[c.bus];  // no fade-in: clips bring their own attack
      v.loop = c.loop;
      v.stopping = false;
      v.active = true;
      break;
    }
    case Op::Stop: {
      LiveVoice& v = m_live[c.slot];
      // The voice may have ended by itself while the command was queued; the generation check
      // keeps a late stop from hitting nothing or a newer sound.
      if (v.active && v.generation == c.generation) v.stopping = true;
      break;
    }
    case Op::Loop: {
      LiveVoice& v = m_live[c.slot];
      if (v.active && v.generation == c.generation) v.loop = c.loop;
      break;
    }
    case Op::StopBus:
      for (LiveVoice& v : m_live)
        if (v.active && v.bus == c.bus) v.stopping = true;
      break;
    case Op::BusVolume: m_busVolume[c.bus] = c.value; break;
  }
}

void AudioMixer::endVoice(LiveVoice& v, uint32_t slot) {
  // The pointers are cleared before the note goes out, because the main side may free the clip and
  // stream as soon as it reads it.
  v.active = false;
  v.samples = nullptr;
  v.stream = nullptr;
  // Cannot overflow: a slot is reused only after the main side has taken its note.
  m_ended.push(VoiceEnd{slot, v.generation});
}

// Adds one voice to the block, ramping its gain from where the last block left it. `frames` must
// be above zero as it divides, and a looping clip must not be empty or the loop would never
// advance; play() and collect() send no empty clips.
void AudioMixer::mixBlock(LiveVoice& v, float* out, int frames) {
  const float target = v.stopping ? 0.0f : v.gain * m_busVolume[v.bus];
  const float start = v.applied;
  const float step = (target - start) / static_cast<float>(frames);
  const int16_t* s = v.samples;
  int i = 0;
  while (i < frames) {
    if (v.position >= v.frames) {
      if (!v.loop) break;
      v.position = 0;
    }
    // A run stops at the block's or the clip's end. With a looping clip of 1000 frames at position
    // 900 and a block of 256, it mixes 100 frames, wraps, then mixes 156.
    const int run = std::min<int>(frames - i, static_cast<int>(v.frames - v.position));
    float* o = out + static_cast<size_t>(i) * kOutputChannels;
    // Blocks are at most kRampFrames long, so a voice's run fits m_streamed.
    const float* in = m_streamed.data();
    if (v.stream) {
      in = v.stream->fetch(v.position, run, m_streamed.data());
    } else {
      const int16_t* from = s + static_cast<size_t>(v.position) * v.channels;
      for (int k = 0; k < run * v.channels; ++k) m_streamed[size_t(k)] = sampleToFloat(from[k]);
    }
    if (step == 0.0f) {
      const float g = start;
      if (v.channels == 1) {
        for (int k = 0; k < run; ++k) {
          o[2 * k] += in[k] * g;
          o[2 * k + 1] += in[k] * g;
        }
      } else {
        for (int k = 0; k < 2 * run; ++k) o[k] += in[k] * g;
      }
    } else {
      for (int k = 0; k < run; ++k) {
        // Counting from i + 1 makes the block's last frame land on the target, even across a loop
        // wrap. From 1 to 0 over 256 frames, the first frame gets 255/256 and the last 0.
        const float g = start + step * static_cast<float>(i + k + 1);
        const float l = v.channels == 1 ? in[k] : in[2 * k];
        const float r = v.channels == 1 ? in[k] : in[2 * k + 1];
        o[2 * k] += l * g;
        o[2 * k + 1] += r * g;
      }
    }
    v.position += static_cast<uint32_t>(run);
    i += run;
  }
  v.applied = target;
}

void AudioMixer::skip(int64_t frames) {
  Command c;
  while (m_commands.pop(c)) apply(c);
  if (frames <= 0) return;
  for (uint32_t slot = 0; slot < kMaxVoices; ++slot) {
    LiveVoice& v = m_live[slot];
    if (!v.active) continue;
    const int64_t to = int64_t(v.position) + frames;
    // A stopping voice ends at once, as there is no fade to hear. The zero-length test also guards
    // the modulo below.
    if (v.stopping || (!v.loop && to >= int64_t(v.frames)) || v.frames == 0) {
      endVoice(v, slot);
      continue;
    }
    // A looping 1000-frame clip at 900, moved on by 300, lands on 200. The 64-bit sum cannot wrap
    // as a 32-bit one could.
    v.position = uint32_t(to % int64_t(v.frames));
    v.applied = v.gain * m_busVolume[v.bus];
  }
}

void AudioMixer::render(float* out, int frames) {
  Command c;
  while (m_commands.pop(c)) apply(c);
  if (frames <= 0) return;
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kOutputChannels);
  // A request for 600 frames is mixed as 256, 256 and 88. A stopping voice reaches zero gain
  // within one block, so it can end right after it.
  for (int done = 0; done < frames; done += kRampFrames) {
    const int n = std::min(kRampFrames, frames - done);
    float* block = out + static_cast<size_t>(done) * kOutputChannels;
    for (uint32_t slot = 0; slot < kMaxVoices; ++slot) {
      LiveVoice& v = m_live[slot];
      if (!v.active) continue;
      mixBlock(v, block, n);
      if (v.stopping || (!v.loop && v.position >= v.frames)) endVoice(v, slot);
    }
  }
  // Loud moments (a volley of hits over a firework) bend smoothly towards full scale above
  // the knee instead of clipping flat; below it every sample stays exactly as mixed.
  constexpr float kKnee = 0.8f;
  for (size_t i = 0, n = static_cast<size_t>(frames) * kOutputChannels; i < n; ++i) {
    const float a = std::abs(out[i]);
    // The curve meets the straight part at the knee with the same slope, so there is no audible
    // corner. A mixed 1.0 becomes 0.8 + 0.2 × tanh(1), about 0.952, and copysign restores the
    // sign.
    if (a > kKnee) out[i] = std::copysign(kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee)), out[i]);
  }
}

}  // namespace shelf
