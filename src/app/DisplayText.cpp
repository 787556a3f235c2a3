/*
 * Texts of pure ASCII take a shortcut through Latin-1; others are tried as UTF-8 first, and one
 * decoding error sends the whole text to Latin-1.
 */
#include "DisplayText.h"

#include <QStringDecoder>

namespace zelvane {

QString DisplayText(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return QString::fromLatin1(view);

    // Stateless makes a sequence cut off at the end an error instead of input kept for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(view);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(view);
}

}  // namespace zelvane
