/*
 * Resolves asset names to full paths and passes the sounds on to the current backend. There is a
 * backend from construction on, silent at first, so the forwarding calls need no null check. A
 * name that does not resolve never reaches it.
 */
#include "engine/audio/audio_engine.h"

#include "engine/assets/file_utils.h"
#include "engine/audio/silent/silent_audio_backend.h"
#include "engine/base/log.h"

namespace eng {

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

std::string AudioEngine::resolve(const std::string& file) const {
    FileUtils* files = FileUtils::getInstance();
    // The asset root is part of the key, so changing the root does not return paths found under
    // the old one.
    const std::string key = files->getAssetRoot() + '\n' + file;
    if (const auto it = found_.find(key); it != found_.end()) return it->second;
    std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        log::warning("audio: no sound file \"" + file + "\"");
        // Misses are not remembered: a file that appears later is found, and each failed try logs
        // again.
        return path;
    }
    found_.emplace(key, path);
    return path;
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = resolve(file);
    if (!path.empty()) backend_->preloadEffect(path);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
    std::string path = resolve(file);
    return path.empty() ? 0 : backend_->playEffect(path, loop, pitch, pan, gain);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = resolve(file);
    // With an unknown file, the music already playing is left alone.
    if (!path.empty()) backend_->playMusic(path, loop);
}

}  // namespace eng
