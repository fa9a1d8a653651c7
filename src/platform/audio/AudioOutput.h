#pragma once
// Whether the computer can play sound.

// True when the audio system reports at least one output device.
bool HasAudioOutput();
