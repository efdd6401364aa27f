#include "platform/base/Errno.h"

#include <clocale>
#include <cstring>

std::string Errno::text() const {
    static const locale_t english = newlocale(LC_MESSAGES_MASK, "C", nullptr);
    return strerror_l(code, english);
}
