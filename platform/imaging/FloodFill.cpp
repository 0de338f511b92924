// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/imaging/FloodFill.h"

#include <algorithm>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BRINDOLIA_FILL_AVX2 1
#endif

namespace Platform {
namespace {

// A run of pixels on row y, already painted, whose neighbours on row y + dy
// are still to be looked at.
struct Span {
    int x1, x2, y, dy;
};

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

// Paints c over the run of s that starts at x and returns where it ends
// (the first index in [x, end) whose pixel is not s, or end).
// `ahead` is the row the fill will visit next, fetched into the cache meanwhile.
inline int PaintRun(quint32 *row, int x, int end, quint32 s, quint32 c, const quint32 *ahead)
{
#if defined(__SSE2__)
    const __m128i vs = _mm_set1_epi32(static_cast<int>(s));
    const __m128i vc = _mm_set1_epi32(static_cast<int>(c));
    while (x + 8 <= end) {
        __m128i *p = reinterpret_cast<__m128i *>(row + x);
        const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(p), vs);
        const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), vs);
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(a)) | (static_cast<unsigned>(_mm_movemask_epi8(b)) << 16);
        if (m != 0xffffffffu)
            break;
        _mm_storeu_si128(p, vc);
        _mm_storeu_si128(p + 1, vc);
        _mm_prefetch(reinterpret_cast<const char *>(ahead + x), _MM_HINT_T0);
        x += 8;
    }
#endif
    while (x < end && row[x] == s)
        row[x++] = c;
    return x;
}

#if defined(BRINDOLIA_FILL_AVX2)
// The same with 32-byte vectors, for processors that have them.
__attribute__((target("avx2"))) int PaintRunAvx2(quint32 *row, int x, int end, quint32 s, quint32 c,
                                                 const quint32 *ahead)
{
    const __m256i vs = _mm256_set1_epi32(static_cast<int>(s));
    const __m256i vc = _mm256_set1_epi32(static_cast<int>(c));
    while (x + 16 <= end) {
        __m256i *p = reinterpret_cast<__m256i *>(row + x);
        const __m256i a = _mm256_cmpeq_epi32(_mm256_loadu_si256(p), vs);
        const __m256i b = _mm256_cmpeq_epi32(_mm256_loadu_si256(p + 1), vs);
        if (_mm256_movemask_epi8(_mm256_and_si256(a, b)) != -1)
            break;
        _mm256_storeu_si256(p, vc);
        _mm256_storeu_si256(p + 1, vc);
        _mm_prefetch(reinterpret_cast<const char *>(ahead + x), _MM_HINT_T0);
        x += 16;
    }
    while (x + 8 <= end) {
        __m256i *p = reinterpret_cast<__m256i *>(row + x);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_loadu_si256(p), vs)) != -1)
            break;
        _mm256_storeu_si256(p, vc);
        x += 8;
    }
    while (x < end && row[x] == s)
        row[x++] = c;
    return x;
}
#endif

// The first index of the run of s that ends just before x (x itself when
// row[x - 1] is not s).
inline int RunStart(const quint32 *row, int x, quint32 s)
{
    // Most runs start where the run above or below them does.
    if (x == 0 || row[x - 1] != s)
        return x;
    --x;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(s));
    while (x >= 4) {
        const unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x - 4)), v)));
        if (m != 0xffffu)
            return x - (__builtin_clz(~m << 16) >> 2);
        x -= 4;
    }
#endif
    while (x > 0 && row[x - 1] == s)
        --x;
    return x;
}

} // namespace

namespace {

template <bool Avx2>
QRect Fill(QImage &image, int x, int y, QRgb surface, QRgb brush, std::vector<FillRun> *painted)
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

    auto paintRun = [](quint32 *row, int from, int end, quint32 sc, quint32 bc, const quint32 *ahead) {
#if defined(BRINDOLIA_FILL_AVX2)
        if constexpr (Avx2)
            return PaintRunAvx2(row, from, end, sc, bc, ahead);
#endif
        return PaintRun(row, from, end, sc, bc, ahead);
    };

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
        const int l = RunStart(row, x, s);
        const int r = paintRun(row, l, w, s, b, y + 1 < h ? rowAt(y + 1) : row);
        if (painted)
            painted->push_back({y, l, r - l});
        left = l;
        right = r - 1;
        push(l, r - 1, y + 1, 1);
        push(l, r - 1, y - 1, -1);
    }

    while (!stack.empty()) {
        const Span span = stack.back();
        stack.pop_back();
        quint32 *row = rowAt(span.y);
        const quint32 *ahead = span.y + span.dy >= 0 && span.y + span.dy < h ? rowAt(span.y + span.dy) : row;
        int cx = span.x1;
        bool any = false;
        if (row[cx] == s) {
            const int l = RunStart(row, cx, s);
            const int r = paintRun(row, l, w, s, b, ahead);
            if (painted)
                painted->push_back({span.y, l, r - l});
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
            const int r = paintRun(row, cx, w, s, b, ahead);
            if (painted)
                painted->push_back({span.y, cx, r - cx});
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

} // namespace

namespace {
bool wideVectorsAllowed = true;
} // namespace

void SetFloodFillWideVectors(bool allowed)
{
    wideVectorsAllowed = allowed;
}

namespace {

QRect DispatchFill(QImage &image, int x, int y, QRgb surface, QRgb brush, std::vector<FillRun> *painted)
{
#if defined(BRINDOLIA_FILL_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && wideVectorsAllowed)
        return Fill<true>(image, x, y, surface, brush, painted);
#endif
    return Fill<false>(image, x, y, surface, brush, painted);
}

} // namespace

QRect ExtFloodFill(QImage &image, int x, int y, QRgb surface, QRgb brush)
{
    return DispatchFill(image, x, y, surface, brush, nullptr);
}

QRect ExtFloodFill(QImage &image, int x, int y, QRgb surface, QRgb brush, std::vector<FillRun> &painted)
{
    return DispatchFill(image, x, y, surface, brush, &painted);
}

} // namespace Platform
