#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class AudioSource;

namespace audio_detail {

/// The OpenAL context every clip and source lives in: made on first use (the frame-stepped loopback
/// device unless a sound card was opened), kept for the whole process and closed at exit.
/// `Ready()` is false when no device could be made at all; every call then does nothing.
bool Ready();
/// Changes whenever the device is replaced, so clips and sources know to remake their handles.
std::uint64_t Generation();
/// True while the process has not begun to shut the device down.
bool Alive();

/// Live sources, for the listener pause and mixer-group volume changes.
std::vector<AudioSource*>& Sources();

}  // namespace audio_detail
}  // namespace engine
