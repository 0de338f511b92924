// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/catalogue/PixelMap.h"

namespace PixelMap {

// Row r, column c of the strings lands on pixel (left + c, top + r). A character missing from
// colours, or a pixel outside the image, is skipped, so rows may run past any edge.
void Paint(QImage &image, int left, int top, const QStringList &rows, const QHash<QChar, QRgb> &colours)
{
    for (int r = 0; r < rows.size(); ++r) {
        const QString &row = rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const auto it = colours.constFind(row[c]);
            const int x = left + c;
            const int y = top + r;
            if (it != colours.constEnd() && image.valid(x, y))
                image.setPixel(x, y, it.value());
        }
    }
}

} // namespace PixelMap
