#pragma once
#include <string>

// One entry of the sound table, read from a "sound" element of "sounds/sounds.xml" or
// "music/music.xml". The table never moves its entries, so channels keep pointers to them.
struct stSoundDesc {
    std::string source;     // "source": the file below the assets folder, extension optional
    std::string group;      // "group": "music", "ambient", "sound", "vo" or any other name
    bool loop = false;      // "loop"
    float play_fade = 0.0f; // "play_fade": fade-in on start and resume, seconds
    float kill_fade = 0.0f; // "kill_fade": fade-out on stop and pause, seconds
    float pan = 0.0f;       // "pan": kept, not applied
    float pitch = 1.0f;     // "pitch": kept, not applied
    float volume = 1.0f;    // "volume": the channel's own volume at creation
};
