#include "platform/FloodFill.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform {
namespace {

// A run of pixels on row y, already painted, whose neighbours on row y + dy
// are still to be looked at.
struct Span {
    int x1, x2, y, dy;
};

// First index in [x, end) whose pixel differs from c, or end.
inline int RunEnd(const quint32 *row, int x, int end, quint32 c)
{
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    while (x + 8 <= end) {
        const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)), v);
        const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x + 4)), v);
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(a)) | (static_cast<unsigned>(_mm_movemask_epi8(b)) << 16);
        if (m != 0xffffffffu)
            return x + (__builtin_ctz(~m) >> 2);
        x += 8;
    }
#endif
    while (x < end && row[x] == c)
        ++x;
    return x;
}

// First index in [x, end) whose pixel is c, or end.
inline int NextMatch(const quint32 *row, int x, int end, quint32 c)
{
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    while (x + 4 <= end) {
        const unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)), v)));
        if (m != 0)
            return x + (__builtin_ctz(m) >> 2);
        x += 4;
    }
#endif
    while (x < end && row[x] != c)
        ++x;
    return x;
}

inline void Paint(quint32 *row, int x1, int x2, quint32 c)
{
    int x = x1;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    for (; x + 4 <= x2; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), v);
#endif
    for (; x < x2; ++x)
        row[x] = c;
}

} // namespace

QRect ExtFloodFill(QImage &image, int x, int y, QRgb surface, QRgb brush)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        return {};
    const int w = image.width(), h = image.height();
    if (x < 0 || y < 0 || x >= w || y >= h || surface == brush)
        return {};
    const quint32 s = surface, b = brush;
    // Compare before bits(): a shared image would otherwise be copied for nothing.
    if (reinterpret_cast<const quint32 *>(image.constScanLine(y))[x] != s)
        return {};

    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto rowAt = [bits, stride](int row) { return reinterpret_cast<quint32 *>(bits + stride * row); };

    // Reused between fills: after the first few, a fill allocates nothing.
    thread_local std::vector<Span> stack;
    stack.clear();

    int left = x, right = x, top = y, bottom = y;
    auto push = [&](int x1, int x2, int row, int dy) {
        if (row >= 0 && row < h)
            stack.push_back({x1, x2, row, dy});
    };

    // The seed's own run, then each run's neighbours above and below; a run
    // only looks back at the row it came from where it reaches past its parent.
    {
        quint32 *row = rowAt(y);
        int l = x;
        while (l > 0 && row[l - 1] == s)
            --l;
        const int r = RunEnd(row, x, w, s);
        Paint(row, l, r, b);
        left = l;
        right = r - 1;
        push(l, r - 1, y + 1, 1);
        push(l, r - 1, y - 1, -1);
    }

    while (!stack.empty()) {
        const Span span = stack.back();
        stack.pop_back();
        quint32 *row = rowAt(span.y);
        int cx = span.x1;
        bool any = false;
        if (row[cx] == s) {
            int l = cx;
            while (l > 0 && row[l - 1] == s)
                --l;
            const int r = RunEnd(row, cx, w, s);
            Paint(row, l, r, b);
            any = true;
            left = std::min(left, l);
            right = std::max(right, r - 1);
            push(l, r - 1, span.y + span.dy, span.dy);
            if (l < span.x1)
                push(l, span.x1 - 1, span.y - span.dy, -span.dy);
            if (r - 1 > span.x2)
                push(span.x2 + 1, r - 1, span.y - span.dy, -span.dy);
            cx = r + 1;
        }
        while (cx <= span.x2) {
            cx = NextMatch(row, cx, span.x2 + 1, s);
            if (cx > span.x2)
                break;
            const int r = RunEnd(row, cx, w, s);
            Paint(row, cx, r, b);
            any = true;
            right = std::max(right, r - 1);
            push(cx, r - 1, span.y + span.dy, span.dy);
            if (r - 1 > span.x2)
                push(span.x2 + 1, r - 1, span.y - span.dy, -span.dy);
            cx = r + 1;
        }
        if (any) {
            top = std::min(top, span.y);
            bottom = std::max(bottom, span.y);
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace Platform
