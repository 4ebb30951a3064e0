// The music's rise to the sound card's format (44.1 kHz, stereo, 16 bits), which the game does
// once, in the frame the music first reaches the card: the game's own whole-factor interpolation
// (UpsampleWhole) against SDL's general converter, which it would otherwise use, side by side on
// the shipped loop. Medians of 15 conversions each, interleaved.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Upsample.h"

int main() {
  const std::string path = std::string(POD_DATA_DIR) + "/sounds/Music.wav";
  const auto clip = engine::AudioClip::LoadFile("Music", path);
  const int factor = 44100 / clip->frequency();
  std::printf("AudioBench: %s, %.1f s at %d Hz mono, to 44100 Hz stereo\n", path.c_str(),
              clip->length(), clip->frequency());

  std::vector<double> ours, sdl;
  const int reps = bench::Repetitions(15);
  for (int r = 0; r < reps; ++r) {
    double t0 = bench::NowSeconds();
    const auto out = engine::UpsampleWhole(clip->data(), factor, 2);
    ours.push_back(bench::NowSeconds() - t0);

    t0 = bench::NowSeconds();
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->frequency(), AUDIO_S16SYS, 2, 44100);
    const size_t bytes = clip->data().size() * sizeof(int16_t);
    std::vector<Uint8> buffer(bytes * static_cast<size_t>(cvt.len_mult));
    std::memcpy(buffer.data(), clip->data().data(), bytes);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    SDL_ConvertAudio(&cvt);
    sdl.push_back(bench::NowSeconds() - t0);
    if (out.size() * sizeof(int16_t) != static_cast<size_t>(cvt.len_cvt))
      std::printf("  sizes differ: %zu against %d bytes\n", out.size() * 2, cvt.len_cvt);
  }
  std::printf("%-28s %10s\n", "conversion", "median ms");
  std::printf("%-28s %10.1f\n", "UpsampleWhole (the game's)", 1000 * bench::Median(ours));
  std::printf("%-28s %10.1f\n", "SDL_ConvertAudio", 1000 * bench::Median(sdl));
  std::printf("%-28s %10.2f\n", "SDL / ours", bench::Median(sdl) / bench::Median(ours));
  return 0;
}
