#include "platform/base/Digest.h"

#include "platform/base/Strings.h"

#include <utility>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

// Background work may still be hashing while the program exits, so the library must not tear itself down at exit:
// the system takes back its memory anyway. This has to be said before the library's first use, hence at start-up.
[[maybe_unused]] const bool keptUntilTheEnd = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

const EVP_MD* methodOf(Digest::Algorithm algorithm) {
    switch (algorithm) {
    case Digest::Algorithm::md5: return EVP_md5();
    case Digest::Algorithm::sha1: return EVP_sha1();
    case Digest::Algorithm::sha256: return EVP_sha256();
    case Digest::Algorithm::sha512: return EVP_sha512();
    }
    std::unreachable();
}

} // namespace

std::string Digest::of(Algorithm algorithm, std::string_view bytes) {
    Digest digest(algorithm);
    digest.update(bytes);
    return digest.finish();
}

Digest::Digest(Algorithm algorithm) : context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (context_ && !EVP_DigestInit_ex(context_.get(), methodOf(algorithm), nullptr)) context_.reset();
}

void Digest::update(std::string_view bytes) {
    if (context_ && !EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size())) context_.reset();
}

std::string Digest::finish() {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (!context_ || !EVP_DigestFinal_ex(context_.get(), bytes, &size)) return {};
    return Strings::hexadecimal({reinterpret_cast<const char*>(bytes), size});
}
