#pragma once

#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

/// A message digest, fed piece by piece. Results are lower-case hexadecimal.
class Digest {
public:
    enum class Algorithm { md5, sha1, sha256, sha512 };

    static std::string of(Algorithm algorithm, std::string_view bytes);

    explicit Digest(Algorithm algorithm);
    void update(std::string_view bytes);
    /// Ends the digest. Empty when the system forbids the algorithm.
    std::string finish();

private:
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};
