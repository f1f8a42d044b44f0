#include "painting/shared_pictures_p.h"

#include "painting/bitmap_file_p.h"

#include <QHashFunctions>

#include <mutex>
#include <unordered_map>

namespace {

std::size_t HashOf(const BitmapParts &parts)
{
    std::size_t hash = qHash(parts.head);
    hash = qHashMulti(hash, parts.palette, parts.pixels);
    return hash;
}

bool SameParts(const BitmapParts &a, const BitmapParts &b)
{
    return a.head == b.head && a.palette == b.palette && a.pixels == b.pixels;
}

// The pictures decoded from files while a picture shows them, found by a
// hash of the parts they were decoded from and told apart by the parts
// themselves. Those no picture shows any more go now and then, so that what
// it holds stays within a small multiple of what is shown.
class DecodedFiles {
public:
    std::shared_ptr<DecodedPicture> Find(const BitmapParts &parts, std::size_t hash)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto [first, last] = entries_.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (SameParts(it->second.parts, parts))
                if (std::shared_ptr<DecodedPicture> decoded = it->second.decoded.lock())
                    return decoded;
        return nullptr;
    }

    void Keep(const BitmapParts &parts, std::size_t hash, const std::shared_ptr<DecodedPicture> &decoded)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (entries_.size() >= 2 * kept_ + 16) {
            std::erase_if(entries_, [](const auto &entry) { return entry.second.decoded.expired(); });
            kept_ = entries_.size();
        }
        entries_.emplace(hash, Entry{parts, decoded});
    }

private:
    struct Entry {
        // Held while the entry is: Qt shares the bytes with what was read.
        BitmapParts parts;
        std::weak_ptr<DecodedPicture> decoded;
    };
    std::mutex mutex_;
    std::unordered_multimap<std::size_t, Entry> entries_;
    std::size_t kept_ = 0;
};

DecodedFiles &SharedDecodedFiles()
{
    static DecodedFiles files;
    return files;
}

} // namespace

std::shared_ptr<DecodedPicture> SharedBitmapPicture(const String &path)
{
    const std::optional<BitmapParts> parts = ReadBitmapFileParts(path);
    if (!parts)
        return std::make_shared<DecodedPicture>();
    const std::size_t hash = HashOf(*parts);
    DecodedFiles &files = SharedDecodedFiles();
    if (std::shared_ptr<DecodedPicture> decoded = files.Find(*parts, hash))
        return decoded;
    auto decoded = std::make_shared<DecodedPicture>(DecodedPicture{DecodeBitmap(*parts), {}});
    files.Keep(*parts, hash, decoded);
    return decoded;
}
