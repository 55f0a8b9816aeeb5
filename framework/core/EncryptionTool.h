#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/crypto.h"

namespace Nuvik::Utility {

/// String encryption: AES with a 256-bit key in electronic-codebook mode with PKCS #7 padding, texts as
/// UTF-8, cipher texts as Base64. The key is configuration, not code: the settings asset's
/// `encryption_key` (32 ASCII characters taken as their bytes).
///
/// Failures (a key that is not 32 ASCII characters, bad Base64, wrong padding, a used-up tool) are
/// thrown to the caller (engine::CryptographicException, engine::FormatException).
class EncryptionTool {
public:
    /// The cipher with the settings' key.
    EncryptionTool();
    /// The cipher with a given key (32 ASCII characters).
    explicit EncryptionTool(std::string_view key);
    ~EncryptionTool();
    EncryptionTool(const EncryptionTool&) = delete;
    EncryptionTool& operator=(const EncryptionTool&) = delete;

    /// The text's UTF-8 bytes encrypted in one transform, as Base64 text.
    std::string EncryptString(const std::string& sourceString) const;
    /// Base64 text decoded, decrypted and read as UTF-8 text.
    std::string DecryptString(const std::string& sourceString) const;

    /// The value's 4 little-endian bytes as Base64 text, then EncryptString of that text.
    std::string EncryptInt(int value) const;
    std::string EncryptFloat(float value) const;
    /// DecryptString, Base64-decoded, the first 4 bytes read as a little-endian int / float.
    int DecryptInt(const std::string& sourceString) const;
    float DecryptFloat(const std::string& sourceString) const;

    /// Disposes the cipher (wipes the key); later operations throw.
    void Dispose();

private:
    std::optional<engine::Aes> provider;
};

}  // namespace Nuvik::Utility
