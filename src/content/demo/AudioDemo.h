#pragma once
// `--demo audio`: the festival music with every effect of the booth played in turn over it
// and fireworks going off in the distance, on the system's sound output. With
// SDL_AUDIODRIVER=disk it leaves a recording (SDL_DISKAUDIOFILE, 48 kHz float stereo).
namespace shelf {

class Scene;

/// Builds the demo into `scene` and starts the sound output.
void buildAudioDemo(Scene& scene);

}  // namespace shelf
