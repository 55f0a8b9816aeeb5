#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/io/file.h"
#include "engine/log/log.h"

namespace engine {

/// Thrown by cipher operations that fail (bad key size, wrong padding, cipher back-end errors).
class CryptographicException : public Exception {
public:
    using Exception::Exception;
    std::string TypeName() const override { return "CryptographicException"; }
};

/// Thrown for text that is not in the expected form (bad Base64).
class FormatException : public Exception {
public:
    using Exception::Exception;
    std::string TypeName() const override { return "FormatException"; }
};

/// Lower-case hexadecimal text of bytes, two characters per byte.
std::string ToHexLower(std::span<const std::uint8_t> bytes);

/// The MD5 digest (RFC 1321) of bytes.
std::array<std::uint8_t, 16> Md5(std::span<const std::uint8_t> bytes);
/// The MD5 digest of a text's bytes (UTF-8 as stored) as 32 lower-case hexadecimal characters.
std::string Md5Hex(std::string_view text);

/// Standard Base64 (RFC 4648, with '=' padding, no line breaks).
std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);
/// Decodes standard Base64. Spaces, tabs and line breaks are ignored; the rest must be complete
/// groups of four characters of the alphabet with '=' padding only at the end. nullopt otherwise.
std::optional<Bytes> Base64Decode(std::string_view text);
/// Base64Decode that throws FormatException for bad input.
Bytes Base64DecodeOrThrow(std::string_view text);

/// Block cipher modes.
enum class CipherMode { ECB, CBC };
/// Padding of the last block: PKCS #7, or none (input must be whole blocks).
enum class PaddingMode { PKCS7, None };

/// AES with a 128-, 192- or 256-bit key (chosen by the key's length) through OpenSSL's EVP functions.
/// Each Encrypt/Decrypt call is one whole transform with a fresh cipher context (no state carries over).
/// The key is wiped from memory when the object ends. Movable, not copyable.
class Aes {
public:
    /// Throws CryptographicException when the key is not 16, 24 or 32 bytes long, or (CBC) the IV is
    /// not 16 bytes long.
    explicit Aes(std::span<const std::uint8_t> key, CipherMode mode = CipherMode::ECB,
                 PaddingMode padding = PaddingMode::PKCS7, std::span<const std::uint8_t> iv = {});
    ~Aes();
    Aes(Aes&&) noexcept;
    Aes& operator=(Aes&&) noexcept;
    Aes(const Aes&) = delete;
    Aes& operator=(const Aes&) = delete;

    /// A key from a text's bytes: 16, 24 or 32 printable ASCII characters (throws CryptographicException
    /// otherwise). Use for keys kept as configuration text.
    static Bytes KeyFromAscii(std::string_view text);

    /// Throws CryptographicException on failure (for example input that is not whole blocks without
    /// padding).
    Bytes Encrypt(std::span<const std::uint8_t> plain) const;
    /// Throws CryptographicException on failure (wrong padding, not whole blocks, wrong key).
    Bytes Decrypt(std::span<const std::uint8_t> cipher) const;

    CipherMode Mode() const { return mode_; }
    PaddingMode Padding() const { return padding_; }
    std::size_t KeySizeBits() const { return key_.size() * 8; }

    /// Wipes the key now; the object can no longer be used (operations throw).
    void Dispose();

private:
    Bytes key_;
    Bytes iv_;
    CipherMode mode_;
    PaddingMode padding_;
};

}  // namespace engine
