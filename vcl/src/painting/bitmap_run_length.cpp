#include "painting/bitmap_run_length_p.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the next pixel goes: a column and a row counted from the bottom, as
// the stream counts them. Columns stop at the right edge, so that pixels put
// past it are dropped however many codes follow.
class Canvas {
public:
    explicit Canvas(QImage &image)
        : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()),
          rows_(image.height())
    {
    }

    bool InPicture() const { return row_ < rows_; }
    void NextRow()
    {
        x_ = 0;
        ++row_;
    }
    void Move(int right, int up)
    {
        x_ = std::min(x_ + right, width_);
        row_ += up;
    }

    // `count` pixels of `value`, or in four bits of its high and low halves
    // in turn.
    void Run(int count, uchar value, bool fourBits)
    {
        const int n = Room(count);
        if (n == 0)
            return;
        uchar *out = Line() + x_;
        if (fourBits) {
            const uchar halves[2] = {static_cast<uchar>(value >> 4),
                                     static_cast<uchar>(value & 0x0f)};
            for (int i = 0; i < n; ++i)
                out[i] = halves[i & 1];
        } else {
            std::memset(out, value, static_cast<std::size_t>(n));
        }
        x_ += n;
    }

    // `count` pixels given one by one from `bytes` (two a byte in four bits),
    // or as many of them as the `size` bytes hold.
    void Literal(const uchar *bytes, qsizetype size, int count, bool fourBits)
    {
        const qsizetype given = fourBits ? 2 * size : size;
        const int n = Room(static_cast<int>(std::min<qsizetype>(count, given)));
        if (n == 0)
            return;
        uchar *out = Line() + x_;
        if (fourBits) {
            for (int i = 0; i < n; ++i)
                out[i] = (i & 1) ? bytes[i / 2] & 0x0f : bytes[i / 2] >> 4;
        } else {
            std::memcpy(out, bytes, static_cast<std::size_t>(n));
        }
        x_ += n;
    }

private:
    int Room(int count) const { return std::min(count, width_ - x_); }
    uchar *Line() const { return bits_ + qsizetype{rows_ - 1 - row_} * stride_; }

    uchar *bits_;
    qsizetype stride_;
    int width_;
    int rows_;
    int x_ = 0;
    int row_ = 0;
};

} // namespace

void ExpandRunLength(QByteArrayView stream, bool fourBits, QImage &image)
{
    Canvas canvas(image);
    const auto *at = reinterpret_cast<const uchar *>(stream.data());
    const uchar *const end = at + stream.size();
    // Every code is two bytes, some with more after them; a last lone byte
    // is no code.
    while (end - at >= 2 && canvas.InPicture()) {
        const int count = at[0];
        const uchar value = at[1];
        at += 2;
        if (count > 0) {
            canvas.Run(count, value, fourBits);
            continue;
        }
        switch (value) {
        case 0: // end of line
            canvas.NextRow();
            break;
        case 1: // end of picture
            return;
        case 2: // delta: right and up
            if (end - at < 2)
                return;
            canvas.Move(at[0], at[1]);
            at += 2;
            break;
        default: { // `value` pixels as they are, padded to an even number of bytes
            const qsizetype bytes = fourBits ? (value + 1) / 2 : value;
            canvas.Literal(at, std::min<qsizetype>(bytes, end - at), value, fourBits);
            if (end - at < bytes + (bytes & 1))
                return;
            at += bytes + (bytes & 1);
            break;
        }
        }
    }
}
