// SDL_mixer playback, and the choice between it and silence.
#include "platform/audio/mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/audio_clip.h"
#include "platform/audio/silent_audio_device.h"
#include "platform/base/log.h"

namespace gw {
namespace {

// Plays each voice on an SDL_mixer channel that this code picks itself. StartVoice gets the sound
// from ChunkFor, which encodes a clip as an in-memory WAV once and caches the result, then takes a
// channel from FreeMixChannel. mixOwners_ maps channel to voice and voiceChannels_ maps voice to
// channel, so the two must change together. CreateAudioDevice falls back to the silent device when
// Open fails.
bool mixerOpen = false;

constexpr int kDeviceRate = 44100;
constexpr int kFirstChannels = 16;

// Low byte first, as WAV requires on every host: 44100 is 0xAC44 and goes out as 44 AC.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFFu));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFFu));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

// The array type of a four-letter literal has five chars; only the first four are copied, so the
// terminator stays out of the file.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// A 16-bit mono WAV in memory: SDL_mixer's own loader then converts it to
// whatever rate and format the device ended up with.
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip) {
    const auto rate = static_cast<std::uint32_t>(AudioClip::kSampleRate);
    // Two bytes per 16-bit sample.
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. Three samples
    // give 6 data bytes, a RIFF size of 42 and 50 bytes in all.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, rate);
    // Bytes per second, then bytes per sample frame, then bits per sample. All three follow from
    // 16-bit mono and must change with the sample format.
    PutU32(out, rate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : clip.samples()) {
        // Clamping first keeps the product within int16 range: 1.0 gives 32767, -1.0 gives -32767,
        // and 0.5 rounds from 16383.5 to 16384.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutU16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

// Maps 0..1 onto SDL_mixer's integer scale, whose maximum is 128: 0.5 becomes 64, and values
// outside the range are clamped first.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(MIX_MAX_VOLUME)));
}

}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string& error) {
    // A second device would share the global mixer with the first, and whichever was destroyed
    // first would close it for both.
    if (mixerOpen) {
        error = "the mixer is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL_InitSubSystem(SDL_INIT_AUDIO) failed: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("Mix_OpenAudio failed: ") + Mix_GetError();
        // Balances the SDL_InitSubSystem above, since no object exists yet whose destructor would
        // do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixerOpen = true;
    // Made only once both SDL audio and the mixer are open, because the destructor closes both.
    // The constructor is private, so make_unique cannot be used.
    std::unique_ptr<MixerAudioDevice> self(new MixerAudioDevice());
    int frequency = 0;
    Uint16 format = 0;
    int outputs = 0;
    Mix_QuerySpec(&frequency, &format, &outputs);
    const char* driver = SDL_GetCurrentAudioDriver();
    self->description_ = "SDL_mixer " + std::to_string(frequency) + " Hz, " + std::to_string(outputs) +
                         " outputs, driver " + (driver != nullptr ? driver : "?");
    // Sized by the count the mixer reports, so that each index is a channel that exists.
    self->mixOwners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    return self;
}

MixerAudioDevice::~MixerAudioDevice() {
    // Channels must stop before their chunks are freed, and the chunks must go before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : chunks_) Mix_FreeChunk(cached.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen = false;
}

void MixerAudioDevice::DropDeadChunks() {
    // A dead clip's voices were halted before their last reference went, so
    // no channel can still be reading its chunk.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            // The map holds a plain pointer, so erasing the entry would not free the chunk.
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

Mix_Chunk* MixerAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    // The key is an address, which a new clip may take over from a dead one. Comparing the locked
    // weak pointer with the clip tells the two apart, so an old sound is never returned for a new
    // clip.
    if (it != chunks_.end() && it->second.clip.lock() == clip) return it->second.chunk;
    // A miss is rare (each clip converts once), so it is the time to tidy up;
    // that also clears a dead clip whose address the new one reuses.
    DropDeadChunks();
    const std::vector<std::uint8_t> wav = EncodeWav(*clip);
    // The loader makes its own copy of the sound, so wav may go away on return. The final 1 has it
    // close the SDL_RWops as well.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    // A failure is not cached, so the next play of the clip tries the conversion again.
    if (chunk == nullptr) return nullptr;
    chunks_[clip.get()] = Cached{clip, chunk};
    return chunk;
}

// Returns the lowest channel without an owner, or -1 if no more can be had. When all are owned the
// count doubles: with 16 busy it asks for 32 and returns 16, the first new index.
int MixerAudioDevice::FreeMixChannel() {
    for (std::size_t i = 0; i < mixOwners_.size(); ++i) {
        if (mixOwners_[i] == 0) return static_cast<int>(i);
    }
    const auto first = static_cast<int>(mixOwners_.size());
    const int count = Mix_AllocateChannels(std::max(kFirstChannels, first * 2));
    // Never shrinks the table, even if the mixer reports fewer channels than before, so existing
    // owners keep their entries.
    mixOwners_.resize(static_cast<std::size_t>(std::max(count, first)), 0);
    return count > first ? first : -1;
}

void MixerAudioDevice::StartVoice(const Voice& voice, float volume) {
    Mix_Chunk* chunk = ChunkFor(voice.clip);
    if (chunk == nullptr) return;  // never sounds; Update releases it
    const int channel = FreeMixChannel();
    if (channel < 0) return;
    // Our own channel choice, never -1: a channel SDL_mixer sees as free may
    // still belong to a voice whose end we have not noticed yet.
    Mix_Volume(channel, MixVolume(volume));
    // SDL_mixer takes -1 as endless repeats and 0 as playing once. The tables are filled only
    // after this succeeds, so a voice that failed to start owns no channel.
    if (Mix_PlayChannel(channel, chunk, voice.loop ? -1 : 0) < 0) return;
    mixOwners_[static_cast<std::size_t>(channel)] = voice.id;
    voiceChannels_[voice.id] = channel;
}

void MixerAudioDevice::StopVoice(VoiceId voice) {
    auto it = voiceChannels_.find(voice);
    // A voice that never got a channel has no entry, and stopping it does nothing.
    if (it == voiceChannels_.end()) return;
    Mix_HaltChannel(it->second);
    // Only here does a channel become free again. A sound that ran out by itself keeps its channel
    // until its voice is stopped.
    mixOwners_[static_cast<std::size_t>(it->second)] = 0;
    voiceChannels_.erase(it);
}

void MixerAudioDevice::SetVoiceVolume(VoiceId voice, float volume) {
    auto it = voiceChannels_.find(voice);
    if (it != voiceChannels_.end()) Mix_Volume(it->second, MixVolume(volume));
}

bool MixerAudioDevice::IsVoiceSounding(VoiceId voice) {
    auto it = voiceChannels_.find(voice);
    return it != voiceChannels_.end() && Mix_Playing(it->second) != 0;
}

std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless, Log& log) {
    if (headless) return std::make_unique<SilentAudioDevice>();
    std::string error;
    // On failure, error holds the reason, which goes into the warning below; the caller still gets
    // a working device.
    if (std::unique_ptr<MixerAudioDevice> mixer = MixerAudioDevice::Open(error)) {
        log.Info("audio: " + mixer->Describe());
        return mixer;
    }
    log.Warning("audio: no sound device, playing silently (" + error + ")");
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace gw
