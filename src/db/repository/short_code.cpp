/*
 * Draws each character independently, so two calls can return the same code.
 */
#include "db/repository/short_code.h"

#include <QRandomGenerator>

namespace tolvane {

QString random_short_code(int length)
{
    static constexpr char16_t ALPHABET[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The alphabet's length without its terminating null; bounded(size) yields indexes 0 to 35.
    constexpr quint32 size = 36;
    QString code;
    code.reserve(length > 0 ? length : 0);
    for (int i = 0; i < length; ++i)
        code += QChar(ALPHABET[QRandomGenerator::global()->bounded(size)]);
    return code;
}

}  // namespace tolvane
