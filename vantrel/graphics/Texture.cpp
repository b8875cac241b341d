#include "graphics/Texture.h"

#include <FreeImage.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/Log.h"

std::map<std::string, Texture*>& textureCache = *new std::map<std::string, Texture*>();

namespace {

// An image as the upload needs it: 32-bit pixels, or null when the file could not be read.
struct DecodedImage {
    FIBITMAP* pixels = nullptr;
    bool seeThrough = false;
};

// Alpha below 128 reads as less than 0.5 in the shader; nearest sampling never blends texels.
bool hasSeeThroughTexels(FIBITMAP* bitmap)
{
    const unsigned width = FreeImage_GetWidth(bitmap);
    const unsigned height = FreeImage_GetHeight(bitmap);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            if (row[x * 4 + FI_RGBA_ALPHA] < 128) {
                return true;
            }
        }
    }
    return false;
}

DecodedImage decodeImage(const std::string& path)
{
    DecodedImage image;
    // The content decides the decoder; the extension is never consulted.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    FIBITMAP* decoded = format == FIF_UNKNOWN ? nullptr : FreeImage_Load(format, path.c_str(), 0);
    image.pixels = decoded ? FreeImage_ConvertTo32Bits(decoded) : nullptr;
    if (decoded) {
        FreeImage_Unload(decoded);
    }
    if (image.pixels) {
        image.seeThrough = hasSeeThroughTexels(image.pixels);
    }
    return image;
}

// Images decoded ahead of their load on worker threads. The console lines and every GL call stay
// with Texture::load on the context's thread, in the order the loads come; only the decoding moves.
class DecodeAhead {
public:
    void queue(const std::vector<std::string>& paths)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& path : paths) {
            if (textureCache.count(path) != 0 || entries_.count(path) != 0) {
                continue;
            }
            entries_[path] = Entry();
            waiting_.push_back(path);
        }
        const size_t wanted = std::min(waiting_.size(), workerLimit());
        while (busyWorkers_ < wanted) {
            ++busyWorkers_;
            workers_.emplace_back(&DecodeAhead::work, this);
        }
    }

    // The decoded image when the path was queued (waiting for it if need be); false otherwise.
    bool take(const std::string& path, DecodedImage& image)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto found = entries_.find(path);
        if (found == entries_.end()) {
            return false;
        }
        // Not started yet: decode it here rather than wait for a worker to reach it.
        auto queued = std::find(waiting_.begin(), waiting_.end(), path);
        if (queued != waiting_.end()) {
            waiting_.erase(queued);
            entries_.erase(found);
            lock.unlock();
            image = decodeImage(path);
            lock.lock();
        } else {
            done_.wait(lock, [&] { return found->second.ready; });
            image = found->second.image;
            entries_.erase(found);
        }
        if (entries_.empty()) {
            joinWorkers(lock);
        }
        return true;
    }

    // Frees whatever was decoded ahead and never loaded, after the workers have finished.
    void drop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_.clear();
        joinWorkers(lock);
        for (auto& entry : entries_) {
            if (entry.second.image.pixels != nullptr) {
                FreeImage_Unload(entry.second.image.pixels);
            }
        }
        entries_.clear();
    }

private:
    struct Entry {
        bool ready = false;
        DecodedImage image;
    };

    static size_t workerLimit()
    {
        // The context's thread keeps loading meanwhile; the rasteriser's threads are idle then.
        const unsigned cores = std::thread::hardware_concurrency();
        return std::max<size_t>(1, std::min<size_t>(6, cores > 1 ? cores - 1 : 1));
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!waiting_.empty()) {
            const std::string path = waiting_.front();
            waiting_.pop_front();
            lock.unlock();
            const DecodedImage image = decodeImage(path);
            lock.lock();
            Entry& entry = entries_[path];
            entry.image = image;
            entry.ready = true;
            done_.notify_all();
        }
        --busyWorkers_;
    }

    void joinWorkers(std::unique_lock<std::mutex>& lock)
    {
        std::vector<std::thread> finishing;
        finishing.swap(workers_);
        lock.unlock();
        for (std::thread& worker : finishing) {
            worker.join();
        }
        lock.lock();
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::string, Entry> entries_;
    std::deque<std::string> waiting_;
    std::vector<std::thread> workers_;
    size_t busyWorkers_ = 0;
};

DecodeAhead& decodeAhead = *new DecodeAhead();

}  // namespace

Texture::Texture() : id(0) {}

Texture::~Texture()
{
    if (id != 0) {
        glDeleteTextures(1, &id);
    }
}

void Texture::decodeAhead(const std::vector<std::string>& paths)
{
    ::decodeAhead.queue(paths);
}

void Texture::dropDecodedAhead()
{
    ::decodeAhead.drop();
}

Texture* Texture::load(std::string path)
{
    auto cached = textureCache.find(path);
    if (cached != textureCache.end()) {
        return cached->second;
    }
    logInfo("Loading Texture from: " + path);

    DecodedImage image;
    if (!::decodeAhead.take(path, image)) {
        image = decodeImage(path);
    }
    FIBITMAP* converted = image.pixels;
    // A file that looks like an image but does not decode is as useless as a missing
    // one; caching an empty texture for it would hide the problem.
    if (!converted) {
        logInfo(path + " not found or unable to read!");
        return nullptr;
    }
    GLsizei width = static_cast<GLsizei>(FreeImage_GetWidth(converted));
    GLsizei height = static_cast<GLsizei>(FreeImage_GetHeight(converted));

    Texture* texture = new Texture();
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture->id);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    // FreeImage keeps 32-bit pixels as BGRA with the bottom row first; handing the rows
    // over unchanged puts the image's bottom at texture coordinate v = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 FreeImage_GetBits(converted));
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    FreeImage_Unload(converted);

    texture->path = path;
    texture->seeThrough = image.seeThrough;
    textureCache[path] = texture;
    logInfo("all Textures im memory: " + std::to_string(textureCache.size()));
    return texture;
}
void Texture::bind(int unit)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
}

void Texture::deleteAll()
{
    for (auto& entry : textureCache) {
        delete entry.second;
    }
    textureCache.clear();
}
