#include "painting/shared_pictures_p.h"

#include "painting/bitmap_file_p.h"

#include <QCryptographicHash>

#include <map>
#include <mutex>

namespace {

// What identifies the parts of a file: a SHA-256 digest of each part's
// length and bytes, which no two different files share in practice.
QByteArray DigestOf(const BitmapParts &parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray *part : {&parts.head, &parts.palette, &parts.pixels}) {
        const qint64 size = part->size();
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
        hash.addData(*part);
    }
    return hash.result();
}

// The pictures decoded from files while a picture shows them, by the digest
// of the parts they were decoded from. Those no picture shows any more go
// now and then, so that what it holds stays within a small multiple of what
// is shown.
class DecodedFiles {
public:
    std::shared_ptr<DecodedPicture> Find(const QByteArray &digest)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.find(digest);
        return it == entries_.end() ? nullptr : it->second.lock();
    }

    void Keep(const QByteArray &digest, const std::shared_ptr<DecodedPicture> &decoded)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (entries_.size() >= 2 * kept_ + 16) {
            std::erase_if(entries_, [](const auto &entry) { return entry.second.expired(); });
            kept_ = entries_.size();
        }
        entries_[digest] = decoded;
    }

private:
    std::mutex mutex_;
    std::map<QByteArray, std::weak_ptr<DecodedPicture>> entries_;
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
    const QByteArray digest = DigestOf(*parts);
    DecodedFiles &files = SharedDecodedFiles();
    if (std::shared_ptr<DecodedPicture> decoded = files.Find(digest))
        return decoded;
    auto decoded = std::make_shared<DecodedPicture>(DecodedPicture{DecodeBitmap(*parts), {}});
    files.Keep(digest, decoded);
    return decoded;
}
