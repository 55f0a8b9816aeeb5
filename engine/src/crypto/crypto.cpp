/*
 * Turns bytes into hex, MD5 digests and Base64 text, and runs AES in ECB or CBC mode through
 * OpenSSL's EVP calls. The digest and text helpers keep no state, while an AES object holds its
 * own copy of the key and IV until it is disposed, moved from or destroyed. Encryption and
 * decryption share one transform that builds a new cipher context per call. Malformed Base64 comes
 * back as an empty optional, or as an exception from the throwing variant; digest and cipher
 * failures are thrown.
 */
#include "engine/crypto/crypto.h"

#include <memory>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace engine {

namespace {

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::string OpenSslError(const char* what) {
    std::string msg = what;
    // Takes the oldest queued error; the clear below drops the rest, so a later failure on this
    // thread does not report a stale reason.
    const unsigned long code = ERR_get_error();
    if (code != 0) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        msg += " (";
        msg += buf;
        msg += ")";
    }
    ERR_clear_error();
    return msg;
}

// The null result for other sizes doubles as the key length check in the constructor and as the
// disposed check in Transform, where a wiped key has size 0.
const EVP_CIPHER* CipherFor(std::size_t keyBytes, CipherMode mode) {
    const bool ecb = mode == CipherMode::ECB;
    switch (keyBytes) {
        case 16:
            return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
        case 24:
            return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
        case 32:
            return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
        default:
            return nullptr;
    }
}

void Wipe(Bytes& b) {
    // Overwrite before clear(): clearing only resets the size and would leave the key bytes in
    // memory. OPENSSL_cleanse is not optimized away as a plain memset could be.
    if (!b.empty()) OPENSSL_cleanse(b.data(), b.size());
    b.clear();
}

// Gives -1 for '=' as well, so the decoder has to handle padding before it asks for a value.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string ToHexLower(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        // High nibble first: 0xAF becomes "af".
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::array<std::uint8_t, 16> Md5(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, 16> out{};
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    unsigned int len = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 || len != out.size()) {
        throw CryptographicException(OpenSslError("MD5 digest failed"));
    }
    return out;
}

std::string Md5Hex(std::string_view text) {
    const auto digest =
        Md5(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return ToHexLower(digest);
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    // Rounds up to whole groups of three bytes: 4 input bytes give 4 * (6 / 3) = 8 characters.
    // EVP_EncodeBlock also writes a NUL after its output, which at the end lands on the string's
    // own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length: encode in slices well below that limit.
    constexpr std::size_t kSlice = 3 * 1024 * 1024;
    std::size_t written = 0;
    // The slice is a multiple of 3, so '=' can appear only at the end of the last slice and the
    // pieces join into one valid text.
    for (std::size_t at = 0; at < bytes.size(); at += kSlice) {
        const std::size_t n = std::min(kSlice, bytes.size() - at);
        written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                            bytes.data() + at, static_cast<int>(n)));
    }
    out.resize(written);
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    return Base64Encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    // Validate first: EVP_DecodeBlock alone accepts some malformed input and does not report padding.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        clean += c;
    }
    if (clean.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        if (c == '=') {
            // Padding only in the last two places of the last group, and nothing but padding after it.
            if (i + 2 < clean.size()) return std::nullopt;
            ++padding;
            continue;
        }
        if (padding > 0 || Base64Value(c) < 0) return std::nullopt;
    }
    if (padding > 2) return std::nullopt;
    // Empty or all-blank text is valid and decodes to no bytes. It must return here, before the
    // last character is looked up.
    if (clean.empty()) return Bytes{};
    // The bits dropped by padding must be zero (a canonical encoding).
    const int lastValue = Base64Value(clean[clean.size() - 1 - padding]);
    if ((padding == 1 && (lastValue & 0x03) != 0) || (padding == 2 && (lastValue & 0x0F) != 0)) return std::nullopt;

    Bytes out(clean.size() / 4 * 3);
    constexpr std::size_t kSlice = 4 * 1024 * 1024;
    std::size_t written = 0;
    // Slices are multiples of 4, so no group is split between two calls.
    for (std::size_t at = 0; at < clean.size(); at += kSlice) {
        const std::size_t n = std::min(kSlice, clean.size() - at);
        const int r = EVP_DecodeBlock(out.data() + written, reinterpret_cast<const unsigned char*>(clean.data() + at),
                                      static_cast<int>(n));
        if (r < 0) return std::nullopt;
        written += static_cast<std::size_t>(r);
    }
    // EVP_DecodeBlock counts padding as zero bytes: "QUI=" yields 3 bytes, and removing 1 leaves
    // the real 2.
    out.resize(written - padding);
    return out;
}

Bytes Base64DecodeOrThrow(std::string_view text) {
    auto v = Base64Decode(text);
    if (!v) throw FormatException("The input is not a valid Base64 text.");
    return std::move(*v);
}

Aes::Aes(std::span<const std::uint8_t> key, CipherMode mode, PaddingMode padding, std::span<const std::uint8_t> iv)
    : key_(key.begin(), key.end()), iv_(iv.begin(), iv.end()), mode_(mode), padding_(padding) {
    // A destructor does not run when its constructor throws, so the key is wiped by hand on both
    // error paths. The size is saved first because Wipe resets it to 0.
    if (CipherFor(key_.size(), mode_) == nullptr) {
        const auto size = key_.size();
        Wipe(key_);
        throw CryptographicException("AES needs a key of 16, 24 or 32 bytes, got " + std::to_string(size));
    }
    if (mode_ == CipherMode::CBC && iv_.size() != 16) {
        Wipe(key_);
        throw CryptographicException("AES in CBC mode needs a 16-byte IV");
    }
    // ECB has no IV; an empty one makes Transform pass null to OpenSSL.
    if (mode_ == CipherMode::ECB) iv_.clear();
}

Aes::~Aes() { Dispose(); }

Aes::Aes(Aes&& o) noexcept : key_(std::move(o.key_)), iv_(std::move(o.iv_)), mode_(o.mode_), padding_(o.padding_) {
    // The explicit clear leaves the source in the disposed state, so using it afterwards throws
    // instead of running with leftover data.
    o.key_.clear();
    o.iv_.clear();
}

Aes& Aes::operator=(Aes&& o) noexcept {
    // Without this check a self-move would wipe the very key it is meant to keep.
    if (this != &o) {
        Dispose();
        key_ = std::move(o.key_);
        iv_ = std::move(o.iv_);
        mode_ = o.mode_;
        padding_ = o.padding_;
        o.key_.clear();
        o.iv_.clear();
    }
    return *this;
}

// May be called repeatedly. Afterwards Encrypt and Decrypt throw, since no cipher matches an empty
// key.
void Aes::Dispose() {
    Wipe(key_);
    Wipe(iv_);
}

// The characters become the key bytes unchanged, with no hashing or stretching, so the text length
// is the key length.
Bytes Aes::KeyFromAscii(std::string_view text) {
    if (text.size() != 16 && text.size() != 24 && text.size() != 32)
        throw CryptographicException("An AES key text must have 16, 24 or 32 characters, got " +
                                     std::to_string(text.size()));
    for (char c : text) {
        // Where char is signed, bytes above 0x7F are negative and fail the first test; where it is
        // unsigned, they fail the second.
        if (c < 0x20 || c > 0x7E) throw CryptographicException("An AES key text must be printable ASCII");
    }
    return Bytes(text.begin(), text.end());
}

namespace {

Bytes Transform(const Bytes& key, const Bytes& iv, CipherMode mode, PaddingMode padding,
                std::span<const std::uint8_t> input, bool encrypt) {
    const EVP_CIPHER* cipher = CipherFor(key.size(), mode);
    if (cipher == nullptr) throw CryptographicException("The AES object was disposed");
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CryptographicException(OpenSslError("Cannot create a cipher context"));
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0) !=
        1)
        throw CryptographicException(OpenSslError("Cannot start the AES transform"));
    // Set after the init call, once the context has its cipher. With padding off, OpenSSL neither
    // adds nor removes bytes, hence the whole-block check below.
    EVP_CIPHER_CTX_set_padding(ctx.get(), padding == PaddingMode::PKCS7 ? 1 : 0);
    if (padding == PaddingMode::None && input.size() % 16 != 0)
        throw CryptographicException("The input is not whole 16-byte blocks and no padding is used");
    if (!encrypt && input.size() % 16 != 0)
        throw CryptographicException("The data to decrypt is not whole 16-byte blocks");

    // One spare block covers PKCS7 growth: 16 bytes encrypt to 32, since a full block of padding
    // is added when the input already fits.
    Bytes out(input.size() + 16);
    std::size_t total = 0;
    constexpr std::size_t kSlice = 1 << 20;
    // The context carries the CBC chain and any held-back block from slice to slice, so the result
    // equals a single call. Slicing keeps each length within int.
    for (std::size_t at = 0; at < input.size(); at += kSlice) {
        const std::size_t n = std::min(kSlice, input.size() - at);
        int len = 0;
        if (EVP_CipherUpdate(ctx.get(), out.data() + total, &len, input.data() + at, static_cast<int>(n)) != 1)
            throw CryptographicException(OpenSslError("The AES transform failed"));
        total += static_cast<std::size_t>(len);
    }
    int len = 0;
    // Writes the last padded block or checks and strips the padding. Empty input skips the loop:
    // PKCS7 encryption still yields 16 bytes here, while PKCS7 decryption fails.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &len) != 1) {
        // Decrypted data from earlier slices is already in the buffer, so it is erased before the
        // error leaves.
        OPENSSL_cleanse(out.data(), out.size());
        throw CryptographicException(
            OpenSslError(encrypt ? "The AES transform failed" : "Padding is invalid and cannot be removed"));
    }
    total += static_cast<std::size_t>(len);
    out.resize(total);
    return out;
}

}  // namespace

// Each call starts again from the stored IV, so calls do not chain and equal input gives equal
// output.
Bytes Aes::Encrypt(std::span<const std::uint8_t> plain) const {
    return Transform(key_, iv_, mode_, padding_, plain, true);
}

Bytes Aes::Decrypt(std::span<const std::uint8_t> cipher) const {
    return Transform(key_, iv_, mode_, padding_, cipher, false);
}

}  // namespace engine
